// The state of the game being played, as plain data: the error slot, the
// engine mode, the game's identity, the flags, the recent messages and the
// memo, the save point and the load request, the random generator, the menu
// options the rules read, and what one interpreter hands to the next. It
// holds no pointer into other objects, so it can be copied, compared and
// stored; the interpreters, the engine and the dialogs' models are handed the
// one session they work on.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/tick_work.h"
#include "script/error_slot.h"
#include "script/flag_store.h"
#include "script/menu_state.h"
#include "script/program_random.h"

namespace vorane {

// What one pass of the tick does; control moves between the interpreters only
// by setting it.
enum EngineMode : int32_t {
  kModeTitleLoad = 100,
  kModeTitleWait = 110,
  kModeFlowStart = 200,
  kModeFlowRun = 210,
  kModeSceneStart = 300,
  kModeSceneRun = 310,
  kModeGraphicRun = 320,
  kModeTextRun = 330,
  kModeHalted = 999,
};

// The game being played, as the launcher started it.
struct GameIdentity {
  std::string title;       // Shift_JIS
  std::string start_file;  // full path of the start flow file
  std::string folder;      // the game folder, ending with a separator
  // Where its saves, read flags, memo and game.ini are kept, and where its
  // web shortcuts go, each ending with a separator (see save/storage_place.h).
  std::string save_folder;
  std::string url_folder;
  bool operator==(const GameIdentity&) const = default;
};

// The ten most recent message lines, as the history box shows them.
class MessageRing {
 public:
  static constexpr int kSize = 10;
  // Every entry empty, the current one the first.
  void Clear();
  // A new, empty current entry (the oldest one is overwritten).
  void StartEntry();
  // Text appended to the current entry.
  void Append(const std::string& text) { entries_[static_cast<size_t>(index_)] += text; }
  // The ten entries, oldest first.
  std::vector<std::string> Lines() const;
  // The n most recent entries, oldest first (n at most 10).
  std::vector<std::string> Recent(int n) const;
  // Entry i (1..10), for tests.
  const std::string& entry(int i) const { return entries_[static_cast<size_t>(i)]; }
  bool operator==(const MessageRing&) const = default;

 private:
  std::array<std::string, kSize + 1> entries_;  // 1..10
  int32_t index_ = 1;
};

// The save point that the flow script's SAVE leaves for the save dialog.
struct SavePoint {
  std::string comment, flow_file, label;
  bool operator==(const SavePoint&) const = default;
};

// What the load dialog leaves for the load command.
struct LoadRequest {
  bool requested = false;
  std::string path;  // the save file, an engine path
  bool operator==(const LoadRequest&) const = default;
};

// The scene the flow script's XFLAG starts in engine mode 300.
struct SceneCall {
  std::string file;  // full path
  std::string label;
  bool operator==(const SceneCall&) const = default;
};

// Where the text renderer waits for the player.
enum class TextWait : int32_t {
  kNone = 0,
  kLine = 1,  // ">": the mark turns, the next key goes on
  kPage = 2,  // "#": the page is cleared once the key comes
};

// The message text of an @WIN block in progress: the window it is written
// into, the pen, the colour, the waits. The scene commands that clear text
// reset it; the text renderer advances it.
struct TextState {
  int red = 255, green = 255, blue = 255;
  int32_t window = 0;        // the message window written into, 0-9
  int32_t read_pos = 0;      // byte position in the current line
  bool line_active = false;  // a text line is being laid out
  TextWait wait = TextWait::kNone;
  int32_t pen_x = 0, pen_y = 0;  // from the window's text origin
  // A closing mark was drawn into the right margin of this line: the next
  // character past the limit breaks the line.
  bool in_margin = false;
  int32_t message_speed = 0;  // extra ticks before each character
  int32_t tick_count = 0;     // ticks waited for the next character

  // Colour white, read and pen position to the start, no wait, tick count 0;
  // the window and the speed are kept.
  void Reset();
  bool operator==(const TextState&) const = default;
};

struct Session {
  // --- The error slot, the engine mode, the yield flag ---
  ErrorSlot err;
  EngineMode mode = kModeTitleLoad;
  bool yield = false;  // ends the passes of the current tick
  // Set by END: the report that ends the tick is the closing message, not an error.
  bool game_ended = false;

  // --- The game ---
  GameIdentity game;
  std::string credit_text;  // COPYRIGHT; shown in the about box
  FlagStore flags;
  MessageRing ring;
  std::vector<std::string> memo_lines;  // the memo box
  SavePoint save_point;
  LoadRequest load_request;
  ProgramRandom random;  // RANDOM& of flow scripts and RANDOM of graphic scripts
  MenuState menu;

  // --- What one interpreter hands to the next ---
  SceneCall scene_call;
  // The scene last started by XFLAG had been read before (its message flag
  // was set): the seen indicator runs, fast display and "right" apply.
  bool scene_read = false;
  int32_t scene_message_flag = 0;  // set by the scene's closing "}"
  // SELECT asks for a choice into this number flag; the choice menu takes it.
  std::optional<int32_t> choice_request;
  // SAVE left a save point: the save dialog opens.
  bool save_offered = false;
  TextState text;
  // What the running tick has cost, against the cap on its passes.
  TickWork work;

  bool operator==(const Session&) const = default;
};

}  // namespace vorane
