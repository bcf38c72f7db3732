#include "games/demo-assets/pictures.h"

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "games/demo-assets/canvas.h"

namespace demo {
namespace {

const Rgb kKey{kKeyR, kKeyG, kKeyB};

// The night sky's colour at a height of the screen.
Rgb SkyAt(double y) {
  static const std::vector<Stop> kSky = {{0, {6, 9, 30}},
                                         {170, {16, 22, 62}},
                                         {330, {42, 42, 98}},
                                         {430, {84, 64, 118}},
                                         {480, {110, 76, 118}}};
  return Ramp(kSky, y);
}

// The ridge of the hill, in screen rows, for a screen column. It repeats
// every 640 columns, so that the night can scroll round without a seam.
double RidgeAt(double x) {
  const double turn = 2 * kPi * x / 640;
  double bump = std::pow(0.5 + 0.5 * std::cos(turn - 2 * kPi * 455 / 640), 2);
  return 392 - 64 * bump - 5 * std::sin(5 * turn) - 3 * std::sin(16 * turn + 1);
}

// The lone tree on the hill: a trunk that widens at its foot, two branches
// and a crown of rounded clumps of leaves.
bool InTree(double x, double y) {
  const double bx = 548, by = RidgeAt(548) + 6;
  if (y < by + 1 && y > by - 64) {
    double half = 3.2 + 4.5 * std::pow(Clamp01((y - (by - 18)) / 18), 2);
    if (std::abs(x - bx) < half) return true;
  }
  if (SegmentDistance(x, y, bx, by - 38, bx + 24, by - 66) < 2.4 ||
      SegmentDistance(x, y, bx, by - 46, bx - 22, by - 70) < 2.2)
    return true;
  static constexpr double kClumps[][4] = {
      {0, -96, 30, 22},   {-26, -80, 22, 17}, {26, -82, 23, 17}, {-12, -112, 20, 14},
      {16, -110, 19, 14}, {40, -70, 14, 11},  {-40, -68, 13, 10}};
  for (const auto& k : kClumps)
    if (InEllipse(x, y, bx + k[0], by + k[1], k[2], k[3])) return true;
  return false;
}

// Stars of a night sky, drawn into `c` whose top is the screen row `top`.
void Stars(Canvas& c, uint32_t seed, int count, double top, double fade_from, double fade_to) {
  Random rnd(seed);
  for (int i = 0; i < count; ++i) {
    double x = rnd.Uniform(0, 640), y = rnd.Uniform(0, 470);
    double b = std::pow(rnd.Uniform(0, 1), 3.0);  // mostly faint
    Rgb tint = Mix({190, 210, 255}, {255, 236, 200}, rnd.Uniform(0, 1));
    double fade = 1 - Smooth(fade_from, fade_to, y);
    if (fade <= 0) continue;
    double r = 0.55 + 1.1 * b;
    c.Glow(x, y - top, r, tint, (0.45 + 0.9 * b) * fade);
    if (b > 0.75) {
      // A bright one: a soft halo and a faint cross of light.
      c.Glow(x, y - top, 5 + 4 * b, tint, 0.18 * fade);
      c.Shade(
          x - 14, y - top - 14, x + 14, y - top + 14,
          [&](double px, double py, Rgb* out) {
            double dx = std::abs(px - x), dy = std::abs(py - (y - top));
            double arm = std::min(dx, dy), len = std::max(dx, dy);
            if (arm > 0.7 || len > 13) return false;
            *out = tint;
            return true;
          },
          0.35 * b * fade);
    }
  }
}

// Sets every pixel that is not the key to at least 1 in each channel, so that
// none of them shares the key's product 0.
void KeepOffKey(vorane::Plane& p) {
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      uint8_t* c = p.At(x, y);
      if (c[0] == kKeyB && c[1] == kKeyG && c[2] == kKeyR) continue;
      for (int k = 0; k < 3; ++k) c[k] = std::max<uint8_t>(c[k], 1);
    }
}

// A five-pointed star with rounded points around (cx, cy).
double StarRadius(double angle, double outer, double inner) {
  double t = (std::cos(5 * (angle + kPi / 2)) + 1) / 2;
  return inner + (outer - inner) * std::pow(t, 1.7);
}

}  // namespace

vorane::Plane NightSky() {
  Canvas c(640, 480, {});
  c.Each([](double, double y, Rgb) { return SkyAt(y); });
  // A faint band of the Milky Way rising to the right. Band and grain repeat
  // every 640 columns (the grain is sampled round a cylinder).
  c.Each([](double x, double y, Rgb p) {
    const double turn = 2 * kPi * x / 640;
    double d =
        y - (250 - 110 * std::sin(turn / 2 + 0.2) * std::sin(turn / 2 + 0.2) - 30 * std::sin(turn));
    double band = std::exp(-d * d / (2 * 50.0 * 50.0));
    const double ring = 640 / (2 * kPi * 90);
    double grain = 0.55 + 0.225 * (Fbm(ring * std::cos(turn) + 50, y / 90, 7, 3) +
                                   Fbm(ring * std::sin(turn) + 90, y / 90, 8, 3));
    return Add(p, Rgb{70, 66, 110}, 0.32 * band * grain * (1 - Smooth(300, 460, y)));
  });
  Stars(c, 20261215, 320, 0, 330, 470);
  // The crescent moon with its halo.
  const double mx = 112, my = 80, mr = 26;
  c.Glow(mx, my, 60, {70, 70, 100}, 0.5);
  c.Glow(mx, my, 30, {120, 116, 120}, 0.45);
  c.Shade(mx - mr - 1, my - mr - 1, mx + mr + 1, my + mr + 1, [&](double x, double y, Rgb* out) {
    if (!InCircle(x, y, mx, my, mr) || InCircle(x, y, mx + 11, my - 7, mr - 2)) return false;
    double lit = Clamp01((mx - x) / mr * 0.5 + 0.6);
    *out = Mix({214, 204, 170}, {255, 248, 220}, lit);
    return true;
  });
  return c.ToPlane(true);
}

vorane::Plane Hill() {
  const double top = kHillTop;
  // Drawn over the sky it will stand on, so its soft edges blend into that sky
  // and leave no magenta fringe; `cover` records where anything was drawn.
  Canvas c(640, 480 - kHillTop, {});
  c.Each([&](double, double y, Rgb) { return SkyAt(y + top); });
  Canvas cover(640, 480 - kHillTop, {});
  auto both = [&](double x0, double y0, double x1, double y1,
                  const std::function<bool(double, double, Rgb*)>& shade) {
    c.Shade(x0, y0, x1, y1, shade);
    cover.Shade(x0, y0, x1, y1, [&](double x, double y, Rgb* out) {
      Rgb unused;
      if (!shade(x, y, &unused)) return false;
      *out = {255, 255, 255};
      return true;
    });
  };
  // The hill body, darker towards the bottom, with moonlight on the ridge.
  both(0, 0, 640, 480 - top, [&](double x, double y, Rgb* out) {
    double sy = y + top, ridge = RidgeAt(x);
    bool tree = InTree(x, sy);
    if (sy < ridge && !tree) return false;
    Rgb body = Mix({22, 32, 52}, {9, 14, 26}, Smooth(ridge, 480, sy));
    double rim = tree ? 0 : 1 - Smooth(0, 3.5, sy - ridge);
    *out = Mix(tree ? Rgb{14, 22, 36} : body, {60, 74, 110}, 0.8 * rim);
    return true;
  });
  // Tufts of grass along the ridge.
  Random rnd(55);
  for (int i = 0; i < 70; ++i) {
    double gx = rnd.Uniform(0, 640), h = rnd.Uniform(4, 11), lean = rnd.Uniform(-3, 3);
    double gy = RidgeAt(gx) - top + 2;
    both(gx - 4, gy - h - 1, gx + 4, gy + 1, [&](double x, double y, Rgb* out) {
      if (!InTriangle(x, y, gx - 1.6, gy, gx + 1.6, gy, gx + lean, gy - h)) return false;
      *out = {20, 30, 50};
      return true;
    });
  }
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < 640; ++x)
      if (cover.at(x, y).r < 255.0 / 32) c.at(x, y) = kKey;
  vorane::Plane p = c.ToPlane();
  KeepOffKey(p);
  return p;
}

vorane::Plane StarChild() {
  Canvas out(512, 128, kKey);
  const Rgb matte{24, 28, 62};  // the night the star child is shown over
  for (int face = 0; face < 4; ++face) {
    Canvas f(128, 128, matte);
    Canvas cover(128, 128, {});
    const double cx = 64, cy = 68, outer = 58, inner = 31;
    auto inside = [&](double x, double y) {
      double a = std::atan2(y - cy, x - cx), d = std::hypot(x - cx, y - cy);
      return d <= StarRadius(a, outer, inner);
    };
    cover.Fill(0, 0, 128, 128, inside, {255, 255, 255});
    // Body: warm yellow, lighter towards the upper left, with an orange rim.
    f.Shade(0, 0, 128, 128, [&](double x, double y, Rgb* o) {
      double a = std::atan2(y - cy, x - cx), d = std::hypot(x - cx, y - cy);
      double r = StarRadius(a, outer, inner);
      if (d > r) return false;
      double light = Clamp01(1 - std::hypot(x - 50, y - 46) / 70);
      Rgb body = Mix({255, 196, 78}, {255, 242, 170}, light);
      *o = Mix(body, {236, 144, 60}, Smooth(r - 4.5, r - 1.5, d));
      return true;
    });
    // A shine on the upper left point.
    f.Fill(
        30, 24, 60, 52, [&](double x, double y) { return InEllipse(x, y, 46, 40, 7, 4); },
        {255, 255, 236}, 0.8);
    const Rgb eye{70, 42, 40};
    const double ey = 66, lx = 51, rx = 77;
    auto eye_open = [&](double scale) {
      for (double ex : {lx, rx}) {
        f.Fill(
            ex - 8, ey - 10, ex + 8, ey + 10,
            [&](double x, double y) { return InEllipse(x, y, ex, ey, 4.2 * scale, 6 * scale); },
            eye);
        f.Fill(ex - 4, ey - 7, ex + 4, ey,
               [&](double x, double y) {
                 return InCircle(x, y, ex + 1.4 * scale, ey - 2.4 * scale, 1.7 * scale);
               },
               {255, 255, 255});
      }
    };
    auto arc = [&](double ax, double ay, double r, bool upper, double w, Rgb col) {
      f.Fill(
          ax - r - w, ay - r - w, ax + r + w, ay + r + w,
          [&](double x, double y) {
            double d = std::hypot(x - ax, y - ay);
            return std::abs(d - r) < w && (upper ? y < ay - r * 0.35 : y > ay + r * 0.35);
          },
          col);
    };
    switch (face) {
      case 0:  // smiling
        eye_open(1.0);
        arc(64, 74, 7, false, 1.3, eye);
        break;
      case 1:  // surprised
        eye_open(1.25);
        f.Fill(
            56, 76, 72, 92,
            [](double x, double y) {
              double d = std::hypot(x - 64, y - 83);
              return d < 4.6;
            },
            eye);
        f.Fill(56, 76, 72, 92, [](double x, double y) { return std::hypot(x - 64, y - 84) < 2.6; },
               {220, 100, 90});
        break;
      case 2:  // laughing: closed eyes, open mouth
        arc(lx, ey + 3, 5, true, 1.4, eye);
        arc(rx, ey + 3, 5, true, 1.4, eye);
        f.Fill(
            52, 72, 76, 90,
            [](double x, double y) { return y > 75 && InCircle(x, y, 64, 75, 8.5); }, eye);
        f.Fill(52, 72, 76, 90,
               [](double x, double y) {
                 return y > 75 && InCircle(x, y, 64, 75, 8.5) && InCircle(x, y, 64, 86, 5);
               },
               {232, 110, 110});
        break;
      default:  // teary
        eye_open(0.95);
        arc(64, 84, 6, true, 1.2, eye);
        f.Fill(36, 68, 48, 88,
               [&](double x, double y) {
                 return InCircle(x, y, lx - 6, 80, 3.2) ||
                        InTriangle(x, y, lx - 9, 79, lx - 3, 79, lx - 6, 72);
               },
               {150, 210, 255});
        break;
    }
    // Pink cheeks.
    for (double ex : {40.0, 88.0})
      f.Fill(
          ex - 9, 72, ex + 9, 86,
          [&](double x, double y) { return InEllipse(x, y, ex, 79, 7, 4.2); }, {255, 140, 140},
          0.55);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x)
        if (cover.at(x, y).r >= 255.0 / 32) out.at(face * 128 + x, y) = f.at(x, y);
  }
  vorane::Plane p = out.ToPlane();
  KeepOffKey(p);
  return p;
}

vorane::Plane Parts() {
  Canvas c(640, 352, {});
  // A large and a small glow, white-gold, for additive light.
  c.Glow(64, 64, 26, {255, 236, 170}, 0.85);
  c.Glow(64, 64, 12, {255, 250, 220}, 0.5);
  c.Glow(160, 32, 13, {255, 226, 150}, 0.9);
  // A warm lamp glow for the town's windows.
  c.Glow(160, 96, 11, {255, 170, 80}, 0.9);
  // Four frames of a twinkling sparkle, 32x32 each.
  for (int k = 0; k < 4; ++k) {
    const double cx = 192 + 32 * k + 16, cy = 16;
    const double len = std::array<double, 4>{5, 9, 14, 9}[static_cast<size_t>(k)];
    c.Shade(cx - 16, cy - 16, cx + 16, cy + 16, [&](double x, double y, Rgb* out) {
      double dx = std::abs(x - cx), dy = std::abs(y - cy);
      double arm = std::min(dx, dy), along = std::max(dx, dy);
      double width = 1.6 * (1 - along / len);
      if (along > len || arm > width) return false;
      *out = {235, 240, 255};
      return true;
    });
    c.Glow(cx, cy, 2 + len / 5, {200, 215, 255}, 0.8);
  }
  // The shooting star, falling to the lower right: a tail that widens and
  // brightens towards its head (192x144 at 320,0).
  const double ax = 328, ay = 8, bx = 500, by = 137;
  c.Shade(320, 0, 512, 144, [&](double x, double y, Rgb* out) {
    double vx = bx - ax, vy = by - ay;
    double t = ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy);
    if (t < 0 || t > 1) return false;
    double d = SegmentDistance(x, y, ax, ay, bx, by);
    double w = 0.5 + 2.2 * t;
    if (d > w) return false;
    *out = Scale({255, 248, 226}, t * t);
    return true;
  });
  c.Glow(bx, by, 7, {255, 250, 230}, 0.9);
  c.Glow(bx, by, 2.5, {255, 255, 255}, 0.8);
  // A cloud's shadow on white: white takes nothing away in a subtractive
  // blend, the cloud darkens what lies under it.
  c.Shade(0, 128, 320, 288, [](double, double, Rgb* out) {
    *out = {255, 255, 255};
    return true;
  });
  c.Shade(0, 128, 320, 288, [](double x, double y, Rgb* out) {
    double ly = y - 128;
    double d = 1e9;
    for (auto [px, py, pr] : std::array<std::array<double, 3>, 5>{
             {{80, 96, 42}, {130, 74, 52}, {190, 84, 48}, {240, 100, 38}, {160, 112, 40}}})
      d = std::min(d, std::hypot(x - px, ly - py) - pr);
    double k = 1 - Smooth(-16, 10, d);
    if (k <= 0) return false;
    *out = Mix({255, 255, 255}, {196, 196, 214}, k);
    return true;
  });
  // A comet to ride (320x128 at 320,160): a pale blue tail towards the left,
  // its head on the right.
  c.Shade(320, 160, 640, 288, [](double x, double y, Rgb* out) {
    double hx = 600, hy = 224;
    double t = Clamp01((x - 330) / (hx - 330));
    double spread = 6 + 34 * (1 - t);
    double d = std::abs(y - hy - (1 - t) * (1 - t) * -18);
    if (x > hx + 14) return false;
    double k = std::exp(-d * d / (spread * spread)) * t * t;
    if (k < 0.01) return false;
    *out = Scale({190, 220, 255}, k);
    return true;
  });
  c.Glow(600, 224, 16, {220, 235, 255}, 0.9);
  c.Glow(600, 224, 6, {255, 255, 255}, 0.9);
  return c.ToPlane();
}

vorane::Plane Town() {
  Canvas c(640, 480, {});
  static const std::vector<Stop> kSky = {
      {0, {8, 12, 36}}, {200, {26, 30, 76}}, {330, {70, 56, 100}}, {400, {140, 88, 96}}};
  c.Each([](double, double y, Rgb) { return Ramp(kSky, y); });
  Stars(c, 777, 160, 0, 240, 470);
  // Far mountains.
  c.Shade(0, 250, 640, 480, [](double x, double y, Rgb* out) {
    double ridge = 318 - 26 * std::sin(x / 97 + 0.5) - 14 * std::sin(x / 41);
    if (y < ridge) return false;
    *out = Mix({44, 44, 86}, {30, 30, 64}, Smooth(ridge, ridge + 60, y));
    return true;
  });
  Random rnd(4242);
  // Two rows of houses: the far row small and dim, the near row large.
  struct Row {
    double ground, h0, h1, w0, w1;
    Rgb wall, roof;
    double lit, glow;
  };
  const Row rows[2] = {{392, 30, 56, 34, 58, {40, 40, 74}, {30, 30, 60}, 0.55, 0.5},
                       {480, 70, 120, 60, 96, {28, 28, 52}, {20, 20, 40}, 0.45, 1.0}};
  for (const Row& row : rows) {
    double x = -20;
    while (x < 660) {
      double w = rnd.Uniform(row.w0, row.w1), h = rnd.Uniform(row.h0, row.h1);
      double top = row.ground - h, roof = rnd.Uniform(0.25, 0.5) * w;
      bool gable = rnd.Uniform(0, 1) < 0.7;
      double x0 = x, x1 = x + w;
      c.Fill(
          x0, top, x1, row.ground,
          [&](double px, double py) { return px >= x0 && px < x1 && py >= top && py < row.ground; },
          row.wall);
      if (gable)
        c.Fill(
            x0 - 4, top - roof, x1 + 4, top + 1,
            [&](double px, double py) {
              return InTriangle(px, py, x0 - 3, top + 0.5, x1 + 3, top + 0.5, (x0 + x1) / 2,
                                top - roof);
            },
            row.roof);
      // Windows, some lit.
      int cols = std::max(1, static_cast<int>(w / 22)),
          levels = std::max(1, static_cast<int>(h / 30));
      for (int j = 0; j < levels; ++j)
        for (int i = 0; i < cols; ++i) {
          double wx = x0 + (i + 0.5) * w / cols, wy = top + 12 + j * 28;
          double ww = std::min(9.0, w / cols * 0.45), wh = 11 * (row.glow > 0.7 ? 1.2 : 0.8);
          if (wy + wh > row.ground - 4) continue;
          bool lit = rnd.Uniform(0, 1) < row.lit;
          Rgb col = lit ? Rgb{255, 206, 120} : Rgb{20, 22, 40};
          c.Fill(
              wx - ww / 2, wy, wx + ww / 2, wy + wh,
              [&](double px, double py) {
                return px >= wx - ww / 2 && px < wx + ww / 2 && py >= wy && py < wy + wh;
              },
              col);
          if (lit) c.Glow(wx, wy + wh / 2, 10 * row.glow, {255, 170, 80}, 0.22);
        }
      x = x1 + rnd.Uniform(2, 14);
    }
  }
  // The clock tower in the middle of the town.
  const double tx = 330;
  c.Fill(tx - 22, 250, tx + 22, 480,
         [&](double x, double y) { return x > tx - 20 && x < tx + 20 && y > 262; }, {34, 32, 62});
  c.Fill(tx - 30, 190, tx + 30, 264,
         [&](double x, double y) { return InTriangle(x, y, tx - 26, 263, tx + 26, 263, tx, 196); },
         {26, 24, 50});
  c.Glow(tx, 292, 22, {255, 200, 120}, 0.35);
  c.Fill(tx - 14, 278, tx + 14, 306,
         [&](double x, double y) { return InCircle(x, y, tx, 292, 12); }, {255, 236, 190});
  c.Fill(tx - 14, 278, tx + 14, 306,
         [&](double x, double y) {
           return SegmentDistance(x, y, tx, 292, tx, 284) < 1 ||
                  SegmentDistance(x, y, tx, 292, tx + 6, 295) < 1;
         },
         {60, 40, 40});
  // Street lamps along the bottom.
  for (double lx : {40.0, 170.0, 470.0, 600.0}) {
    c.Glow(lx, 440, 26, {255, 180, 90}, 0.35);
    c.Glow(lx, 440, 5, {255, 240, 200}, 0.9);
  }
  return c.ToPlane();
}

vorane::Plane Dawn() {
  Canvas c(640, 480, {});
  static const std::vector<Stop> kSky = {{0, {36, 54, 122}},
                                         {150, {110, 104, 168}},
                                         {260, {226, 150, 150}},
                                         {330, {255, 190, 130}},
                                         {400, {255, 214, 160}}};
  c.Each([](double, double y, Rgb) { return Ramp(kSky, y); });
  // A few stars still out at the top.
  Stars(c, 99, 60, 0, 20, 170);
  // The sun coming up behind the far hills on the left.
  const double sx = 150, sy = 352;
  c.Glow(sx, sy, 150, {120, 70, 30}, 0.6);
  c.Glow(sx, sy, 60, {160, 110, 60}, 0.6);
  c.Fill(sx - 40, sy - 40, sx + 40, sy + 40,
         [&](double x, double y) { return InCircle(x, y, sx, sy, 30); }, {255, 246, 214});
  // Soft clouds lit from below.
  Random rnd(314);
  for (int i = 0; i < 6; ++i) {
    double cx = rnd.Uniform(40, 620), cy = rnd.Uniform(60, 220), w = rnd.Uniform(60, 130);
    c.Shade(
        cx - w - 10, cy - 30, cx + w + 10, cy + 30,
        [&](double x, double y, Rgb* out) {
          double u = (x - cx) / w, v = (y - cy) / 12;
          double wob = 0.2 * std::sin(x / 13 + i);
          double d = u * u + v * v * (v < 0 ? 1.6 : 3.0) - wob;
          if (d > 1) return false;
          *out = Mix({255, 186, 170}, {170, 120, 160}, Clamp01((y - cy + 8) / 14));
          return true;
        },
        0.75);
  }
  // Far hills, then the hill of the night with its tree, in dawn colours.
  c.Shade(0, 300, 640, 480, [](double x, double y, Rgb* out) {
    double ridge = 362 - 12 * std::sin(x / 70) - 8 * std::sin(x / 23);
    if (y < ridge) return false;
    *out = Mix({150, 104, 130}, {120, 84, 116}, Smooth(ridge, ridge + 40, y));
    return true;
  });
  c.Shade(0, 150, 640, 480, [](double x, double y, Rgb* out) {
    double ridge = RidgeAt(x);
    if (y < ridge && !InTree(x, y)) return false;
    double rim = InTree(x, y) ? 0 : 1 - Smooth(0, 3.5, y - ridge);
    Rgb body = Mix({72, 52, 84}, {40, 30, 56}, Smooth(ridge, 480, y));
    *out = Mix(InTree(x, y) ? Rgb{52, 38, 66} : body, {255, 176, 120}, 0.75 * rim);
    return true;
  });
  return c.ToPlane();
}

vorane::Plane WindowGlass() {
  // Shown with a subtractive transparency: white takes nothing away, so the
  // corners outside the rounded pane and its thin rim keep the picture behind
  // as it is, and the pane darkens it to a deep blue glass.
  const double x0 = 300, y0 = 40, x1 = 620, y1 = 140, r = 16;
  Canvas c(640, 480, {255, 255, 255});
  c.Shade(x0, y0, x1, y1, [&](double x, double y, Rgb* out) {
    if (!InRoundRect(x, y, x0 + 1, y0 + 1, x1 - 1, y1 - 1, r)) return false;
    // An outer line of glass, a clear gap, then the pane itself.
    bool line = !InRoundRect(x, y, x0 + 3, y0 + 3, x1 - 3, y1 - 3, r - 2);
    bool gap = !line && !InRoundRect(x, y, x0 + 5, y0 + 5, x1 - 5, y1 - 5, r - 4);
    if (gap) return false;
    *out = Mix({56, 62, 120}, {30, 34, 84}, Smooth(y0, y1, y));
    return true;
  });
  return c.ToPlane();
}

}  // namespace demo
