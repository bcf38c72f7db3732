// The text renderer: lays out the message text of an @WIN block unit by unit,
// draws glyphs from the glyph font, and runs the waits for the player.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/bmp.h"
#include "graphics/plane.h"

namespace vorane {

class Engine;

// The top-left pixel of the 20 x 20 cell of a double-byte character in the
// glyph font; false for codes that have no cell (a lead byte outside the
// double-byte ranges or a trail byte below 0x40).
bool GlyphCell(unsigned char lead, unsigned char trail, int* cell_x, int* cell_y);

// Blends one cell of the font onto `screen` at (x, y) in the given colour:
// level v > 0 is an opacity a = 16v + 15, each byte (old * (255 - a) + c * a) / 256.
// Pixels outside the screen or the font picture are left alone.
void DrawGlyph(Plane& screen, const IndexedImage& font, int x, int y, int cell_x, int cell_y,
               int red, int green, int blue);

class TextRenderer {
 public:
  explicit TextRenderer(Engine& m) : m_(m) {}

  // Colour white, pen and read position to the start, no wait, tick count 0;
  // the scene keeps its lines-changed switch until its file is read again.
  void Reset();
  // Engine mode 330: fetches the next text line or processes one unit.
  void Step();
  // Removes the waiting mark (the advance input came).
  void EraseMark();
  // Draws the wait mark or the idle picture; once per tick while waiting.
  void AnimateWait();
  // After a page wait: the window's text area is cleared and the pen returns
  // to its start.
  void ClearPage();

  bool FastDisplay() const;

  int red = 255, green = 255, blue = 255;
  int32_t read_pos = 0;
  int32_t line_active = 0;
  int32_t window = 0;
  int32_t wait_mode = 0;  // 0 none, 1 wait (">"), 2 page wait ("#")
  int32_t mark_counter = 0;
  int32_t idle_ticks = 0;
  int32_t pen_x = 0, pen_y = 0;
  int32_t hang = 0;
  int32_t message_speed = 0;  // extra ticks before each character
  int32_t tick_count = 0;

 private:
  void FetchLine();
  void ProcessUnit();
  void PlaceGlyph(unsigned char lead, unsigned char trail);
  void LineBreak();
  void InsertFlag(char tag);
  void SetColour();
  void Error(const std::string& message);
  void MarkPosition(int* x, int* y) const;
  Engine& m_;
};

}  // namespace vorane
