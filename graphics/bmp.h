// Our own Windows bitmap reader: 1, 4, 8, 16, 24 and 32 bits per pixel, RLE4,
// RLE8, bit-field masks, bottom-up and top-down rows, OS/2 and Windows headers.
// Every malformed file is refused cleanly; nothing is read outside the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/plane.h"

namespace vorane {

// Decodes to 24-bit pixels (palette resolved, alpha ignored). False, with *why
// set (English, for logs), for a file that is refused. An index beyond the
// colour table shows black; pixels an RLE picture never reaches (skipped by a
// delta or an early end code) show colour-table entry 0.
bool DecodeBmp(std::string_view bytes, Plane* out, std::string* why = nullptr);

// An 8-bit indexed picture: the stored indices, never remapped through the
// colour table. Rows from the top.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> index;     // width * height, unless the rows are borrowed
  std::vector<uint32_t> palette;  // 0x00RRGGBB entries as stored
  const uint8_t* Row(int y) const {
    if (borrowed_top_) return borrowed_top_ + static_cast<ptrdiff_t>(y) * borrowed_step_;
    return index.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
  }

  // Rows that stay in the file's own bytes (see DecodeBmpIndexedInPlace).
  std::shared_ptr<const void> borrowed_bytes_;
  const uint8_t* borrowed_top_ = nullptr;
  ptrdiff_t borrowed_step_ = 0;
};

// Reads an uncompressed or RLE8 8-bit bitmap keeping its indices. False for
// any other depth and for malformed files.
bool DecodeBmpIndexed(std::string_view bytes, IndexedImage* out, std::string* why = nullptr);

// The same, but an uncompressed picture whose rows need no padding keeps its
// rows where they are in `bytes`, which `keep` keeps alive: a large picture
// read once (the glyph font) is then neither copied nor zero-filled.
bool DecodeBmpIndexedInPlace(std::string_view bytes, std::shared_ptr<const void> keep,
                             IndexedImage* out, std::string* why = nullptr);

}  // namespace vorane
