// Writers for the file formats a game folder holds: Windows bitmaps (24-bit,
// and 8-bit run-length encoded), PNG, JPEG, and RIFF WAVE (16-bit PCM, IMA ADPCM).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/plane.h"

namespace demo {

// A plain 24-bit bitmap, rows from the bottom, padded to four bytes.
std::string EncodeBmp24(const vorane::Plane& p);

// An 8-bit bitmap compressed with RLE8. The colours are reduced to at most 256
// by rounding every channel to a coarser step until they fit; the colours in
// `exact` (the transparent key, say) are never rounded.
std::string EncodeBmpRle8(const vorane::Plane& p, const std::vector<uint32_t>& exact);

// An 8-bit RGB PNG.
std::string EncodePng(const vorane::Plane& p);

// A baseline JPEG of the given quality (1-100).
std::string EncodeJpeg(const vorane::Plane& p, int quality);

// Mono 16-bit PCM.
std::string EncodeWavPcm16(const std::vector<int16_t>& samples, int rate);

// Mono IMA ADPCM in blocks of `block_align` bytes. The sample count must fill
// whole blocks (a multiple of ImaSamplesPerBlock), so that the sound decodes
// to exactly the samples given: a looped tune then has no seam.
std::string EncodeWavIma(const std::vector<int16_t>& samples, int rate, int block_align);
inline int ImaSamplesPerBlock(int block_align) {
  return (block_align - 4) * 2 + 1;
}

}  // namespace demo
