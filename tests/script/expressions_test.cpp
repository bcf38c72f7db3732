/*
 * Tests Expressions, which carries out flag assignments such as "&1 = ..." on a FlagStore. It
 * covers number, text and message flags, failure messages, EvalNumber on part of a line, and
 * ToFullWidthDigits. Assign returns 1 on success and -1 on failure, with error_text in Shift_JIS.
 */
#include "script/expressions.h"

#include <gtest/gtest.h>

#include "base/sjis.h"
#include "base/sjtext.h"

namespace vorane {
namespace {

class ExpressionsTest : public ::testing::Test {
 protected:
  // Runs an assignment written in UTF-8; returns the result code.
  int Run(const std::string& line) { return e.Assign(Utf8ToSjis(line)); }
  std::string Error() { return SjisToUtf8(e.error_text); }
  FlagStore f;
  Expressions e{f};
};

TEST_F(ExpressionsTest, NumberAssignments) {
  f.num[2] = 305;
  f.str[3] = "12";
  f.msg[9] = 1;
  struct Case {
    const char* line;
    int32_t want;
  } cases[] = {
      {"&1 = 2 + 3 * 4", 20},
      {"&1 = 10 / 3", 3},
      {"&1 = -7 / 2", -3},
      {"&1 = -5 + 3", -2},
      {"&1 = 3 + -5", 8},
      {"&1 = 3 -- 5", -2},
      {"&1=&2+1", 306},
      {"&1 = $3", 12},
      {"&1 = %9 + %8", 1},
      {"&1 = 2147483647", INT32_MAX},
      {"&1 = 5 ", 5},
      {"&1 = 1 2 + 3",
       15},  // blanks vanish inside operands too                     {"&1 = $4", 0},
  };
  for (const auto& c : cases) {
    // num[1] is reset before each case, so a case that writes nothing would show -99.
    f.num[1] = -99;
    EXPECT_EQ(Run(c.line), 1) << c.line << " " << Error();
    EXPECT_EQ(f.num[1], c.want) << c.line;
  }
}

TEST_F(ExpressionsTest, MissingIndexMeansOne) {
  EXPECT_EQ(Run("& = 4"), 1);
  EXPECT_EQ(f.num[1], 4);
}

TEST_F(ExpressionsTest, Failures) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"&1 = 5 x", "演算子を「 *, +, -, / 」のいずれかにして下さい."},
      {"&1 = 5 +", "数字、または演算子ではありません."},
      {"&1 =", "数字、または演算子ではありません"},
      {"&0 = 4", "添え字の範囲が定義外です."},
      {"$257 = a", "添え字の範囲が定義外です."},
      {"%10001 = 1", "添え字の範囲が定義外です."},
      {"&1 4", "= がありません."},
      {"x = 4", "数字、または演算子ではありません"},
      {"1 = 4", "左辺の文字はフラグ書式( ＄ ％ ＆ )にしてください."},
      {"&1 = &300", "添え字の範囲が定義より大きくなっています."},
      {"&1 = %0 + 1", "添え字の範囲が定義より大きくなっています."},
      {"$1 = ", "代入文字がありません."},
      {"$1 = a++b", "代入文字がありません."},
      {"$1 = a+ ", "代入文字がありません."},
      {"$1 = $0", "添え字の範囲が定義より大きくなっています."},
      {"%3 = 2", "メッセージフラグへの代入は『％,0,1』を使用してください."},
      {"%3 = %0", "添え字の範囲が定義より大きくなっています."},
      {"&1 = 1 / 0", "0 で割ることはできません."},
      {"&1 = 2147483647 + 1", "計算結果が範囲を越えています."},
      {"&1 = -2147483648 / &5", "計算結果が範囲を越えています."},
      {"&1 = 65536 * 65536", "計算結果が範囲を越えています."},
  };
  for (const auto& c : cases) {
    // The flags are set before each case so the checks below can show that a failure wrote
    // nothing.
    f.num[1] = 77;
    f.num[5] = -1;
    f.str[1] = "keep";
    f.msg[3] = 1;
    EXPECT_EQ(Run(c.line), -1) << c.line;
    EXPECT_EQ(Error(), c.message) << c.line;
    // A failure leaves the flag alone.
    EXPECT_EQ(f.num[1], 77);
    EXPECT_EQ(f.str[1], "keep");
    EXPECT_EQ(f.msg[3], 1);
  }
}

TEST_F(ExpressionsTest, StringAssignments) {
  f.num[2] = 305;
  f.num[4] = -5;
  f.str[5] = Utf8ToSjis("太郎");
  f.msg[9] = 1;
  struct Case {
    const char* line;
    const char* want;
  } cases[] = {
      {"$1 =", ""},
      {"$1 = &2", "３０５"},
      {"$1 = &4", "－５"},
      {"$1 = %9", "１"},
      {"$1 = %8", "０"},
      {"$1 = A B", "AB"},
      {"$1 = $5 + さん", "太郎さん"},
      {"$1 = a,b", "a,b"},
      {"$1 = x+", "x"},
      {"$1 = 　全角 空白", "　全角空白"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.line), 1) << c.line << " " << Error();
    EXPECT_EQ(SjisToUtf8(f.str[1]), c.want) << c.line;
  }
}

TEST_F(ExpressionsTest, MessageAssignments) {
  struct Case {
    bool m1, m2;
    const char* line;
    bool want;
  } cases[] = {
      {false, false, "%3 = 1", true},        {true, true, "%3 = 0", false},
      {true, false, "%3 = %1 + %2", true},   {false, true, "%3 = %1 + %2", true},
      {false, false, "%3 = %1 + %2", false}, {false, false, "%3 =", false},
      {false, false, "%3 = 0 + 1", true},
  };
  for (const auto& c : cases) {
    f.msg[1] = c.m1;
    f.msg[2] = c.m2;
    // The target starts opposite to the expected value, so each case must really write it.
    f.msg[3] = !c.want;
    EXPECT_EQ(Run(c.line), 1) << c.line;
    EXPECT_EQ(f.MessageSet(3), c.want) << c.line;
  }
}

TEST_F(ExpressionsTest, EvalNumberFromAField) {
  f.num[7] = 10;
  size_t pos = 0;
  int32_t v = 0;
  // Evaluation starts at pos and runs left to right: 10 * 2 - 1 = 19.
  EXPECT_EQ(e.EvalNumber("&7*2-1", pos, &v), 1);
  EXPECT_EQ(v, 19);
}

TEST(ExpressionDigits, FullWidth) {
  EXPECT_EQ(SjisToUtf8(Expressions::ToFullWidthDigits(-120)), "－１２０");
  EXPECT_EQ(SjisToUtf8(Expressions::ToFullWidthDigits(0)), "０");
  // The smallest int32 converts without overflowing when its sign is taken.
  EXPECT_EQ(SjisToUtf8(Expressions::ToFullWidthDigits(INT32_MIN)), "－２１４７４８３６４８");
}

}  // namespace
}  // namespace vorane
