// The name-matching rule by which scripts name commands, labels, keywords and
// planes: the whole field, ASCII letters without regard to case, every other
// byte as it is.
#pragma once

#include <string_view>

namespace vorane {

// Same length, bytes equal after folding a-z to A-Z.
bool NamesMatch(std::string_view a, std::string_view b);
// True when the first n bytes of `text` match `name` (n = name's length).
bool PrefixMatches(std::string_view text, std::string_view name);

}  // namespace vorane
