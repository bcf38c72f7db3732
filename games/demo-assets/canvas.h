// Drawing for the demo's pictures: the shared canvas (assets/canvas.h) with
// colour ramps, a fixed pseudo-random sequence and value noise of the demo's own.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "assets/canvas.h"

namespace demo {

using drawing::Add;
using drawing::Canvas;
using drawing::Clamp01;
using drawing::InCircle;
using drawing::InEllipse;
using drawing::InRoundRect;
using drawing::InTriangle;
using drawing::kPi;
using drawing::Mix;
using drawing::Rgb;
using drawing::Scale;
using drawing::SegmentDistance;
using drawing::Smooth;

// A colour ramp through stops at given positions (ascending).
struct Stop {
  double at;
  Rgb c;
};
inline Rgb Ramp(const std::vector<Stop>& stops, double x) {
  if (x <= stops.front().at) return stops.front().c;
  for (size_t i = 1; i < stops.size(); ++i) {
    if (x <= stops[i].at)
      return Mix(stops[i - 1].c, stops[i].c, Smooth(stops[i - 1].at, stops[i].at, x));
  }
  return stops.back().c;
}

// A fixed pseudo-random sequence (xorshift), so every run draws the same.
class Random {
 public:
  explicit Random(uint32_t seed) : s_(seed ? seed : 1) {}
  uint32_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  // Uniform in [a, b).
  double Uniform(double a, double b) { return a + (b - a) * (Next() % 1000000) / 1000000.0; }

 private:
  uint32_t s_;
};

// Smooth value noise in about 0..1.
inline double Hash01(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xffff) / 65535.0;
}
inline double ValueNoise(double x, double y, uint32_t seed) {
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  double fx = x - ix, fy = y - iy;
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  double a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed);
  double c = Hash01(ix, iy + 1, seed), d = Hash01(ix + 1, iy + 1, seed);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}
inline double Fbm(double x, double y, uint32_t seed, int octaves) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * ValueNoise(x, y, seed + static_cast<uint32_t>(i) * 17u);
    norm += amp;
    x *= 2;
    y *= 2;
    amp *= 0.5;
  }
  return sum / norm;
}

}  // namespace demo
