// Floating-point drawing shared by the generators of the engine's system
// pictures and of the demo's pictures: a canvas of RGB values in 0..255,
// shapes painted with 4x4 supersampling, soft glows, and conversion to the
// engine's 24-bit planes. Pixel (x, y) covers [x, x+1) x [y, y+1).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/plane.h"

namespace drawing {

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
  double r = 0, g = 0, b = 0;
};

inline Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Rgb Add(Rgb a, Rgb b, double k = 1.0) {
  return {a.r + b.r * k, a.g + b.g * k, a.b + b.b * k};
}
inline Rgb Scale(Rgb c, double k) {
  return {c.r * k, c.g * k, c.b * k};
}
inline double Clamp01(double v) {
  return std::clamp(v, 0.0, 1.0);
}
inline double Smooth(double e0, double e1, double x) {
  double t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

class Canvas {
 public:
  Canvas(int w, int h, Rgb fill) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, fill) {}
  int width() const { return w_; }
  int height() const { return h_; }
  Rgb& at(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
  const Rgb& at(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }

  // Fills every pixel from its centre's coordinates.
  void Each(const std::function<Rgb(double, double, Rgb)>& f) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) at(x, y) = f(x + 0.5, y + 0.5, at(x, y));
  }

  // Paints colour c where `inside` holds, within [x0, x1) x [y0, y1), with the
  // opacity scaled by the covered share of 16 samples a pixel.
  void Fill(double x0, double y0, double x1, double y1,
            const std::function<bool(double, double)>& inside, Rgb c, double alpha = 1.0) {
    Shade(
        x0, y0, x1, y1,
        [&](double x, double y, Rgb* out) {
          if (!inside(x, y)) return false;
          *out = c;
          return true;
        },
        alpha);
  }

  // Like Fill, with a colour per sample.
  void Shade(double x0, double y0, double x1, double y1,
             const std::function<bool(double, double, Rgb*)>& colour, double alpha = 1.0) {
    int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    int ix1 = std::min(w_, static_cast<int>(std::ceil(x1)));
    int iy1 = std::min(h_, static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y) {
      for (int x = ix0; x < ix1; ++x) {
        Rgb sum;
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy) {
          for (int sx = 0; sx < 4; ++sx) {
            Rgb c;
            if (colour(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4, &c)) {
              sum = Add(sum, c);
              ++hits;
            }
          }
        }
        if (hits == 0) continue;
        Rgb& p = at(x, y);
        p = Mix(p, Scale(sum, 1.0 / hits), Clamp01(alpha * hits / 16.0));
      }
    }
  }

  // Copies another canvas in at (dx, dy).
  void Paste(const Canvas& src, int dx, int dy) {
    for (int y = 0; y < src.h_; ++y)
      for (int x = 0; x < src.w_; ++x)
        if (dx + x >= 0 && dx + x < w_ && dy + y >= 0 && dy + y < h_)
          at(dx + x, dy + y) = src.at(x, y);
  }

  // Mixes colour c into pixel (x, y) with the given opacity.
  void Blend(int x, int y, Rgb c, double alpha) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || alpha <= 0) return;
    Rgb& p = at(x, y);
    p = Mix(p, c, Clamp01(alpha));
  }

  // Adds light: colour c times exp(-(d/r)^2) around (cx, cy), up to 3r away.
  void Glow(double cx, double cy, double r, Rgb c, double k = 1.0) {
    int x0 = std::max(0, static_cast<int>(cx - 3 * r)),
        x1 = std::min(w_, static_cast<int>(cx + 3 * r) + 1);
    int y0 = std::max(0, static_cast<int>(cy - 3 * r)),
        y1 = std::min(h_, static_cast<int>(cy + 3 * r) + 1);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        double f = k * std::exp(-(dx * dx + dy * dy) / (r * r));
        at(x, y) = Add(at(x, y), c, f);
      }
    }
  }

  // To 24-bit pixels, rounded; with `dither` a 4x4 ordered dither keeps slow
  // gradients free of bands.
  vorane::Plane ToPlane(bool dither = false) const {
    static constexpr int kBayer[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    vorane::Plane p(w_, h_);
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        double d = dither ? (kBayer[y & 3][x & 3] + 0.5) / 16.0 - 0.5 : 0.0;
        const Rgb& c = at(x, y);
        uint8_t* o = p.At(x, y);
        auto q = [d](double v) {
          return static_cast<uint8_t>(std::clamp(std::lround(v + d), 0L, 255L));
        };
        o[0] = q(c.b);
        o[1] = q(c.g);
        o[2] = q(c.r);
      }
    }
    return p;
  }

 private:
  int w_, h_;
  std::vector<Rgb> px_;
};

// Shape tests.
inline bool InCircle(double x, double y, double cx, double cy, double r) {
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}
inline bool InEllipse(double x, double y, double cx, double cy, double rx, double ry) {
  double u = (x - cx) / rx, v = (y - cy) / ry;
  return u * u + v * v <= 1;
}
inline bool InRoundRect(double x, double y, double x0, double y0, double x1, double y1, double r) {
  if (x < x0 || x > x1 || y < y0 || y > y1) return false;
  double cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
  return InCircle(x, y, cx, cy, r);
}
// Inside a convex polygon given in either winding.
inline bool InConvex(double x, double y, const std::vector<std::array<double, 2>>& pts) {
  bool pos = false, neg = false;
  for (size_t i = 0; i < pts.size(); ++i) {
    const auto& a = pts[i];
    const auto& b = pts[(i + 1) % pts.size()];
    double cross = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
    if (cross > 0) pos = true;
    if (cross < 0) neg = true;
  }
  return !(pos && neg);
}
inline bool InTriangle(double x, double y, double ax, double ay, double bx, double by, double cx,
                       double cy) {
  auto side = [&](double px, double py, double qx, double qy) {
    return (qx - px) * (y - py) - (qy - py) * (x - px);
  };
  double d1 = side(ax, ay, bx, by), d2 = side(bx, by, cx, cy), d3 = side(cx, cy, ax, ay);
  bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}
// Distance from (x, y) to the segment a-b (a point when a equals b).
inline double SegmentDistance(double x, double y, double ax, double ay, double bx, double by) {
  double vx = bx - ax, vy = by - ay;
  double len2 = vx * vx + vy * vy;
  double t = len2 > 0 ? Clamp01(((x - ax) * vx + (y - ay) * vy) / len2) : 0;
  double dx = x - (ax + t * vx), dy = y - (ay + t * vy);
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace drawing
