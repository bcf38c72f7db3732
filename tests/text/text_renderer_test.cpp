#include "text/text_renderer.h"

#include <gtest/gtest.h>

#include "base/sjis.h"
#include "engine/engine.h"
#include "script/scene_interpreter.h"
#include "tests/support/game.h"
#include "tests/support/test_program.h"

namespace vorane {
namespace {

TEST(Glyph, CellLookup) {
  struct Case {
    unsigned char lead, trail;
    int x, y;
  } cases[] = {
      {0x81, 0x40, 0, 0},    {0x82, 0xA0, 1920, 20},  {0x88, 0x9F, 1900, 140},
      {0xE0, 0x40, 0, 620},  {0x9F, 0xFC, 3760, 600}, {0xFC, 0xFC, 3760, 1180},
      {0x81, 0xFF, 3820, 0},
  };
  for (const auto& c : cases) {
    int x = -1, y = -1;
    ASSERT_TRUE(GlyphCell(c.lead, c.trail, &x, &y));
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
  int x, y;
  EXPECT_FALSE(GlyphCell(0xA0, 0x40, &x, &y));  // half-width katakana range
  EXPECT_FALSE(GlyphCell(0x82, 0x3F, &x, &y));  // trail byte below 0x40
}

TEST(Glyph, BlendArithmeticAndClipping) {
  IndexedImage font;
  font.width = 40;
  font.height = 20;
  font.index.assign(40 * 20, 0);
  font.index[0] = 1;       // (0, 0) level 1
  font.index[1] = 15;      // (1, 0) level 15
  font.index[40 + 2] = 8;  // (2, 1) level 8
  font.index[3] = 200;     // a foreign value counts as opaque
  Plane white(640, 480);
  std::fill(white.px.begin(), white.px.end(), 255);
  DrawGlyph(white, font, 10, 10, 0, 0, 0, 0, 0);
  EXPECT_EQ(white.At(10, 10)[0], 223);  // level 1 black over white
  EXPECT_EQ(white.At(11, 10)[0], 0);
  EXPECT_EQ(white.At(12, 11)[0], (255 * (255 - 143)) / 256);
  EXPECT_EQ(white.At(13, 10)[0], 0);
  EXPECT_EQ(white.At(14, 10)[0], 255);  // level 0 leaves the screen alone
  Plane black(640, 480);
  DrawGlyph(black, font, 0, 0, 0, 0, 255, 255, 255);
  EXPECT_EQ(black.At(1, 0)[2], 254);  // full ink in white gives 254
  EXPECT_EQ(black.At(0, 0)[2], 30);
  // A cell that reaches past the screen edges draws only the part inside.
  Plane edge(640, 480);
  DrawGlyph(edge, font, 638, 470, 0, 0, 255, 255, 255);
  EXPECT_EQ(edge.At(638, 470)[0], 30);
  EXPECT_EQ(edge.At(639, 470)[0], 254);
  DrawGlyph(edge, font, -1, -1, 0, 0, 255, 255, 255);
  EXPECT_EQ(edge.At(1, 0)[0], 142);  // cell pixel (2, 1), level 8
}

class Text : public ::testing::Test {
 protected:
  void Play(const std::string& text, int width, const std::string& extra = "") {
    e = std::make_unique<vtest::TestGame>(
        vtest::Files{{"flow.txt", "#START\r\nXFLAG,s.txt,#S,1\r\nEND\r\n"},
                     {"s.txt", "#S\r\n@WINSET,0,0,0," + std::to_string(width) + ",200,0,0\r\n" +
                                   extra + "@WIN,0,x\r\n" + text + "\r\n}\r\n}\r\n"}});
    vtest::MakeTestProgram(e->dir / "program");
  }
  std::unique_ptr<vtest::TestGame> e;
};

TEST_F(Text, LineBreakingInANarrowWindow) {
  // Width 200: pen x 0..140 fits (8 cells). An opening bracket at 140 moves on;
  // a closing mark at 160 hangs, and the next character starts a new line.
  struct Case {
    std::string text;
    int pen_x, pen_y;
  } cases[] = {
      {"あいうえおかきく", 160, 0},
      {"あいうえおかきくけ", 20, 20},
      {"あいうえおかき「", 20, 20},
      {"あいうえおかきく。", 180, 0},
      {"あいうえおかきく。こ", 20, 20},
      {"あいうえおかきく。。", 20, 20},
      {"あ<い", 20, 20},
      {"ab,c ｱ\"あ", 20, 0},
  };
  for (const auto& c : cases) {
    // At speed -1 the whole block is laid out in the first tick; the pen stays
    // where the last character left it.
    Play(c.text, 200, "@MES_SPEED,-1\r\n");
    e->RunTicks(3);
    EXPECT_TRUE(e->m->session.game_ended) << e->ErrorUtf8();
    EXPECT_EQ(e->m->session.text.pen_x, c.pen_x) << c.text;
    EXPECT_EQ(e->m->session.text.pen_y, c.pen_y) << c.text;
  }
}

TEST_F(Text, PacingAtSpeedThree) {
  Play("あ<*ff0000*いう", 400, "@MES_SPEED,3\r\n");
  std::vector<int> drawn_at;
  size_t last = 0;
  for (int t = 1; t <= 14; ++t) {
    e->m->Tick();
    // @WIN opened ring entry 2 and "<" entry 3.
    size_t drawn = e->m->session.ring.entry(2).size() + e->m->session.ring.entry(3).size();
    if (drawn > last) drawn_at.push_back(t);
    last = drawn;
  }
  // The @WIN line runs in tick 1; tags cost no tick.
  EXPECT_EQ(drawn_at, (std::vector<int>{4, 8, 12}));
}

TEST_F(Text, ThePlayersSpeedScalesTheWaitBeforeEachCharacter) {
  // The ticks at which the three characters of @MES_SPEED,N are drawn: the
  // player's speed scales N (rounded down at half), leaves a script's "at
  // once" (-1) and its 0 alone, and instant shows the block in its first tick.
  struct Case {
    int script_speed;
    TextSpeed speed;
    std::vector<int> drawn_at;
  } cases[] = {
      {3, TextSpeed::kNormal, {4, 8, 12}},  {3, TextSpeed::kHalf, {2, 4, 6}},
      {3, TextSpeed::kDouble, {7, 14, 21}}, {3, TextSpeed::kInstant, {1}},
      {0, TextSpeed::kDouble, {1, 2, 3}},   {0, TextSpeed::kHalf, {1, 2, 3}},
      {-1, TextSpeed::kDouble, {1}},        {1, TextSpeed::kHalf, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    Play("あいう", 400, "@MES_SPEED," + std::to_string(c.script_speed) + "\r\n");
    PlayerSettings settings;
    settings.text_speed = c.speed;
    e->m->ApplyPlayerSettings(settings);
    std::vector<int> drawn_at;
    size_t last = 0;
    for (int t = 1; t <= 24; ++t) {
      e->m->Tick();
      const size_t drawn = e->m->session.ring.entry(2).size();
      if (drawn > last) drawn_at.push_back(t);
      last = drawn;
    }
    EXPECT_EQ(drawn_at, c.drawn_at)
        << "speed " << c.script_speed << " scaled by " << TextSpeedName(c.speed);
    // The script's own speed is what a save or snapshot keeps.
    EXPECT_EQ(e->m->session.text.message_speed, c.script_speed);
  }
}

TEST_F(Text, PageTextLeavesOutTagsAndEndsAtThePageWait) {
  Play("あ*ff0000*い<う>え#お#", 400, "@MES_SPEED,-1\r\n");
  e->RunTicks(3);
  // The line wait does not end the page.
  ASSERT_EQ(e->m->session.text.wait, TextWait::kLine);
  EXPECT_TRUE(e->host.pages.empty());
  EXPECT_EQ(e->m->renderer.chars_since_wait(), 3);
  e->host.PressAdvance();
  e->m->Tick();
  ASSERT_EQ(e->m->session.text.wait, TextWait::kPage);
  ASSERT_EQ(e->host.pages.size(), 1u);
  EXPECT_EQ(SjisToUtf8(e->host.pages[0].text), "あいうえ");
  EXPECT_EQ(e->m->renderer.chars_since_wait(), 1);
}

}  // namespace
}  // namespace vorane
