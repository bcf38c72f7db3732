#include "graphics/blend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace vorane {
namespace {

using Kind = BlendOp;

const char* KindName(Kind k) {
  switch (k) {
    case Kind::kCopy:
      return "copy";
    case Kind::kAlpha:
      return "alpha";
    case Kind::kAddScaled:
      return "add (scaled source)";
    case Kind::kAddOffset:
      return "add (offset)";
    case Kind::kSubtract:
      return "sup";
  }
  return "?";
}

// One implementation family: the public entry point, the scalar reference
// or one of the vector tiers.
struct Impl {
  const char* name;
  void (*blend)(BlendOp, const Plane&, Plane&, const ClipResult&, BlendMode, int);

  void Run(Kind kind, const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode,
           int k) const {
    blend(kind, src, dst, r, mode, k);
  }
};

const Impl kScalar = {"scalar", scalar::BlendRect};
const Impl kPublic = {"dispatch", BlendRect};
const Impl kSse2 = {"sse2", sse2::BlendRect};
const Impl kAvx2 = {"avx2", avx2::BlendRect};
const Impl kSimd128 = {"simd128", simd128::BlendRect};

// The vector tiers this build has (WebAssembly's in a browser build).
std::vector<const Impl*> FastImpls() {
  std::vector<const Impl*> v = {&kPublic, &kSse2};
  if (HasAvx2()) v.push_back(&kAvx2);
  if (HasSimd128()) v.push_back(&kSimd128);
  return v;
}

std::vector<const Impl*> AllImpls() {
  std::vector<const Impl*> v = FastImpls();
  v.insert(v.begin(), &kScalar);
  return v;
}

void SetPixel(Plane& p, int x, int y, uint8_t b, uint8_t g, uint8_t r) {
  uint8_t* q = p.At(x, y);
  q[0] = b;
  q[1] = g;
  q[2] = r;
}

std::vector<uint8_t> PixelAt(const Plane& p, int x, int y) {
  return {p.At(x, y)[0], p.At(x, y)[1], p.At(x, y)[2]};
}

ClipResult Clip(int sx, int sy, int w, int h, int dx, int dy, const Plane& src, const Plane& dst) {
  ClipResult r;
  EXPECT_TRUE(ClipRect(sx, sy, sx + w - 1, sy + h - 1, dx, dy, src.width, src.height, dst.width,
                       dst.height, &r));
  return r;
}

// The arithmetic on one byte value, run over a row long enough to pass through
// the vector blocks and the scalar tail of every tier.
TEST(Blend, ByteArithmetic) {
  struct Case {
    Kind kind;
    int k, d, s, want;
  } cases[] = {
      {Kind::kAlpha, 128, 0, 255, 127},      {Kind::kAlpha, 128, 255, 0, 126},
      {Kind::kAlpha, 255, 0, 200, 199},      {Kind::kAlpha, 255, 90, 200, 199},
      {Kind::kAlpha, 255, 0, 255, 254},      {Kind::kAlpha, 0, 255, 17, 254},
      {Kind::kAlpha, 0, 1, 200, 0},          {Kind::kAddOffset, 0, 100, 100, 200},
      {Kind::kAddOffset, 60, 100, 100, 255}, {Kind::kAddOffset, 255, 255, 255, 255},
      {Kind::kAddOffset, 3, 0, 0, 3},        {Kind::kAddScaled, 128, 100, 100, 150},
      {Kind::kAddScaled, 0, 100, 100, 100},  {Kind::kAddScaled, 255, 200, 255, 255},
      {Kind::kSubtract, 255, 200, 255, 199}, {Kind::kSubtract, 255, 200, 128, 72},
      {Kind::kSubtract, 255, 200, 0, 0},     {Kind::kSubtract, 0, 200, 255, 0},
      {Kind::kCopy, 0, 9, 201, 201},
  };
  for (const Impl* impl : AllImpls()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << impl->name << " " << KindName(c.kind) << " k=" << c.k
                                      << " d=" << c.d << " s=" << c.s);
      Plane src(45, 2), dst(45, 2);
      std::fill(src.px.begin(), src.px.end(), static_cast<uint8_t>(c.s));
      std::fill(dst.px.begin(), dst.px.end(), static_cast<uint8_t>(c.d));
      impl->Run(c.kind, src, dst, Clip(0, 0, 45, 2, 0, 0, src, dst), BlendMode::kCopy, c.k);
      for (size_t i = 0; i < dst.px.size(); ++i) ASSERT_EQ(dst.px[i], c.want) << "byte " << i;
    }
  }
}

// Each byte is blended with the same byte of the source: channels never mix.
TEST(Blend, ChannelsStayApart) {
  for (const Impl* impl : AllImpls()) {
    SCOPED_TRACE(impl->name);
    Plane src(40, 1), dst(40, 1);
    for (int x = 0; x < 40; ++x) {
      SetPixel(src, x, 0, 255, 0, 128);
      SetPixel(dst, x, 0, 0, 255, 100);
    }
    impl->Run(Kind::kAlpha, src, dst, Clip(0, 0, 40, 1, 0, 0, src, dst), BlendMode::kCopy, 128);
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(PixelAt(dst, x, 0), (std::vector<uint8_t>{127, 126, 113})) << x;
  }
}

// A plane whose row y holds pixels (x, y, 7) for every column x.
Plane Numbered(int w, int h) {
  Plane p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      SetPixel(p, x, y, static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7);
  return p;
}

// Copies of a whole plane onto itself, shifted: the pixel order makes a copy
// down or right repeat the rows or columns it has just written.
TEST(Blend, OverlapFollowsThePixelOrder) {
  struct Case {
    const char* name;
    int sx, sy, dx, dy;
    // The original coordinates of the pixel that ends up at destination (x, y).
    std::pair<int, int> (*from)(int x, int y);
  } cases[] = {
      {"one row down repeats the first row", 0, 0, 0, 1,
       [](int x, int) {
         return std::pair{x, 0};
       }},
      {"two rows down repeats the first two rows", 0, 0, 0, 2,
       [](int x, int y) {
         return std::pair{x, y % 2};
       }},
      {"one column right repeats the first column", 0, 0, 1, 0,
       [](int, int y) {
         return std::pair{0, y};
       }},
      {"down and right repeats along the diagonal", 0, 0, 2, 1,
       [](int x, int y) {
         const int m = std::min(x / 2, y);
         return std::pair{x - 2 * m, y - m};
       }},
      {"up by one is a plain shift", 0, 1, 0, 0,
       [](int x, int y) {
         return std::pair{x, y + 1};
       }},
      {"left by one is a plain shift", 1, 0, 0, 0,
       [](int x, int y) {
         return std::pair{x + 1, y};
       }},
      {"up and left is a plain shift", 5, 2, 0, 0,
       [](int x, int y) {
         return std::pair{x + 5, y + 2};
       }},
  };
  const int w = 48, h = 6;
  for (const Impl* impl : AllImpls()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << impl->name << ": " << c.name);
      Plane p = Numbered(w, h);
      const Plane before = p;
      const ClipResult r = Clip(c.sx, c.sy, w, h, c.dx, c.dy, p, p);
      impl->Run(Kind::kCopy, p, p, r, BlendMode::kCopy, 0);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const bool inside = x >= r.dx && x <= r.dx2 && y >= r.dy && y <= r.dy2;
          const std::pair<int, int> at = inside ? c.from(x, y) : std::pair{x, y};
          ASSERT_EQ(PixelAt(p, x, y), PixelAt(before, at.first, at.second))
              << "at (" << x << ", " << y << ")";
        }
    }
  }
}

TEST(Blend, TransparentKeyComparesProducts) {
  struct Case {
    const char* name;
    uint8_t key[3];
    std::vector<std::vector<uint8_t>> skipped, drawn;
  } cases[] = {
      {"black key skips every pixel with a zero channel",
       {0, 0, 0},
       {{0, 0, 0}, {0, 5, 9}, {7, 0, 1}, {255, 255, 0}},
       {{1, 1, 1}, {255, 255, 255}, {3, 2, 1}}},
      {"a key with one zero channel is the same as black",
       {0, 200, 9},
       {{0, 0, 0}, {9, 0, 200}, {1, 1, 0}},
       {{1, 1, 1}, {9, 1, 200}}},
      {"key (1, 2, 3) also skips (3, 2, 1) and (6, 1, 1)",
       {1, 2, 3},
       {{1, 2, 3}, {3, 2, 1}, {6, 1, 1}, {2, 3, 1}},
       {{1, 1, 1}, {2, 2, 2}, {0, 2, 3}, {3, 2, 2}}},
      {"white key", {255, 255, 255}, {{255, 255, 255}}, {{255, 255, 254}, {0, 0, 0}}},
  };
  for (const Impl* impl : AllImpls()) {
    for (const Kind kind : {Kind::kCopy, Kind::kAlpha, Kind::kAddOffset, Kind::kSubtract}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << impl->name << " " << KindName(kind) << ": " << c.name);
        // Pixel 0 is the key; the others repeat the listed colours so that the
        // row is long enough for the vector blocks.
        std::vector<std::vector<uint8_t>> colours;
        for (int rep = 0; rep < 6; ++rep) {
          for (const auto& s : c.skipped) colours.push_back(s);
          for (const auto& s : c.drawn) colours.push_back(s);
        }
        const int w = static_cast<int>(colours.size()) + 1;
        Plane src(w, 1), dst(w, 1);
        SetPixel(src, 0, 0, c.key[0], c.key[1], c.key[2]);
        for (int x = 1; x < w; ++x) {
          const auto& col = colours[x - 1];
          SetPixel(src, x, 0, col[0], col[1], col[2]);
        }
        std::fill(dst.px.begin(), dst.px.end(), uint8_t{77});
        Plane want = dst;
        impl->Run(kind, src, dst, Clip(0, 0, w, 1, 0, 0, src, dst), BlendMode::kTrans, 200);
        Plane full = want;  // the same operation without the key
        kScalar.Run(kind, src, full, Clip(0, 0, w, 1, 0, 0, src, full), BlendMode::kCopy, 200);
        for (int x = 0; x < w; ++x) {
          const auto px = PixelAt(src, x, 0);
          const uint32_t product = uint32_t{px[0]} * px[1] * px[2];
          const bool skip = product == uint32_t{c.key[0]} * c.key[1] * c.key[2];
          ASSERT_EQ(PixelAt(dst, x, 0), skip ? PixelAt(want, x, 0) : PixelAt(full, x, 0))
              << "pixel " << x;
        }
      }
    }
  }
}

// The key comes from the first pixel of the clipped source: with the piece
// drawn at a negative x, the pixel that lands on column 0.
TEST(Blend, KeyIsTheFirstPixelOfTheClippedSource) {
  for (const Impl* impl : AllImpls()) {
    SCOPED_TRACE(impl->name);
    Plane src(100, 1), dst(100, 1);
    for (int x = 0; x < 100; ++x) SetPixel(src, x, 0, 10, 10, 10);
    SetPixel(src, 0, 0, 1, 1, 1);   // the unclipped corner: not the key
    SetPixel(src, 30, 0, 2, 5, 5);  // lands on column 0: the key
    SetPixel(src, 40, 0, 5, 5, 2);  // same product as the key
    SetPixel(src, 50, 0, 1, 1, 1);
    const ClipResult r = Clip(0, 0, 100, 1, -30, 0, src, dst);
    impl->Run(Kind::kCopy, src, dst, r, BlendMode::kTrans, 0);
    EXPECT_EQ(PixelAt(dst, 0, 0), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(PixelAt(dst, 10, 0), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(PixelAt(dst, 20, 0), (std::vector<uint8_t>{1, 1, 1}));
    EXPECT_EQ(PixelAt(dst, 5, 0), (std::vector<uint8_t>{10, 10, 10}));
  }
}

// The key is read once, before the operation: overwriting the key pixel
// during the copy does not change which pixels are skipped.
TEST(Blend, KeyIsTakenBeforeTheCopy) {
  for (const Impl* impl : AllImpls()) {
    SCOPED_TRACE(impl->name);
    // One column: A, K, Y, K. Copy rows 1..3 up by one with the key K.
    Plane p(1, 4);
    SetPixel(p, 0, 0, 1, 1, 1);  // A
    SetPixel(p, 0, 1, 2, 3, 4);  // K
    SetPixel(p, 0, 2, 5, 5, 5);  // Y
    SetPixel(p, 0, 3, 2, 3, 4);  // K
    impl->Run(Kind::kCopy, p, p, Clip(0, 1, 1, 3, 0, 0, p, p), BlendMode::kTrans, 0);
    // Row 0 keeps A (K skipped), row 1 takes Y and row 2 keeps Y (K skipped
    // even though the key pixel itself now holds Y).
    EXPECT_EQ(PixelAt(p, 0, 0), (std::vector<uint8_t>{1, 1, 1}));
    EXPECT_EQ(PixelAt(p, 0, 1), (std::vector<uint8_t>{5, 5, 5}));
    EXPECT_EQ(PixelAt(p, 0, 2), (std::vector<uint8_t>{5, 5, 5}));
    EXPECT_EQ(PixelAt(p, 0, 3), (std::vector<uint8_t>{2, 3, 4}));
  }
}

// A result that does not fit the planes it is used with draws nothing.
TEST(Blend, ResultOutsideThePlanesDrawsNothing) {
  Plane src(640, 480), dst(640, 480);
  std::fill(src.px.begin(), src.px.end(), uint8_t{200});
  const Plane before = dst;
  const ClipResult bad[] = {
      {0, 0, 700, 500, 1279, 959},  // bounds of the holding plane
      {639, 0, 0, 0, 10, 0},        // source runs off the right edge
      {0, 0, -1, 0, 5, 5},
      {0, 0, 5, 5, 4, 5},  // empty range
  };
  for (const Impl* impl : AllImpls())
    for (const ClipResult& r : bad)
      for (const Kind kind : {Kind::kCopy, Kind::kAlpha, Kind::kAddScaled, Kind::kSubtract}) {
        impl->Run(kind, src, dst, r, BlendMode::kCopy, 100);
        impl->Run(kind, src, dst, r, BlendMode::kTrans, 100);
      }
  EXPECT_EQ(dst.px, before.px);
}

TEST(FillRect, WritesBlueGreenRedInsideTheClippedRectangle) {
  struct Case {
    const char* name;
    int w, h;  // destination plane
    int x, y, fw, fh;
    int x0, y0, x1, y1;  // expected filled range (inclusive); x1 < x0 when none
  } cases[] = {
      {"top-left 10 x 10 of the screen", 640, 480, 0, 0, 10, 10, 0, 0, 9, 9},
      {"2000 x 2000 on the holding plane fills 640 x 480", 1280, 960, 0, 0, 2000, 2000, 0, 0, 639,
       479},
      {"negative x shortens the fill", 640, 480, -10, 3, 100, 2, 0, 3, 89, 4},
      {"cut at the right edge", 640, 480, 630, 470, 50, 50, 630, 470, 639, 479},
      {"on the holding plane beyond column 640", 1280, 960, 1000, 900, 640, 480, 1000, 900, 1279,
       959},
      {"zero width fills nothing", 640, 480, 5, 5, 0, 5, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Plane p(c.w, c.h);
    ClipResult r;
    if (ClipRect(0, 0, c.fw - 1, c.fh - 1, c.x, c.y, 640, 480, c.w, c.h, &r))
      FillRect(p, r.dx, r.dy, r.dx2, r.dy2, 0, 0, 255);
    for (int y = 0; y < c.h; y += (y % 100 == 99 || y > c.h - 3 || y < 3) ? 1 : 7)
      for (int x = 0; x < c.w; ++x) {
        const bool in = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
        const std::vector<uint8_t> want =
            in ? std::vector<uint8_t>{0, 0, 255} : std::vector<uint8_t>{0, 0, 0};
        ASSERT_EQ(PixelAt(p, x, y), want) << "at (" << x << ", " << y << ")";
      }
  }
}

TEST(FillRect, KeepsInsideThePlane) {
  Plane p(4, 3);
  FillRect(p, -5, -5, 100, 100, 1, 2, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(p, x, y), (std::vector<uint8_t>{1, 2, 3}));
  Plane empty;
  FillRect(empty, 0, 0, 10, 10, 1, 2, 3);
  EXPECT_TRUE(empty.px.empty());
}

TEST(CopyPlane, CopiesEveryPixel) {
  Plane a = Numbered(640, 480), b(640, 480);
  CopyPlane(a, b);
  EXPECT_EQ(a.px, b.px);
  // Different sizes share the top-left part.
  Plane small(3, 2);
  CopyPlane(a, small);
  EXPECT_EQ(PixelAt(small, 2, 1), PixelAt(a, 2, 1));
}

// Every row width from 1 to 140 pixels, at every offset of the row within a
// 32-byte block, so that each way a row is split into vector blocks, marks
// and leftovers is met; with a black key and a coloured one.
TEST(Blend, FastPathsEqualTheScalarReferenceAtEveryWidth) {
  std::mt19937 rng(7);
  const uint8_t few[] = {0, 1, 2, 3, 6, 255};
  Plane src(160, 3), base(160, 3);
  for (auto& b : src.px) b = few[rng() % 6];
  for (auto& b : base.px) b = static_cast<uint8_t>(rng());
  SetPixel(src, 0, 0, 0, 9, 9);  // product 0
  SetPixel(src, 1, 0, 1, 2, 3);  // product 6
  const std::vector<const Impl*> fast = FastImpls();
  const Kind kinds[] = {Kind::kCopy, Kind::kAlpha, Kind::kAddScaled, Kind::kAddOffset,
                        Kind::kSubtract};
  for (int w = 1; w <= 140; ++w)
    for (int sx : {0, 1})
      for (int dx : {0, 1, 5, 11}) {
        ClipResult r;
        ASSERT_TRUE(ClipRect(sx, 0, sx + w - 1, 2, dx, 0, 160, 3, 160, 3, &r));
        for (const Kind kind : kinds)
          for (const BlendMode mode : {BlendMode::kCopy, BlendMode::kTrans}) {
            SCOPED_TRACE(testing::Message()
                         << KindName(kind) << " w=" << w << " sx=" << sx << " dx=" << dx);
            Plane want = base;
            kScalar.Run(kind, src, want, r, mode, 77);
            for (const Impl* impl : fast) {
              Plane got = base;
              impl->Run(kind, src, got, r, mode, 77);
              ASSERT_TRUE(got.px == want.px) << impl->name;
            }
          }
      }
}

// Every fast path against the scalar reference: random planes of both sizes,
// random rectangles (many of them overlapping on one plane, in every
// direction), every operation, both modes, random strengths.
TEST(Blend, FastPathsEqualTheScalarReference) {
  std::mt19937 rng(20240611);
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  Plane planes[3] = {Plane(640, 480), Plane(640, 480), Plane(1280, 960)};
  const char* names[3] = {"MAIN", "GRAPH", "HOZI"};
  // Few distinct values make many products equal, so the key matters often.
  const uint8_t few[] = {0, 1, 2, 3, 6, 255};
  for (int i = 0; i < 3; ++i)
    for (size_t j = 0; j < planes[i].px.size(); ++j)
      planes[i].px[j] = (j / 3000) % 2 ? few[uni(0, 5)] : static_cast<uint8_t>(uni(0, 255));

  const std::vector<const Impl*> fast = FastImpls();
  const Kind kinds[] = {Kind::kCopy, Kind::kAlpha, Kind::kAddScaled, Kind::kAddOffset,
                        Kind::kSubtract};
  int compared = 0;
  Plane want, got;  // reused: copying into them allocates nothing
  for (int trial = 0; trial < 400; ++trial) {
    const int si = uni(0, 2);
    const int di = uni(0, 3) == 0 ? si : uni(0, 2);
    const Plane& s0 = planes[si];
    const Plane& d0 = planes[di];
    int sx, sy, w, h, dx, dy;
    if (si == di && uni(0, 2) > 0) {
      // Overlapping on one plane: small offsets in both directions.
      w = uni(1, s0.width);
      h = uni(1, uni(0, 1) ? 8 : s0.height);
      sx = uni(-20, s0.width - 1);
      sy = uni(-5, s0.height - 1);
      dx = sx + uni(-40, 40);
      dy = sy + (uni(0, 2) ? 0 : uni(-3, 3));
    } else {
      w = uni(-3, s0.width + 50);
      h = uni(-3, uni(0, 1) ? 10 : s0.height + 50);
      sx = uni(-100, s0.width + 10);
      sy = uni(-100, s0.height + 10);
      dx = uni(-100, d0.width + 10);
      dy = uni(-100, d0.height + 10);
    }
    ClipResult r;
    if (!ClipRect(sx, sy, sx + w - 1, sy + h - 1, dx, dy, s0.width, s0.height, d0.width, d0.height,
                  &r))
      continue;
    const Kind kind = kinds[uni(0, 4)];
    const BlendMode mode = uni(0, 1) ? BlendMode::kTrans : BlendMode::kCopy;
    const int k = uni(0, 5) == 0 ? (uni(0, 1) ? 0 : 255) : uni(0, 255);
    SCOPED_TRACE(testing::Message()
                 << "trial " << trial << " " << KindName(kind) << " "
                 << (mode == BlendMode::kTrans ? "TRANS" : "COPY") << " k=" << k << " " << names[si]
                 << "(" << r.sx << "," << r.sy << ") -> " << names[di] << "(" << r.dx << "," << r.dy
                 << ")-(" << r.dx2 << "," << r.dy2 << ")");
    want = d0;
    kScalar.Run(kind, si == di ? want : s0, want, r, mode, k);
    for (const Impl* impl : fast) {
      got = d0;
      impl->Run(kind, si == di ? got : s0, got, r, mode, k);
      ASSERT_TRUE(got.px == want.px) << impl->name;
      ++compared;
    }
  }
  EXPECT_GT(compared, 300);
}

}  // namespace
}  // namespace vorane
