// The number rule shared by every reader of script text and of the INI files
// that games carry: optional spaces, then an optional sign and decimal digits
// that fit a signed 32-bit integer, or "$" and hexadecimal digits that fit 32
// bits (taken as signed). Anything else gives the caller's default.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorane {

int32_t FieldAsNumber(std::string_view field, int32_t def);

}  // namespace vorane
