/*
 * Rebuilds a game's state by replaying the logged input on a fresh engine behind ReplayHost.
 * ReplayPlay starts the game as the window does, then for each tick loads that tick's "read" and
 * "confirm" answers into the host, applies the tick's other inputs through Apply, and ticks. The
 * engine then pulls input states and answers from the host, in order, through ReadInput and
 * AskConfirm. The run stops early where the page trail leaves the recorded one, the engine
 * reports, or a box asks more than the log answered.
 */
#include "platform/qt/replay_play.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "base/sjis.h"
#include "engine/menu_action.h"
#include "engine/quick_save.h"
#include "engine/rollback.h"

namespace vorane {

// The digits follow the order right, button 1, button 2, skip: with only button 1 held the text is
// "0100", and ReadState turns that back into the same state.
std::string ReadText(const InputState& s) {
  return std::string{s.right ? '1' : '0', s.button1 ? '1' : '0', s.button2 ? '1' : '0',
                     s.skip ? '1' : '0'};
}

InputState ReadState(const std::string& text) {
  // A missing character or any character other than '1' reads as not held, so an empty or short
  // text still gives a complete state.
  auto at = [&](size_t i) { return i < text.size() && text[i] == '1'; };
  InputState s;
  s.right = at(0);
  s.button1 = at(1);
  s.button2 = at(2);
  s.skip = at(3);
  return s;
}

bool ReplayHost::AskConfirm(const std::string&) {
  // Answers are handed out in log order; once they run out, the box is answered yes and unanswered
  // is set, which makes ReplayPlay stop as going another way.
  if (next_confirm < confirms.size()) return confirms[next_confirm++];
  unanswered = true;
  return true;
}

InputState ReplayHost::ReadInput() {
  // Past the logged reads of the tick, the engine gets a default-constructed state.
  if (next_read < reads.size()) return reads[next_read++];
  return {};
}

namespace {

// One input between ticks, as the window gave it.
void Apply(Engine& m, Rollback& rollback, const PlayedInput& e) {
  const std::string& a = e.action;
  if (a == "key") {
    if (e.arg == "repeat")
      m.OnKeyPress();
    else
      m.MainWindowKey(e.arg == "escape"      ? Engine::MainKey::kEscape
                      : e.arg == "altreturn" ? Engine::MainKey::kAltReturn
                                             : Engine::MainKey::kOther);
  } else if (a == "type") {
    m.choices.TypeText(Utf8ToSjis(e.arg));
  } else if (a == "box") {
    // rfind at position 0 tests for the prefix "enter"; "enter 1" sets box_all_selected, and any
    // other enter text clears it before the key is pressed.
    if (e.arg.rfind("enter", 0) == 0) {
      m.choices.box_all_selected = e.arg == "enter 1";
      m.choices.PressKey("enter");
    } else {
      m.choices.PressKey(e.arg);
    }
  } else if (a == "menu") {
    if (const std::optional<MenuAction> action = MenuActionNamed(e.arg)) m.RunMenuAction(*action);
  } else if (a == "quicksave") {
    QuickSave(m);
  } else if (a == "quickload") {
    // "quickload 3" loads slot 3; an empty argument, or one atoi cannot read, gives 0.
    QuickLoad(m, e.arg.empty() ? 0 : std::atoi(e.arg.c_str()));
  } else if (a == "back") {
    rollback.Back(m);
  } else if (a == "forward") {
    rollback.Forward(m);
  } else if (a == "active") {
    m.SetActive(e.arg == "1");
  } else if (a == "auto") {
    m.SetAutoMode(e.arg == "on");
  } else if (a == "readskip") {
    m.SetReadSkip(e.arg == "on");
  } else if (a == "speed") {
    // The current settings are copied, one field is changed, and they are applied only when the
    // argument parses, so a malformed entry leaves the settings as they were.
    PlayerSettings s = m.player_settings();
    if (TextSpeedNamed(e.arg, &s.text_speed)) m.ApplyPlayerSettings(s);
  } else if (a == "autodelay") {
    PlayerSettings s = m.player_settings();
    // Both numbers must parse: "1500,40" applies a base of 1500 and 40 per character, while "1500"
    // alone applies nothing.
    if (std::sscanf(e.arg.c_str(), "%d,%d", &s.auto_base_ms, &s.auto_per_char_ms) == 2)
      m.ApplyPlayerSettings(s);
  }
}

bool IsAnswer(const PlayedInput& e) {
  return e.action == "read" || e.action == "confirm";
}

}  // namespace

Replayed ReplayPlay(const EngineConfig& config, const PlayStart& start,
                    const std::vector<PlayedInput>& log, int64_t until, const PageTrail& pages,
                    const std::string& now_text) {
  Replayed r;
  r.host = std::make_unique<ReplayHost>();
  ReplayHost& host = *r.host;
  host.now_text = now_text;
  r.engine = std::make_unique<Engine>(host, config);
  Engine& m = *r.engine;
  // As the window starts a game: the title's tick, then the game.
  m.Tick();
  m.sound.PlayItem("select");
  m.StartGame(start.game.title, start.game.start_file, start.game.folder);
  m.session.menu = start.menu;
  m.ApplyPlayerSettings(start.player);
  m.SetAutoMode(start.auto_mode);
  m.SetReadSkip(start.read_skip);
  // Pages are kept only when the play turned them.
  Rollback rollback;
  // Rollback records after each tick only when the log turns pages back or forward at all.
  const bool keep_pages = std::any_of(log.begin(), log.end(), [](const PlayedInput& e) {
    return e.action == "back" || e.action == "forward";
  });

  size_t k = 0;
  // The input of tick t: its answers wait in the host, the rest is given.
  auto give = [&](int64_t t) {
    host.warnings.clear();
    host.reads.clear();
    host.confirms.clear();
    host.next_read = host.next_confirm = 0;
    // The answers are gathered starting at k without advancing it, so they are waiting in the host
    // before Apply and the following Tick ask for them.
    for (size_t j = k; j < log.size() && log[j].tick == t; ++j) {
      if (log[j].action == "read")
        host.reads.push_back(ReadState(log[j].arg));
      else if (log[j].action == "confirm")
        host.confirms.push_back(log[j].arg == "yes");
    }
    // Entries whose tick is below t are passed over without being applied.
    for (; k < log.size() && log[k].tick <= t; ++k)
      if (log[k].tick == t && !IsAnswer(log[k])) Apply(m, rollback, log[k]);
  };
  for (int64_t t = 1; t <= until; ++t) {
    give(t);
    // A close request made by this tick's input ends the replay before the tick runs, so r.tick
    // keeps the previous tick.
    if (m.close_requested) break;
    m.Tick();
    if (keep_pages) rollback.AfterTick(m);
    r.tick = t;
    r.pages.AfterTick(m);
    if (r.pages.LeftTrail(pages) || m.reports > 0 || host.unanswered) {
      r.other_way = true;
      break;
    }
  }
  // What the player did after the last tick.
  if (!r.other_way && r.tick == until) {
    // Gives the input logged after the last tick; a page count that differs from the recorded
    // trail, or a box left without an answer, also counts as going another way.
    give(until + 1);
    if (r.pages.size() != pages.size() || host.unanswered) r.other_way = true;
  }
  // k has passed exactly the entries of the ticks up to where the replay stopped, so entries of
  // later ticks are left out.
  r.played.assign(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(k));
  return r;
}

}  // namespace vorane
