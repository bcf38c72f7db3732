// Reads RIFF WAVE files into 16-bit samples: PCM of 8, 16, 24 and 32 bits,
// IEEE float of 32 and 64 bits, A-law and mu-law, IMA ADPCM, in plain or
// WAVE_FORMAT_EXTENSIBLE headers. Anything else, or a file cut short before its
// data, is refused; nothing is ever read past the end of the bytes given.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/wave.h"

namespace vorane {

// Decodes the bytes of a WAV file; std::nullopt when they are no usable WAV.
// *why (when given) says what was wrong, in English, for logs.
std::optional<Wave> DecodeWav(std::string_view bytes, std::string* why = nullptr);

}  // namespace vorane
