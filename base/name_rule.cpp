/*
 * NamesMatch compares byte by byte after Fold. Fold raises only a-z, so bytes of 0x80 and above,
 * Shift_JIS trail bytes among them, must match exactly. PrefixMatches applies it to text's first
 * name-length bytes.
 */
#include "base/name_rule.h"

namespace vorane {
namespace {

inline unsigned char Fold(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

}  // namespace

bool NamesMatch(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(static_cast<unsigned char>(a[i])) != Fold(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool PrefixMatches(std::string_view text, std::string_view name) {
  if (text.size() < name.size()) return false;
  return NamesMatch(text.substr(0, name.size()), name);
}

}  // namespace vorane
