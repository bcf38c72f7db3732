/*
 * Builds and runs the choice menu a flow script's SELECT block asks for. Request stores the target
 * number flag; the next Update resets the nine slots, parses the block from the flow script into
 * them, draws the menu and opens the entry box. The player types into the box or steps through the
 * numbers with up and down, and KeyEnter matches the text against each slot's keys, or stores it
 * in a string flag for a text slot, then marks the menu picked or text-taken. The Update after
 * that writes the picked value, shows the layer, resets the text state and yields.
 */
#include "select/choice_menu.h"

#include "base/sjis.h"
#include "base/sjtext.h"
#include "graphics/plane.h"
#include "port/host.h"
#include "script/messages.h"
#include "script/script_text.h"
#include "sound/engine_sound.h"
#include "stage/stage.h"
#include "text/text_renderer.h"

namespace vorane {
namespace {

// k is 1 to 9 here, giving one ASCII digit.
std::string HalfDigit(int k) {
  return std::string(1, static_cast<char>('0' + k));
}
// The two-byte form of number k, used as the second key beside HalfDigit and in captions.
std::string FullDigit(int k) {
  return std::string{'\x82', static_cast<char>(0x4F + k)};
}

}  // namespace

// True only when the text is whole two-byte pairs, each starting with a lead byte; an empty text
// gives true, but KeyEnter only calls this with text in the box.
bool IsAllDoubleByte(const std::string& text) {
  for (size_t i = 0; i < text.size(); i += 2) {
    if (!IsLeadByte(static_cast<unsigned char>(text[i])) || i + 1 >= text.size()) return false;
  }
  return true;
}

// Blends at most a 20 by 20 tile into the first three bytes of each pixel, skipping pixels off the
// screen; s weights the tile out of 256, so s=255 over black gives 255*255/256 = 254.
void BlendTile(Plane& screen, const Plane& tile, int x, int y, int s) {
  for (int j = 0; j < 20 && j < tile.height; ++j) {
    const int sy = y + j;
    if (sy < 0 || sy >= screen.height) continue;
    for (int i = 0; i < 20 && i < tile.width; ++i) {
      const int sx = x + i;
      if (sx < 0 || sx >= screen.width) continue;
      uint8_t* d = screen.At(sx, sy);
      const uint8_t* t = tile.At(i, j);
      for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>((d[k] * (255 - s) + t[k] * s) / 256);
    }
  }
}

// Every slot's keys and caption return to the sentinel that Parse, DrawMenu and KeyEnter treat as
// unused.
void ChoiceMenu::Reset() {
  state = kIdle;
  picked = 0;
  ime_request = false;
  for (auto& c : choices) {
    c.keys.fill(std::string(kNasi));
    c.caption = std::string(kNasi);
    c.value = -1;
    c.message_flag = -1;
    c.max_length = -1;
  }
}

void ChoiceMenu::Request(int32_t n) {
  target = n;
  state = kRequested;
}

// The error names the flow file and the cursor line, then field 0 and the message after an empty
// line.
int ChoiceMenu::ParseFail(const std::string& f0, const std::string& text) {
  const ScriptText& s = flow_script_;
  error_text = SpacedLineError(s.path(), s.cursor, f0 + "\n\n" + text);
  return -1;
}

// Returns an empty text when the line is valid. The nine-slot limit is tested first; '#' needs 3
// fields, '!' 4, '$' 5, and any other first character needs none and passes.
std::string ChoiceMenu::ChoiceLineMessage(const Fields& f, int next_slot) {
  if (next_slot > 9) return SJ("選択定義出来る数(9)をこえています( SELECT ) .");
  const char kind = f[0].empty() ? '\0' : f[0][0];
  const size_t needed = kind == '#' ? 3 : kind == '!' ? 4 : kind == '$' ? 5 : 0;
  if (f.size() < needed) return SJ("引数が足りません( SELECT ) .");
  if (kind == '!') {
    int32_t flag = FieldAsNumber(f[1], 0);
    if (flag < 1 || flag > 256) return SJ("代入先文字フラグが範囲を超えています( SELECT ).");
    int32_t length = FieldAsNumber(f[3], 0);
    if (length < 1 || length > 30) return SJ("代入文字数の範囲を超えています( SELECT ).");
  } else if (kind == '$') {
    int32_t msg = FieldAsNumber(f[3], 0);
    if (msg < 1 || msg > 10000) return SJ("代入先数字フラグが範囲を超えています( SELECT ).");
  }
  return {};
}

int ChoiceMenu::Parse() {
  ScriptText& s = flow_script_;
  next_slot = 1;
  next_number = 1;
  // The cursor is moved before each read, so the SELECT line itself is never parsed; running past
  // the last line without "}" is an error.
  while (s.cursor < s.LineCount()) {
    ++s.cursor;
    if (s.cursor >= s.LineCount()) {
      error_text = SpacedLineError(s.path(), s.cursor, SelectEndOfFileMessage());
      return -1;
    }
    const Fields& f = s.FieldsOf(s.cursor);
    const std::string& f0 = f[0];
    if (!f0.empty() && f0[0] == '}') break;
    // Comment lines and lines with no fields (which read "//") are skipped.
    if (f0.compare(0, 2, "//") == 0) continue;
    std::string message = ChoiceLineMessage(f, next_slot);
    if (!message.empty()) return ParseFail(f0, message);
    Choice& c = choices[static_cast<size_t>(next_slot)];
    const char kind = f0.empty() ? '\0' : f0[0];
    // Numbered choice: the n-th numbered line gets number n in its caption and as both keys, and
    // its value comes from field 1.
    if (kind == '#') {
      c.caption = FullDigit(next_number) + SJ("：") + f[2];
      c.keys[1] = HalfDigit(next_number);
      c.keys[2] = FullDigit(next_number);
      c.value = FieldAsNumber(f[1], 0);
      ++next_slot;
      ++next_number;
    } else if (kind == '!') {
      if (session_.menu.ime_on) ime_request = true;
      c.caption = SJ("◆：") + f[2];
      c.value = FieldAsNumber(f[1], 0);
      c.max_length = FieldAsNumber(f[3], 0);
      ++next_slot;
    } else if (kind == '$') {
      const int32_t msg = FieldAsNumber(f[3], 0);
      c.message_flag = msg;
      int position;
      if (session_.flags.MessageSet(msg)) {
        c.caption = FullDigit(next_number) + SJ("◇") + f[2];
        c.keys[1] = HalfDigit(next_number);
        c.keys[2] = FullDigit(next_number);
        c.value = FieldAsNumber(f[1], 0);
        position = 3;
        ++next_number;
      } else {
        c.caption = "MADA";
        c.value = FieldAsNumber(f[1], 0);
        position = 1;
      }
      const std::string label = f[4];
      if (LoadKeywords(c, label, position) < 0) return -1;
      ++next_slot;
    }
  }
  // Leaves the cursor past the "}" line.
  ++s.cursor;
  return 1;
}

int ChoiceMenu::LoadKeywords(Choice& c, const std::string& label, int& position) {
  return KeywordList::LoadSection(keywords_.lines(), keywords_.path(), label, position, &c.keys,
                                  &error_text);
}

void ChoiceMenu::DrawMenu() {
  Plane& screen = stage_.main;
  const Plane& tile = stage_.choice_tile;
  int visible = 0;
  for (int i = 1; i <= 9; ++i) {
    const std::string& cap = choices[static_cast<size_t>(i)].caption;
    if (cap != kNasi && cap != "MADA") ++visible;
  }
  // The backdrop is 2*visible+1 rows of 16 tiles rising from y=380; captions go from slot 9 down,
  // so with slots 1 and 2 shown, slot 2 sits at y=360 and slot 1 at y=320.
  for (int r = 0; r <= 2 * visible; ++r)
    for (int c = 0; c < 16; ++c) BlendTile(screen, tile, 300 + 20 * c, 380 - 20 * r, 128);
  int k = 1;
  for (int i = 9; i >= 1; --i) {
    const std::string& cap = choices[static_cast<size_t>(i)].caption;
    if (cap == kNasi || cap == "MADA") continue;
    DrawCaption(cap, 320, 380 - 20 * k);
    k += 2;
  }
}

// Two-byte characters take 20 pixels with a darker tile behind and a glyph when GlyphCell finds
// one; single bytes only advance 10 pixels.
void ChoiceMenu::DrawCaption(const std::string& text, int x, int y) {
  int offset = 0;
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(b)) {
      BlendTile(stage_.main, stage_.choice_tile, x + offset, y, 168);
      int cx, cy;
      if (i + 1 < text.size() && GlyphCell(b, static_cast<unsigned char>(text[i + 1]), &cx, &cy))
        DrawGlyph(stage_.main, stage_.font, x + offset, y, cx, cy, 255, 248, 248);
      i += 2;
      offset += 20;
    } else {
      ++i;
      offset += 10;
    }
  }
}

int ChoiceMenu::Update() {
  if (state == kRequested) {
    Reset();
    // On failure error_text holds the report and -1 goes back to the caller.
    if (Parse() < 0) return -1;  // state is idle again after Reset
    DrawMenu();
    session_.menu.skip_enabled = false;
    box_text.clear();
    box_all_selected = false;
    box_visible = true;
    key_position = 0;
    // next_number started at 1 and was raised once per numbered choice.
    number_count = next_number - 1;
    state = kWaiting;
  } else if (state == kPicked || state == kTextTaken) {
    // Only a pick writes the number flag; a taken text was already stored by KeyEnter.
    if (state == kPicked)
      session_.flags.num[static_cast<size_t>(target)] = choices[static_cast<size_t>(picked)].value;
    state = kIdle;
    stage_.ShowLayer();
    session_.text.Reset();
    session_.yield = true;
  }
  return 1;
}

// Same visibility rule as DrawMenu, in slot order.
std::vector<std::string> ChoiceMenu::ShownCaptions() const {
  std::vector<std::string> out;
  for (int i = 1; i <= 9; ++i) {
    const std::string& cap = choices[static_cast<size_t>(i)].caption;
    if (cap != kNasi && cap != "MADA") out.push_back(cap);
  }
  return out;
}

// Replaces the box text, cut at kBoxLimit bytes without splitting a two-byte character.
void ChoiceMenu::TypeText(const std::string& sjis) {
  if (!box_visible) return;
  std::string t;
  for (size_t i = 0; i < sjis.size();) {
    size_t len = IsLeadByte(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size() ? 2 : 1;
    if (t.size() + len > kBoxLimit) break;
    t.append(sjis, i, len);
    i += len;
  }
  box_text = t;
  box_all_selected = false;
}

void ChoiceMenu::PressKey(const std::string& key) {
  if (key == "enter")
    KeyEnter();
  else if (key == "up")
    KeyUpDown(false);
  else if (key == "down")
    KeyUpDown(true);
  else if (key == "escape" && session_.mode >= kModeFlowStart)
    host_.ShowPopupMenu();
}

void ChoiceMenu::CloseBox() {
  box_text.clear();
  box_all_selected = false;
  box_visible = false;
  session_.menu.memo_shown = false;
}

void ChoiceMenu::KeyEnter() {
  // Ignored up to flow start or while the box is hidden; Enter on an empty or all-selected text
  // only clears the box.
  if (session_.mode <= kModeFlowStart || !box_visible) return;
  if (box_all_selected || box_text.empty()) {
    box_text.clear();
    box_all_selected = false;
    return;
  }
  for (int i = 1; i <= 9; ++i) {
    Choice& c = choices[static_cast<size_t>(i)];
    // Keys are read in order until the first unused one, and the first slot with a match wins.
    for (int k = 1; k <= 31; ++k) {
      const std::string& key = c.keys[static_cast<size_t>(k)];
      if (key == kNasi) break;
      if (key != box_text) continue;
      // Typing a hidden choice's keyword sets its message flag, so the next parse shows it
      // numbered.
      if (c.caption == "MADA") {
        sound_.PlayItem("true");
        if (c.message_flag >= 1 && c.message_flag <= 10000)
          session_.flags.msg[static_cast<size_t>(c.message_flag)] = 1;
      } else {
        sound_.PlayItem("ok");
      }
      CloseBox();
      picked = i;
      state = kPicked;
      return;
    }
  }
  if (IsAllDoubleByte(box_text)) {
    // Counts two-byte characters, so 6 bytes is 3; the first text slot whose max_length is at
    // least that takes the text.
    const int32_t n = static_cast<int32_t>(box_text.size() / 2);
    for (int i = 1; i <= 9; ++i) {
      Choice& c = choices[static_cast<size_t>(i)];
      if (c.max_length >= 1 && c.max_length >= n) {
        sound_.PlayItem("true");
        session_.flags.str[static_cast<size_t>(c.value)] = box_text;
        CloseBox();
        state = kTextTaken;
        return;
      }
    }
  }
  sound_.PlayItem("ng");
  // Marking the text all-selected makes the next Enter clear it.
  box_all_selected = true;
}

void ChoiceMenu::KeyUpDown(bool down) {
  if (session_.mode <= kModeFlowStart || !box_visible) return;
  sound_.PlayItem("beep");
  // Steps through 1 to number_count and wraps; from the starting 0 the first down gives 1 and the
  // first up gives number_count.
  if (down) {
    if (++key_position > number_count) key_position = 1;
  } else {
    if (--key_position < 1) key_position = number_count;
  }
  // With no numbered choices the beep still plays but the box keeps its text.
  if (number_count != 0) {
    box_text = FullDigit(key_position);
    box_all_selected = false;
  }
}

}  // namespace vorane
