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

// What a rectangle operation does to each byte d of the destination with the
// byte s of the source and the strength k.
enum class BlendOp {
  kCopy,       // d = s
  kAlpha,      // d = (d * (255 - k) + s * k) >> 8
  kAddScaled,  // d = min(255, d + ((s * k) >> 8))
  kAddOffset,  // d = min(255, d + s + k)
  kSubtract,   // d = max(0, d - (255 - ((s * k) >> 8)))
};

// The one entry point of every copy and blend between planes. In kTrans mode
// the key is the product blue x green x red of the source pixel at (r.sx,
// r.sy), taken once before the operation; a source pixel whose product equals
// it is skipped. `r` must come from ClipRect with the bounds of these two
// planes; one that does not fit them draws nothing. A strength k outside
// 0..255 is taken as the nearest end (kCopy ignores it).
void BlendRect(BlendOp op, const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode,
               int k);
// Writes blue, green, red into every pixel of columns x0..x1 and rows y0..y1
// (cut to the plane).
void FillRect(Plane& dst, int x0, int y0, int x1, int y1, uint8_t blue, uint8_t green, uint8_t red);
// Copies a whole plane onto another of the same size.
void CopyPlane(const Plane& src, Plane& dst);

// Copies the rectangle (x, y, w, h) of `from` onto the same place of `to`,
// clipped to both planes.
void CopyArea(const Plane& from, Plane& to, int x, int y, int w, int h);
// Copies a w x h piece of `from` at (sx, sy) onto `to` at (dx, dy), opaque,
// clipped to both.
void CopyPiece(const Plane& from, int sx, int sy, int w, int h, Plane& to, int dx, int dy);

// The plain pixel-by-pixel version, kept as the reference the fast paths are
// proven against.
namespace scalar {
void BlendRect(BlendOp op, const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode,
               int k);
}  // namespace scalar

// The vector versions, callable one by one so that tests can hold each against
// the scalar reference; BlendRect above picks the widest one the processor
// has. avx2:: falls back to SSE2 on a processor without AVX2.
bool HasAvx2();
namespace sse2 {
void BlendRect(BlendOp op, const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode,
               int k);
}  // namespace sse2
namespace avx2 {
void BlendRect(BlendOp op, const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode,
               int k);
}  // namespace avx2

// WebAssembly's 128-bit vectors (a browser build): the functions above use
// them there. Elsewhere these run the processor's best kernels.
bool HasSimd128();
namespace simd128 {
void BlendRect(BlendOp op, const Plane& src, Plane& dst, const ClipResult& r, BlendMode mode,
               int k);
}  // namespace simd128

}  // namespace vorane
