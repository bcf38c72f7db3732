// The table-driven CP932 converter against glibc's iconv, which the tables
// were read from: every one- and two-byte input, every code point and many
// random strings, both ways, with what each does on bytes it cannot convert.
#include "base/cp932.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <iconv.h>

#include <random>
#include <string>
#include <vector>

namespace vorane {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Converts with iconv, replacing what it refuses and going on as the engine's
// converter does: one byte on from a CP932 byte, or the UTF-8 sequence the
// refused lead byte announces, as far as its continuation bytes are there.
class IconvReference {
 public:
  IconvReference(const char* to, const char* from, bool utf8_input)
      : cd_(iconv_open(to, from)), utf8_input_(utf8_input) {}
  ~IconvReference() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  IconvReference(const IconvReference&) = delete;
  IconvReference& operator=(const IconvReference&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  bool Run(std::string_view in, std::string_view replacement, std::string* out) {
    bool whole = true;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    char buf[256];
    while (src_left > 0) {
      char* dst = buf;
      size_t dst_left = sizeof buf;
      const size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
      out->append(buf, static_cast<size_t>(dst - buf));
      if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
      whole = false;
      out->append(replacement);
      size_t skip = 1;
      if (utf8_input_) {
        const unsigned char c = static_cast<unsigned char>(*src);
        const size_t want = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        while (skip < want && skip < src_left &&
               (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80)
          ++skip;
      }
      src += skip;
      src_left -= skip;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    return whole;
  }

 private:
  iconv_t cd_;
  bool utf8_input_;
};

std::string Hex(std::string_view s) {
  static const char* const kDigits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
    out += ' ';
  }
  return out;
}

class Cp932Equivalence : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(decode_.ok() && encode_.ok()) << "this C library has no CP932 converter";
  }
  // Both directions compare output and the "nothing replaced" answer; the
  // first few differences are shown with their input.
  void ExpectSameDecoding(std::string_view in) {
    std::string want, got;
    const bool want_whole = decode_.Run(in, kReplacementCharacter, &want);
    const bool got_whole = Cp932ToUtf8(in, kReplacementCharacter, &got);
    if ((got != want || got_whole != want_whole) && ++failures_ <= 10)
      ADD_FAILURE() << "decoding " << Hex(in) << ": got " << Hex(got) << "(" << got_whole
                    << "), iconv " << Hex(want) << "(" << want_whole << ")";
  }
  void ExpectSameEncoding(std::string_view in) {
    std::string want, got;
    const bool want_whole = encode_.Run(in, "?", &want);
    const bool got_whole = Utf8ToCp932(in, "?", &got);
    if ((got != want || got_whole != want_whole) && ++failures_ <= 10)
      ADD_FAILURE() << "encoding " << Hex(in) << ": got " << Hex(got) << "(" << got_whole
                    << "), iconv " << Hex(want) << "(" << want_whole << ")";
  }
  void TearDown() override { EXPECT_EQ(failures_, 0); }

  IconvReference decode_{"UTF-8", "CP932", false};
  IconvReference encode_{"CP932", "UTF-8", true};
  int failures_ = 0;
};

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// A code point in UTF-8's pattern, surrogates and values beyond U+10FFFF too.
std::string Utf8Pattern(uint32_t u) {
  if (u < 0x80) return Bytes({static_cast<int>(u)});
  if (u < 0x800) return Bytes({0xC0 | static_cast<int>(u >> 6), 0x80 | static_cast<int>(u & 0x3F)});
  if (u < 0x10000)
    return Bytes({0xE0 | static_cast<int>(u >> 12), 0x80 | static_cast<int>(u >> 6 & 0x3F),
                  0x80 | static_cast<int>(u & 0x3F)});
  return Bytes({0xF0 | static_cast<int>(u >> 18), 0x80 | static_cast<int>(u >> 12 & 0x3F),
                0x80 | static_cast<int>(u >> 6 & 0x3F), 0x80 | static_cast<int>(u & 0x3F)});
}

TEST_F(Cp932Equivalence, EveryOneAndTwoByteInputDecodesAsIconvDoes) {
  for (int a = 0; a < 256; ++a) {
    ExpectSameDecoding(Bytes({a}));
    for (int b = 0; b < 256; ++b) ExpectSameDecoding(Bytes({a, b}));
  }
}

TEST_F(Cp932Equivalence, EveryCodePointEncodesAsIconvDoes) {
  // The whole UTF-8 pattern range: surrogates and the values beyond U+10FFFF
  // that four bytes can spell are refused alike.
  for (uint32_t u = 0; u < 0x200000; ++u) ExpectSameEncoding(Utf8Pattern(u));
}

TEST_F(Cp932Equivalence, MalformedUtf8IsReplacedAsIconvDoes) {
  for (int a = 0; a < 256; ++a) {
    ExpectSameEncoding(Bytes({a}));
    for (int b = 0; b < 256; ++b) ExpectSameEncoding(Bytes({a, b}));
  }
  // Three-byte leads with every second and third byte around the
  // continuation range (overlong forms, surrogates, cut sequences), and
  // four-byte leads likewise with a fixed last byte.
  for (int a = 0xE0; a <= 0xEF; ++a)
    for (int b = 0x7F; b <= 0xC0; ++b)
      for (int c = 0x7F; c <= 0xC0; ++c) ExpectSameEncoding(Bytes({a, b, c, 'x'}));
  for (int a = 0xF0; a <= 0xFF; ++a)
    for (int b = 0x7F; b <= 0xC0; ++b)
      for (int c : {0x7F, 0x80, 0xBF, 0xC0}) ExpectSameEncoding(Bytes({a, b, 0x80, c}));
}

TEST_F(Cp932Equivalence, RandomStringsConvertAsIconvDoes) {
  std::mt19937 rng(932);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // CP932 strings: mostly real characters, with stray and cut bytes between.
  std::vector<std::string> cp932_chars;
  for (int a = 0; a < 256; ++a) {
    if (Cp932CodePoint(static_cast<uint8_t>(a)) >= 0) cp932_chars.push_back(Bytes({a}));
    for (int b = 0; b < 256; ++b)
      if (Cp932CodePoint(static_cast<uint8_t>(a), b) >= 0) cp932_chars.push_back(Bytes({a, b}));
  }
  for (int n = 0; n < 200000; ++n) {
    std::string s;
    for (int len = pick(12); len > 0; --len) {
      if (pick(4) == 0)
        s.push_back(static_cast<char>(pick(256)));
      else
        s += cp932_chars[static_cast<size_t>(pick(static_cast<int>(cp932_chars.size())))];
    }
    ExpectSameDecoding(s);
  }
  // UTF-8 strings: what CP932 holds, what it does not, and broken sequences.
  for (int n = 0; n < 200000; ++n) {
    std::string s;
    for (int len = pick(10); len > 0; --len) {
      switch (pick(5)) {
        case 0:
          s.push_back(static_cast<char>(pick(256)));
          break;
        case 1:
          s += Utf8Pattern(static_cast<uint32_t>(pick(0x110000)));
          break;
        case 2: {
          std::string c = Utf8Pattern(static_cast<uint32_t>(pick(0x10000)));
          s += c.substr(
              0, c.size() > 1 ? static_cast<size_t>(1 + pick(static_cast<int>(c.size()) - 1)) : 1);
          break;
        }
        default: {
          const std::string& c =
              cp932_chars[static_cast<size_t>(pick(static_cast<int>(cp932_chars.size())))];
          std::string u;
          Cp932ToUtf8(c, "", &u);
          s += u;
        }
      }
    }
    ExpectSameEncoding(s);
  }
}

TEST(Cp932, CharactersThatWindowsWritesItsOwnWay) {
  struct Case {
    const char* what;
    std::string cp932;
    const char* utf8;
  } cases[] = {
      {"wave dash", "\x81\x60", "～"},
      {"full-width minus", "\x81\x7C", "－"},
      {"NEC row 13 circled one", "\x87\x40", "①"},
      {"IBM extension", "\xFA\x40", "ⅰ"},
      {"half-width katakana", "\xB1", "ｱ"},
      {"backslash stays a backslash", "\\", "\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string utf8, back;
    EXPECT_TRUE(Cp932ToUtf8(c.cp932, "?", &utf8));
    EXPECT_EQ(utf8, c.utf8);
    EXPECT_TRUE(Utf8ToCp932(utf8, "?", &back));
    EXPECT_EQ(back, c.cp932);
  }
  // The NEC-selected IBM rows decode like the IBM rows; encoding picks one.
  EXPECT_EQ(Cp932CodePoint(0xED, 0x40), Cp932CodePoint(0xFA, 0x5C));
  EXPECT_EQ(Cp932CodePoint(0x85, 0x40), -1);
  EXPECT_EQ(Cp932CodePoint(0x82), -1);
}

}  // namespace
}  // namespace vorane
