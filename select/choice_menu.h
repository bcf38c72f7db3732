// The choice menu of a SELECT block, the keyword list, and the logic of the
// keyword edit box in which every answer is typed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "script/keyword_list.h"
#include "script/script_text.h"
#include "script/session.h"

namespace vorane {

class EngineSound;
class Host;
class Stage;

// One choice of a menu.
struct Choice {
  std::array<std::string, 33> keys;  // 1..32; "NASI" marks an empty entry and ends the list
  std::string caption;               // "NASI" empty slot, "MADA" hidden keyword choice
  int32_t value = -1;                // the answer's value, or the string flag of a free-text slot
  int32_t message_flag = -1;         // keyword choice: its message flag
  int32_t max_length = -1;           // free-text slot: most characters accepted
};

// True when every byte is the lead or trail byte of a double-byte character.
bool IsAllDoubleByte(const std::string& text);

// Blends the 20 x 20 tile over `screen` at (x, y) with strength s:
// (screen * (255 - s) + tile * s) / 256. Only where both exist.
struct Plane;
void BlendTile(Plane& screen, const Plane& tile, int x, int y, int s);

class ChoiceMenu {
 public:
  enum State { kIdle = 0, kRequested = 1, kWaiting = 2, kPicked = 3, kTextTaken = 4 };
  static constexpr size_t kBoxLimit = 50;  // bytes the edit box holds

  // The SELECT block is read from `flow_script`, whose cursor stands on the
  // SELECT line when a choice is requested; keyword choices take their
  // keywords from `keywords`.
  ChoiceMenu(Session& session, Stage& stage, EngineSound& sound, Host& host,
             ScriptText& flow_script, const KeywordList& keywords)
      : session_(session),
        stage_(stage),
        sound_(sound),
        host_(host),
        flow_script_(flow_script),
        keywords_(keywords) {}

  // The checks of one line of a SELECT block that is neither its end nor a
  // comment, for the slot it would fill: an empty text when it passes, else
  // the message. Lines that are no choice pass unless the nine slots are full.
  static std::string ChoiceLineMessage(const Fields& f, int next_slot);
  void Reset();
  void Request(int32_t target);
  // The selection step of the main loop: 1, or -1 with error_text set.
  int Update();
  // Reads the choice lines after the SELECT line.
  int Parse();
  void DrawMenu();
  void DrawCaption(const std::string& text, int x, int y);

  // The keywords under `label` into choice c from key `position` on.
  int LoadKeywords(Choice& c, const std::string& label, int& position);

  // The keyword edit box. Typing replaces its text (cut to 50 bytes, never
  // inside a character); keys: "enter", "up", "down", "escape".
  void TypeText(const std::string& sjis);
  void PressKey(const std::string& key);
  void KeyEnter();
  void KeyUpDown(bool down);

  // Captions of the shown choices in block order.
  std::vector<std::string> ShownCaptions() const;

  State state = kIdle;
  int32_t target = 0;
  int32_t picked = 0;
  // A free-text choice is on screen and the option asks for the input
  // method to be switched on for it.
  bool ime_request = false;
  int32_t next_slot = 1;
  int32_t next_number = 1;
  int32_t key_position = 0;
  int32_t number_count = 0;
  std::array<Choice, 10> choices;  // 1..9
  std::string error_text;

  // The edit box model.
  std::string box_text;
  bool box_visible = false;
  bool box_all_selected = false;

 private:
  int ParseFail(const std::string& f0, const std::string& text);
  void CloseBox();

  Session& session_;
  Stage& stage_;
  EngineSound& sound_;
  Host& host_;
  ScriptText& flow_script_;
  const KeywordList& keywords_;
};

}  // namespace vorane
