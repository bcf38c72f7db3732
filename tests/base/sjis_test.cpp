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

TEST(Sjis, WrappedOsNamesKeepTheirBytesAndShowAsTheSystemNamesThem) {
  struct Case {
    const char* what;
    std::string raw;    // the name as the file system holds it
    std::string shown;  // as messages show it
  } cases[] = {
      {"plain", "/home/a/game/", "/home/a/game/"},
      {"accents", "/home/a/Téléchargements/", "/home/a/Téléchargements/"},
      {"emoji", "/j/🎮/", "/j/🎮/"},
      {"raw Shift_JIS kept from an archive", "/g/\x83\x51\x81\x5B\x83\x80/", "/g/ゲーム/"},
      {"a backslash", "/x/a\\b/", "/x/a\\b/"},
      {"bytes that are no text", "/x/\xFF\xFE/", "/x/\uFFFD\uFFFD/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string wrapped = WrapOsName(c.raw);
    // No script rule may see a separator or a letter inside the wrapped bytes.
    for (size_t i = 0; i < wrapped.size(); ++i) {
      unsigned char b = static_cast<unsigned char>(wrapped[i]);
      if (IsLeadByte(b)) {
        unsigned char t = static_cast<unsigned char>(wrapped[++i]);
        EXPECT_FALSE(t == '\\' || t == '/' || (t >= 'a' && t <= 'z')) << i;
      }
    }
    std::string raw;
    std::string_view rest;
    const std::string path = wrapped + "scene\\a.txt";
    ASSERT_TRUE(UnwrapOsName(path, &raw, &rest));
    EXPECT_EQ(raw, c.raw);
    EXPECT_EQ(rest, "scene\\a.txt");
    EXPECT_EQ(SjisToUtf8(wrapped + Utf8ToSjis("場面.txt")), c.shown + "場面.txt");
  }
  std::string raw;
  std::string_view rest;
  EXPECT_FALSE(UnwrapOsName("/plain/path.txt", &raw, &rest));
  EXPECT_FALSE(UnwrapOsName(Utf8ToSjis("場面") + std::string(kOsNameEnd), &raw, &rest));
}

}  // namespace
}  // namespace vorane
