// One entry point for every picture the engine reads: PNG, JPEG or Windows
// bitmap, decoded to 24-bit pixels.
#pragma once

#include <string>
#include <string_view>

#include "graphics/plane.h"

namespace vorane {

enum class PictureKind { kPng, kJpeg, kBmp };

// The kind told by the file's first bytes: the PNG signature, the JPEG start
// marker, and a bitmap for anything else (the bitmap reader then refuses
// what is no bitmap either).
PictureKind SniffPictureKind(std::string_view bytes);

// Decodes with the decoder of `kind`. False, with *why set, when that decoder
// refuses the bytes.
bool DecodePictureAs(PictureKind kind, std::string_view bytes, Plane* out,
                     std::string* why = nullptr);

// Decodes with the decoder the bytes themselves call for.
bool DecodePicture(std::string_view bytes, Plane* out, std::string* why = nullptr);

}  // namespace vorane
