// Appending little-endian integers to a byte string, for the file formats we
// write ourselves (bitmaps, wave files).
#pragma once

#include <cstdint>
#include <string>

namespace vorane {

inline void PutLe16(std::string* s, uint32_t v) {
  s->push_back(static_cast<char>(v & 0xFF));
  s->push_back(static_cast<char>((v >> 8) & 0xFF));
}

inline void PutLe32(std::string* s, uint32_t v) {
  PutLe16(s, v & 0xFFFF);
  PutLe16(s, v >> 16);
}

}  // namespace vorane
