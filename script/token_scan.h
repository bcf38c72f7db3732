// The token scanner shared by the flow script's and the graphic script's
// expression evaluators.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorane {

// Collects the characters of `t` from `pos` on for which in_set(c, collected)
// holds. Spaces and tabs are passed over wherever they stand, also between
// collected characters ("3 + -5" scans the operator run "+-"); scanning stops
// at the first other character outside the set, and `pos` rests on it.
template <typename Pred>
std::string ScanTokens(std::string_view t, size_t& pos, Pred in_set) {
  std::string out;
  while (pos < t.size()) {
    const char c = t[pos];
    if (c == ' ' || c == '\t') {
      ++pos;
    } else if (in_set(c, out.size())) {
      out.push_back(c);
      ++pos;
    } else {
      break;
    }
  }
  return out;
}

}  // namespace vorane
