/*
 * Builds the placeholder once, on first call: a sine whose frequency term falls from 880 Hz toward
 * 580 Hz and whose amplitude fades linearly from 40 on an 8-bit scale, multiplied by 256 into
 * 16-bit samples.
 */
#include "sound/wave.h"

#include <cmath>

namespace vorane {

const Wave& PlaceholderWave() {
  static const Wave w = [] {
    Wave p;
    p.channels = 1;
    p.rate = 22050;
    const int n = 1578;
    p.samples.resize(n);
    // Stored with 8-bit precision, as the original placeholder was 8-bit.
    for (int i = 0; i < n; ++i) {
      double t = static_cast<double>(i) / p.rate;
      double env = 1.0 - static_cast<double>(i) / n;
      double f = 880.0 - 300.0 * i / n;
      int v8 = static_cast<int>(std::lround(40.0 * env * std::sin(2 * M_PI * f * t)));
      p.samples[static_cast<size_t>(i)] = static_cast<int16_t>(v8 * 256);
    }
    return p;
  }();
  return w;
}

}  // namespace vorane
