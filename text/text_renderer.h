// The text renderer: lays out the message text of an @WIN block unit by unit,
// draws glyphs from the glyph font, and runs the waits for the player. Its
// state is the session's text state; the lines are the scene's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "graphics/bmp.h"
#include "graphics/plane.h"
#include "script/session.h"
#include "text/text_speed.h"

namespace vorane {

class EngineSound;
class SceneInterpreter;
class Stage;

// The top-left pixel of the 20 x 20 cell of a double-byte character in the
// glyph font; false for codes that have no cell (a lead byte outside the
// double-byte ranges or a trail byte below 0x40).
bool GlyphCell(unsigned char lead, unsigned char trail, int* cell_x, int* cell_y);

// Blends one cell of the font onto `screen` at (x, y) in the given colour:
// level v > 0 is an opacity a = 16v + 15, each byte (old * (255 - a) + c * a) / 256.
// Pixels outside the screen or the font picture are left alone.
void DrawGlyph(Plane& screen, const IndexedImage& font, int x, int y, int cell_x, int cell_y,
               int red, int green, int blue);

// What a line of an @WIN block is, by its field 0: the "}" that ends the
// block, a "//" comment, or text to lay out.
enum class TextLineKind { kText, kComment, kEnd };
TextLineKind ClassifyTextLine(const std::string& field0);

// An inline flag tag (&n& or $n$) whose opening `tag` stands just before
// `pos`: the flag number (1..256) and the position of the closing tag, or
// false with the message in *error.
bool ParseFlagTag(std::string_view line, size_t pos, char tag, int32_t* index, size_t* close,
                  std::string* error);
// A colour tag *RRGGBB* whose opening "*" stands just before `pos`. Returns
// how many of red, green and blue were read into rgb (in that order); 3 with
// the closing "*" in *close on success, else fewer with the message in *error.
int ParseColourTag(std::string_view line, size_t pos, int rgb[3], size_t* close,
                   std::string* error);

class TextRenderer {
 public:
  TextRenderer(Session& session, Stage& stage, EngineSound& sound, SceneInterpreter& scene)
      : session_(session), text_(session.text), stage_(stage), sound_(sound), scene_(scene) {}

  // Engine mode 330: fetches the next text line or processes one unit.
  void Step();
  // The advance input came during a wait: the mark goes; after a page wait
  // the window's text area is cleared and the pen returns to its start.
  void EndWait();
  // Draws the wait mark or the idle picture; once per tick while waiting.
  void AnimateWait();

  // Text shows at once: fast display is on and the scene had been read.
  bool FastDisplay() const;

  // The player's scale of the wait before each character (a setting of
  // theirs, not the game's state).
  void set_text_speed(TextSpeed speed) { speed_ = speed; }
  TextSpeed text_speed() const { return speed_; }
  // The wait before each character as the player's speed makes it: -1 for
  // none at all.
  int32_t CharacterWait() const;

  // The characters shown since the last wait ended (how long auto mode waits).
  int32_t chars_since_wait() const { return chars_since_wait_; }
  // The plain text of the page being typed (Shift_JIS): every character
  // shown since the pen last stood at the window's start.
  const std::string& page_text() const { return page_text_; }
  // Pages typed up to their page wait since the last call, oldest first.
  std::vector<std::string> TakeFinishedPages() { return std::exchange(finished_pages_, {}); }
  // Forgets the page being typed (a game started again or restored).
  void ForgetPage();
  // Takes up a page typed so far, as a host kept it beside a snapshot.
  void RestorePage(int32_t chars_since_wait, std::string page_text) {
    chars_since_wait_ = chars_since_wait;
    page_text_ = std::move(page_text);
  }

 private:
  void FetchLine();
  void ProcessUnit();
  void PlaceGlyph(unsigned char lead, unsigned char trail);
  void LineBreak();
  void InsertFlag(char tag);
  void SetColour();
  void Wait(TextWait wait);
  void Error(const std::string& message);
  void MarkPosition(int* x, int* y) const;

  Session& session_;
  TextState& text_;
  Stage& stage_;
  EngineSound& sound_;
  SceneInterpreter& scene_;
  TextSpeed speed_ = TextSpeed::kNormal;
  int32_t chars_since_wait_ = 0;
  std::string page_text_;
  std::vector<std::string> finished_pages_;
};

}  // namespace vorane
