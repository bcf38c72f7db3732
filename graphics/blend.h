// Rectangle copies and blends between planes, byte-exact integer formulas.
// Source and destination may be the same plane: pixels are visited row by row
// from the top and left to right, each read before it is written, so a piece
// copied down or right onto itself repeats its first rows or columns. Fast
// paths (SSE2, AVX2, WebAssembly's 128-bit vectors) are used only where they
// give the same bytes.
#pragma once

#include <cstdint>

#include "graphics/clip.h"
#include "graphics/plane.h"

namespace vorane {

enum class BlendMode { kCopy, kTrans };

// In kTrans mode the key is the product blue x green x red of the source pixel
// at (r.sx, r.sy), taken once before the operation; a source pixel whose
// product equals it is skipped. `r` must come from ClipRect with the bounds of
// these two planes; one that does not fit them draws nothing. A strength k
// outside 0..255 is taken as the nearest end.
void CopyRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode);
// d = (d * (255 - k) + s * k) >> 8
void AlphaRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k);
// scale_source: d = min(255, d + ((s * k) >> 8)); otherwise d = min(255, d + s + k).
void AddRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k,
             bool scale_source);
// d = max(0, d - (255 - ((s * k) >> 8)))
void SupRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k);
// Writes blue, green, red into every pixel of columns x0..x1 and rows y0..y1
// (cut to the plane).
void FillRect(Plane& dst, int x0, int y0, int x1, int y1, uint8_t blue, uint8_t green, uint8_t red);
// Copies a whole plane onto another of the same size.
void CopyPlane(const Plane& src, Plane& dst);

// The plain pixel-by-pixel versions, kept as the reference the fast paths are
// proven against.
namespace scalar {
void CopyRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode);
void AlphaRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k);
void AddRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k,
             bool scale_source);
void SupRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k);
}  // namespace scalar

// The vector versions, callable one by one so that tests can hold each against
// the scalar reference; the functions above pick the widest one the processor
// has. avx2:: falls back to SSE2 on a processor without AVX2.
bool HasAvx2();
namespace sse2 {
void CopyRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode);
void AlphaRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k);
void AddRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k,
             bool scale_source);
void SupRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k);
}  // namespace sse2
namespace avx2 {
void CopyRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode);
void AlphaRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k);
void AddRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k,
             bool scale_source);
void SupRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k);
}  // namespace avx2

// WebAssembly's 128-bit vectors (a browser build): the functions above use
// them there. Elsewhere these run the processor's best kernels.
bool HasSimd128();
namespace simd128 {
void CopyRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode);
void AlphaRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k);
void AddRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k,
             bool scale_source);
void SupRect(const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode, int k);
}  // namespace simd128

}  // namespace vorane
