// CP932, the Windows variant of Shift_JIS that games are written in (with the
// NEC and IBM rows), converted by tables carried in the program. Every build
// converts alike: the tables are those of glibc's CP932 converter, and a test
// proves the two equal on every input of one and two bytes and every code
// point.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorane {

// Decodes CP932 bytes into UTF-8, appending to *out. A byte that begins no
// character (or a lead byte whose pair is none) is written as `replacement`
// and decoding goes on at the next byte. False when anything was replaced.
bool Cp932ToUtf8(std::string_view cp932, std::string_view replacement, std::string* out);

// Encodes UTF-8 as CP932 bytes, appending to *out. A character without a
// CP932 form, or bytes that are no UTF-8, are written as `replacement`; the
// lead byte and the continuation bytes that follow it are passed over
// together. False when anything was replaced.
bool Utf8ToCp932(std::string_view utf8, std::string_view replacement, std::string* out);

// The code point of one character: a single byte (trail < 0) or a lead byte
// and its second byte. -1 when the bytes decode to nothing.
int32_t Cp932CodePoint(uint8_t lead, int trail = -1);

}  // namespace vorane
