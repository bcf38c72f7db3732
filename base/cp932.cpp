/*
 * Converts between CP932 and UTF-8 using generated tables. Decoding looks up a byte in the
 * single-byte table, and failing that, looks up the lead and trail bytes through the row table.
 * Encoding binary-searches the Unicode-sorted encode table for each decoded code point. Both
 * directions write the caller's replacement for whatever they cannot convert, move past it, and
 * report through their return value whether anything was replaced.
 */
#include "base/cp932.h"

#include <algorithm>
#include <cstdint>

namespace vorane {
namespace {

#include "base/cp932_table.inc"

// An empty table slot. A byte whose single-byte slot holds this value is either a lead byte or no
// character.
constexpr uint16_t kNone = 0xFFFF;

void AppendUtf8(uint32_t u, std::string* out) {
  if (u < 0x80) {
    out->push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out->push_back(static_cast<char>(0xC0 | u >> 6));
    out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    // Every CP932 character is in the Basic Multilingual Plane.
    out->push_back(static_cast<char>(0xE0 | u >> 12));
    // For U+3042 the three bytes are E3, 81 and 82.
    out->push_back(static_cast<char>(0x80 | (u >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

// The well-formed UTF-8 character at `i`: no overlong forms, no surrogates,
// nothing above U+10FFFF. False when there is none.
bool DecodeUtf8(std::string_view s, size_t i, uint32_t* u, size_t* len) {
  const auto at = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = at(0);
  size_t n;
  uint32_t v, min;
  if (c < 0x80) {
    *u = c;
    *len = 1;
    return true;
  } else if (c >= 0xC2 && c <= 0xDF) {
    // C0 and C1 fall through to the final else, because they could only start overlong two-byte
    // forms.
    n = 2, v = c & 0x1F, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, v = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, v = c & 0x07, min = 0x10000;
  } else {
    return false;
  }
  if (i + n > s.size()) return false;
  for (size_t k = 1; k < n; ++k) {
    if ((at(k) & 0xC0) != 0x80) return false;
    v = v << 6 | (at(k) & 0x3F);
  }
  // The minimum catches overlong forms that the lead-byte ranges let through: E0 80 80, for
  // instance, gives 0.
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
  *u = v;
  *len = n;
  return true;
}

// How many bytes an undecodable UTF-8 sequence at `i` spans: what its first
// byte announces, as far as continuation bytes follow.
size_t BadUtf8Length(std::string_view s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  // A stray continuation byte (80 to BF) counts as one byte on its own.
  const size_t want = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  size_t n = 1;
  while (n < want && i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
  return n;
}

}  // namespace

int32_t Cp932CodePoint(uint8_t lead, int trail) {
  if (trail < 0) return kCp932Single[lead] == kNone ? -1 : kCp932Single[lead];
  const int row = kCp932LeadRow[lead];
  const int column = trail - kCp932FirstTrail;
  // A row of 0 means the lead byte starts no pair. Real rows are stored from 1, hence row - 1
  // below.
  if (row == 0 || column < 0 || column >= kCp932TrailCount) return -1;
  const uint16_t u = kCp932Double[row - 1][column];
  return u == kNone ? -1 : u;
}

bool Cp932ToUtf8(std::string_view in, std::string_view replacement, std::string* out) {
  bool whole = true;
  out->reserve(out->size() + in.size() * 3 / 2);
  for (size_t i = 0; i < in.size();) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    if (kCp932Single[c] != kNone) {
      AppendUtf8(kCp932Single[c], out);
      ++i;
      continue;
    }
    if (i + 1 < in.size()) {
      const int32_t u = Cp932CodePoint(c, static_cast<unsigned char>(in[i + 1]));
      if (u >= 0) {
        AppendUtf8(static_cast<uint32_t>(u), out);
        i += 2;
        continue;
      }
    }
    // Only one byte is passed over, so the byte after a bad lead byte is read again as its own
    // character; an ASCII letter there survives. A lead byte at the very end also lands here.
    out->append(replacement);
    whole = false;
    ++i;
  }
  return whole;
}

bool Utf8ToCp932(std::string_view in, std::string_view replacement, std::string* out) {
  bool whole = true;
  out->reserve(out->size() + in.size());
  for (size_t i = 0; i < in.size();) {
    uint32_t u;
    size_t len;
    if (DecodeUtf8(in, i, &u, &len)) {
      // Code points in this range are dropped without a replacement and without clearing whole.
      if (u >= kCp932DroppedFirst && u <= kCp932DroppedLast) {
        i += len;
        continue;
      }
      const Cp932Code* end = kCp932Encode + std::size(kCp932Encode);
      const Cp932Code* it = std::lower_bound(
          kCp932Encode, end, u, [](const Cp932Code& e, uint32_t v) { return e.unicode < v; });
      if (it != end && it->unicode == u) {
        // Two-byte codes are written high byte first.
        if (it->code >= 0x100) out->push_back(static_cast<char>(it->code >> 8));
        out->push_back(static_cast<char>(it->code & 0xFF));
        i += len;
        continue;
      }
    }
    out->append(replacement);
    whole = false;
    i += BadUtf8Length(in, i);
  }
  return whole;
}

}  // namespace vorane
