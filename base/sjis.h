// Shift_JIS (CP932) helpers. Everything inside the engine is Shift_JIS bytes;
// these convert at the edges (file system, widgets, runner output).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorane {

// A Shift_JIS lead byte: this byte and the next form one double-byte character.
constexpr bool IsLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// CP932 bytes to UTF-8. Bytes that do not decode become U+FFFD, so the result is
// always valid UTF-8 and conversion never fails.
std::string SjisToUtf8(std::string_view sjis);

// UTF-8 to CP932 bytes. Characters without a CP932 form become '?'.
// Sets *ok (when given) to false if any character had to be replaced.
std::string Utf8ToSjis(std::string_view utf8, bool* ok = nullptr);

}  // namespace vorane
