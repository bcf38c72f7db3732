// What a game may hand to the desktop opener. A game comes from anywhere, and
// what a desktop does with a file depends on the desktop: some start a program,
// a launcher (.desktop) or a script they are given. So the engine opens only
// web and mail addresses and documents that lie inside the game folder or the
// program folder; everything else is refused, and the player is told.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vorane {

class EngineSound;
class Host;

struct OpenDecision {
  enum Kind {
    kAddress,   // an http://, https:// or mailto: address
    kDocument,  // a document inside the game or program folder
    kRefused,
  };
  Kind kind = kRefused;
  // For the opener: the address as UTF-8, or the document's full path as the
  // file system names it (never relative, so never taken for an option).
  std::string argument;
  // When refused: the warning box's text (Shift_JIS), naming the target.
  std::string refusal;
};

// Decides a target as a script wrote it (@OPEN_URL) or as the engine built it
// (a help item: a folder from EngineFolder followed by a name), all Shift_JIS:
//  - an address whose scheme is http, https or mailto (letters in any case) is
//    opened as written; any other scheme is refused;
//  - anything else is a file: a path that begins with a wrapped folder or with
//    a separator is taken as it is, any other is relative to `game_folder`;
//    both are resolved by the engine's path rules (ResolvePath). It is opened
//    when it exists, is a regular file, lies (links followed) inside
//    `game_folder` or `program_folder`, and is no program: no execute
//    permission, no launcher or program by its name (.desktop, .exe, ...), no
//    "#!", ELF, "MZ" or "[Desktop Entry]" at its start. An internet shortcut
//    (.url, as @MAKE_URL writes them) opens the address it holds, under the
//    address rule.
// `game_folder` is empty when no game runs.
OpenDecision DecideOpenTarget(std::string_view target, std::string_view game_folder,
                              std::string_view program_folder);

// Hands a target to the host's opener when DecideOpenTarget allows it,
// leaving full screen first when asked (with the resolution switch's "beep":
// a browser cannot show over a full screen); otherwise tells the player in a
// warning box and opens nothing. True when handed on.
bool OpenForGame(Host& host, EngineSound& sound, std::string_view target,
                 std::string_view game_folder, std::string_view program_folder,
                 bool leave_full_screen);

}  // namespace vorane
