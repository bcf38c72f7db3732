/*
 * Runs a game with no window and no sound, for tests and soak runs. RunHeadless parses the
 * options, hands --new-game and --check off at once, reads the input schedule, then builds a
 * HeadlessHost and an Engine and runs the ticks: each applies the events and answers due, runs the
 * engine, takes the pictures and snapshots asked for, and under --watch rebuilds the play and
 * replays its input when the game changes on disk. At the end it writes the input record, the last
 * picture and a JSON state, and returns 0 for END, 3 for an error report, 1 for any other stop and
 * 2 for bad usage or input.
 */
#include "platform/headless/runner.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/ini.h"
#include "base/paths.h"
#include "base/sjis.h"
#include "base/sjtext.h"
#include "check/game_checker.h"
#include "engine/engine.h"
#include "engine/player_settings.h"
#include "engine/quick_save.h"
#include "engine/replay.h"
#include "engine/rollback.h"
#include "engine/snapshot.h"
#include "graphics/png_io.h"
#include "platform/desktop/game_menu.h"
#include "platform/desktop/program_folder.h"
#include "platform/headless/game_watcher.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/new_game.h"
#include "save/save_list.h"
#include "script/file_hint.h"

namespace vorane {
namespace fs = std::filesystem;

namespace {

// Printed after every usage error, and alone for -h or --help.
const char kUsage[] =
    "usage: vorane-run [options] GAME\n"
    "       vorane-run --check GAME\n"
    "       vorane-run --new-game DIR [TITLE]\n"
    "  GAME                 a game menu file (game.vora3) or a folder holding one\n"
    "  --check              read the whole game without playing it and print every\n"
    "                       fault the engine would report (exit 0: none, 1: some)\n"
    "  --new-game DIR [TITLE]  write a small working game into the new or empty\n"
    "                       folder DIR, to start a game of your own from\n"
    "  --ticks N            stop after N ticks (default 1000000)\n"
    "  --auto               the advance input is true on every tick\n"
    "  --fast               the fast-display option is checked from the start\n"
    "  --keep-playing       at END, restart the game at its title and play on (soak runs);\n"
    "                       the state keeps only the latest 1000 boxes and sound operations\n"
    "  --answer TEXT        repeatable: typed into the keyword box when a choice waits\n"
    "  --input FILE         input schedule: lines \"TICK ACTION [ARG]\"; actions: advance,\n"
    "                       tap (button 1 pressed and released on the main window: it\n"
    "                       counts until the engine takes it or a box takes the keyboard),\n"
    "                       hold right, release right, type TEXT, menu NAME, and\n"
    "                       key enter|up|down|escape (the keyword box) or key other\n"
    "                       (any other key pressed on the main window), quicksave,\n"
    "                       quickload [N] (the newest quick save, or quickN.vsnap),\n"
    "                       back and forward (a page back or forward, as the wheel;\n"
    "                       the pages are kept only when the schedule uses them)\n"
    "  --confirm yes|no     the answer to every confirmation box (default yes)\n"
    "  --save-on-prompt new|none   what the save dialog opened by SAVE does\n"
    "  --load-on-prompt NAME|selected|none  what the load dialog (menu mn_load) does:\n"
    "                       load the save NAME as listed (1 for 1.sav), or the one it\n"
    "                       selects on opening; none leaves it (default)\n"
    "  --load FILE          load this save file at the start\n"
    "  --program-dir DIR    the folder of system\\ and font.bmp\n"
    "  --save-dir DIR       where a game whose folder cannot be written keeps its saves,\n"
    "                       read flags, memo and game.ini (default\n"
    "                       $XDG_DATA_HOME/vorane/saves, or ~/.local/share/vorane/saves)\n"
    "  --shot FILE.png      write the MAIN plane when the run stops\n"
    "  --shot-at T:FILE.png write the MAIN plane after tick T (repeatable)\n"
    "  --state FILE.json    write the final state\n"
    "  --snapshot-at T:FILE write a snapshot of the whole game after tick T (repeatable)\n"
    "  --resume FILE        go on from a snapshot: the run starts after the tick it was\n"
    "                       taken at, with the input schedule and answers from there\n"
    "  --record FILE        write the input of the run to FILE as an input schedule\n"
    "                       (the answers typed in, --auto and --fast too)\n"
    "  --replay FILE        play a run written by --record again (the options that\n"
    "                       answer dialogs, --confirm and --*-on-prompt, and the\n"
    "                       player's settings, --text-speed, --auto-delay, --volume,\n"
    "                       --mute and --settings, are given again)\n"
    "  --watch              when a script, list, picture or the game menu file of the\n"
    "                       game changes on disk, start the game again with the new\n"
    "                       files and replay the input so far, back to the same page\n"
    "                       (or to where the change makes the play differ)\n"
    "  --text-speed S       the player's text speed: instant, 0.5, 1 or 2 times the\n"
    "                       wait before each character (default 1)\n"
    "  --auto-mode          auto mode is on from the start: a wait ends by itself\n"
    "                       after the delay of its page; the state lists the ticks\n"
    "                       (auto_advances)\n"
    "  --auto-delay B,C     auto mode's delay: B ms and C ms a character (default\n"
    "                       1500,60)\n"
    "  --read-skip          read skip is on from the start: waits of read scenes pass\n"
    "                       until a choice or a scene not read before\n"
    "  --volume GROUP=N     the player's level of bgm, effects or system, 0-100\n"
    "                       (repeatable); the sound log shows the level and output\n"
    "  --mute               the player's mute is on\n"
    "  --settings FILE      take the player's settings from this settings.ini\n"
    "  --page-text          the state lists each page's plain text (pages)\n"
    "                       input actions of these: hold ctrl, release ctrl,\n"
    "                       auto on|off, readskip on|off\n"
    "  --max-passes N       the cap on the passes of one tick: a game whose tick runs\n"
    "                       more is halted with the engine's report, as the desktop\n"
    "                       does (default 50000000; 0: no cap)\n";

// action: advance, hold, release, type, key, menu, ...; arg: UTF-8.
using Event = PlayedInput;

// The parsed command line; a later option of one kind overwrites an earlier one, except --answer,
// --shot-at and --snapshot-at, which add to their lists.
struct Options {
  int64_t ticks = 1000000;
  bool auto_advance = false;
  bool fast = false;
  bool keep_playing = false;
  std::vector<std::string> answers;  // UTF-8
  std::string input_file;
  bool confirm = true;
  HeadlessHost::SavePrompt save_prompt = HeadlessHost::SavePrompt::kNone;
  std::string load_prompt;  // UTF-8; empty for none
  std::string load_file;
  std::string program_dir;
  std::string save_dir;
  std::string shot;
  std::vector<std::pair<int64_t, std::string>> shots_at;
  std::vector<std::pair<int64_t, std::string>> snapshots_at;
  std::string resume;
  std::string record;
  bool watch = false;
  std::string state_file;
  int64_t max_passes = Engine::kDefaultMaxPasses;
  bool check = false;
  // The player's comforts.
  PlayerSettings player;
  // Without any of these, ApplyPlayerSettings is not called and the engine keeps its own settings.
  bool player_given = false;  // any of the settings below was given
  bool auto_mode = false;
  bool read_skip = false;
  bool page_text = false;
  std::string game;
  std::string new_game;  // the folder of --new-game; the title is then in `game`
};

// Returns 2 so that callers can return it as the exit status at once.
int Usage(const std::string& why) {
  std::cerr << "vorane-run: " << why << "\n" << kUsage;
  return 2;
}

// The whole string must be a base-10 number, so "12x" and "" are refused; strtoll still lets a
// sign and leading blanks through, so " -5" gives -5 and callers check ranges themselves.
bool ParseInt(const std::string& s, int64_t* v) {
  if (s.empty()) return false;
  char* end = nullptr;
  long long x = std::strtoll(s.c_str(), &end, 10);
  if (*end != '\0') return false;
  *v = x;
  return true;
}

// Returns 0 when parsed, else the exit status for bad usage (already printed).
int ParseArgs(int argc, char** argv, Options* o) {
  // The arguments after the program name; options and the game may come in any order.
  std::vector<std::string> a(argv + 1, argv + argc);
  for (size_t i = 0; i < a.size(); ++i) {
    const std::string& k = a[i];
    // Takes the argument after the option and moves i past it; false when the option is the last
    // argument.
    auto value = [&](std::string* out) {
      if (i + 1 >= a.size()) return false;
      *out = a[++i];
      return true;
    };
    std::string v;
    if (k == "--auto") {
      o->auto_advance = true;
    } else if (k == "--fast") {
      o->fast = true;
    } else if (k == "--keep-playing") {
      o->keep_playing = true;
    } else if (k == "--check") {
      o->check = true;
    } else if (k == "--new-game") {
      if (!value(&o->new_game) || o->new_game.empty()) return Usage("--new-game needs a folder");
    } else if (k == "--ticks" || k == "--max-passes") {
      int64_t n;
      // Both take a count of 0 or more; for --max-passes, 0 lifts the cap.
      if (!value(&v) || !ParseInt(v, &n) || n < 0) return Usage(k + " needs a number");
      (k == "--ticks" ? o->ticks : o->max_passes) = n;
    } else if (k == "--answer") {
      if (!value(&v)) return Usage("--answer needs a text");
      o->answers.push_back(v);
    } else if (k == "--input") {
      // --input and --replay fill the same field, so a second schedule of either kind is refused.
      if (!o->input_file.empty()) return Usage("--replay and --input: one schedule only");
      if (!value(&o->input_file)) return Usage("--input needs a file");
    } else if (k == "--confirm") {
      if (!value(&v) || (v != "yes" && v != "no")) return Usage("--confirm takes yes or no");
      o->confirm = v == "yes";
    } else if (k == "--save-on-prompt") {
      if (!value(&v) || (v != "new" && v != "none"))
        return Usage("--save-on-prompt takes new or none");
      o->save_prompt =
          v == "new" ? HeadlessHost::SavePrompt::kNew : HeadlessHost::SavePrompt::kNone;
    } else if (k == "--load-on-prompt") {
      if (!value(&v) || v.empty())
        return Usage("--load-on-prompt takes a save name, selected or none");
      // none is stored as an empty name, which the host takes as leaving the load dialog alone.
      o->load_prompt = v == "none" ? "" : v;
    } else if (k == "--load") {
      if (!value(&o->load_file)) return Usage("--load needs a file");
    } else if (k == "--program-dir") {
      if (!value(&o->program_dir)) return Usage("--program-dir needs a folder");
    } else if (k == "--save-dir") {
      if (!value(&o->save_dir) || o->save_dir.empty()) return Usage("--save-dir needs a folder");
    } else if (k == "--shot") {
      if (!value(&o->shot)) return Usage("--shot needs a file");
    } else if (k == "--shot-at") {
      int64_t t;
      size_t colon;
      // Split at the first colon: 120:a.png gives tick 120 and a.png; no colon, a tick that is not
      // a number or an empty file name is refused.
      if (!value(&v) || (colon = v.find(':')) == std::string::npos ||
          !ParseInt(v.substr(0, colon), &t) || colon + 1 >= v.size())
        return Usage("--shot-at takes T:FILE.png");
      o->shots_at.emplace_back(t, v.substr(colon + 1));
    } else if (k == "--snapshot-at") {
      int64_t t;
      size_t colon;
      if (!value(&v) || (colon = v.find(':')) == std::string::npos ||
          !ParseInt(v.substr(0, colon), &t) || colon + 1 >= v.size())
        return Usage("--snapshot-at takes T:FILE");
      o->snapshots_at.emplace_back(t, v.substr(colon + 1));
    } else if (k == "--record") {
      if (!value(&o->record) || o->record.empty()) return Usage("--record needs a file");
    } else if (k == "--replay") {
      if (!o->input_file.empty()) return Usage("--replay and --input: one schedule only");
      if (!value(&o->input_file) || o->input_file.empty()) return Usage("--replay needs a file");
    } else if (k == "--watch") {
      o->watch = true;
    } else if (k == "--resume") {
      if (!value(&o->resume)) return Usage("--resume needs a file");
    } else if (k == "--state") {
      if (!value(&o->state_file)) return Usage("--state needs a file");
    } else if (k == "--text-speed") {
      if (!value(&v) || !TextSpeedNamed(v, &o->player.text_speed))
        return Usage("--text-speed takes instant, 0.5, 1 or 2");
      o->player_given = true;
    } else if (k == "--auto-mode") {
      o->auto_mode = true;
    } else if (k == "--auto-delay") {
      int64_t base = -1, per = -1;
      // 1500,60 gives a base of 1500 ms and 60 ms a character; a missing value leaves the comma at
      // npos and is refused like a bad one.
      const size_t comma = value(&v) ? v.find(',') : std::string::npos;
      if (comma == std::string::npos || !ParseInt(v.substr(0, comma), &base) ||
          !ParseInt(v.substr(comma + 1), &per) || base < 0 || base > 60000 || per < 0 ||
          per > 10000)
        return Usage("--auto-delay takes BASE_MS,CHAR_MS (0-60000 and 0-10000)");
      o->player.auto_base_ms = static_cast<int32_t>(base);
      o->player.auto_per_char_ms = static_cast<int32_t>(per);
      o->player_given = true;
    } else if (k == "--read-skip") {
      o->read_skip = true;
    } else if (k == "--volume") {
      int64_t n = -1;
      const size_t eq = value(&v) ? v.find('=') : std::string::npos;
      const std::string group = eq == std::string::npos ? "" : v.substr(0, eq);
      // bgm=40 sets the BGM level to 40; the group must be one of the three names and the level 0
      // to 100.
      if (eq == std::string::npos || !ParseInt(v.substr(eq + 1), &n) || n < 0 || n > 100 ||
          (group != "bgm" && group != "effects" && group != "system"))
        return Usage("--volume takes bgm=N, effects=N or system=N (0-100)");
      SoundLevels& l = o->player.levels;
      (group == "bgm"       ? l.bgm
       : group == "effects" ? l.effects
                            : l.system) = static_cast<int32_t>(n);
      o->player_given = true;
    } else if (k == "--mute") {
      o->player.levels.muted = true;
      o->player_given = true;
    } else if (k == "--settings") {
      if (!value(&v)) return Usage("--settings needs a file");
      std::vector<std::string> log;
      // Replaces all the player's settings, so a --volume or --mute given before is lost while one
      // given after still applies; what the loader logs goes to standard error.
      o->player = PlayerSettingsFile(v).Load(&log);
      for (const std::string& line : log) std::cerr << line << "\n";
      o->player_given = true;
    } else if (k == "--page-text") {
      o->page_text = true;
    } else if (k == "-h" || k == "--help") {
      std::cout << kUsage;
      // Help ends the program here with status 0, before any later option is checked.
      std::exit(0);
    } else if (!k.empty() && k[0] == '-' && k != "-") {
      return Usage("unknown option " + k);
    } else if (o->game.empty()) {
      o->game = k;
    } else {
      return Usage("only one GAME may be given");
    }
  }
  if (!o->new_game.empty()) {
    // a counts every argument: --new-game DIR is 2 and --new-game DIR TITLE is 3, so anything
    // more, an option included, is refused.
    if (a.size() > (o->game.empty() ? 2u : 3u))
      return Usage("--new-game takes a folder and a title, and no other option");
    return 0;
  }
  if (o->game.empty()) return Usage("no GAME given");
  // A recorded or watched run must be replayable from the start of the game.
  if ((!o->record.empty() || o->watch) && (!o->resume.empty() || !o->load_file.empty()))
    return Usage("--record and --watch play from the start: not with --resume or --load");
  return 0;
}

// Reads lines of "TICK ACTION [ARG]" into events, checking each action's argument; at the first
// bad line it sets why to file:line: what and returns false.
bool ParseSchedule(const std::string& file, std::vector<Event>* events, std::string* why) {
  std::ifstream in(file);
  if (!in) {
    *why = "cannot read the input schedule " + file;
    return false;
  }
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    // CR LF files read like LF ones.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Where a # stands on the whole line, to know below whether the argument may carry a comment.
    size_t hash = line.find('#');
    std::string body = line;
    std::istringstream ss(body);
    std::string tick_s, action;
    // Blank lines and lines whose first word starts with # are skipped.
    if (!(ss >> tick_s) || tick_s[0] == '#') continue;
    Event e;
    auto bad = [&](const std::string& what) {
      *why = file + ":" + std::to_string(n) + ": " + what;
      return false;
    };
    if (!ParseInt(tick_s, &e.tick) || e.tick < 0) return bad("the tick must be a number from 1");
    if (!(ss >> action)) return bad("an action is missing");
    // The options of a recorded run come first, at tick 0.
    if (e.tick == 0 && action != "set") return bad("the tick must be a number from 1");
    if (e.tick != 0 && action == "set") return bad("set comes at tick 0");
    std::string rest;
    std::getline(ss, rest);
    size_t start = rest.find_first_not_of(" \t");
    rest = start == std::string::npos ? "" : rest.substr(start);
    if (action == "type") {
      // The text runs to the end of the line; '#' there is part of it.
      e.arg = rest;
    } else {
      // Other actions lose a trailing comment: 10 menu mn_load # open reads as menu with the
      // argument mn_load.
      if (hash != std::string::npos) {
        size_t h = rest.find('#');
        if (h != std::string::npos) rest = rest.substr(0, h);
      }
      while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
      e.arg = rest;
    }
    e.action = action;
    if (action == "advance" || action == "tap") {
      if (!e.arg.empty()) return bad(action + " takes no argument");
    } else if (action == "hold" || action == "release") {
      if (e.arg != "right" && e.arg != "ctrl") return bad(action + " takes right or ctrl");
    } else if (action == "auto" || action == "readskip") {
      if (e.arg != "on" && e.arg != "off") return bad(action + " takes on or off");
    } else if (action == "key") {
      if (e.arg != "enter" && e.arg != "up" && e.arg != "down" && e.arg != "escape" &&
          e.arg != "other")
        return bad("key takes enter, up, down, escape or other");
    } else if (action == "menu") {
      if (e.arg.empty()) return bad("menu needs an item name");
    } else if (action == "quicksave" || action == "back" || action == "forward") {
      if (!e.arg.empty()) return bad(action + " takes no argument");
    } else if (action == "quickload") {
      int64_t slot = 0;
      // An empty argument keeps slot 0, which apply passes on to QuickLoad; a number must be 1 to
      // kQuickSlots.
      if (!e.arg.empty() && (!ParseInt(e.arg, &slot) || slot < 1 || slot > kQuickSlots))
        return bad("quickload takes a slot number from 1 to " + std::to_string(kQuickSlots));
    } else if (action == "set") {
      if (e.arg != "auto" && e.arg != "fast" && e.arg != "auto-mode" && e.arg != "read-skip")
        return bad("set takes auto, fast, auto-mode or read-skip");
    } else if (action != "type") {
      return bad("unknown action " + action);
    }
    events->push_back(std::move(e));
  }
  // Lines may come in any order of ticks; the stable sort keeps those of one tick in file order,
  // which is the order apply runs them in.
  std::stable_sort(events->begin(), events->end(),
                   [](const Event& x, const Event& y) { return x.tick < y.tick; });
  return true;
}

// What the state says of the player's comforts, for the runs that use them.
struct ComfortState {
  bool auto_used = false;
  std::vector<int64_t> auto_advances;
  bool read_skip_used = false;
  bool page_text = false;
};

// Builds the JSON by hand: texts the engine keeps in Shift_JIS go through SjisToUtf8 and
// JsonQuote, numbers go in as they are, and a list closes on its own line only when it holds
// entries. The file is written whole through WriteFileAtomic, and a failure is only reported.
void WriteState(const std::string& file, const Engine& m, const HeadlessHost& h, int64_t ticks,
                const ComfortState& comforts) {
  const Session& session = m.session;
  std::ostringstream j;
  j << "{\n";
  j << "  \"ticks\": " << ticks << ",\n";
  j << "  \"mode\": " << session.mode << ",\n";
  j << "  \"ended\": " << (session.game_ended ? "true" : "false") << ",\n";
  j << "  \"error\": ";
  // A pending error is shown only while the game has not reached END; otherwise error is null.
  if (session.err.pending() && !session.game_ended)
    j << JsonQuote(SjisToUtf8(session.err.text));
  else
    j << "null";
  const FlagStore& flags = session.flags;
  j << ",\n  \"number_flags\": [";
  // Flags are numbered 1 to 256; index 0 of the stores is left out.
  for (int i = 1; i <= 256; ++i) j << (i > 1 ? ", " : "") << flags.num[static_cast<size_t>(i)];
  j << "],\n  \"string_flags\": [";
  for (int i = 1; i <= 256; ++i)
    j << (i > 1 ? ", " : "") << JsonQuote(SjisToUtf8(flags.str[static_cast<size_t>(i)]));
  j << "],\n  \"message_flags\": [";
  bool first = true;
  // Message flags are listed by the numbers that are set, not as a value for each.
  for (int i = 1; i <= FlagStore::kMessageCount; ++i) {
    if (!flags.MessageSet(i)) continue;
    j << (first ? "" : ", ") << i;
    first = false;
  }
  j << "],\n  \"boxes\": [";
  first = true;
  for (const auto& b : h.boxes) {
    j << (first ? "\n" : ",\n") << "    {\"tick\": " << b.tick << ", \"kind\": \"" << b.kind
      << "\", \"text\": " << JsonQuote(SjisToUtf8(b.text)) << "}";
    first = false;
  }
  j << (first ? "" : "\n  ") << "],\n  \"sounds\": [";
  first = true;
  for (const auto& s : h.sounds) {
    j << (first ? "\n" : ",\n") << "    {\"tick\": " << s.tick
      << ", \"item\": " << JsonQuote(s.item) << ", \"op\": \"" << s.op
      << "\", \"argument\": " << s.arg << "}";
    first = false;
  }
  j << (first ? "" : "\n  ") << "],\n";
  j << "  \"caption\": " << JsonQuote(SjisToUtf8(m.caption)) << ",\n";
  j << "  \"opened\": [";
  for (size_t i = 0; i < h.opened.size(); ++i) j << (i ? ", " : "") << JsonQuote(h.opened[i]);
  j << "],\n";
  j << "  \"windows\": [";
  // All ten window records go in, open or not.
  for (int i = 0; i < 10; ++i) {
    const WindowRecord& w = m.stage.windows.rec[static_cast<size_t>(i)];
    j << (i ? ",\n" : "\n") << "    {\"x\": " << w.x << ", \"y\": " << w.y
      << ", \"width\": " << w.width << ", \"height\": " << w.height
      << ", \"open\": " << (w.open ? 1 : 0) << ", \"type\": " << w.type
      << ", \"transparency\": " << w.transparency << "}";
  }
  j << "\n  ],\n  \"memo\": [";
  for (size_t i = 0; i < session.memo_lines.size(); ++i)
    j << (i ? ", " : "") << JsonQuote(SjisToUtf8(session.memo_lines[i]));
  j << "],\n  \"history\": [";
  std::vector<std::string> history = m.HistoryLines();
  for (size_t i = 0; i < history.size(); ++i)
    j << (i ? ", " : "") << JsonQuote(SjisToUtf8(history[i]));
  // The seen marker as the engine has always shown it: 1 read, -1 not.
  j << "],\n  \"scene_seen\": " << (session.scene_read ? 1 : -1) << ",\n";
  j << "  \"text_wait\": " << static_cast<int>(session.text.wait) << ",\n";
  j << "  \"pen\": {\"x\": " << session.text.pen_x << ", \"y\": " << session.text.pen_y << "},\n";
  j << "  \"choice\": {\"state\": " << static_cast<int>(m.choices.state) << ", \"captions\": [";
  std::vector<std::string> caps = m.choices.ShownCaptions();
  // Captions are listed only while a choice is not idle.
  if (m.choices.state == ChoiceMenu::kIdle) caps.clear();
  for (size_t i = 0; i < caps.size(); ++i) j << (i ? ", " : "") << JsonQuote(SjisToUtf8(caps[i]));
  j << "], \"box\": " << JsonQuote(SjisToUtf8(m.choices.box_text)) << "},\n";
  // The save files in the dialogs' order, and what the dialogs keep in game.ini.
  j << "  \"saves\": [";
  const std::string& save_folder = session.game.save_folder;
  first = true;
  for (const SaveEntry& e : ShownSaves(save_folder)) {
    // File names relative to the save folder, by cutting its length off the front of each path.
    j << (first ? "\n" : ",\n")
      << "    {\"file\": " << JsonQuote(SjisToUtf8(e.path.substr(save_folder.size())))
      << ", \"comment\": " << JsonQuote(SjisToUtf8(e.comment)) << "}";
    first = false;
  }
  j << (first ? "" : "\n  ") << "],\n  \"game_ini\": {";
  IniFile game_ini;
  game_ini.Load(GameIniPath(save_folder));
  // Only these two sections of game.ini are written out.
  const char* const sections[] = {"MENU", "COMMENT"};
  for (const char* section : sections) {
    j << (section == sections[0] ? "\n" : ",\n") << "    \"" << section << "\": {";
    first = true;
    for (const std::string& key : game_ini.Keys(section)) {
      j << (first ? "" : ", ") << JsonQuote(SjisToUtf8(key)) << ": "
        << JsonQuote(SjisToUtf8(game_ini.ReadString(section, key, "")));
      first = false;
    }
    j << "}";
  }
  j << "\n  }";
  // The optional sections follow, each only when the run used that comfort.
  if (comforts.auto_used) {
    j << ",\n  \"auto_mode\": " << (m.auto_mode() ? "true" : "false")
      << ",\n  \"auto_advances\": [";
    const std::vector<int64_t>& ticks_advanced = comforts.auto_advances;
    for (size_t i = 0; i < ticks_advanced.size(); ++i)
      j << (i ? ",\n" : "\n") << "    {\"tick\": " << ticks_advanced[i] << "}";
    j << (ticks_advanced.empty() ? "" : "\n  ") << "]";
  }
  if (comforts.read_skip_used) j << ",\n  \"read_skip\": " << (m.read_skip() ? "true" : "false");
  if (comforts.page_text) {
    j << ",\n  \"pages\": [";
    for (size_t i = 0; i < h.pages.size(); ++i)
      j << (i ? ",\n" : "\n") << "    {\"tick\": " << h.pages[i].tick
        << ", \"text\": " << JsonQuote(SjisToUtf8(h.pages[i].text)) << "}";
    j << (h.pages.empty() ? "" : "\n  ") << "]";
  }
  j << "\n}\n";
  if (!WriteFileAtomic(file, j.str()))
    std::cerr << "vorane-run: cannot write the state file " << file << "\n";
}

}  // namespace

int RunHeadless(int argc, char** argv) {
  return RunHeadless(argc, argv, RunHooks{});
}

// Runs one headless play from the command line and returns the exit status; hooks, when set, are
// called after each tick and after each reload.
int RunHeadless(int argc, char** argv, const RunHooks& hooks) {
  Options o;
  if (int rc = ParseArgs(argc, argv, &o)) return rc;
  // --new-game needs neither a game nor a schedule and returns before either is read.
  if (!o.new_game.empty())
    return WriteNewGame(o.new_game, o.game.empty() ? kNewGameTitle : o.game, argv[0], std::cout,
                        std::cerr);

  std::vector<Event> events;
  std::string why;
  // A bad schedule is reported through Usage and ends the run with 2.
  if (!o.input_file.empty() && !ParseSchedule(o.input_file, &events, &why)) return Usage(why);

  GameToStart game;
  if (!FindGameToStart(o.game, &game, &why)) {
    std::cerr << "vorane-run: " << why << "\n";
    return 2;
  }
  // --check hands off to the checker before any engine is made and returns its status.
  if (o.check) return CheckGameAndPrint(game.folder, game.start_file, std::cout, std::cerr);

  // Set lines of a recorded run turn their options on as if given on the command line; they only
  // ever turn an option on.
  for (const Event& e : events) {
    if (e.action != "set") continue;
    if (e.arg == "auto") o.auto_advance = true;
    if (e.arg == "fast") o.fast = true;
    if (e.arg == "auto-mode") o.auto_mode = true;
    if (e.arg == "read-skip") o.read_skip = true;
  }

  EngineConfig cfg;
  cfg.program_dir =
      EngineFolder(o.program_dir.empty() ? FindProgramFolder() : fs::absolute(o.program_dir));
  cfg.exe_name = "vorane-run";
  cfg.save_root = o.save_dir.empty() ? DefaultSaveRoot() : fs::absolute(o.save_dir);

  // The play: its host and engine, made again from the start when the game
  // changes on disk.
  std::unique_ptr<HeadlessHost> host;
  std::unique_ptr<Engine> engine;
  // Builds a fresh host and engine from the options; the engine is made on *host, so it is dropped
  // first, before the old host goes. Reload calls this again, and what was set on the old host
  // later, such as holds and its tick, starts from the defaults.
  auto start_play = [&] {
    engine.reset();
    host = std::make_unique<HeadlessHost>();
    host->confirm_answer = o.confirm;
    // 1000 is the record size --keep-playing promises; Trim lets each record grow to 2000 before
    // cutting it back to 1000.
    if (o.keep_playing) host->log_limit = 1000;
    host->save_prompt = o.save_prompt;
    host->load_prompt = o.load_prompt;
    host->auto_advance = o.auto_advance;
    host->echo_log = true;
    engine = std::make_unique<Engine>(*host, cfg);
    engine->max_passes = o.max_passes;
    engine->session.menu.fast = o.fast;
    if (o.player_given) engine->ApplyPlayerSettings(o.player);
    engine->SetAutoMode(o.auto_mode);
    engine->SetReadSkip(o.read_skip);
    // The first timer event loads the title screen; the launcher then starts
    // the game between ticks. Neither counts as a tick of the game.
    engine->Tick();
    // A play of the item select is put straight into the sound record at tick 0, ahead of the
    // game's own operations.
    host->sounds.push_back({0, "select", "play", "null"});
    engine->StartGame(game.title, game.start_file, game.folder);
  };
  start_play();
  // A --load save is loaded once the game has started, before the first counted tick.
  if (!o.load_file.empty()) {
    engine->LoadSaveFile(WrapOsName(fs::absolute(o.load_file).string()));
  }

  // The options at tick 0 are in place already.
  size_t next_event = static_cast<size_t>(
      std::count_if(events.begin(), events.end(), [](const Event& e) { return e.tick == 0; }));
  size_t next_answer = 0;
  int64_t ticks = 0;
  if (!o.resume.empty()) {
    // The runner's own place is kept in the snapshot's notes.
    Snapshot snapshot;
    std::string bytes;
    // kMissing stays when the file cannot be read.
    SnapshotFault fault = SnapshotFault::kMissing;
    if (ReadWholeFile(o.resume, &bytes)) fault = DecodeSnapshot(bytes, &snapshot);
    if (fault == SnapshotFault::kNone) {
      // What restoring does to the wave list happens at the tick it was taken.
      if (!ParseInt(snapshot.Note("tick"), &ticks) || ticks < 0) ticks = 0;
      host->tick = ticks;
      // The run goes on exactly where it stopped, read flags and memo too.
      fault = RestoreSnapshot(*engine, snapshot, PlayerRecords::kTake);
    }
    if (fault != SnapshotFault::kNone) {
      std::cerr << "vorane-run: "
                << SjisToUtf8(SnapshotFaultText(fault, WrapOsName(fs::absolute(o.resume).string()),
                                                snapshot.title))
                << "\n";
      return 2;
    }
    // Answers are taken from --answer in order; the note says how many were used before the stop,
    // and a missing note leaves 0.
    int64_t answers = 0;
    ParseInt(snapshot.Note("answers"), &answers);
    next_answer = static_cast<size_t>(std::max<int64_t>(answers, 0));
    host->hold_right = snapshot.Note("hold_right") == "1";
    host->hold_ctrl = snapshot.Note("hold_ctrl") == "1";
    // What auto mode and the page text had counted at the stop.
    Engine::ComfortCount count;
    int64_t n = 0;
    if (ParseInt(snapshot.Note("auto_wait"), &n)) count.auto_wait = static_cast<int32_t>(n);
    if (ParseInt(snapshot.Note("effect_left"), &n)) count.effect_left = static_cast<int32_t>(n);
    if (ParseInt(snapshot.Note("chars"), &n)) count.chars = static_cast<int32_t>(n);
    count.page = snapshot.Note("page");
    // An empty note leaves the modes the command line set; 1 turns a mode on, any other value off.
    if (snapshot.Note("auto_mode") != "") engine->SetAutoMode(snapshot.Note("auto_mode") == "1");
    if (snapshot.Note("read_skip") != "") engine->SetReadSkip(snapshot.Note("read_skip") == "1");
    engine->set_comfort_count(count);
    // A tap still pending at the stop is pressed again; then the events up to the resumed tick,
    // which the play before it had, are passed over.
    if (snapshot.Note("tap") == "1") host->Tap();
    while (next_event < events.size() && events[next_event].tick <= ticks) ++next_event;
  }
  // Taking the pages costs a snapshot each; a run that never steps back
  // does without.
  Rollback rollback;
  const bool keep_pages = std::any_of(events.begin(), events.end(), [](const Event& e) {
    return e.action == "back" || e.action == "forward";
  });
  // 1 unless the end of the loop finds END (0) or an error report (3).
  int status = 1;
  std::string stop_note;
  auto shoot = [&](const std::string& file) {
    if (!WritePng(file, engine->stage.main))
      std::cerr << "vorane-run: cannot write the picture " << file << "\n";
  };

  // The input the play has had since the start of the game, by the tick of
  // the play (what --record writes and a reload replays), and the pages it
  // has shown, to tell where a replay after a change goes another way.
  std::vector<Event> played;
  // The record starts with the options as set lines at tick 0: those the schedule had, then the
  // command-line ones not among them, so --replay of the record turns the same options on.
  for (const Event& e : events)
    if (e.action == "set") played.push_back(e);
  if (o.auto_advance &&
      std::none_of(played.begin(), played.end(), [](const Event& e) { return e.arg == "auto"; }))
    played.push_back({0, "set", "auto"});
  for (const auto& option : {std::pair{o.fast, "fast"}, std::pair{o.auto_mode, "auto-mode"},
                             std::pair{o.read_skip, "read-skip"}}) {
    const std::string name = option.second;
    if (option.first &&
        std::none_of(played.begin(), played.end(), [&](const Event& e) { return e.arg == name; }))
      played.push_back({0, "set", name});
  }
  ComfortState comforts;
  comforts.page_text = o.page_text;
  // Auto mode counts as used when it is on from the start or the schedule switches it; read skip
  // below is judged the same way.
  comforts.auto_used = o.auto_mode || std::any_of(events.begin(), events.end(), [](const Event& e) {
                         return e.action == "auto";
                       });
  comforts.read_skip_used =
      o.read_skip || std::any_of(events.begin(), events.end(),
                                 [](const Event& e) { return e.action == "readskip"; });
  PageTrail pages_seen;
  // play_tick counts the ticks of the present play and is the tick events are recorded at; it
  // keeps step with t until a reload stops its replay early, and lags behind t from then on.
  int64_t play_tick = ticks;

  // One input to the play; false for a menu item that does not exist.
  auto apply = [&](const Event& e, bool* turned) {
    Engine& m = *engine;
    if (e.action == "advance") {
      host->PressAdvance();
    } else if (e.action == "tap") {
      host->Tap();
      // A tap is both the pending button press on the host and a key to the main window.
      m.MainWindowKey(Engine::MainKey::kOther);
    } else if (e.action == "hold" || e.action == "release") {
      (e.arg == "ctrl" ? host->hold_ctrl : host->hold_right) = e.action == "hold";
    } else if (e.action == "auto") {
      m.SetAutoMode(e.arg == "on");
    } else if (e.action == "readskip") {
      m.SetReadSkip(e.arg == "on");
    } else if (e.action == "type")
      m.choices.TypeText(Utf8ToSjis(e.arg));
    else if (e.action == "key" && e.arg == "other")
      m.OnKeyPress();
    else if (e.action == "key")
      m.choices.PressKey(e.arg);
    else if (e.action == "menu") {
      const std::optional<MenuAction> action = MenuActionNamed(e.arg);
      if (!action) {
        std::cerr << "vorane-run: unknown menu item " << e.arg << "\n";
        return false;
      }
      m.RunMenuAction(*action);
    } else if (e.action == "quicksave") {
      QuickSave(m);
    } else if (e.action == "quickload") {
      int64_t slot = 0;
      ParseInt(e.arg, &slot);
      // An empty argument leaves slot 0.
      QuickLoad(m, static_cast<int>(slot));
    } else if (e.action == "back") {
      *turned = rollback.Back(m) || *turned;
    } else if (e.action == "forward") {
      *turned = rollback.Forward(m) || *turned;
    }
    // Answers typed by the loop come through here too, so the record holds them as type and key
    // lines.
    if (e.action != "set") played.push_back({play_tick, e.action, e.arg});
    return true;
  };
  // After each tick of the play: the pages it shows.
  auto after_tick = [&] {
    host->EndTick();
    if (keep_pages) rollback.AfterTick(*engine);
    pages_seen.AfterTick(*engine);
  };
  // Starts the game again with the files as they are now and replays its
  // input at full speed, back to the tick it was at, or to the first page
  // that is not the one shown there before.
  auto reload = [&] {
    // The old input and pages are moved out before the play is rebuilt, and only the set lines go
    // back into played; the replay then adds each event again through apply.
    const std::vector<Event> old_played = std::move(played);
    const PageTrail old_pages = std::move(pages_seen);
    const int64_t until = play_tick;
    played.clear();
    pages_seen.Clear();
    rollback.Clear();
    start_play();
    for (const Event& e : old_played)
      if (e.action == "set") played.push_back(e);
    size_t k = 0;
    int64_t differs_at = -1;
    // k steps over the tick-0 set lines without applying them; every other event is applied at its
    // own tick.
    for (play_tick = 1; play_tick <= until; ++play_tick) {
      host->tick = play_tick;
      bool turned = false;
      for (; k < old_played.size() && old_played[k].tick <= play_tick; ++k)
        if (old_played[k].tick == play_tick) apply(old_played[k], &turned);
      if (engine->close_requested) break;
      if (engine->timer_enabled()) engine->Tick();
      after_tick();
      // The replay stops at the first page not on the old trail or at any report, which marks
      // where the change makes the play go another way.
      if (pages_seen.LeftTrail(old_pages) || engine->reports > 0) {
        differs_at = play_tick;
        break;
      }
    }
    // Running to the end with a different count of pages also counts as differing, at the last
    // tick.
    if (differs_at < 0 && pages_seen.size() != old_pages.size()) differs_at = until;
    // A full replay leaves play_tick at until + 1; it goes back to until so that the main loop's
    // next increment lands right after it.
    play_tick = std::min(play_tick, until);
    if (differs_at >= 0) {
      std::cerr << "vorane-run: the game changed on disk; the replay goes another way at tick "
                << differs_at << "\n";
      // The caption carries a note that the play changes from here, and the host is told of it.
      engine->caption += SJ(" - 変更でここから進行が変わりました");
      host->SetCaption(engine->caption);
    } else {
      std::cerr << "vorane-run: the game changed on disk; replayed to tick " << until << "\n";
    }
    // hooks.reloaded gets the tick reached and whether the replay matched the old play.
    if (hooks.reloaded) hooks.reloaded(play_tick, differs_at < 0);
  };
  std::optional<GameWatcher> watcher;
  // The watcher is given the game's folder and its save folder.
  if (o.watch)
    watcher.emplace(game.file.parent_path(), ResolvePath(engine->session.game.save_folder));

  // A resumed run starts after the snapshot's tick, any other at tick 1, and both run up to
  // --ticks.
  for (int64_t t = ticks + 1; t <= o.ticks; ++t) {
    Engine& m = *engine;
    ++play_tick;
    host->tick = play_tick;
    bool turned = false;  // a page shown again by back or forward
    // Events of tick t only, as those before it were run or passed over; an unknown menu item ends
    // the run with 2.
    for (; next_event < events.size() && events[next_event].tick == t; ++next_event)
      if (!apply(events[next_event], &turned)) return 2;
    // A choice that waits takes the next answer, typed over the box and
    // entered; one shown again by back or forward only from the next tick on,
    // so that the steps of the wheel pass it.
    if (m.choices.state == ChoiceMenu::kWaiting && !o.answers.empty() && !turned) {
      // With no answers left, the run stops with a note and status 1.
      if (next_answer >= o.answers.size()) {
        stop_note = "the answers ran out while a choice was waiting";
        break;
      }
      apply({t, "type", o.answers[next_answer++]}, &turned);
      apply({t, "key", "enter"}, &turned);
    }
    // A close asked for by the play ends the loop before this tick runs.
    if (m.close_requested) break;
    // While the timer is off (the memo is open, say) time passes without ticks
    // of the engine; scheduled input still arrives.
    if (m.timer_enabled()) m.Tick();
    after_tick();
    // ticks counts finished ticks only, and is what the state and the closing message report.
    ticks = t;
    if (m.auto_advanced()) comforts.auto_advances.push_back(t);
    for (const auto& s : o.shots_at)
      if (s.first == t) shoot(s.second);
    if (m.pass_limit_hit)
      std::cerr << "vorane-run: tick " << t << " ran more than " << o.max_passes
                << " passes without yielding (a script loop without a hand-off)\n";
    // Under --keep-playing, a report that comes with END is the game's end: the counter and the
    // flag are reset and the title is shown again, and continue passes over the snapshots, the
    // hook and the watcher for that tick.
    if (m.reports > 0 && m.session.game_ended && o.keep_playing) {
      // The player starts the game again from the menu; the reports so far
      // were the closing messages only.
      m.reports = 0;
      m.session.game_ended = false;
      m.RunMenuAction(MenuAction::kResetToTitle);
      continue;
    }
    // Any other report, an error or END without --keep-playing, ends the loop.
    if (m.reports > 0) break;
    // Snapshots of the ticks the run goes on from (not of a game that has
    // just reported its end or an error).
    for (const auto& s : o.snapshots_at) {
      if (s.first != t) continue;
      const Engine::ComfortCount count = m.comfort_count();
      // These notes are what --resume reads back above; a snapshot that cannot be written is
      // reported and the run goes on.
      if (!WriteSnapshotFile(m, WrapOsName(fs::absolute(s.second).string()),
                             {{"tick", std::to_string(t)},
                              {"answers", std::to_string(next_answer)},
                              {"hold_right", host->hold_right ? "1" : "0"},
                              {"hold_ctrl", host->hold_ctrl ? "1" : "0"},
                              {"tap", host->tap_pending() ? "1" : "0"},
                              {"auto_mode", m.auto_mode() ? "1" : "0"},
                              {"read_skip", m.read_skip() ? "1" : "0"},
                              {"auto_wait", std::to_string(count.auto_wait)},
                              {"effect_left", std::to_string(count.effect_left)},
                              {"chars", std::to_string(count.chars)},
                              {"page", count.page}}))
        std::cerr << "vorane-run: cannot write the snapshot " << s.second << "\n";
    }
    if (hooks.after_tick) hooks.after_tick(t);
    // A change on disk is looked at only after the hook, so the hook sees each tick before any
    // rebuild.
    if (watcher && watcher->Changed()) reload();
  }
  // The record is written whatever stopped the run, one "tick action arg" line per event, after a
  // # line that ParseSchedule passes over.
  if (!o.record.empty()) {
    std::ostringstream log;
    log << "# vorane-run input: vorane-run --replay FILE GAME plays it again\n";
    for (const Event& e : played)
      log << e.tick << ' ' << e.action << (e.arg.empty() ? "" : " ") << e.arg << "\n";
    if (!WriteFileAtomic(o.record, log.str()))
      std::cerr << "vorane-run: cannot write the input record " << o.record << "\n";
  }
  Engine& m = *engine;
  // Status 0 when the report was END, 3 when it was an error, which is printed with a hint when
  // ErrorFileHint finds one for its file.
  if (m.reports > 0) {
    if (m.session.game_ended) {
      status = 0;
    } else {
      status = 3;
      std::cerr << SjisToUtf8(m.session.err.text) << "\n";
      // A script saved as UTF-8 or with LF line ends fails with a message
      // that does not say so; the hint does.
      const std::string hint = ErrorFileHint(m.session.err.text);
      if (!hint.empty()) std::cerr << "\n" << SjisToUtf8(hint) << "\n";
    }
  } else if (!stop_note.empty()) {
    std::cerr << "vorane-run: " << stop_note << "\n";
  }
  // The last picture and the state are taken after the loop, whatever ended it.
  if (!o.shot.empty()) shoot(o.shot);
  if (!o.state_file.empty()) WriteState(o.state_file, m, *host, ticks, comforts);
  // Status 1 prints its tick count only when no stop note was given.
  if (status == 0)
    std::cout << "The game reached END after " << ticks << " ticks.\n";
  else if (status == 1 && stop_note.empty())
    std::cout << "Stopped after " << ticks << " ticks (mode " << m.session.mode << ").\n";
  return status;
}

}  // namespace vorane
