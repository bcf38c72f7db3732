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
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#define VORANE_BLEND_WASM 1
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
    case kOpCopy:
      return ScalarRectOp<kOpCopy>(src, dst, r, mode, k);
    case kOpAlpha:
      return ScalarRectOp<kOpAlpha>(src, dst, r, mode, k);
    case kOpAddScale:
      return ScalarRectOp<kOpAddScale>(src, dst, r, mode, k);
    case kOpAddOffset:
      return ScalarRectOp<kOpAddOffset>(src, dst, r, mode, k);
    default:
      return ScalarRectOp<kOpSup>(src, dst, r, mode, k);
  }
}

// ---- Row kernels ----
// A plain row kernel works on n bytes of destination and source. A TRANS one
// works on whole pixels and skips every source pixel whose product equals the
// key; `keep` is a scratch row of n + 16 bytes for marks (0xFF on every byte
// of a pixel to draw, 0 on a skipped one).

using RowFn = void (*)(uint8_t* d, const uint8_t* s, size_t n, int k);
using TransFn = void (*)(uint8_t* d, const uint8_t* s, int pixels, uint32_t key, int k,
                         uint8_t* keep);

struct Tier {
  RowFn plain[kOpCount];
  TransFn trans[kOpCount];
};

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

template <Op op>
void RowSse2(uint8_t* d, const uint8_t* s, size_t n, int k) {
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
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), Combine128<op>(vd, vs, kw, kinv, kb));
  }
  RowTail<op, false>(d, s, nullptr, i, n, k);
}

// Without a byte shuffle (SSE2 has none) the products are quickest one pixel
// at a time.
template <Op op>
void TransSse2(uint8_t* d, const uint8_t* s, int pixels, uint32_t key, int k, uint8_t*) {
  for (int i = 0; i < pixels; ++i) TransPixel<op>(d + 3 * i, s + 3 * i, key, k);
}

template <Op op>
VORANE_AVX2 inline __m256i Combine256(__m256i d, __m256i s, __m256i kw, __m256i kinv, __m256i kb) {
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
    const __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), kw), 8);
    const __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), kw), 8);
    const __m256i scaled = _mm256_packus_epi16(lo, hi);
    if constexpr (op == kOpAddScale) return _mm256_adds_epu8(d, scaled);
    return _mm256_subs_epu8(d, _mm256_xor_si256(scaled, _mm256_set1_epi8(-1)));
  }
}

// 32 zero bytes, then 32 bytes of 0xFF: the 32 bytes loaded from kTail.b + m
// have only their last m bytes set.
struct TailBytes {
  alignas(64) uint8_t b[64];
};
constexpr TailBytes MakeTail() {
  TailBytes t{};
  for (int i = 32; i < 64; ++i) t.b[i] = 0xFF;
  return t;
}
constexpr TailBytes kTail = MakeTail();

template <Op op, bool masked>
VORANE_AVX2 inline void Block256(uint8_t* d, const uint8_t* s, __m256i m, __m256i kw, __m256i kinv,
                                 __m256i kb) {
  const __m256i vd = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
  const __m256i vs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
  __m256i out = Combine256<op>(vd, vs, kw, kinv, kb);
  if constexpr (masked) out = _mm256_blendv_epi8(vd, out, m);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), out);
}

// Bytes from..n-1 of a row that starts at d[0] and s[0]. Each block is loaded
// before it is stored, and blocks go left to right, so a source that lies to
// the right of the destination on the same row is still read before it is
// overwritten, as in the pixel order. A row that does not end on a block
// takes one more block ending at the row's end, masked to the bytes not done
// yet: the bytes before are written back as they are now.
template <Op op, bool masked>
VORANE_AVX2 void RowAvx2(uint8_t* d, const uint8_t* s, const uint8_t* keep, size_t from, size_t n,
                         int k) {
  const __m256i kw = _mm256_set1_epi16(static_cast<int16_t>(k));
  const __m256i kinv = _mm256_set1_epi16(static_cast<int16_t>(255 - k));
  const __m256i kb = _mm256_set1_epi8(static_cast<char>(k));
  size_t i = from;
  for (; i + 32 <= n; i += 32) {
    const __m256i m =
        masked ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keep + i)) : __m256i{};
    Block256<op, masked>(d + i, s + i, m, kw, kinv, kb);
  }
  if (i == n) return;
  if (n < 32) {
    RowTail<op, masked>(d, s, keep, i, n, k);
    return;
  }
  const size_t j = n - 32;
  __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kTail.b + (n - i)));
  if constexpr (masked)
    m = _mm256_and_si256(m, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keep + j)));
  Block256<op, true>(d + j, s + j, m, kw, kinv, kb);
}

template <Op op>
VORANE_AVX2 void PlainAvx2(uint8_t* d, const uint8_t* s, size_t n, int k) {
  RowAvx2<op, false>(d, s, nullptr, 0, n, k);
}

// Spreads each pixel of a 16-byte half into a 32-bit lane: the four pixels
// start at byte `at` of the half. With `blue_again` the lane is blue, green,
// red, blue, else blue, green, red, 0.
VORANE_AVX2 inline __m128i Gather128(int at, bool blue_again) {
  const char a = static_cast<char>(at);
  const char z = blue_again ? 0 : -1;
  auto fourth = [&](int p) { return blue_again ? static_cast<char>(a + 3 * p) : z; };
  return _mm_setr_epi8(a, a + 1, a + 2, fourth(0), a + 3, a + 4, a + 5, fourth(1), a + 6, a + 7,
                       a + 8, fourth(2), a + 9, a + 10, a + 11, fourth(3));
}

// Product of blue, green and red against the key in each 32-bit lane: all
// ones where they are equal. blue x green < 65 536 fits the low 16 bits.
VORANE_AVX2 inline __m128i Transparent4(__m128i px, __m128i kv) {
  const __m128i low = _mm_set1_epi32(0xFF);
  const __m128i gr = _mm_srli_epi32(px, 8);
  const __m128i bg = _mm_mullo_epi16(_mm_and_si128(px, low), _mm_and_si128(gr, low));
  return _mm_cmpeq_epi32(_mm_mullo_epi32(bg, _mm_srli_epi32(gr, 8)), kv);
}
VORANE_AVX2 inline __m256i Transparent8(__m256i px, __m256i kv) {
  const __m256i low = _mm256_set1_epi32(0xFF);
  const __m256i gr = _mm256_srli_epi32(px, 8);
  const __m256i bg = _mm256_mullo_epi16(_mm256_and_si256(px, low), _mm256_and_si256(gr, low));
  return _mm256_cmpeq_epi32(_mm256_mullo_epi32(bg, _mm256_srli_epi32(gr, 8)), kv);
}

// Keep marks for pixels from..to-1 of a source row of at least six pixels,
// into keep[3 * from] on (the buffer needs four spare bytes after the row).
// A step covers four or eight pixels from a load that starts four bytes
// before them; the last step is moved back to end at the row's end, marking
// some pixels twice.
VORANE_AVX2 void MaskAvx2(const uint8_t* s, int from, int to, uint32_t key, uint8_t* keep) {
  const __m128i at0 = Gather128(0, false), at4 = Gather128(4, false);
  const __m256i at4_at0 = _mm256_setr_m128i(at4, at0);
  const __m128i spread = _mm_setr_epi8(0, 0, 0, 4, 4, 4, 8, 8, 8, 12, 12, 12, -1, -1, -1, -1);
  const __m256i spread2 = _mm256_setr_m128i(spread, spread);
  const __m128i kv = _mm_set1_epi32(static_cast<int>(key));
  const __m256i kv2 = _mm256_set1_epi32(static_cast<int>(key));
  const __m128i ones = _mm_set1_epi8(-1);
  auto* out = reinterpret_cast<__m128i*>(keep);
  int i = from;
  if (i < 2) {  // no bytes before the row: pixels 0..3 from byte 0
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i t = Transparent4(_mm_shuffle_epi8(v, at0), kv);
    _mm_storeu_si128(out, _mm_shuffle_epi8(_mm_xor_si128(t, ones), spread));
    i = 4;
  }
  // Pixels i..i+3 at bytes 4..15 of the lower half, i+4..i+7 at 0..11 of the
  // upper half of the 32 bytes from 3i - 4.
  for (; i + 10 <= to; i += 8) {
    const uint8_t* p = s + static_cast<size_t>(i) * 3 - 4;
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i t = Transparent8(_mm256_shuffle_epi8(v, at4_at0), kv2);
    const __m256i marks = _mm256_shuffle_epi8(_mm256_xor_si256(t, _mm256_set1_epi8(-1)), spread2);
    uint8_t* q = keep + static_cast<size_t>(i) * 3;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q), _mm256_castsi256_si128(marks));
    // Overwrites the four unused bytes that the first store left at 12..15.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q + 12), _mm256_extracti128_si256(marks, 1));
  }
  for (;;) {
    if (i >= to) break;
    if (i + 4 > to) i = to - 4;
    const uint8_t* p = s + static_cast<size_t>(i) * 3 - 4;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i t = Transparent4(_mm_shuffle_epi8(v, at4), kv);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(keep + static_cast<size_t>(i) * 3),
                     _mm_shuffle_epi8(_mm_xor_si128(t, ones), spread));
    i += 4;
  }
}

// Byte tables for turning 32 pixel verdicts (one byte each) into the masks of
// the three 32-byte vectors that hold those pixels: byte p of vector v belongs
// to pixel (32v + p) / 3. Each 128-bit half can only pick from its own 16
// bytes, so the verdict quarters are first moved into place (`halves`) and the
// index is relative to what the half then holds.
struct ExpandTables {
  alignas(32) uint8_t index[3][32];
  alignas(32) int32_t halves[3][8];
};
constexpr ExpandTables MakeExpandTables() {
  ExpandTables t{};
  // Packing works per half: the packed verdicts hold pixels 0-3, 8-11, 16-19,
  // 24-27 in the lower half and 4-7, 12-15, 20-23, 28-31 in the upper one.
  // These orders give pixels 0..15 or 16..31 in order within a half.
  const int32_t first[8] = {0, 4, 1, 5, 0, 4, 1, 5};
  const int32_t both[8] = {0, 4, 1, 5, 2, 6, 3, 7};
  const int32_t second[8] = {2, 6, 3, 7, 2, 6, 3, 7};
  for (int i = 0; i < 8; ++i) {
    t.halves[0][i] = first[i];
    t.halves[1][i] = both[i];
    t.halves[2][i] = second[i];
  }
  for (int v = 0; v < 3; ++v)
    for (int p = 0; p < 32; ++p) {
      const int pixel = (32 * v + p) / 3;
      const int base = (v == 2 || (v == 1 && p >= 16)) ? 16 : 0;
      t.index[v][p] = static_cast<uint8_t>(pixel - base);
    }
  return t;
}
constexpr ExpandTables kExpand = MakeExpandTables();

// One channel of each of four pixels, zero-extended into 32-bit lanes: the
// pixels start at byte `at` of a 16-byte half, `c` is 0, 1, 2 for blue,
// green, red.
VORANE_AVX2 inline __m128i Channel128(int at, int c) {
  auto b = [&](int p) { return static_cast<char>(at + 3 * p + c); };
  return _mm_setr_epi8(b(0), -1, -1, -1, b(1), -1, -1, -1, b(2), -1, -1, -1, b(3), -1, -1, -1);
}

// Shuffles that take eight pixels into 32-bit lanes, for a vector whose lower
// half holds four pixels from byte `low_at` and whose upper half four from
// byte `high_at`.
struct Spread8 {
  __m256i blue, green, red;  // one channel per lane
  __m256i bgrb;              // blue, green, red, blue per lane
};
VORANE_AVX2 inline Spread8 MakeSpread8(int low_at, int high_at) {
  const __m128i l = Gather128(low_at, true), h = Gather128(high_at, true);
  return {_mm256_setr_m128i(Channel128(low_at, 0), Channel128(high_at, 0)),
          _mm256_setr_m128i(Channel128(low_at, 1), Channel128(high_at, 1)),
          _mm256_setr_m128i(Channel128(low_at, 2), Channel128(high_at, 2)),
          _mm256_setr_m128i(l, h)};
}

// Zero in the lanes of the eight pixels to draw. With a key product of 0 a
// pixel is transparent exactly when one of its channels is 0, which needs no
// multiplication (black, red, green, blue, magenta and the other pure keys
// all take this test): the lane is then non-zero. Otherwise the product test
// gives all ones in the lane of a transparent pixel.
template <bool zero_key>
VORANE_AVX2 inline __m256i Verdict8(__m256i v, const Spread8& t, __m256i kv) {
  if constexpr (zero_key) {
    (void)kv;
    return _mm256_cmpeq_epi8(_mm256_shuffle_epi8(v, t.bgrb), _mm256_setzero_si256());
  } else {
    // blue x green < 65 536 fits the low 16 bits of each 32-bit lane.
    const __m256i bg =
        _mm256_mullo_epi16(_mm256_shuffle_epi8(v, t.blue), _mm256_shuffle_epi8(v, t.green));
    return _mm256_cmpeq_epi32(_mm256_mullo_epi32(bg, _mm256_shuffle_epi8(v, t.red)), kv);
  }
}

struct TransContext {
  __m256i kw, kinv, kb, kv;
  Spread8 first;  // pixels 0..7 of the row: two 16-byte loads, 12 bytes apart
  Spread8 next;   // eight pixels from one load that starts four bytes before
  Spread8 last;   // the row's last eight: two loads, each from four bytes before
};

// One block of 32 pixels (96 bytes, three vectors) in TRANS mode. The
// verdicts are packed to one byte per pixel and spread onto the three vectors
// in registers, so each store is a plain 32-byte store that no later load
// overlaps. (Spreading per eight pixels would need stores that overlap the
// next loads, which stalls far more than this costs.) The first `done` bytes
// of the block are left as they are now: the row's last block is moved back
// to end at the row's end and overlaps the one before.
template <Op op, bool zero_key>
VORANE_AVX2 __attribute__((always_inline)) inline void TransBlock(uint8_t* dp, const uint8_t* sp,
                                                                  bool row_start, bool row_end,
                                                                  int done, const TransContext& c) {
  const __m256i c0 =
      row_start ? Verdict8<zero_key>(_mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(sp + 12),
                                                         reinterpret_cast<const __m128i*>(sp)),
                                     c.first, c.kv)
                : Verdict8<zero_key>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp - 4)),
                                     c.next, c.kv);
  const __m256i c1 = Verdict8<zero_key>(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp + 20)), c.next, c.kv);
  const __m256i c2 = Verdict8<zero_key>(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp + 44)), c.next, c.kv);
  const __m256i c3 =
      row_end ? Verdict8<zero_key>(_mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(sp + 80),
                                                       reinterpret_cast<const __m128i*>(sp + 68)),
                                   c.last, c.kv)
              : Verdict8<zero_key>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp + 68)),
                                   c.next, c.kv);
  // Saturating packs keep zero as zero and anything else non-zero.
  const __m256i packed = _mm256_packs_epi16(_mm256_packs_epi32(c0, c1), _mm256_packs_epi32(c2, c3));
  const __m256i write = _mm256_cmpeq_epi8(packed, _mm256_setzero_si256());  // 0xFF: draw
  // Pictures drawn with a key are mostly runs of drawn pixels and runs of
  // transparent ones; only blocks holding both need the masks.
  const uint32_t drawn = static_cast<uint32_t>(_mm256_movemask_epi8(write));
  if (drawn == 0) return;
  if (drawn == 0xFFFFFFFFu && done == 0) {
    for (int v = 0; v < 3; ++v)
      Block256<op, false>(dp + 32 * v, sp + 32 * v, write, c.kw, c.kinv, c.kb);
    return;
  }
  for (int v = 0; v < 3; ++v) {
    const __m256i halves = _mm256_load_si256(reinterpret_cast<const __m256i*>(kExpand.halves[v]));
    const __m256i index = _mm256_load_si256(reinterpret_cast<const __m256i*>(kExpand.index[v]));
    __m256i m = _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(write, halves), index);
    if (done > 32 * v) {
      const int open = std::max(0, 32 * (v + 1) - done);  // bytes of this vector still to do
      m = _mm256_and_si256(m, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kTail.b + open)));
    }
    Block256<op, true>(dp + 32 * v, sp + 32 * v, m, c.kw, c.kinv, c.kb);
  }
}

template <Op op, bool zero_key>
VORANE_AVX2 void TransBlocksAvx2(uint8_t* d, const uint8_t* s, int pixels, uint32_t key, int k) {
  const TransContext c = {_mm256_set1_epi16(static_cast<int16_t>(k)),
                          _mm256_set1_epi16(static_cast<int16_t>(255 - k)),
                          _mm256_set1_epi8(static_cast<char>(k)),
                          _mm256_set1_epi32(static_cast<int>(key)),
                          MakeSpread8(0, 0),
                          MakeSpread8(4, 0),
                          MakeSpread8(4, 4)};
  int i = 0;
  // A block's verdict loads reach from byte 3i - 4 to 3i + 99.
  for (; i + 34 <= pixels; i += 32) {
    const size_t at = static_cast<size_t>(i) * 3;
    TransBlock<op, zero_key>(d + at, s + at, i == 0, false, 0, c);
  }
  if (pixels - i > 32) {  // a full block, but too close to the end for the loads above
    const size_t at = static_cast<size_t>(i) * 3;
    TransBlock<op, zero_key>(d + at, s + at, false, true, 0, c);
    i += 32;
  }
  if (i < pixels) {
    const int f = pixels - 32;
    const size_t at = static_cast<size_t>(f) * 3;
    TransBlock<op, zero_key>(d + at, s + at, false, true, 3 * (i - f), c);
  }
}

template <Op op>
VORANE_AVX2 void TransAvx2(uint8_t* d, const uint8_t* s, int pixels, uint32_t key, int k,
                           uint8_t* keep) {
  const size_t n = static_cast<size_t>(pixels) * 3;
  if (n < 32) {
    for (int i = 0; i < pixels; ++i) TransPixel<op>(d + 3 * i, s + 3 * i, key, k);
  } else if (pixels < 34) {
    // Too short for a block: marks, then the masked blend.
    MaskAvx2(s, 0, pixels, key, keep);
    RowAvx2<op, true>(d, s, keep, 0, n, k);
  } else if (key == 0) {
    TransBlocksAvx2<op, true>(d, s, pixels, key, k);
  } else {
    TransBlocksAvx2<op, false>(d, s, pixels, key, k);
  }
}

constexpr Tier kSse2Tier = {
    {RowSse2<kOpCopy>, RowSse2<kOpAlpha>, RowSse2<kOpAddScale>, RowSse2<kOpAddOffset>,
     RowSse2<kOpSup>},
    {TransSse2<kOpCopy>, TransSse2<kOpAlpha>, TransSse2<kOpAddScale>, TransSse2<kOpAddOffset>,
     TransSse2<kOpSup>},
};

constexpr Tier kAvx2Tier = {
    {PlainAvx2<kOpCopy>, PlainAvx2<kOpAlpha>, PlainAvx2<kOpAddScale>, PlainAvx2<kOpAddOffset>,
     PlainAvx2<kOpSup>},
    {TransAvx2<kOpCopy>, TransAvx2<kOpAlpha>, TransAvx2<kOpAddScale>, TransAvx2<kOpAddOffset>,
     TransAvx2<kOpSup>},
};

#else  // no x86: both tiers are the plain byte loops

template <Op op>
void RowPlain(uint8_t* d, const uint8_t* s, size_t n, int k) {
  RowTail<op, false>(d, s, nullptr, 0, n, k);
}

template <Op op>
void TransPlain(uint8_t* d, const uint8_t* s, int pixels, uint32_t key, int k, uint8_t*) {
  for (int i = 0; i < pixels; ++i) TransPixel<op>(d + 3 * i, s + 3 * i, key, k);
}

constexpr Tier kSse2Tier = {
    {RowPlain<kOpCopy>, RowPlain<kOpAlpha>, RowPlain<kOpAddScale>, RowPlain<kOpAddOffset>,
     RowPlain<kOpSup>},
    {TransPlain<kOpCopy>, TransPlain<kOpAlpha>, TransPlain<kOpAddScale>, TransPlain<kOpAddOffset>,
     TransPlain<kOpSup>},
};
// (A WebAssembly build picks its own tier below.)
[[maybe_unused]] constexpr Tier kAvx2Tier = kSse2Tier;

#endif

#ifdef VORANE_BLEND_WASM

// WebAssembly's 128-bit vectors, with the SSE2 kernels' 16-bit lanes (exact
// for every formula, as there) and a byte shuffle (swizzle) for the keys.
template <Op op>
inline v128_t CombineWasm(v128_t d, v128_t s, v128_t kw, v128_t kinv, v128_t kb) {
  if constexpr (op == kOpCopy) {
    return s;
  } else if constexpr (op == kOpAlpha) {
    const v128_t lo = wasm_i16x8_add(wasm_i16x8_mul(wasm_u16x8_extend_low_u8x16(d), kinv),
                                     wasm_i16x8_mul(wasm_u16x8_extend_low_u8x16(s), kw));
    const v128_t hi = wasm_i16x8_add(wasm_i16x8_mul(wasm_u16x8_extend_high_u8x16(d), kinv),
                                     wasm_i16x8_mul(wasm_u16x8_extend_high_u8x16(s), kw));
    return wasm_u8x16_narrow_i16x8(wasm_u16x8_shr(lo, 8), wasm_u16x8_shr(hi, 8));
  } else if constexpr (op == kOpAddOffset) {
    return wasm_u8x16_add_sat(wasm_u8x16_add_sat(d, s), kb);
  } else {
    const v128_t lo = wasm_u16x8_shr(wasm_i16x8_mul(wasm_u16x8_extend_low_u8x16(s), kw), 8);
    const v128_t hi = wasm_u16x8_shr(wasm_i16x8_mul(wasm_u16x8_extend_high_u8x16(s), kw), 8);
    const v128_t scaled = wasm_u8x16_narrow_i16x8(lo, hi);  // (s * k) >> 8
    if constexpr (op == kOpAddScale) return wasm_u8x16_add_sat(d, scaled);
    return wasm_u8x16_sub_sat(d, wasm_v128_not(scaled));  // 255 - t is ~t
  }
}

// Bytes from..n-1 of a row; with `masked` only the bytes whose keep mark is
// set. Blocks are loaded before they are stored, left to right, as in the
// SSE2 kernel, so a source to the right on the same row is read unchanged.
template <Op op, bool masked>
void RowWasm(uint8_t* d, const uint8_t* s, const uint8_t* keep, size_t n, int k) {
  const v128_t kw = wasm_i16x8_splat(static_cast<int16_t>(k));
  const v128_t kinv = wasm_i16x8_splat(static_cast<int16_t>(255 - k));
  const v128_t kb = wasm_i8x16_splat(static_cast<int8_t>(k));
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const v128_t vd = wasm_v128_load(d + i);
    const v128_t vs = wasm_v128_load(s + i);
    v128_t out = CombineWasm<op>(vd, vs, kw, kinv, kb);
    if constexpr (masked) out = wasm_v128_bitselect(out, vd, wasm_v128_load(keep + i));
    wasm_v128_store(d + i, out);
  }
  RowTail<op, masked>(d, s, keep, i, n, k);
}

template <Op op>
void PlainWasm(uint8_t* d, const uint8_t* s, size_t n, int k) {
  RowWasm<op, false>(d, s, nullptr, n, k);
}

// The swizzle that spreads four pixels starting at byte `at` into 32-bit
// lanes of blue, green, red and 0 (an index of 16 or more gives 0).
inline v128_t GatherWasm(int at) {
  auto b = [&](int i) { return static_cast<int8_t>(at + i); };
  return wasm_i8x16_make(b(0), b(1), b(2), 16, b(3), b(4), b(5), 16, b(6), b(7), b(8), 16, b(9),
                         b(10), b(11), 16);
}

// All ones in the 32-bit lane of each of four pixels whose product blue x
// green x red equals the key; blue x green < 65 536 fits the low 16 bits.
inline v128_t TransparentWasm(v128_t px, v128_t kv) {
  const v128_t low = wasm_i32x4_splat(0xFF);
  const v128_t gr = wasm_u32x4_shr(px, 8);
  const v128_t bg = wasm_i16x8_mul(wasm_v128_and(px, low), wasm_v128_and(gr, low));
  return wasm_i32x4_eq(wasm_i32x4_mul(bg, wasm_u32x4_shr(gr, 8)), kv);
}

// Keep marks for a source row of at least six pixels into keep[0..3 pixels)
// (the buffer has 16 spare bytes). A step marks four pixels from a load that
// starts four bytes before them (the first from byte 0), so no load reaches
// past the row; the last step is moved back to end at the row's end.
void MaskWasm(const uint8_t* s, int pixels, uint32_t key, uint8_t* keep) {
  const v128_t at0 = GatherWasm(0), at4 = GatherWasm(4);
  const v128_t spread = wasm_i8x16_make(0, 0, 0, 4, 4, 4, 8, 8, 8, 12, 12, 12, 16, 16, 16, 16);
  const v128_t kv = wasm_i32x4_splat(static_cast<int32_t>(key));
  const v128_t t0 = TransparentWasm(wasm_i8x16_swizzle(wasm_v128_load(s), at0), kv);
  wasm_v128_store(keep, wasm_i8x16_swizzle(wasm_v128_not(t0), spread));
  for (int i = 4; i < pixels; i += 4) {
    if (i + 4 > pixels) i = pixels - 4;
    const v128_t v = wasm_v128_load(s + static_cast<size_t>(i) * 3 - 4);
    const v128_t t = TransparentWasm(wasm_i8x16_swizzle(v, at4), kv);
    wasm_v128_store(keep + static_cast<size_t>(i) * 3,
                    wasm_i8x16_swizzle(wasm_v128_not(t), spread));
  }
}

template <Op op>
void TransWasm(uint8_t* d, const uint8_t* s, int pixels, uint32_t key, int k, uint8_t* keep) {
  if (pixels < 6) {
    for (int i = 0; i < pixels; ++i) TransPixel<op>(d + 3 * i, s + 3 * i, key, k);
    return;
  }
  MaskWasm(s, pixels, key, keep);
  RowWasm<op, true>(d, s, keep, static_cast<size_t>(pixels) * 3, k);
}

constexpr Tier kSimd128Tier = {
    {PlainWasm<kOpCopy>, PlainWasm<kOpAlpha>, PlainWasm<kOpAddScale>, PlainWasm<kOpAddOffset>,
     PlainWasm<kOpSup>},
    {TransWasm<kOpCopy>, TransWasm<kOpAlpha>, TransWasm<kOpAddScale>, TransWasm<kOpAddOffset>,
     TransWasm<kOpSup>},
};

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
  std::vector<uint8_t> keep(trans ? n + 16 : 0);  // spare bytes for the last marks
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
      tier.plain[op](d, s, n, k);
    }
  }
}

const Tier& BestTier() {
#ifdef VORANE_BLEND_WASM
  return kSimd128Tier;
#else
  static const Tier& tier = HasAvx2() ? kAvx2Tier : kSse2Tier;
  return tier;
#endif
}

// The kernels' operation for the public one; both lists are in the same order.
Op KernelOp(BlendOp op) {
  switch (op) {
    case BlendOp::kCopy:
      return kOpCopy;
    case BlendOp::kAlpha:
      return kOpAlpha;
    case BlendOp::kAddScaled:
      return kOpAddScale;
    case BlendOp::kAddOffset:
      return kOpAddOffset;
    case BlendOp::kSubtract:
      break;
  }
  return kOpSup;
}

}  // namespace

bool HasAvx2() {
#ifdef VORANE_BLEND_X86
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
#else
  return false;
#endif
}

void BlendRect(BlendOp op, const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode,
               int k) {
  RunRect(BestTier(), KernelOp(op), src, dst, r, mode, op == BlendOp::kCopy ? 0 : k);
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
  for (int y = 0; y < h; ++y) std::memcpy(dst.Row(y), src.Row(y), static_cast<size_t>(w) * 3);
}

void CopyPiece(const Plane& from, int sx_in, int sy_in, int w_in, int h_in, Plane& to, int dx_in,
               int dy_in) {
  // 64-bit arithmetic: window records can hold any 32-bit values.
  int64_t sx = sx_in, sy = sy_in, w = w_in, h = h_in, dx = dx_in, dy = dy_in;
  if (sx < 0) {
    w += sx;
    dx -= sx;
    sx = 0;
  }
  if (sy < 0) {
    h += sy;
    dy -= sy;
    sy = 0;
  }
  if (dx < 0) {
    w += dx;
    sx -= dx;
    dx = 0;
  }
  if (dy < 0) {
    h += dy;
    sy -= dy;
    dy = 0;
  }
  w = std::min<int64_t>({w, from.width - sx, to.width - dx});
  h = std::min<int64_t>({h, from.height - sy, to.height - dy});
  if (w <= 0 || h <= 0) return;
  for (int64_t r = 0; r < h; ++r)
    std::memmove(to.At(static_cast<int>(dx), static_cast<int>(dy + r)),
                 from.At(static_cast<int>(sx), static_cast<int>(sy + r)),
                 static_cast<size_t>(w) * 3);
}

void CopyArea(const Plane& from, Plane& to, int x, int y, int w, int h) {
  CopyPiece(from, x, y, w, h, to, x, y);
}

namespace scalar {
void BlendRect(BlendOp op, const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode,
               int k) {
  ScalarRect(KernelOp(op), src, dst, r, mode, op == BlendOp::kCopy ? 0 : k);
}
}  // namespace scalar

namespace sse2 {
void BlendRect(BlendOp op, const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode,
               int k) {
  RunRect(kSse2Tier, KernelOp(op), src, dst, r, mode, op == BlendOp::kCopy ? 0 : k);
}
}  // namespace sse2

bool HasSimd128() {
#ifdef VORANE_BLEND_WASM
  return true;
#else
  return false;
#endif
}

namespace simd128 {
// Outside WebAssembly this runs the best kernels of the processor.
void BlendRect(BlendOp op, const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode,
               int k) {
  RunRect(BestTier(), KernelOp(op), src, dst, r, mode, op == BlendOp::kCopy ? 0 : k);
}
}  // namespace simd128

namespace avx2 {
// Without AVX2 this runs the SSE2 kernels instead of faulting.
void BlendRect(BlendOp op, const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode,
               int k) {
  RunRect(BestTier(), KernelOp(op), src, dst, r, mode, op == BlendOp::kCopy ? 0 : k);
}
}  // namespace avx2

}  // namespace vorane
