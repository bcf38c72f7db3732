#include "graphics/blend.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VORANE_BLEND_X86 1
// AVX2 code is compiled per function so the rest of the program keeps the
// baseline instruction set and runs on any x86-64 processor.
#define VORANE_AVX2 __attribute__((target("avx2")))
#endif

namespace vorane {
namespace {

enum Op { kOpCopy, kOpAlpha, kOpAddScale, kOpAddOffset, kOpSup, kOpCount };

// Blue x green x red: the colour identity the transparent key compares. It
// fits 24 bits (255^3 = 16 581 375).
inline uint32_t Product(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) * p[1] * static_cast<uint32_t>(p[2]);
}

// One byte of one channel. Every formula works per byte, independent of the
// channel, which is what lets the vector versions treat a row as plain bytes.
template <Op op>
inline uint8_t Apply(int d, int s, int k) {
  if constexpr (op == kOpCopy) {
    return static_cast<uint8_t>(s);
  } else if constexpr (op == kOpAlpha) {
    return static_cast<uint8_t>((d * (255 - k) + s * k) >> 8);
  } else if constexpr (op == kOpAddScale) {
    return static_cast<uint8_t>(std::min(255, d + ((s * k) >> 8)));
  } else if constexpr (op == kOpAddOffset) {
    return static_cast<uint8_t>(std::min(255, d + s + k));
  } else {
    return static_cast<uint8_t>(std::max(0, d - (255 - ((s * k) >> 8))));
  }
}

// A result that does not lie inside both planes (bounds of other planes, or a
// hand-made one) is not drawn at all rather than read or written out of range.
bool Fits(const Plane& src, const Plane& dst, const ClipResult& r) {
  if (r.dx < 0 || r.dy < 0 || r.sx < 0 || r.sy < 0) return false;
  if (r.dx2 < r.dx || r.dy2 < r.dy) return false;
  if (r.dx2 >= dst.width || r.dy2 >= dst.height) return false;
  const long long w = static_cast<long long>(r.dx2) - r.dx;
  const long long h = static_cast<long long>(r.dy2) - r.dy;
  if (r.sx + w >= src.width || r.sy + h >= src.height) return false;
  return src.px.size() >= src.stride() * static_cast<size_t>(src.height) &&
         dst.px.size() >= dst.stride() * static_cast<size_t>(dst.height);
}

// ---- Scalar reference: the copy order written out pixel by pixel ----

template <Op op>
void ScalarRectOp(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k) {
  if (!Fits(src, dst, r)) return;
  k = std::clamp(k, 0, 255);
  const bool trans = mode == BlendMode::kTrans;
  const uint32_t key = Product(src.At(r.sx, r.sy));  // before anything is written
  for (int y = r.dy; y <= r.dy2; ++y) {
    const uint8_t* s = src.At(r.sx, r.sy + (y - r.dy));
    uint8_t* d = dst.At(r.dx, y);
    for (int x = r.dx; x <= r.dx2; ++x, s += 3, d += 3) {
      if (trans && Product(s) == key) continue;
      const int b = s[0], g = s[1], red = s[2];
      d[0] = Apply<op>(d[0], b, k);
      d[1] = Apply<op>(d[1], g, k);
      d[2] = Apply<op>(d[2], red, k);
    }
  }
}

void ScalarRect(Op op, const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k) {
  switch (op) {
    case kOpCopy: return ScalarRectOp<kOpCopy>(src, dst, r, mode, k);
    case kOpAlpha: return ScalarRectOp<kOpAlpha>(src, dst, r, mode, k);
    case kOpAddScale: return ScalarRectOp<kOpAddScale>(src, dst, r, mode, k);
    case kOpAddOffset: return ScalarRectOp<kOpAddOffset>(src, dst, r, mode, k);
    default: return ScalarRectOp<kOpSup>(src, dst, r, mode, k);
  }
}

// ---- Row kernels ----
// A row is n bytes of destination and source. In TRANS mode a row kernel also
// gets the key and skips every source pixel whose product equals it; the
// SSE2 one first marks the pixels in `keep` (0xFF for every byte of a pixel to
// write, 0 for a skipped one).

using RowFn = void (*)(uint8_t* d, const uint8_t* s, const uint8_t* keep, size_t n, int k);
using TransFn = void (*)(uint8_t* d, const uint8_t* s, int pixels, uint32_t key, int k,
                         uint8_t* keep);

struct Tier {
  RowFn plain[kOpCount];
  TransFn trans[kOpCount];
};

[[maybe_unused]] void MaskScalar(const uint8_t* s, int pixels, uint32_t key, uint8_t* keep) {
  for (int i = 0; i < pixels; ++i, s += 3, keep += 3) {
    const uint8_t v = Product(s) != key ? 0xFF : 0;
    keep[0] = keep[1] = keep[2] = v;
  }
}

template <Op op, bool masked>
inline void RowTail(uint8_t* d, const uint8_t* s, const uint8_t* keep, size_t i, size_t n, int k) {
  for (; i < n; ++i)
    if (!masked || keep[i]) d[i] = Apply<op>(d[i], s[i], k);
}

template <Op op>
inline void TransPixel(uint8_t* d, const uint8_t* s, uint32_t key, int k) {
  if (Product(s) == key) return;
  const int b = s[0], g = s[1], red = s[2];
  d[0] = Apply<op>(d[0], b, k);
  d[1] = Apply<op>(d[1], g, k);
  d[2] = Apply<op>(d[2], red, k);
}

#ifdef VORANE_BLEND_X86

// 16-bit lanes hold every intermediate exactly: the largest, d x (255 - k) +
// s x k, is at most 255 x 255 = 65 025.
template <Op op>
inline __m128i Combine128(__m128i d, __m128i s, __m128i kw, __m128i kinv, __m128i kb) {
  const __m128i zero = _mm_setzero_si128();
  if constexpr (op == kOpCopy) {
    return s;
  } else if constexpr (op == kOpAlpha) {
    const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), kinv),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), kw));
    const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), kinv),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), kw));
    return _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
  } else if constexpr (op == kOpAddOffset) {
    // min(255, min(255, d + s) + k) == min(255, d + s + k): all terms are >= 0.
    return _mm_adds_epu8(_mm_adds_epu8(d, s), kb);
  } else {
    const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), kw), 8);
    const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), kw), 8);
    const __m128i scaled = _mm_packus_epi16(lo, hi);  // (s * k) >> 8
    if constexpr (op == kOpAddScale) return _mm_adds_epu8(d, scaled);
    // 255 - t is the bitwise complement of the byte t.
    return _mm_subs_epu8(d, _mm_xor_si128(scaled, _mm_set1_epi8(-1)));
  }
}

template <Op op, bool masked>
void RowSse2(uint8_t* d, const uint8_t* s, const uint8_t* keep, size_t n, int k) {
  const __m128i kw = _mm_set1_epi16(static_cast<int16_t>(k));
  const __m128i kinv = _mm_set1_epi16(static_cast<int16_t>(255 - k));
  const __m128i kb = _mm_set1_epi8(static_cast<char>(k));
  size_t i = 0;
  // Each block is loaded before it is stored, and blocks go left to right, so
  // a source that lies to the right of the destination on the same row is
  // still read before it is overwritten, as in the pixel order.
  for (; i + 16 <= n; i += 16) {
    const __m128i vd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i vs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i out = Combine128<op>(vd, vs, kw, kinv, kb);
    if constexpr (masked) {
      const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep + i));
      out = _mm_or_si128(_mm_and_si128(m, out), _mm_andnot_si128(m, vd));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
  }
  RowTail<op, masked>(d, s, keep, i, n, k);
}

template <Op op>
void TransSse2(uint8_t* d, const uint8_t* s, int pixels, uint32_t key, int k, uint8_t* keep) {
  MaskScalar(s, pixels, key, keep);
  RowSse2<op, true>(d, s, keep, static_cast<size_t>(pixels) * 3, k);
}

template <Op op>
VORANE_AVX2 inline __m256i Combine256(__m256i d, __m256i s, __m256i kw, __m256i kinv,
                                      __m256i kb) {
  const __m256i zero = _mm256_setzero_si256();
  // Unpack and pack both work inside each 128-bit half, so the bytes come back
  // in their original order.
  if constexpr (op == kOpCopy) {
    return s;
  } else if constexpr (op == kOpAlpha) {
    const __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), kinv),
                                        _mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), kw));
    const __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), kinv),
                                        _mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), kw));
    return _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8));
  } else if constexpr (op == kOpAddOffset) {
    return _mm256_adds_epu8(_mm256_adds_epu8(d, s), kb);
  } else {
    const __m256i lo =
        _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), kw), 8);
    const __m256i hi =
        _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), kw), 8);
    const __m256i scaled = _mm256_packus_epi16(lo, hi);
    if constexpr (op == kOpAddScale) return _mm256_adds_epu8(d, scaled);
    return _mm256_subs_epu8(d, _mm256_xor_si256(scaled, _mm256_set1_epi8(-1)));
  }
}

template <Op op, bool masked>
VORANE_AVX2 void RowAvx2(uint8_t* d, const uint8_t* s, const uint8_t* keep, size_t n, int k) {
  const __m256i kw = _mm256_set1_epi16(static_cast<int16_t>(k));
  const __m256i kinv = _mm256_set1_epi16(static_cast<int16_t>(255 - k));
  const __m256i kb = _mm256_set1_epi8(static_cast<char>(k));
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i vd = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    const __m256i vs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    __m256i out = Combine256<op>(vd, vs, kw, kinv, kb);
    if constexpr (masked) {
      const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keep + i));
      out = _mm256_blendv_epi8(vd, out, m);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), out);
  }
  RowTail<op, masked>(d, s, keep, i, n, k);
}

// Marks the pixels of a source row for TRANS mode, eight pixels a step. One
// 32-byte load from four bytes before pixel i puts pixels i..i+3 at bytes
// 4..15 of the lower half and pixels i+4..i+7 at bytes 0..11 of the upper
// half. Each pixel is spread into a 32-bit lane, its channels multiplied and
// compared with the key, and the lane verdict copied onto the pixel's three
// bytes. The marks go to a buffer that a second pass reads: blending in the
// same pass would need stores that overlap the next step's loads, which
// stall the processor far more than the extra pass costs.
VORANE_AVX2 void MaskAvx2(const uint8_t* s, int pixels, uint32_t key, uint8_t* keep) {
  const __m256i gather = _mm256_setr_epi8(4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1,
                                          0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 4, 4, 4, 8, 8, 8, 12, 12, 12, -1, -1, -1, -1,
                                          0, 0, 0, 4, 4, 4, 8, 8, 8, 12, 12, 12, -1, -1, -1, -1);
  const __m256i low = _mm256_set1_epi32(0xFF);
  const __m256i kv = _mm256_set1_epi32(static_cast<int>(key));
  const __m256i ones = _mm256_set1_epi8(-1);
  // The first two pixels one by one, so that no load starts before the row;
  // a step reads bytes 3i - 4 .. 3i + 27, so it needs ten pixels left.
  int i = std::min(pixels, 2);
  MaskScalar(s, i, key, keep);
  for (; i + 10 <= pixels; i += 8) {
    const __m256i v =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + static_cast<size_t>(i) * 3 - 4));
    const __m256i px = _mm256_shuffle_epi8(v, gather);  // 0, red, green, blue per lane
    const __m256i gr = _mm256_srli_epi32(px, 8);
    // blue x green < 65 536 fits the low 16 bits of each 32-bit lane.
    const __m256i bg = _mm256_mullo_epi16(_mm256_and_si256(px, low), _mm256_and_si256(gr, low));
    const __m256i prod = _mm256_mullo_epi32(bg, _mm256_srli_epi32(gr, 8));
    const __m256i marks =
        _mm256_shuffle_epi8(_mm256_xor_si256(_mm256_cmpeq_epi32(prod, kv), ones), spread);
    uint8_t* out = keep + static_cast<size_t>(i) * 3;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(marks));
    // Overwrites the four unused bytes that the first store left at 12..15.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12), _mm256_extracti128_si256(marks, 1));
  }
  MaskScalar(s + static_cast<size_t>(i) * 3, pixels - i, key, keep + static_cast<size_t>(i) * 3);
}

template <Op op>
VORANE_AVX2 void TransAvx2(uint8_t* d, const uint8_t* s, int pixels, uint32_t key, int k,
                           uint8_t* keep) {
  (void)key; (void)pixels; (void)MaskAvx2;
  RowAvx2<op, true>(d, s, keep, static_cast<size_t>(pixels) * 3, k);
}

constexpr Tier kSse2Tier = {
    {RowSse2<kOpCopy, false>, RowSse2<kOpAlpha, false>, RowSse2<kOpAddScale, false>,
     RowSse2<kOpAddOffset, false>, RowSse2<kOpSup, false>},
    {TransSse2<kOpCopy>, TransSse2<kOpAlpha>, TransSse2<kOpAddScale>, TransSse2<kOpAddOffset>,
     TransSse2<kOpSup>},
};

constexpr Tier kAvx2Tier = {
    {RowAvx2<kOpCopy, false>, RowAvx2<kOpAlpha, false>, RowAvx2<kOpAddScale, false>,
     RowAvx2<kOpAddOffset, false>, RowAvx2<kOpSup, false>},
    {TransAvx2<kOpCopy>, TransAvx2<kOpAlpha>, TransAvx2<kOpAddScale>, TransAvx2<kOpAddOffset>,
     TransAvx2<kOpSup>},
};

#else  // no x86: both tiers are the plain byte loops

template <Op op, bool masked>
void RowPlain(uint8_t* d, const uint8_t* s, const uint8_t* keep, size_t n, int k) {
  RowTail<op, masked>(d, s, keep, 0, n, k);
}

template <Op op>
void TransPlain(uint8_t* d, const uint8_t* s, int pixels, uint32_t key, int k, uint8_t*) {
  for (int i = 0; i < pixels; ++i) TransPixel<op>(d + 3 * i, s + 3 * i, key, k);
}

constexpr Tier kSse2Tier = {
    {RowPlain<kOpCopy, false>, RowPlain<kOpAlpha, false>, RowPlain<kOpAddScale, false>,
     RowPlain<kOpAddOffset, false>, RowPlain<kOpSup, false>},
    {TransPlain<kOpCopy>, TransPlain<kOpAlpha>, TransPlain<kOpAddScale>, TransPlain<kOpAddOffset>,
     TransPlain<kOpSup>},
};
constexpr Tier kAvx2Tier = kSse2Tier;

#endif

// Runs one operation with the row kernels of `tier`, falling back to the
// scalar order where a row-at-a-time pass would read different bytes.
//
// With source and destination the same plane, the pixel order matters only
// where a pixel is read after this operation wrote it:
// - source row above the destination row (oy > 0): that row was finished in an
//   earlier iteration, in the row pass as in the pixel order;
// - source row below (oy < 0): not written yet in either order;
// - same row, source to the right (ox < 0): each block is loaded before it is
//   stored and the blocks move right, so every byte read is still the
//   original one, as in the pixel order (and memmove gives the same);
// - same row, source to the left and overlapping (0 < ox < width): the pixel
//   order copies already written pixels onward, a block pass cannot; this
//   case alone takes the scalar path.
void RunRect(const Tier& tier, Op op, const Plane& src, Plane& dst, const ClipResult& r,
             BlendMode mode, int k) {
  if (!Fits(src, dst, r)) return;
  k = std::clamp(k, 0, 255);
  const int pixels = r.dx2 - r.dx + 1;
  const int ox = r.dx - r.sx, oy = r.dy - r.sy;
  if (&src == &dst && oy == 0 && ox > 0 && ox < pixels) {
    ScalarRect(op, src, dst, r, mode, k);
    return;
  }
  const size_t n = static_cast<size_t>(pixels) * 3;
  const bool trans = mode == BlendMode::kTrans;
  const uint32_t key = Product(src.At(r.sx, r.sy));
  std::vector<uint8_t> keep(trans ? n : 0);
  for (int y = r.dy; y <= r.dy2; ++y) {
    uint8_t* d = dst.At(r.dx, y);
    const uint8_t* s = src.At(r.sx, r.sy + (y - r.dy));
    if (trans) {
      // Tested on the source row as it is now, just before the row is
      // written: the same source bytes the pixel order would test.
      tier.trans[op](d, s, pixels, key, k, keep.data());
    } else if (op == kOpCopy) {
      std::memmove(d, s, n);
    } else {
      tier.plain[op](d, s, nullptr, n, k);
    }
  }
}

const Tier& BestTier() {
  static const Tier& tier = HasAvx2() ? kAvx2Tier : kSse2Tier;
  return tier;
}

Op AddOp(bool scale_source) { return scale_source ? kOpAddScale : kOpAddOffset; }

}  // namespace

bool HasAvx2() {
#ifdef VORANE_BLEND_X86
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
#else
  return false;
#endif
}

void CopyRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode) {
  RunRect(BestTier(), kOpCopy, src, dst, r, mode, 0);
}
void AlphaRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k) {
  RunRect(BestTier(), kOpAlpha, src, dst, r, mode, k);
}
void AddRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k,
             bool scale_source) {
  RunRect(BestTier(), AddOp(scale_source), src, dst, r, mode, k);
}
void SupRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k) {
  RunRect(BestTier(), kOpSup, src, dst, r, mode, k);
}

void FillRect(Plane& dst, int x0, int y0, int x1, int y1, uint8_t blue, uint8_t green,
              uint8_t red) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, dst.width - 1);
  y1 = std::min(y1, dst.height - 1);
  if (x1 < x0 || y1 < y0) return;
  // One row of the colour, then a plain copy per row.
  const size_t n = static_cast<size_t>(x1 - x0 + 1) * 3;
  std::vector<uint8_t> row(n);
  for (size_t i = 0; i < n; i += 3) {
    row[i] = blue;
    row[i + 1] = green;
    row[i + 2] = red;
  }
  for (int y = y0; y <= y1; ++y) std::memcpy(dst.At(x0, y), row.data(), n);
}

void CopyPlane(const Plane& src, Plane& dst) {
  if (&src == &dst) return;
  if (src.width == dst.width && src.height == dst.height) {
    std::memcpy(dst.px.data(), src.px.data(), std::min(src.px.size(), dst.px.size()));
    return;
  }
  // Planes of different sizes share their top-left part.
  const int w = std::min(src.width, dst.width), h = std::min(src.height, dst.height);
  if (w <= 0 || h <= 0) return;
  for (int y = 0; y < h; ++y)
    std::memcpy(dst.Row(y), src.Row(y), static_cast<size_t>(w) * 3);
}

namespace scalar {
void CopyRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode) {
  ScalarRect(kOpCopy, src, dst, r, mode, 0);
}
void AlphaRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k) {
  ScalarRect(kOpAlpha, src, dst, r, mode, k);
}
void AddRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k,
             bool scale_source) {
  ScalarRect(AddOp(scale_source), src, dst, r, mode, k);
}
void SupRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k) {
  ScalarRect(kOpSup, src, dst, r, mode, k);
}
}  // namespace scalar

namespace sse2 {
void CopyRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode) {
  RunRect(kSse2Tier, kOpCopy, src, dst, r, mode, 0);
}
void AlphaRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k) {
  RunRect(kSse2Tier, kOpAlpha, src, dst, r, mode, k);
}
void AddRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k,
             bool scale_source) {
  RunRect(kSse2Tier, AddOp(scale_source), src, dst, r, mode, k);
}
void SupRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k) {
  RunRect(kSse2Tier, kOpSup, src, dst, r, mode, k);
}
}  // namespace sse2

namespace avx2 {
// Without AVX2 these run the SSE2 kernels instead of faulting.
void CopyRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode) {
  RunRect(BestTier(), kOpCopy, src, dst, r, mode, 0);
}
void AlphaRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k) {
  RunRect(BestTier(), kOpAlpha, src, dst, r, mode, k);
}
void AddRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k,
             bool scale_source) {
  RunRect(BestTier(), AddOp(scale_source), src, dst, r, mode, k);
}
void SupRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k) {
  RunRect(BestTier(), kOpSup, src, dst, r, mode, k);
}
}  // namespace avx2

}  // namespace vorane
