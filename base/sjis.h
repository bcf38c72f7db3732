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

// A name the operating system gave us (a game or program folder) carried
// inside engine text without any conversion. Every path component that holds a
// byte above 0x7F or a '\\' has all its bytes written as two-byte characters
// of the user-defined area (lead 0xF0-0xF3, trail 0x80-0xBF); other components
// stay as they are; the name ends with the mark kOsNameEnd. No script rule
// touches these bytes (no trail byte is a separator or a letter), SjisToUtf8
// shows the name as the operating system spells it, and ResolvePath takes it
// byte for byte.
inline constexpr std::string_view kOsNameEnd = "\xF4\x80";
std::string WrapOsName(std::string_view raw);
// Splits engine text that begins with a wrapped name: *raw gets its bytes and
// *rest what follows the end mark. False when the text holds no wrapped name.
bool UnwrapOsName(std::string_view text, std::string* raw, std::string_view* rest);

// UTF-8 to CP932 bytes. Characters without a CP932 form become '?'.
// Sets *ok (when given) to false if any character had to be replaced.
std::string Utf8ToSjis(std::string_view utf8, bool* ok = nullptr);

}  // namespace vorane
