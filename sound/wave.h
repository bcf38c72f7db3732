// A decoded sound: interleaved signed 16-bit samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorane {

struct Wave {
  int channels = 1;
  int rate = 22050;
  std::vector<int16_t> samples;  // frames x channels
};

// The short sound every wave item holds before its file is loaded: mono,
// 22050 Hz, 1578 samples (about 72 ms) of a soft falling blip.
const Wave& PlaceholderWave();

}  // namespace vorane
