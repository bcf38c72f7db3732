/*
 * Tests the SELECT choice menu through a real flow script on a headless test game. Each test wraps
 * one SELECT block in a small flow.txt and runs one tick so the menu parses it. It then inspects
 * the parsed choices and shown captions, or the flags, strings and sounds left after typed answers
 * and key presses. The fixture converts between the UTF-8 written in the tests and the Shift_JIS
 * the engine keeps, so every expectation is written in UTF-8.
 */
#include "select/choice_menu.h"

#include <gtest/gtest.h>

#include "base/sjis.h"
#include "engine/engine.h"
#include "script/flow_interpreter.h"
#include "tests/support/game.h"

namespace vorane {
namespace {

class ChoiceMenuTest : public ::testing::Test {
 protected:
  // Plays a flow script whose first SELECT block is `block` (UTF-8 lines).
  void Play(const std::string& block, const std::string& keywords = "") {
    std::string flow = "#START\r\n";
    // The KEYWORD_FILE line and kw.txt are added only together, so a block with a "$" choice needs
    // a keyword section or it fails to parse.
    if (!keywords.empty()) flow += "KEYWORD_FILE,kw.txt\r\n";
    flow += "SELECT,1,nosound\r\n" + block + "END\r\n";
    vtest::Files files{{"flow.txt", flow}};
    if (!keywords.empty()) files["kw.txt"] = keywords;
    // Assigning a new game destroys the previous one, so a test can call Play once per case in a
    // loop.
    e = std::make_unique<vtest::TestGame>(files);
    // One tick is enough for the SELECT to be parsed, leaving the menu either waiting or idle with
    // an error.
    e->RunTicks(1);
  }
  std::vector<std::string> Captions() {
    std::vector<std::string> out;
    // The menu keeps captions in Shift_JIS; they are converted so they compare with UTF-8
    // literals.
    for (const auto& c : e->m->choices.ShownCaptions()) out.push_back(SjisToUtf8(c));
    return out;
  }
  void Answer(const std::string& text) {
    e->m->choices.TypeText(Utf8ToSjis(text));
    // The answer is only offered: whether Enter accepts or refuses it depends on the menu, and the
    // tests read the outcome from the last sound or the box.
    e->m->choices.PressKey("enter");
  }
  // back() needs at least one sound, so call this only after a key press.
  std::string LastSound() { return e->host.sounds.back().item; }
  std::unique_ptr<vtest::TestGame> e;
};

TEST_F(ChoiceMenuTest, ParsesTheThreeKindsOfChoice) {
  // The block holds two "#" number choices, one "$" keyword choice, one "!" string choice and an
  // "x" line, which the shown captions and counts show is not taken as a choice.
  Play("#,3,はい\r\n$,7,ひみつ,20,#KW\r\n#5,5,いいえ\r\n!,3,なまえ,8\r\nx,ignored\r\n}\r\n",
       "#KW\r\nねこ\r\n}\r\n");
  EXPECT_EQ(e->m->choices.state, ChoiceMenu::kWaiting) << e->ErrorUtf8();
  // Number choices are numbered in their shown order, the "!" choice gets its own mark, and the
  // "$" keyword choice gets no caption.
  EXPECT_EQ(Captions(), (std::vector<std::string>{"１：はい", "２：いいえ", "◆：なまえ"}));
  EXPECT_EQ(e->m->choices.number_count, 2);
  EXPECT_EQ(e->m->choices.choices[2].caption, "MADA");
  EXPECT_EQ(e->m->choices.choices[2].keys[1], Utf8ToSjis("ねこ"));
  EXPECT_EQ(e->m->flow.script.cursor, 9);  // the line after "}"
}

TEST_F(ChoiceMenuTest, ParseFailures) {
  // The cases are: too few fields, 257 as the target of "!", 31 as the length of "!", 0 as the
  // target of "$", and a block with no closing "}".
  struct Case {
    std::string block, keywords, message;
  } cases[] = {
      {"#,1\r\n}\r\n", "", "#\n\n引数が足りません( SELECT ) ."},
      {"!,257,なまえ,8\r\n}\r\n", "", "!\n\n代入先文字フラグが範囲を超えています( SELECT )."},
      {"!,3,なまえ,31\r\n}\r\n", "", "!\n\n代入文字数の範囲を超えています( SELECT )."},
      {"$,1,a,0,#KW\r\n}\r\n", "#KW\r\n}\r\n",
       "$\n\n代入先数字フラグが範囲を超えています( SELECT )."},
      {"#,1,a\r\n", "",
       "解析がファイルの末端まで達しました. ( SELECT ) .\nラベルのあと文を書いていないか、} "
       "を定義し忘れています."},
  };
  for (const auto& c : cases) {
    Play(c.block, c.keywords);
    const std::string& path = e->m->flow.script.path();
    std::string err = e->ErrorUtf8();
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    // rfind with position 0 only matches at the start, so this checks that the error text begins
    // with the script's path.
    EXPECT_EQ(err.rfind(SjisToUtf8(path), 0), 0u) << err;
    // A failed parse leaves the menu idle instead of waiting for input.
    EXPECT_EQ(e->m->choices.state, ChoiceMenu::kIdle);
  }
}

TEST_F(ChoiceMenuTest, KeywordSectionLimits) {
  auto section = [](int n) {
    std::string kw = "#KW\r\n";
    for (int i = 0; i < n; ++i) kw += "k" + std::to_string(i) + "\r\n";
    return kw + "}\r\n";
  };
  // 30 and 31 keywords are accepted; 32 is the first count refused.
  for (int n : {30, 31}) {
    Play("$,1,a,20,#KW\r\n}\r\n", section(n));
    EXPECT_EQ(e->m->choices.state, ChoiceMenu::kWaiting) << n << " " << e->ErrorUtf8();
  }
  Play("$,1,a,20,#KW\r\n}\r\n", section(32));
  EXPECT_NE(e->ErrorUtf8().find("キーワードに定義できる数の上限をこえています."),
            std::string::npos);
  // The section is named #KW but the choice asks for #NONE, so the label lookup fails.
  Play("$,1,a,20,#NONE\r\n}\r\n", section(1));
  EXPECT_NE(e->ErrorUtf8().find("#NONE\n\nTrue Keyword List のラベルが見つかりません( SELECT ) ."),
            std::string::npos)
      << e->ErrorUtf8();
  // A keyword section with no closing "}" runs off the end of kw.txt.
  Play("$,1,a,20,#KW\r\n}\r\n", "#KW\r\nねこ\r\n");
  EXPECT_NE(e->ErrorUtf8().find("解析がファイルの末端まで達しました. ( SELECT ) ."),
            std::string::npos);
}

TEST_F(ChoiceMenuTest, TypedAnswers) {
  struct Case {
    std::vector<std::string> typed;
    int32_t flag1;
    std::string string3, sound;
  } cases[] = {
      {{"1"}, 3, "NASI", "ok"},
      {{"１"}, 3, "NASI", "ok"},
      {{"2"}, 5, "NASI", "ok"},
      {{"NEKO"}, 0, "NASI", "ng"},  // keywords keep their letter case
      {{"neko"}, 7, "NASI", "true"},
      {{"あいうえ"}, 0, "あいうえ", "true"},
      {{"あいうえお"}, 0, "NASI", "ng"},
      {{"abc"}, 0, "NASI", "ng"},
  };
  for (const auto& c : cases) {
    // num[1] receives the second field of the chosen line: 3 for "1", 5 for "2", or 7 when the
    // keyword is typed. The "!" choice stores at most 4 characters in str[3].
    Play("#,3,はい\r\n#,5,いいえ\r\n$,7,ひみつ,20,#KW\r\n!,3,なまえ,4\r\n}\r\n",
         "#KW\r\nneko\r\n}\r\n");
    // Cases that expect 0 or "NASI" read the value left when the menu did not store one.
    for (const auto& t : c.typed) Answer(t);
    EXPECT_EQ(LastSound(), c.sound) << c.typed[0];
    // Further ticks let the script go on past the menu before the flags are read.
    e->RunTicks(3);
    EXPECT_EQ(e->m->session.flags.num[1], c.flag1) << c.typed[0];
    EXPECT_EQ(SjisToUtf8(e->m->session.flags.str[3]), c.string3) << c.typed[0];
  }
}

TEST_F(ChoiceMenuTest, EnterOnEmptyOrRefusedTextEmptiesTheBox) {
  Play("#,1,a\r\n}\r\n");
  ChoiceMenu& s = e->m->choices;
  // Enter on an empty box is not taken as an answer: the menu stays waiting.
  s.PressKey("enter");
  EXPECT_EQ(s.box_text, "");
  EXPECT_EQ(s.state, ChoiceMenu::kWaiting);
  Answer("x");  // refused: the text stays, selected
  EXPECT_EQ(s.box_text, "x");
  s.PressKey("enter");  // the next Enter empties it
  EXPECT_EQ(s.box_text, "");
  EXPECT_EQ(s.state, ChoiceMenu::kWaiting);
}

TEST_F(ChoiceMenuTest, UpAndDownCycleTheNumbers) {
  Play("#,1,a\r\n#,2,b\r\n#,3,c\r\n}\r\n");
  ChoiceMenu& s = e->m->choices;
  // Up from an empty box wraps to the last number, 3; Down then wraps from 3 to 1 and moves on to
  // 2.
  s.PressKey("up");
  EXPECT_EQ(SjisToUtf8(s.box_text), "３");
  s.PressKey("down");
  EXPECT_EQ(SjisToUtf8(s.box_text), "１");
  s.PressKey("down");
  EXPECT_EQ(SjisToUtf8(s.box_text), "２");
  EXPECT_EQ(LastSound(), "beep");
}

TEST_F(ChoiceMenuTest, BoxHoldsFiftyBytesWithoutSplittingACharacter) {
  Play("#,1,a\r\n}\r\n");
  ChoiceMenu& s = e->m->choices;
  // 49 bytes plus the two-byte character would make 51, over the 50-byte limit, so the whole pair
  // is dropped instead of its first byte alone.
  s.TypeText(std::string(49, 'a') + "\x82\xA0");
  EXPECT_EQ(s.box_text, std::string(49, 'a'));
  // Only one of the 60 bytes fits, taking the box from 49 to 50.
  s.TypeText(std::string(60, 'b'));
  EXPECT_EQ(s.box_text.size(), 50u);
}

TEST(ChoiceMenuBytes, AllDoubleByte) {
  // True only when the text is made entirely of complete two-byte characters. A half-width kana is
  // one byte in Shift_JIS, and a lone lead byte is not a complete character.
  EXPECT_TRUE(IsAllDoubleByte(Utf8ToSjis("あいう")));
  EXPECT_FALSE(IsAllDoubleByte(Utf8ToSjis("あa")));
  EXPECT_FALSE(IsAllDoubleByte(Utf8ToSjis("ｱ")));
  EXPECT_FALSE(IsAllDoubleByte("\x82"));
}

}  // namespace
}  // namespace vorane
