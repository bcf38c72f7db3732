// vorane-run --new-game DIR [TITLE]: writes a small game that works, as a
// start for an author: the game menu file, a flow script with a choice, two
// scenes, an image loading list, a graphic script and a background picture,
// the scripts in Shift_JIS with CR LF line ends as every game has them.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace vorane {

// The default title of a new game (UTF-8).
extern const char kNewGameTitle[];

// The files of a new game with the given title (Shift_JIS): relative path
// with '/' -> bytes. The title must not hold a line end.
std::map<std::string, std::string> NewGameFiles(const std::string& sjis_title);

// The background picture of a new game as PNG bytes.
std::string NewGameBackgroundPng();

// Handles `--new-game DIR [TITLE]` (UTF-8 arguments): writes the game and
// prints what it wrote and how to play and check it on `out`, or why not on
// `err`. `program` is the runner's own name as it was started (argv[0]),
// for the commands it prints. Returns the exit status: 0 written, 1 a write
// failed, 2 bad usage (a folder that is not empty, a title Shift_JIS cannot
// hold).
int WriteNewGame(const std::filesystem::path& dir, const std::string& utf8_title,
                 const std::string& program, std::ostream& out, std::ostream& err);

}  // namespace vorane
