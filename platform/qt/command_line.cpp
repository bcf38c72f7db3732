/*
 * Holds the desktop help text and turns the argument list into DesktopOptions. Arguments are read
 * left to right, and an option that takes a value consumes the next argument, so a repeated option
 * keeps its last value. Parsing stops at the first bad argument by setting *why and returning
 * false; fields already written to *o stay as they are. Help only sets a flag, and the caller
 * decides what to do with it.
 */
#include "platform/qt/command_line.h"

namespace vorane {

const char kDesktopUsage[] =
    "usage: vorane [options] [GAME]\n"
    "  GAME                 a game menu file (game.vora3) or a folder holding one:\n"
    "                       the game starts at once, without the title screen and launcher\n"
    "  --program-dir DIR    the folder of system/, font.bmp and index.html\n"
    "                       (default: beside the program, else its share/vorane)\n"
    "  --save-dir DIR       where a game whose folder cannot be written keeps its saves,\n"
    "                       read flags, memo and game.ini (default\n"
    "                       $XDG_DATA_HOME/vorane/saves, or ~/.local/share/vorane/saves)\n"
    "  --watch              when a script, list, picture or the game menu file of\n"
    "                       GAME changes on disk, start it again with the new files\n"
    "                       and replay the play so far, back to the same page (or to\n"
    "                       where the change makes it differ); Ctrl+R does it at once\n"
    "  --settings FILE      the player's settings file, read at start and written on\n"
    "                       each change (default $XDG_CONFIG_HOME/vorane/settings.ini,\n"
    "                       or ~/.config/vorane/settings.ini)\n"
    "  --text-log FILE      add the text of each page to FILE, a UTF-8 line a page\n"
    "  --fullscreen         start in full screen\n"
    "  --zoom N             show the picture N times as large in the window (1, 2 or 3)\n"
    "  --max-passes N       the cap on the passes of one tick (default: the engine's\n"
    "                       own, 50000000; 0: none), as vorane-run's\n"
    "  -h, --help           show this help\n"
    "the game launcher's registry, without a window:\n"
    "  vorane --list-games         number, title and folder of every game, one a line\n"
    "  vorane --add-game FILE      register a game menu file or a folder holding one\n"
    "  vorane --remove-game N      remove game number N\n";

bool ParseDesktopArgs(const std::vector<std::string>& a, DesktopOptions* o, std::string* why) {
  // Writing the reason and returning false in one helper lets each branch end with a single
  // `return fail(...)`.
  auto fail = [why](const std::string& text) {
    *why = text;
    return false;
  };
  for (size_t i = 0; i < a.size(); ++i) {
    const std::string& k = a[i];
    if (k == "--program-dir") {
      // Only the presence of a value is checked here. An empty folder is accepted and leaves
      // program_dir empty, which means the default location.
      if (i + 1 >= a.size()) return fail("--program-dir needs a folder");
      o->program_dir = a[++i];
    } else if (k == "--save-dir") {
      if (i + 1 >= a.size() || a[i + 1].empty()) return fail("--save-dir needs a folder");
      o->save_dir = a[++i];
    } else if (k == "--settings") {
      if (i + 1 >= a.size() || a[i + 1].empty()) return fail("--settings needs a file");
      o->settings = a[++i];
    } else if (k == "--text-log") {
      if (i + 1 >= a.size() || a[i + 1].empty()) return fail("--text-log needs a file");
      o->text_log = a[++i];
    } else if (k == "--watch") {
      o->watch = true;
    } else if (k == "--fullscreen") {
      o->full_screen = true;
    } else if (k == "--zoom") {
      // The value must be exactly one character from '1' to '3', so "0", "4" and "10" all fail.
      if (i + 1 >= a.size() || a[i + 1].size() != 1 || a[i + 1][0] < '1' || a[i + 1][0] > '3')
        return fail("--zoom takes 1, 2 or 3");
      // Subtracting '0' turns the digit character into its number, for example '2' gives 2.
      o->zoom = a[++i][0] - '0';
    } else if (k == "--max-passes") {
      // Digits only, and few enough of them to fit.
      const std::string v = i + 1 < a.size() ? a[i + 1] : std::string();
      // Limiting the value to 18 digits keeps it below 10^18, under the int64 maximum of about
      // 9.2e18, so std::stoll cannot throw. Allowing no sign means -1 is reached only by leaving
      // the option out.
      if (v.empty() || v.size() > 18 || v.find_first_not_of("0123456789") != std::string::npos)
        return fail("--max-passes needs a number");
      o->max_passes = std::stoll(v);
      // The value was read into a copy, so it is skipped here instead of with a[++i].
      ++i;
    } else if (k == "-h" || k == "--help") {
      o->help = true;
    } else if (!k.empty() && k[0] == '-' && k != "-") {
      return fail("unknown option " + k);
    } else if (o->game.empty()) {
      o->game = k;
    } else {
      return fail("only one GAME may be given");
    }
  }
  // Returns true even with no arguments, leaving every default in place, which includes the title
  // screen because game stays empty.
  return true;
}

}  // namespace vorane
