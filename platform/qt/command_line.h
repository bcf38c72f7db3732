// The command line of the desktop engine:
//   vorane [--program-dir DIR] [--save-dir DIR] [--fullscreen] [--zoom N] [--max-passes N]
//          [--watch] [--settings FILE] [--text-log FILE] [GAME]
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorane {

extern const char kDesktopUsage[];

struct DesktopOptions {
  std::string program_dir;  // empty: found beside the program
  bool full_screen = false;
  int zoom = 1;
  int64_t max_passes = -1;  // -1: the engine's own cap; 0: none
  std::string game;         // a game menu file or a folder holding one; empty: the title screen
  bool help = false;
  std::string save_dir;    // empty: the player's data folder
  bool watch = false;      // reload GAME when its files change on disk
  std::string settings{};  // the player's settings file; empty: the default one
  std::string text_log{};  // each page's text is added to this file; empty: none
};

// Reads the arguments after the program's name. False with *why for bad usage.
bool ParseDesktopArgs(const std::vector<std::string>& args, DesktopOptions* out, std::string* why);

}  // namespace vorane
