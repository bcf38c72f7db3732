#include "base/sjis.h"

#include <gtest/gtest.h>

#include "base/sjtext.h"

namespace vorane {
namespace {

TEST(Sjis, RoundTripsJapaneseText) {
  struct Case {
    const char* utf8;
    const char* sjis;
  } cases[] = {
      {"あ", "\x82\xA0"}, {"表", "\x95\x5C"}, {"ソ", "\x83\x5C"},
      {"行", "\x8D\x73"}, {"～", "\x81\x60"},  // the wave dash of CP932 is U+FF5E
      {"－", "\x81\x7C"}, {"ｱ", "\xB1"},       // half-width katakana is one byte
      {"abc", "abc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToSjis(c.utf8), c.sjis) << c.utf8;
    EXPECT_EQ(SjisToUtf8(c.sjis), c.utf8) << c.utf8;
  }
}

TEST(Sjis, BadBytesNeverFail) {
  // A lone lead byte and an unassigned code decode to the replacement character.
  EXPECT_EQ(SjisToUtf8("a\x82"), "a\xEF\xBF\xBD");
  bool ok = true;
  EXPECT_EQ(Utf8ToSjis("\xF0\x9F\x98\x80x", &ok), "?x");  // an emoji has no CP932 form
  EXPECT_FALSE(ok);
}

TEST(Sjis, LeadBytes) {
  for (int b = 0; b < 256; ++b) {
    bool want = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    EXPECT_EQ(IsLeadByte(static_cast<unsigned char>(b)), want) << b;
  }
}

TEST(Sjis, FixedTextsAreShiftJis) {
  EXPECT_EQ(SJ("ゲーム 行"), "\x83\x51\x81\x5B\x83\x80 \x8D\x73");
}

}  // namespace
}  // namespace vorane
