/*
 * Lays out @WIN text one unit per call to Step. FetchLine moves the scene's cursor to the next
 * text line, skipping comments, and hands control back to the scene at "}". ProcessUnit then reads
 * either a two-byte glyph or a one-byte tag at text_.read_pos. PlaceGlyph wraps lines, blends the
 * cell from the font with DrawGlyph, and records the character in the ring and the page text. The
 * tags break lines, start waits, change colour, play the effect or splice flag values into the
 * line. Pen, colour, wait and tick count live in the session's TextState, so they survive between
 * ticks and into snapshots. EndWait and AnimateWait work the mark at the pen position.
 */
#include "text/text_renderer.h"

#include <algorithm>
#include <climits>

#include "base/sjis.h"
#include "base/sjtext.h"
#include "script/expressions.h"
#include "script/messages.h"
#include "script/scene_interpreter.h"
#include "sound/engine_sound.h"
#include "stage/stage.h"

namespace vorane {
namespace {

// Twelve trail bytes under lead 0x81 count as closing marks, and only these may hang in the right
// margin.
bool IsClosingMark(unsigned char l, unsigned char t) {
  if (l != 0x81) return false;
  switch (t) {
    case 0x41:
    case 0x42:
    case 0x44:
    case 0x43:
    case 0x60:
    case 0x5B:
    case 0x49:
    case 0x76:
    case 0x78:
    case 0x48:
    case 0x6A:
    case 0x84:
      return true;
    default:
      return false;
  }
}

bool IsOpeningBracket(unsigned char l, unsigned char t) {
  return l == 0x81 && (t == 0x75 || t == 0x77 || t == 0x69 || t == 0x83);
}

}  // namespace

// Two lead ranges form one run of rows: 0x81..0x9F are rows 0..30, and 0xE0..0xFC continue at
// 31..59. For example, 0x88 0x9F gives row 7 and x = 20 * 95 = 1900, that is (1900, 140).
bool GlyphCell(unsigned char lead, unsigned char trail, int* cell_x, int* cell_y) {
  int row;
  if (lead >= 0x81 && lead <= 0x9F)
    row = lead - 0x81;
  else if (lead >= 0xE0 && lead <= 0xFC)
    row = lead - 0xC1;
  else
    return false;
  // A trail byte from 0x40 up to 0xFF picks one of 192 columns.
  if (trail < 0x40) return false;
  *cell_x = 20 * (trail - 0x40);
  *cell_y = 20 * row;
  return true;
}

void DrawGlyph(Plane& screen, const IndexedImage& font, int x, int y, int cell_x, int cell_y,
               int red, int green, int blue) {
  // Per level: the weight of the old byte and the colour's share, so a pixel
  // costs three multiply-adds. Levels above 15 (a foreign file) count as 15.
  int keep[16], add[16][3];
  const int colour[3] = {blue, green, red};
  // Index 0 is left unfilled because level 0 is skipped below. Level 1 has a = 31 and keeps
  // 224/256 of the old byte, so white becomes 255 * 224 >> 8 = 223. Level 15 has a = 255, so white
  // ink on black gives 255 * 255 >> 8 = 254.
  for (int v = 1; v < 16; ++v) {
    const int a = 16 * v + 15;
    keep[v] = 255 - a;
    for (int k = 0; k < 3; ++k) add[v][k] = colour[k] * a;
  }
  // Only the part of the cell inside both the font picture and the screen.
  const int c0 = std::max({0, -cell_x, -x});
  const int r0 = std::max({0, -cell_y, -y});
  const int c1 = std::min({20, font.width - cell_x, screen.width - x});
  const int r1 = std::min({20, font.height - cell_y, screen.height - y});
  for (int r = r0; r < r1; ++r) {
    const uint8_t* levels = font.Row(cell_y + r) + cell_x;
    uint8_t* p = screen.At(x + c0, y + r);
    // The screen is three bytes per pixel in blue, green, red order, so p steps by 3.
    for (int c = c0; c < c1; ++c, p += 3) {
      int v = levels[c];
      if (v == 0) continue;
      if (v > 15) v = 15;
      p[0] = static_cast<uint8_t>((p[0] * keep[v] + add[v][0]) >> 8);
      p[1] = static_cast<uint8_t>((p[1] * keep[v] + add[v][1]) >> 8);
      p[2] = static_cast<uint8_t>((p[2] * keep[v] + add[v][2]) >> 8);
    }
  }
}

TextLineKind ClassifyTextLine(const std::string& f0) {
  // An empty field 0 is text. The compare also works on a one-byte field, which is never "//".
  if (!f0.empty() && f0[0] == '}') return TextLineKind::kEnd;
  if (f0.compare(0, 2, "//") == 0) return TextLineKind::kComment;
  return TextLineKind::kText;
}

bool ParseFlagTag(std::string_view line, size_t pos, char tag, int32_t* index, size_t* close,
                  std::string* error) {
  const bool number = tag == '&';
  *close = line.find(tag, pos);
  if (*close == std::string_view::npos) {
    *error = number ? SJ("数字フラグ「 && 」が「 && 」で閉じていません.")
                    : SJ("文字フラグ「 $ 」が「 $ 」で閉じていません.");
    return false;
  }
  *index = FieldAsNumber(line.substr(pos, *close - pos), -1);
  if (*index < 1 || *index > 256) {
    *error =
        number ? SJ("数字フラグ「 && 」と「 && 」の間が数字ではないか、範囲(1-256)を越えています.")
               : SJ("文字フラグ「 $ 」と「 $ 」の間が数字ではないか、範囲(1-256)を越えています.");
    return false;
  }
  return true;
}

int ParseColourTag(std::string_view line, size_t pos, int rgb[3], size_t* close,
                   std::string* error) {
  *close = line.find('*', pos);
  if (*close == std::string_view::npos) {
    *error = SJ("FONT COLOR 指定「 * 」が「 * 」で閉じていません.");
    return 0;
  }
  // Exactly six characters must stand between the two stars.
  if (*close != pos + 6) {
    *error = SJ("色の指定は *RRGGBB* の16進数にして下さい.");
    return 0;
  }
  const std::string* const range[3] = {&SJ("文字色赤(R)が範囲(0-255)を越えています."),
                                       &SJ("文字色緑(G)が範囲(0-255)を越えています."),
                                       &SJ("文字色青(B)が範囲(0-255)を越えています.")};
  for (int k = 0; k < 3; ++k) {
    // Each pair is read as "$" plus two characters; "*ff0000*" gives 255, 0 and 0. The first pair
    // outside 0..255, including a failed read that gives -1, stops the loop with the count read so
    // far.
    const int v = FieldAsNumber("$" + std::string(line.substr(pos + 2 * k, 2)), -1);
    if (v < 0 || v > 255) {
      *error = *range[k];
      return k;
    }
    rgb[k] = v;
  }
  return 3;
}

bool TextRenderer::FastDisplay() const {
  return session_.scene_read && session_.menu.fast;
}

void TextRenderer::Error(const std::string& message) {
  const ScriptText& s = scene_.script;
  session_.err.Set(SpacedLineError(s.path(), s.cursor, message));
}

// Speed 3 becomes 1 at half speed and 6 at double speed. Halving 1 gives 0, which still differs
// from the "at once" value of -1.
int32_t TextRenderer::CharacterWait() const {
  if (FastDisplay() || speed_ == TextSpeed::kInstant) return -1;
  const int32_t wait = text_.message_speed;
  // A wait below 0 is the script's own "at once" and stays so.
  if (wait <= 0) return wait;
  if (speed_ == TextSpeed::kHalf) return wait / 2;
  if (speed_ == TextSpeed::kDouble) return wait > INT32_MAX / 2 ? INT32_MAX : wait * 2;
  return wait;
}

void TextRenderer::ForgetPage() {
  chars_since_wait_ = 0;
  page_text_.clear();
  finished_pages_.clear();
}

// Only a count above the limit lets a unit run. With a limit of 3, ticks 1 to 3 yield and tick 4
// draws; PlaceGlyph then resets the count. A limit of -1 or 0 runs a unit on the first call.
void TextRenderer::Step() {
  if (!text_.line_active) return FetchLine();
  const int limit = CharacterWait();
  ++text_.tick_count;
  if (!(limit < text_.tick_count)) {
    session_.yield = true;
    return;
  }
  ProcessUnit();
}

// Starts at the line after the cursor. Running past the last line is an error, while "}" moves the
// cursor past itself and returns to scene mode.
void TextRenderer::FetchLine() {
  ScriptText& s = scene_.script;
  text_.read_pos = 0;
  while (s.cursor < s.LineCount()) {
    ++s.cursor;
    if (s.cursor >= s.LineCount()) {
      Error(TextEndOfFileMessage());
      return;
    }
    const TextLineKind kind = ClassifyTextLine(s.FieldsOf(s.cursor)[0]);
    if (kind == TextLineKind::kEnd) {
      ++s.cursor;
      session_.mode = kModeSceneRun;
      return;
    }
    if (kind == TextLineKind::kComment) continue;
    text_.line_active = true;
    return;
  }
}

void TextRenderer::LineBreak() {
  text_.pen_x = 0;
  text_.pen_y += 20;
  text_.in_margin = false;
}

void TextRenderer::Wait(TextWait wait) {
  stage_.StartWaitMark();
  text_.wait = wait;
  session_.yield = true;
}

void TextRenderer::ProcessUnit() {
  ScriptText& s = scene_.script;
  const std::string& line = s.Line(s.cursor);
  const size_t n = line.size();
  // Once read_pos has reached the end there is nothing left to process, so the only step that
  // remains is the end-of-line check.
  if (static_cast<size_t>(text_.read_pos) < n) {
    const unsigned char b = static_cast<unsigned char>(line[static_cast<size_t>(text_.read_pos)]);
    if (IsLeadByte(b)) {
      if (static_cast<size_t>(text_.read_pos) + 1 >= n) {
        // A lead byte at the very end has no partner: nothing to draw.
        ++text_.read_pos;
      } else {
        PlaceGlyph(b, static_cast<unsigned char>(line[static_cast<size_t>(text_.read_pos) + 1]));
      }
    } else {
      ++text_.read_pos;
      switch (b) {
        // A forced break also opens a new ring entry, so the text after "<" is logged apart from
        // the text before it.
        case '<':
          LineBreak();
          session_.ring.StartEntry();
          break;
        case '#':
          // A page wait that comes before any character adds no empty page.
          if (!page_text_.empty()) finished_pages_.push_back(page_text_);
          Wait(TextWait::kPage);
          session_.ring.StartEntry();
          break;
        case '>':
          Wait(TextWait::kLine);
          break;
        case '&':
        case '$':
          InsertFlag(static_cast<char>(b));
          // On an error the line stays active and read_pos stays put, so the check at the end is
          // skipped.
          if (session_.err.pending()) return;
          break;
        case '*':
          SetColour();
          if (session_.err.pending()) return;
          break;
        case '!':
          sound_.PlayItem("effect");
          break;
        default:
          break;  // any other single byte shows nothing and costs no time
      }
    }
  }
  // The line may have grown (flag values), so measure it again.
  if (static_cast<size_t>(text_.read_pos) >= s.Line(s.cursor).size()) text_.line_active = false;
}

void TextRenderer::PlaceGlyph(unsigned char lead, unsigned char trail) {
  // The pen at the window's start begins a new page: after a page wait, a new
  // text block or a command that cleared the text.
  if (text_.pen_x == 0 && text_.pen_y == 0) page_text_.clear();
  const WindowRecord& w = stage_.windows.rec[static_cast<size_t>(text_.window)];
  const int64_t width = w.width;
  // In a 200-wide window, a pen below 160 fits, and an opening bracket at 140 or later moves to
  // the next line. At 160 or beyond, one closing mark may still stand, and the pen ends at 180.
  // Any other character, or a second closing mark, breaks the line first.
  if (text_.pen_x < width - 40) {
    if (text_.pen_x >= width - 60 && IsOpeningBracket(lead, trail)) LineBreak();
  } else if (IsClosingMark(lead, trail) && !text_.in_margin) {
    // One closing mark may stand in the right margin instead of opening a line.
    text_.in_margin = true;
  } else {
    LineBreak();
  }
  int cx, cy;
  // A code with no cell draws nothing but still takes up a 20-pixel step.
  if (GlyphCell(lead, trail, &cx, &cy))
    DrawGlyph(stage_.main, stage_.font, w.x + 20 + text_.pen_x, w.y + 20 + text_.pen_y, cx, cy,
              text_.red, text_.green, text_.blue);
  text_.read_pos += 2;
  text_.pen_x += 20;
  text_.tick_count = 0;
  // With a wait of -1 the tick is not yielded, so a whole block can be laid out in one tick.
  if (CharacterWait() >= 0) session_.yield = true;
  const std::string glyph{static_cast<char>(lead), static_cast<char>(trail)};
  session_.ring.Append(glyph);
  page_text_ += glyph;
  ++chars_since_wait_;
}

void TextRenderer::InsertFlag(char tag) {
  ScriptText& s = scene_.script;
  scene_.lines_changed = true;
  std::string line = s.Line(s.cursor);
  int32_t i;
  size_t close;
  std::string error;
  if (!ParseFlagTag(line, static_cast<size_t>(text_.read_pos), tag, &i, &close, &error))
    return Error(error);
  const size_t k = static_cast<size_t>(i);
  // The value goes in after the closing tag, and read_pos moves there, so the inserted text is
  // laid out as ordinary characters. Number flags are inserted as full-width digits.
  line.insert(close + 1, tag == '&' ? Expressions::ToFullWidthDigits(session_.flags.num[k])
                                    : session_.flags.str[k]);
  s.SetLine(s.cursor, std::move(line));
  text_.read_pos = static_cast<int32_t>(close + 1);
}

void TextRenderer::SetColour() {
  const ScriptText& s = scene_.script;
  scene_.lines_changed = true;
  int rgb[3];
  size_t close;
  std::string error;
  const int read =
      ParseColourTag(s.Line(s.cursor), static_cast<size_t>(text_.read_pos), rgb, &close, &error);
  // The components read before a failing one stay set.
  if (read > 0) text_.red = rgb[0];
  if (read > 1) text_.green = rgb[1];
  if (read > 2) text_.blue = rgb[2];
  if (read < 3) return Error(error);
  text_.read_pos = static_cast<int32_t>(close + 1);
}

void TextRenderer::MarkPosition(int* x, int* y) const {
  const WindowRecord& w = stage_.windows.rec[static_cast<size_t>(text_.window)];
  *x = w.x + 20 + text_.pen_x;
  *y = w.y + 20 + text_.pen_y;
}

// After a page wait the pen returns to (0, 0), so the next PlaceGlyph starts a new page text.
void TextRenderer::EndWait() {
  int x, y;
  MarkPosition(&x, &y);
  stage_.EraseWaitMark(x, y);
  chars_since_wait_ = 0;
  if (text_.wait == TextWait::kPage) {
    stage_.ClearWindowText(text_.window);
    text_.pen_x = text_.pen_y = 0;
    text_.in_margin = false;
  }
  text_.wait = TextWait::kNone;
}

void TextRenderer::AnimateWait() {
  int x, y;
  MarkPosition(&x, &y);
  stage_.StepWaitMark(x, y, text_.wait == TextWait::kPage);
}

}  // namespace vorane
