// PNG through libpng: decoding into a 24-bit plane and writing a plane out.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "graphics/plane.h"

namespace vorane {

// Decodes PNG bytes into 24-bit pixels holding the stored sample values: no
// gamma or colour profile is applied. Palette and grey are resolved to plain
// colour, 16-bit samples scaled to the nearest 8-bit value, and alpha is
// ignored (the engine has no transparency of its own). False, with *why set,
// for a file libpng refuses.
bool DecodePng(std::string_view bytes, Plane* out, std::string* why = nullptr);

// Encodes a plane as an 8-bit RGB PNG. False on failure.
bool EncodePng(const Plane& plane, std::string* out);

// Writes a plane as an 8-bit RGB PNG. False on failure.
bool WritePng(const std::filesystem::path& p, const Plane& plane);

}  // namespace vorane
