// A UTF-8 text as a JSON string literal, for the state files and the texts
// the hosts hand to tools and to the browser page.
#pragma once

#include <string>
#include <string_view>

namespace vorane {

// Quotes, backslashes and control characters are escaped; every other byte
// is kept, so the result is UTF-8 when the text is.
std::string JsonQuote(std::string_view utf8);

}  // namespace vorane
