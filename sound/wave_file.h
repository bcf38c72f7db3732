// Reads RIFF WAVE files into 16-bit samples: PCM of 8, 16, 24 and 32 bits,
// IEEE float of 32 and 64 bits, A-law and mu-law, IMA ADPCM, in plain or
// WAVE_FORMAT_EXTENSIBLE headers. Anything else, or a file cut short before its
// data, is refused; nothing is ever read past the end of the bytes given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sound/wave.h"

namespace vorane {

// Decodes the bytes of a WAV file; std::nullopt when they are no usable WAV.
// *why (when given) says what was wrong, in English, for logs.
std::optional<Wave> DecodeWav(std::string_view bytes, std::string* why = nullptr);

// The fmt chunk of a WAV file to write.
struct WavFormat {
  uint16_t tag = 1;  // 1 PCM, 0x11 IMA ADPCM, ...
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint32_t bytes_per_second = 44100;
  uint16_t block_align = 2;
  uint16_t bits = 16;
  std::string extra;  // what follows the 16 bytes of PCM's chunk (its length first)
  // The sample frames, written in a "fact" chunk (compressed formats).
  std::optional<uint32_t> frames;
};

// A whole WAV file: the RIFF header, the fmt chunk, the fact chunk when
// there are frames, and `data`. For the tools that make sounds (the asset
// generators, tests).
std::string WavFile(const WavFormat& format, std::string_view data);
// A 16-bit PCM file of interleaved samples.
std::string EncodeWavPcm16(const std::vector<int16_t>& samples, int rate, int channels = 1);

}  // namespace vorane
