/*
 * Parses a field by hand: leading spaces, then a $-hex or a signed decimal run that must reach the
 * end of the field. A stray byte, a run with no digits, or an overflow returns def.
 */
#include "base/number_rule.h"

#include <cstdint>

namespace vorane {

int32_t FieldAsNumber(std::string_view s, int32_t def) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n && s[i] == ' ') ++i;
  if (i >= n) return def;
  if (s[i] == '$') {
    ++i;
    if (i >= n) return def;
    uint64_t v = 0;
    for (; i < n; ++i) {
      char c = s[i];
      int d;
      if (c >= '0' && c <= '9')
        d = c - '0';
      else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
      else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
      else
        return def;
      v = v * 16 + static_cast<uint64_t>(d);
      // Checked after each digit: "$FFFFFFFF" gives -1, while "$100000000" returns def.
      if (v > 0xFFFFFFFFull) return def;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(v));
  }
  bool neg = false;
  if (s[i] == '+' || s[i] == '-') {
    neg = s[i] == '-';
    ++i;
  }
  if (i >= n) return def;
  uint64_t v = 0;
  for (; i < n; ++i) {
    char c = s[i];
    if (c < '0' || c > '9') return def;
    v = v * 10 + static_cast<uint64_t>(c - '0');
    // The limit is 2147483648 so that "-2147483648" can parse; a positive value that large is
    // rejected below.
    if (v > 2147483648ull) return def;
  }
  if (neg) return static_cast<int32_t>(-static_cast<int64_t>(v));
  if (v > 2147483647ull) return def;
  return static_cast<int32_t>(v);
}

}  // namespace vorane
