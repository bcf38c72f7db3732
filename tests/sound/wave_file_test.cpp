/*
 * Checks DecodeWav on a corpus of WAV files from the test data folder and on small PCM files built
 * in memory. The corpus cases check which files decode and their channel count, rate and sample
 * count. The built files check the 16-bit values that 8-bit and 16-bit data become. Truncated and
 * junk input must be refused without reading past its end.
 */
#include "sound/wave_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vorane {
namespace {

std::string Corpus(const std::string& rel) {
  // A missing file reads as an empty string, which the ASSERT below reports by file name.
  std::ifstream in(std::string(VORANE_TEST_DATA_DIR) + "/wav/" + rel, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(WaveFile, CorpusFiles) {
  struct Case {
    const char* file;
    bool decodes;
    int channels, rate;
    size_t samples;  // over all channels
  } cases[] = {
      {"sdl_mixer/splash.wav", true, 1, 11025, 22330},
      {"sdl_mixer/spring.wav", true, 2, 44100, 117276},
      {"wavefile/24bit-16kHz-bext-mono.wav", true, 1, 16000, 219429},
      {"wavefile/4bit-imaadpcm-8kHz-noBext-mono.wav", true, 1, 8000, 53025},
      {"wavefile/4-bit-imaadpcm-8kHz-noBext-mono-reaper.wav", true, 1, 8000, 61230},
      {"scipy/test-8000Hz-le-2ch-1byteu.wav", true, 2, 8000, 1600},
      {"scipy/test-8000Hz-le-3ch-5S-24bit.wav", true, 3, 8000, 15},
      {"scipy/test-44100Hz-le-1ch-4bytes.wav", true, 1, 44100, 4410},
      {"scipy/test-44100Hz-2ch-32bit-float-le.wav", true, 2, 44100, 882},
      {"scipy/test-48000Hz-2ch-64bit-float-le-wavex.wav", true, 2, 48000, 960},
      {"scipy/test-8000Hz-le-1ch-1byte-ulaw.wav", true, 1, 8000, 9},
      {"scipy/test-44100Hz-le-1ch-4bytes-early-eof.wav", true, 1, 44100, 236},
      {"scipy/test-44100Hz-2ch-32bit-float-be.wav", false, 0, 0, 0},
      {"scipy/test-44100Hz-le-1ch-4bytes-early-eof-no-data.wav", false, 0, 0, 0},
      {"scipy/test-44100Hz-le-1ch-4bytes-incomplete-chunk.wav", false, 0, 0, 0},
      {"scipy/test-8000Hz-le-3ch-5S-24bit-inconsistent.wav", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    std::string bytes = Corpus(c.file);
    ASSERT_FALSE(bytes.empty()) << c.file;
    auto w = DecodeWav(bytes);
    // ASSERT stops at the first mismatch, so channels, rate and size are compared only for files
    // that decode.
    ASSERT_EQ(w.has_value(), c.decodes) << c.file;
    if (!w) continue;
    EXPECT_EQ(w->channels, c.channels) << c.file;
    EXPECT_EQ(w->rate, c.rate) << c.file;
    EXPECT_EQ(w->samples.size(), c.samples) << c.file;
  }
}

// A minimal PCM file: fmt chunk of 16 bytes and a data chunk.
std::string PcmFile(int channels, int bits, const std::string& data) {
  WavFormat f;
  f.channels = static_cast<uint16_t>(channels);
  f.bits = static_cast<uint16_t>(bits);
  // One frame's bytes, e.g. 2 channels of 16 bits give 4.
  f.block_align = static_cast<uint16_t>(channels * bits / 8);
  f.bytes_per_second = 22050u * f.block_align;
  return WavFile(f, data);
}

TEST(WaveFile, SampleValues) {
  // 8-bit data is unsigned and becomes (v - 128) * 256: 0x00 gives -32768, 0x80 gives 0, 0xFF
  // gives 127 * 256 = 32512.
  auto a = DecodeWav(PcmFile(1, 8, std::string("\x00\x80\xFF", 3)));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->samples, (std::vector<int16_t>{-32768, 0, 32512}));
  // Seven bytes at a block_align of 4 hold one whole frame (1 and -1). The other 3 bytes,
  // including the complete 16-bit 0x8000, are dropped.
  auto b = DecodeWav(PcmFile(2, 16, std::string("\x01\x00\xFF\xFF\x00\x80\x00", 7)));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->channels, 2);
  EXPECT_EQ(b->samples, (std::vector<int16_t>{1, -1}));  // half a frame is dropped
}

TEST(WaveFile, EveryTruncationIsSafe) {
  std::string bytes = Corpus("sdl_mixer/splash.wav");
  // Every prefix from 0 to 199 bytes is decoded, and the result is ignored.
  for (size_t n = 0; n < 200; ++n) DecodeWav(bytes.substr(0, n));  // must not over-read
  EXPECT_FALSE(DecodeWav(bytes.substr(0, 44)).has_value());        // header only: no samples
  EXPECT_FALSE(DecodeWav("garbage").has_value());
}

}  // namespace
}  // namespace vorane
