/*
 * Tests Blocks, the IF/WHILE helper working over a FlagStore. It covers comparing a flag with a
 * value, applying THEN/NOT/DO, skipping a block, and the limit on open frames. Compare returns 1
 * for true, 0 for false and -1 for an error, with error_text set in Shift_JIS. The fixture
 * converts both ways so the cases read as UTF-8.
 */
#include "script/blocks.h"

#include <gtest/gtest.h>

#include "base/sjis.h"
#include "base/sjtext.h"

namespace vorane {
namespace {

class BlocksTest : public ::testing::Test {
 protected:
  int Compare(const char* l, const char* op, const char* r) {
    return loop.Compare(Utf8ToSjis(l), op, Utf8ToSjis(r));
  }
  std::string Error() { return SjisToUtf8(loop.error_text); }
  FlagStore f;
  // Blocks is built from f, so f must be declared first: members are initialized in declaration
  // order.
  Blocks loop{f};
};

TEST_F(BlocksTest, CompareNumbers) {
  f.num[1] = 3;
  f.msg[2] = 1;
  struct Case {
    const char *l, *op, *r;
    int want;
  } cases[] = {
      {"&1", ">=", "3", 1}, {"&1", ">=", "4", 0}, {"&1", "<=", "3", 1},  {"&1", "<>", "3", 0},
      {"&1", "<", "4", 1},  {"&1", ">", "2", 1},  {"&1", "=", "3", 1},   {"&1", "=", "%2", 0},
      {"%2", "=", "1", 1},  {"%3", "=", "0", 1},  {"&2", "=", "abc", 1}, {"&1", "=", "&1", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(Compare(c.l, c.op, c.r), c.want) << c.l << c.op << c.r;
}

TEST_F(BlocksTest, CompareTexts) {
  f.str[1] = "ABC";
  f.str[2] = "abc";
  // Text comparison ignores letter case, and a text flag never assigned equals "NASI".
  EXPECT_EQ(Compare("$1", "=", "abc"), 1);
  EXPECT_EQ(Compare("$1", "=", "$2"), 1);
  EXPECT_EQ(Compare("$3", "=", "NASI"), 1);  // never assigned
  EXPECT_EQ(Compare("$1", "=", "abd"), 0);
}

TEST_F(BlocksTest, CompareFailures) {
  struct Case {
    const char *l, *op, *r, *message;
  } cases[] = {
      {"$1", "<>", "abc", "文字判定には ＝ を使用して下さい."},
      {"1", "=", "1", "左辺値はフラグ No で指定してください."},
      {"", "=", "1", "左辺値はフラグ No で指定してください."},
      {"&0", "=", "1", "添え字が範囲外です."},
      {"&257", "=", "1", "添え字が範囲外です."},
      {"%10001", "=", "1", "添え字が範囲外です."},
      {"&1", "=", "&0", "添え字が範囲外です."},
      {"&1", "=", "$1", "文字フラグと数字フラグの比較は出来ません."},
      {"$1", "=", "&1", "文字フラグと数字フラグの比較は出来ません."},
      {"$1", "=", "%1", "文字フラグとメッセージフラグの比較は出来ません."},
      {"%1", "=", "$1", "メッセージフラグと文字フラグの比較は出来ません."},
      {"&1", "=>", "1", "判定文字列が ＞＜＝ のどれでもありません."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Compare(c.l, c.op, c.r), -1) << c.l << c.op << c.r;
    EXPECT_EQ(Error(), c.message);
  }
}

TEST_F(BlocksTest, ThenNot) {
  // The first argument is the word, the second the result and the third whether the command is a
  // WHILE. THEN keeps the result and NOT inverts it, in any letter case. IF needs then or not;
  // WHILE needs do or not.
  EXPECT_EQ(loop.ApplyThenNot("THEN", 1, false), 1);
  EXPECT_EQ(loop.ApplyThenNot("not", 1, false), 0);
  EXPECT_EQ(loop.ApplyThenNot("do", 1, true), 1);
  EXPECT_EQ(loop.ApplyThenNot("do", 1, false), -1);
  EXPECT_EQ(Error(), "if 命令の実行には then または not を使用してください.");
  EXPECT_EQ(loop.ApplyThenNot("then", 1, true), -1);
  EXPECT_EQ(Error(), "while 命令の実行には do または not を使用してください.");
}

TEST_F(BlocksTest, SkipBlockPassesNestedBlocks) {
  ScriptText s;
  s.SetLines({"IF,&1,=,1,then,x", "  select,1", "  }", "  while,&1,<,1,do,x", "  }", "}", "after"});
  // The scan starts inside the block at index 1, passes the nested select and while with their own
  // "}", and returns 6, the index after the closing "}".
  EXPECT_EQ(loop.SkipBlock(s, 1), 6);
  s.SetLines({"IF,&1,=,1,then,x", "a", "}, else", "b", "}"});
  EXPECT_EQ(loop.SkipBlock(s, 1), 3);  // a "}","else" ends the scan at level 0
  s.SetLines({"IF,&1,=,1,then,x", "if,&1,=,1,then,x", "}", "else"});
  // The inner if is closed, but the outer IF never is, so the scan runs off the end.
  EXPECT_EQ(loop.SkipBlock(s, 1), -1);
  EXPECT_EQ(Error(),
            "解析が行の末端まで達しました.\n閉じる括弧 『 ｝ 』 が足りません(IF or WHILE ループ).");
}

TEST_F(BlocksTest, PushIsRefusedPastTheLastFrame) {
  // Exactly kMaxFrames pushes succeed. The next one fails and leaves the depth unchanged.
  for (int i = 0; i < Blocks::kMaxFrames; ++i) ASSERT_TRUE(loop.Push(Blocks::kIf, -1));
  EXPECT_FALSE(loop.Push(Blocks::kIf, -1));
  EXPECT_EQ(loop.depth(), Blocks::kMaxFrames);
}

}  // namespace
}  // namespace vorane
