// JPEG through libjpeg(-turbo). libjpeg's errors never abort the process:
// its error handler returns control here and the file is refused.
#pragma once

#include <string>
#include <string_view>

#include "graphics/plane.h"

namespace vorane {

// Decodes to 24-bit pixels (grey, CMYK and YCCK resolved to plain colour).
// False, with *why set, for a file that cannot be decoded.
bool DecodeJpeg(std::string_view bytes, Plane* out, std::string* why = nullptr);

// Encodes a plane as a baseline JPEG of the given quality (1-100) with
// libjpeg's defaults, for the tools that make pictures (the demo's asset
// generator, tests, benchmarks). False on failure.
bool EncodeJpeg(const Plane& plane, int quality, std::string* out);

}  // namespace vorane
