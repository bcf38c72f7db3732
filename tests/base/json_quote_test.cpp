/*
 * These tests check that JsonQuote wraps text in double quotes, escapes quotes, backslashes and
 * control bytes, and passes every other byte unchanged.
 */
#include "base/json_quote.h"

#include <gtest/gtest.h>

namespace vorane {
namespace {

TEST(JsonQuote, EscapesWhatJsonForbidsAndKeepsTheRest) {
  // The NUL case passes its length, 13, because a C string would end at the NUL.
  struct Case {
    std::string text, quoted;
  } cases[] = {
      {"", R"("")"},
      {"plain", R"("plain")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"C:\\games\\demo", R"("C:\\games\\demo")"},
      {"a\nb\r\tc", R"("a\nb\r\tc")"},
      {std::string("nul\0bell\x07"
                   "esc\x1f",
                   13),
       R"("nul\u0000bell\u0007esc\u001f")"},
      // Bytes above 0x7f (UTF-8) and DEL pass as they are.
      {"\xE3\x81\x82\x7f", "\"\xE3\x81\x82\x7f\""},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonQuote(c.text), c.quoted);
}

}  // namespace
}  // namespace vorane
