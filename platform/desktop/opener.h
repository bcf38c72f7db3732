// Hands a file or web address to the desktop's opener (xdg-open) the safe way:
// fork and exec with the target as one argument, never through a shell, so a
// script-given target cannot run commands. What a game may open at all is the
// core's decision (DecideOpenTarget); this only carries it out.
#pragma once

#include <string>

namespace vorane {

// Starts `program` (default "xdg-open", looked up in PATH) with `target` as its
// only argument and returns without waiting for it to finish. False when the
// process could not be started.
bool OpenWithDesktopOpener(const std::string& target_utf8, const std::string& program = "xdg-open");

}  // namespace vorane
