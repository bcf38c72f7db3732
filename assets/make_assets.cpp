// make_assets OUTPUT_DIR: draws and synthesises the engine's own system files
// (the indicator strips, the choice tile, the three window pictures, the title
// picture and the five interface sounds) into OUTPUT_DIR.
//
// Everything is computed from fixed formulas and a fixed pseudo-random
// sequence, so every run writes the same bytes. Shapes are rendered with 4x4
// supersampling, which keeps the tiny 20x20 frames smooth.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "assets/canvas.h"
#include "base/little_endian.h"
#include "graphics/plane.h"
#include "graphics/png_io.h"
#include "sound/wave_file.h"

namespace {

namespace fs = std::filesystem;

using drawing::Canvas;
using drawing::Clamp01;
using drawing::InCircle;
using drawing::InConvex;
using drawing::InEllipse;
using drawing::InRoundRect;
using drawing::kPi;
using drawing::Mix;
using drawing::Rgb;
using drawing::Scale;
using drawing::SegmentDistance;
using drawing::Smooth;

// Deterministic value noise for textures.
uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
               seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}
double Lattice(int x, int y, uint32_t seed) {
  return (Hash(x, y, seed) & 0xffffff) / 16777215.0;
}
double ValueNoise(double x, double y, uint32_t seed) {
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  double fx = x - ix, fy = y - iy;
  double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  double a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
  double c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}
// Sum of octaves, about 0..1.
double Fbm(double x, double y, uint32_t seed, int octaves) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * ValueNoise(x, y, seed + static_cast<uint32_t>(o));
    norm += amp;
    x *= 2.03;
    y *= 2.03;
    amp *= 0.5;
  }
  return sum / norm;
}

// ---- the indicator strips: eight 20x20 frames side by side ----

constexpr int kCell = 20;
constexpr int kFrames = 8;
// The strips are copied opaquely into message windows and the screen's
// lower edge, so they sit on a quiet dark blue that matches the windows.
const Rgb kStripBackground{18, 22, 38};

vorane::Plane Strip(const std::function<void(Canvas&, int)>& draw) {
  Canvas strip(kCell * kFrames, kCell, kStripBackground);
  for (int k = 0; k < kFrames; ++k) {
    Canvas frame(kCell, kCell, kStripBackground);
    draw(frame, k);
    strip.Paste(frame, kCell * k, 0);
  }
  return strip.ToPlane(false);
}

double Phase(int k) {
  return 2 * kPi * k / kFrames;
}

// A coffee cup on its saucer with two wisps of steam that curl upwards; the
// idle picture shown after a long wait.
void DrawCoffee(Canvas& c, int k) {
  const double phase = Phase(k);
  // Steam first, so the cup's rim covers its foot.
  for (int wisp = 0; wisp < 2; ++wisp) {
    const double base = wisp == 0 ? 7.6 : 11.2;
    const double offset = wisp * 2.1;
    std::vector<std::array<double, 2>> path;
    for (int i = 0; i <= 24; ++i) {
      double t = i / 24.0;
      path.push_back(
          {base + 1.3 * std::sin(2 * kPi * 1.2 * t - phase + offset) * t, 8.0 - 7.0 * t});
    }
    c.Shade(0, 0, 20, 9, [&](double x, double y, Rgb* out) {
      double best = 1e9, along = 0;
      for (size_t i = 0; i + 1 < path.size(); ++i) {
        double d = SegmentDistance(x, y, path[i][0], path[i][1], path[i + 1][0], path[i + 1][1]);
        if (d < best) {
          best = d;
          along = static_cast<double>(i) / 24.0;
        }
      }
      if (best > 0.75) return false;
      // Thin out towards the top and breathe with the animation.
      double fade = (1 - along) * Smooth(0.0, 0.12, along);
      double breath = 0.75 + 0.25 * std::sin(phase + offset);
      *out = Mix(kStripBackground, Rgb{214, 218, 228}, Clamp01(fade * breath * 1.1));
      return true;
    });
  }
  const Rgb cream{236, 228, 212}, shadow{170, 160, 150};
  // Saucer.
  c.Fill(
      1, 15, 19, 19, [](double x, double y) { return InEllipse(x, y, 10, 17.3, 8.2, 1.7); },
      Rgb{196, 198, 210});
  c.Fill(
      1, 15, 19, 19, [](double x, double y) { return InEllipse(x, y, 10, 16.9, 5.2, 0.9); },
      Rgb{160, 162, 176});
  // Handle: a ring on the right, only its outer half.
  c.Fill(
      12, 9, 18, 16,
      [](double x, double y) {
        return x > 13.4 && InCircle(x, y, 14.3, 12.2, 2.7) && !InCircle(x, y, 14.3, 12.2, 1.5);
      },
      cream);
  // Body, lit from the left.
  c.Shade(4, 8, 15, 17, [&](double x, double y, Rgb* out) {
    if (!InRoundRect(x, y, 4.6, 9.2, 13.8, 16.6, 2.6)) return false;
    *out = Mix(cream, shadow, Smooth(5.0, 14.0, x));
    return true;
  });
  // Rim and the coffee inside it.
  c.Fill(
      4, 8, 15, 11, [](double x, double y) { return InEllipse(x, y, 9.2, 9.3, 4.7, 1.5); }, cream);
  c.Fill(
      4, 8, 15, 11, [](double x, double y) { return InEllipse(x, y, 9.2, 9.4, 3.9, 1.0); },
      Rgb{96, 58, 32});
}

// A small downward triangle that bobs and glows: "more text follows".
void DrawNext(Canvas& c, int k) {
  const double dy = 2.2 * std::sin(Phase(k));
  const double glow = 0.8 + 0.2 * std::cos(Phase(k));
  // Its shadow stays on the line and shrinks as the triangle rises.
  const double rx = 3.4 + 0.45 * dy;
  c.Fill(
      4, 15, 16, 18, [&](double x, double y) { return InEllipse(x, y, 10, 16.4, rx, 0.8); },
      Rgb{6, 8, 16}, 0.8);
  const std::vector<std::array<double, 2>> tri = {
      {5.5, 6.5 + dy}, {14.5, 6.5 + dy}, {10, 13.0 + dy}};
  c.Shade(4, 3, 16, 17, [&](double x, double y, Rgb* out) {
    if (!InConvex(x, y, tri)) return false;
    // Lighter towards the top edge.
    double t = Clamp01((y - (6.5 + dy)) / 6.5);
    *out = Scale(Mix(Rgb{255, 240, 190}, Rgb{240, 186, 92}, t), glow);
    return true;
  });
}

// An open book whose right page turns over to the left: "next page".
void DrawPage(Canvas& c, int k) {
  const Rgb paper{206, 206, 216}, ink{132, 134, 154}, back{186, 188, 202};
  // Cover and the two resting pages with their lines of text.
  c.Fill(
      2, 2, 18, 18, [](double x, double y) { return InRoundRect(x, y, 2.6, 3.4, 17.4, 16.8, 1.0); },
      Rgb{92, 64, 50});
  auto resting = [&](double x0, double x1) {
    c.Shade(x0, 4, x1, 16, [&](double x, double y, Rgb* out) {
      if (x < x0 || x > x1 || y < 4.2 || y > 16.0) return false;
      double u = (x - x0) / (x1 - x0);
      bool line = u > 0.16 && u < 0.84 && std::fmod(y - 6.0, 2.4) >= 0 &&
                  std::fmod(y - 6.0, 2.4) < 0.8 && y < 14.6;
      *out = line ? ink : paper;
      return true;
    });
  };
  resting(3.6, 9.8);
  resting(10.2, 16.4);
  // The turning page: hinged on the spine, its free edge swings from the
  // right (k = 0) to the left (k = 7), foreshortened and bulging upwards.
  const double theta = kPi * k / (kFrames - 1);
  const double xo = 10 + 6.4 * std::cos(theta);
  const double lift = 1.0 * std::sin(theta);
  const bool front = std::cos(theta) > 0;
  const double light = 0.78 + 0.22 * std::abs(std::cos(theta));
  const std::vector<std::array<double, 2>> quad = {
      {10, 4.2}, {10, 16.0}, {xo, 16.0 - lift * 0.6}, {xo, 4.2 - lift}};
  c.Shade(2, 2, 18, 18, [&](double x, double y, Rgb* out) {
    if (!InConvex(x, y, quad)) return false;
    // u runs from the spine (0) to the free edge (1).
    const double u = (x - 10) / (xo - 10);
    Rgb face = front ? Rgb{248, 248, 252} : back;
    if (front && std::abs(xo - 10) > 1) {
      double m = std::fmod(y - 6.0, 2.4);
      if (u > 0.16 && u < 0.84 && m >= 0 && m < 0.8 && y < 14.6) face = ink;
    }
    // Lit towards its free edge, which gets a fine dark rim so the page
    // stands out from the ones it passes over.
    face = Scale(face, light * (0.86 + 0.14 * u));
    if (u > 0.88) face = Mix(face, Rgb{90, 70, 60}, 0.6);
    *out = face;
    return true;
  });
  // Spine.
  c.Fill(
      9, 3, 11, 17,
      [](double x, double y) { return std::abs(x - 10) < 0.35 && y > 4.0 && y < 16.2; },
      Rgb{70, 50, 40});
}

// An eye that looks around with a softly pulsing outline: "you have read
// this scene before".
void DrawEye(Canvas& c, int k) {
  const double phase = Phase(k);
  const double pulse = 0.6 + 0.4 * (0.5 + 0.5 * std::cos(phase));
  // The almond: the meeting of two large circles.
  auto almond = [](double x, double y, double grow) {
    const double h = 4.0 + grow, w = 8.2 + grow;
    const double r = (w * w + h * h) / (2 * h);
    return InCircle(x, y, 10, 10 + (r - h), r) && InCircle(x, y, 10, 10 - (r - h), r);
  };
  c.Fill(
      0, 3, 20, 17, [&](double x, double y) { return almond(x, y, 1.0); },
      Mix(kStripBackground, Rgb{120, 190, 235}, pulse));
  c.Fill(
      0, 3, 20, 17, [&](double x, double y) { return almond(x, y, 0.0); }, Rgb{232, 236, 244});
  // The iris wanders on a small circle.
  const double ix = 10 + 1.4 * std::cos(phase), iy = 10 + 0.7 * std::sin(phase);
  c.Shade(0, 3, 20, 17, [&](double x, double y, Rgb* out) {
    if (!almond(x, y, 0.0) || !InCircle(x, y, ix, iy, 3.1)) return false;
    double d = std::hypot(x - ix, y - iy) / 3.1;
    *out = Mix(Rgb{90, 190, 210}, Rgb{30, 96, 150}, d);
    if (d < 0.45) *out = Rgb{14, 20, 34};
    return true;
  });
  c.Fill(
      0, 3, 20, 17,
      [&](double x, double y) {
        return almond(x, y, 0.0) && InCircle(x, y, ix - 1.0, iy - 1.0, 0.75);
      },
      Rgb{255, 255, 255});
}

// The choice panel's tile: a soft dark-blue gradient, lighter at the top,
// laid row by row under the choices and glyph by glyph under their captions.
vorane::Plane SelectTile() {
  Canvas c(kCell, kCell, Rgb{});
  for (int y = 0; y < kCell; ++y) {
    for (int x = 0; x < kCell; ++x) {
      double t = (y + 0.5) / kCell;
      double edge = std::abs((x + 0.5) / kCell - 0.5) * 2;  // 0 centre .. 1 sides
      c.at(x, y) = Scale(Mix(Rgb{52, 72, 138}, Rgb{20, 30, 74}, t), 1.0 - 0.12 * edge * edge);
    }
  }
  return c.ToPlane(false);
}

// ---- window pictures, 640x480 ----

constexpr int kScreenW = 640;
constexpr int kScreenH = 480;

// Dark navy, lighter at the top, with a faint diagonal sheen.
vorane::Plane WindowNavy() {
  Canvas c(kScreenW, kScreenH, Rgb{});
  for (int y = 0; y < kScreenH; ++y) {
    for (int x = 0; x < kScreenW; ++x) {
      double t = static_cast<double>(y) / (kScreenH - 1);
      Rgb base = Mix(Rgb{34, 46, 92}, Rgb{8, 12, 34}, t);
      double diag = (x * 0.6 + y) / 40.0;
      double sheen = 0.5 + 0.5 * std::sin(diag);
      c.at(x, y) = Scale(base, 0.94 + 0.06 * sheen);
    }
  }
  return c.ToPlane(true);
}

// Aged parchment, kept dark enough that white text stays readable: warm
// sepia with a mottled, fibrous texture and darker edges.
vorane::Plane WindowParchment() {
  Canvas c(kScreenW, kScreenH, Rgb{});
  for (int y = 0; y < kScreenH; ++y) {
    for (int x = 0; x < kScreenW; ++x) {
      double mottle = Fbm(x / 90.0, y / 90.0, 7, 5);
      double fibre = ValueNoise(x / 2.5, y / 28.0, 31);
      double nx = (x - kScreenW / 2.0) / (kScreenW / 2.0),
             ny = (y - kScreenH / 2.0) / (kScreenH / 2.0);
      double vignette = 1.0 - 0.28 * Smooth(0.35, 1.4, std::sqrt(nx * nx + ny * ny));
      Rgb base = Mix(Rgb{88, 62, 38}, Rgb{132, 98, 60}, mottle);
      base = Scale(base, (0.93 + 0.07 * fibre) * vignette);
      c.at(x, y) = base;
    }
  }
  return c.ToPlane(true);
}

// Neutral dark grey with a subtle woven pattern of fine diagonal lines.
vorane::Plane WindowGrey() {
  Canvas c(kScreenW, kScreenH, Rgb{});
  for (int y = 0; y < kScreenH; ++y) {
    for (int x = 0; x < kScreenW; ++x) {
      double t = static_cast<double>(y) / (kScreenH - 1);
      Rgb base = Mix(Rgb{56, 56, 60}, Rgb{34, 34, 38}, t);
      bool up = (x + y) % 6 == 0, down = (x - y + 6000) % 6 == 0;
      double k = up && down ? 1.10 : (up || down ? 1.06 : 1.0);
      c.at(x, y) = Scale(base, k);
    }
  }
  return c.ToPlane(true);
}

// ---- title picture ----

// A 5x7 capital font, one string per row, '#' inked.
struct Glyph {
  char ch;
  std::array<const char*, 7> rows;
};
constexpr Glyph kFont[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
};

const Glyph& FindGlyph(char ch) {
  for (const Glyph& g : kFont)
    if (g.ch == ch) return g;
  throw std::runtime_error(std::string("no glyph for '") + ch + "'");
}

// Width in pixels of a text drawn with dots of `dot` pixels: 5 dots a letter,
// one dot between letters.
int TextWidth(std::string_view text, int dot) {
  return text.empty() ? 0 : static_cast<int>(text.size()) * 6 * dot - dot;
}

// Draws text centred on the screen's width with its top at y; each inked dot
// is a rounded square. `colour` is asked for each sample's colour, given the
// sample's height within the text (0 top .. 1 bottom).
void DrawText(Canvas& c, std::string_view text, int dot, double y,
              const std::function<Rgb(double)>& colour, double alpha = 1.0, double dx = 0,
              double dy = 0) {
  const double x0 = (kScreenW - TextWidth(text, dot)) / 2.0 + dx;
  const double r = dot * 0.22;
  for (size_t i = 0; i < text.size(); ++i) {
    const Glyph& g = FindGlyph(text[i]);
    for (int row = 0; row < 7; ++row) {
      for (int col = 0; col < 5; ++col) {
        if (g.rows[static_cast<size_t>(row)][col] != '#') continue;
        // Neighbouring dots overlap a little so strokes read as solid.
        const double bx = x0 + (static_cast<double>(i) * 6 + col) * dot - 0.125 * dot;
        const double by = y + dy + row * dot - 0.125 * dot;
        const double size = dot * 1.25;
        c.Shade(
            bx, by, bx + size, by + size,
            [&](double x, double yy, Rgb* out) {
              if (!InRoundRect(x, yy, bx, by, bx + size, by + size, r)) return false;
              *out = colour(Clamp01((yy - y - dy) / (7.0 * dot)));
              return true;
            },
            alpha);
      }
    }
  }
}

vorane::Plane Title() {
  Canvas c(kScreenW, kScreenH, Rgb{});
  // Night-sky gradient with a soft glow behind the name.
  for (int y = 0; y < kScreenH; ++y) {
    for (int x = 0; x < kScreenW; ++x) {
      double t = static_cast<double>(y) / (kScreenH - 1);
      Rgb base = Mix(Rgb{10, 12, 36}, Rgb{44, 22, 62}, t);
      double gx = (x - 320.0) / 300.0, gy = (y - 200.0) / 170.0;
      double glow = std::exp(-(gx * gx + gy * gy) * 1.6);
      base = Mix(base, Rgb{70, 82, 150}, 0.45 * glow);
      c.at(x, y) = base;
    }
  }
  // Stars from a fixed sequence, dimmer near the glow.
  uint32_t seed = 20240611u;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / 16777216.0;
  };
  for (int i = 0; i < 140; ++i) {
    double sx = next() * kScreenW, sy = next() * kScreenH * 0.9;
    double size = 0.5 + 1.1 * next() * next();
    double bright = 0.35 + 0.65 * next();
    c.Fill(
        sx - 3, sy - 3, sx + 3, sy + 3,
        [&](double x, double y) { return InCircle(x, y, sx, sy, size); }, Rgb{235, 238, 255},
        bright);
  }
  // The name, with a drop shadow, in a warm gold gradient.
  const int dot = 12;
  const double name_y = 132;
  DrawText(
      c, "VORANE", dot, name_y,
      [](double) {
        return Rgb{0, 0, 8};
      },
      0.55, 5, 6);
  DrawText(c, "VORANE", dot, name_y, [](double t) {
    return Mix(Rgb{255, 244, 200}, Rgb{226, 158, 70}, t);
  });
  // A thin ornament line that fades at both ends.
  const double line_y = name_y + 7 * dot + 26;
  c.Shade(150, line_y - 2, 490, line_y + 2, [&](double x, double y, Rgb* out) {
    if (std::abs(y - line_y) > 0.8) return false;
    double fade = 1.0 - std::abs(x - 320) / 170.0;
    *out = Mix(Rgb{30, 24, 60}, Rgb{230, 190, 120}, Clamp01(fade * 1.4));
    return true;
  });
  c.Fill(
      314, line_y - 6, 326, line_y + 6,
      [&](double x, double y) { return std::abs(x - 320) + std::abs(y - line_y) <= 4.0; },
      Rgb{240, 200, 130});
  DrawText(c, "VISUAL NOVEL ENGINE", 3, line_y + 22, [](double) { return Rgb{168, 178, 222}; });
  DrawText(c, "PRESS ANY KEY", 4, 380, [](double t) {
    return Mix(Rgb{240, 240, 250}, Rgb{190, 196, 226}, t);
  });
  return c.ToPlane(true);
}

// ---------------------------------------------------------------- files

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  f.close();
  if (!f) throw std::runtime_error("cannot write " + path.string());
}

// A plain Windows bitmap: BITMAPINFOHEADER, 24 bits, uncompressed, rows from
// the bottom, each padded to a multiple of four bytes.
std::string EncodeBmp(const vorane::Plane& p) {
  const uint32_t row = (static_cast<uint32_t>(p.width) * 3 + 3) & ~3u;
  const uint32_t image = row * static_cast<uint32_t>(p.height);
  std::string s;
  s += "BM";
  vorane::PutLe32(&s, 14 + 40 + image);  // file size
  vorane::PutLe32(&s, 0);                // reserved
  vorane::PutLe32(&s, 14 + 40);          // offset of the pixels
  vorane::PutLe32(&s, 40);
  vorane::PutLe32(&s, static_cast<uint32_t>(p.width));
  vorane::PutLe32(&s, static_cast<uint32_t>(p.height));  // positive: bottom-up
  vorane::PutLe16(&s, 1);                                // planes
  vorane::PutLe16(&s, 24);
  vorane::PutLe32(&s, 0);  // BI_RGB
  vorane::PutLe32(&s, image);
  vorane::PutLe32(&s, 2835);  // 72 dots per inch
  vorane::PutLe32(&s, 2835);
  vorane::PutLe32(&s, 0);  // colours used
  vorane::PutLe32(&s, 0);  // important colours
  for (int y = p.height - 1; y >= 0; --y) {
    s.append(reinterpret_cast<const char*>(p.Row(y)), p.stride());
    s.append(row - p.stride(), '\0');
  }
  return s;
}

// ---------------------------------------------------------------- sounds

constexpr int kRate = 22050;

// Builds a sound sample by sample, then shapes it for use as an interface
// blip: scaled to a modest peak, with a short fade at both ends so it starts
// and stops at zero without a click.
class Sound {
 public:
  explicit Sound(double seconds) : v_(static_cast<size_t>(std::lround(seconds * kRate)), 0.0) {}

  // Adds a tone from `start` lasting `length` seconds: `wave(t, n)` gives the
  // raw signal at time t since its start (n the sample index), shaped by an
  // attack of `attack` seconds and an exponential decay of time constant
  // `decay`, ending with a 10 ms release.
  void Add(double start, double length, double attack, double decay,
           const std::function<double(double)>& wave, double level = 1.0) {
    const size_t first = static_cast<size_t>(std::lround(start * kRate));
    const size_t n = static_cast<size_t>(std::lround(length * kRate));
    const double release = 0.010;
    for (size_t i = 0; i < n && first + i < v_.size(); ++i) {
      double t = static_cast<double>(i) / kRate;
      double env = Smooth(0, attack, t) * std::exp(-t / decay) * Smooth(0, release, length - t);
      v_[first + i] += level * env * wave(t);
    }
  }

  std::string Wav(double peak) const {
    double top = 0;
    for (double s : v_) top = std::max(top, std::abs(s));
    const double gain = top > 0 ? peak / top : 0;
    const size_t n = v_.size();
    const size_t edge = static_cast<size_t>(0.004 * kRate);
    std::string data;
    for (size_t i = 0; i < n; ++i) {
      double fade = std::min({1.0, static_cast<double>(i) / static_cast<double>(edge),
                              static_cast<double>(n - 1 - i) / static_cast<double>(edge)});
      long q = std::lround(v_[i] * gain * fade * 32767.0);
      vorane::PutLe16(&data,
                      static_cast<uint16_t>(static_cast<int16_t>(std::clamp(q, -32767L, 32767L))));
    }
    vorane::WavFormat f;  // 16-bit mono PCM
    f.rate = kRate;
    f.bytes_per_second = kRate * 2;
    return vorane::WavFile(f, data);
  }

 private:
  std::vector<double> v_;
};

double Sine(double hz, double t) {
  return std::sin(2 * kPi * hz * t);
}

// A short neutral tick.
std::string Beep() {
  Sound s(0.070);
  s.Add(0, 0.070, 0.002, 0.022, [](double t) { return Sine(1000, t) + 0.25 * Sine(2000, t); });
  return s.Wav(0.42);
}

// A low, soft buzz in two pulses: "no".
std::string Ng() {
  Sound s(0.270);
  auto buzz = [](double t) {
    double v = 0;
    for (int h = 1; h <= 9; h += 2) v += Sine(130.0 * h, t) / h;
    return v;
  };
  s.Add(0.000, 0.110, 0.008, 0.25, buzz);
  s.Add(0.140, 0.130, 0.008, 0.25, buzz);
  return s.Wav(0.36);
}

// A rising two-tone: "done".
std::string Ok() {
  Sound s(0.240);
  auto tone = [](double hz) {
    return [hz](double t) { return Sine(hz, t) + 0.2 * Sine(2 * hz, t); };
  };
  s.Add(0.000, 0.100, 0.004, 0.09, tone(784.0));   // G5
  s.Add(0.090, 0.150, 0.004, 0.08, tone(1174.7));  // D6
  return s.Wav(0.42);
}

// A soft click with a quick downward sweep.
std::string SelectClick() {
  Sound s(0.055);
  s.Add(0, 0.055, 0.0015, 0.009, [](double t) {
    // Frequency falling from 1400 to 700 Hz: the phase is its integral.
    double f0 = 1400, f1 = 700, len = 0.055;
    return std::sin(2 * kPi * (f0 * t + (f1 - f0) * t * t / (2 * len)));
  });
  return s.Wav(0.40);
}

// A bright chime: a quick C-E-G arpeggio of bell-like tones.
std::string TrueChime() {
  Sound s(0.400);
  const double notes[] = {1046.5, 1318.5, 1568.0};
  for (int i = 0; i < 3; ++i) {
    const double hz = notes[i];
    s.Add(0.055 * i, 0.400 - 0.055 * i, 0.002, 0.11, [hz](double t) {
      return Sine(hz, t) + 0.3 * Sine(2 * hz, t) + 0.1 * Sine(3.01 * hz, t);
    });
  }
  return s.Wav(0.45);
}

void WritePicturePng(const fs::path& path, const vorane::Plane& p) {
  if (!vorane::WritePng(path, p)) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  const char usage[] =
      "usage: make_assets OUTPUT_DIR\n"
      "  draws the engine's system pictures and sounds into OUTPUT_DIR\n";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(usage, stdout);
      return 0;
    }
    // A word that starts with '-' is an option, never a folder: a mistyped
    // option must not leave a folder of that name behind.
    if (arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "make_assets: unknown option %s\n%s", argv[i], usage);
      return 2;
    }
  }
  if (argc != 2) {
    std::fputs(usage, stderr);
    return 2;
  }
  const fs::path dir = argv[1];
  try {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir)) throw std::runtime_error("cannot create folder " + dir.string());
    WriteBytes(dir / "cofee.bmp", EncodeBmp(Strip(DrawCoffee)));
    WriteBytes(dir / "next.bmp", EncodeBmp(Strip(DrawNext)));
    WriteBytes(dir / "page.bmp", EncodeBmp(Strip(DrawPage)));
    WriteBytes(dir / "mita.bmp", EncodeBmp(Strip(DrawEye)));
    WriteBytes(dir / "select.bmp", EncodeBmp(SelectTile()));
    WriteBytes(dir / "win_0.bmp", EncodeBmp(WindowNavy()));
    WriteBytes(dir / "win_1.bmp", EncodeBmp(WindowParchment()));
    WriteBytes(dir / "win_2.bmp", EncodeBmp(WindowGrey()));
    WritePicturePng(dir / "title.png", Title());
    WriteBytes(dir / "beep.wav", Beep());
    WriteBytes(dir / "ng.wav", Ng());
    WriteBytes(dir / "ok.wav", Ok());
    WriteBytes(dir / "select.wav", SelectClick());
    WriteBytes(dir / "true.wav", TrueChime());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_assets: %s\n", e.what());
    return 1;
  }
  return 0;
}
