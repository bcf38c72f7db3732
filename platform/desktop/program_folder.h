// Where a program finds the files the engine reads from its own folder
// (system\, font.bmp, the registry): beside the executable when they are
// there, as in a build tree or an unpacked archive; otherwise in the shared
// data folder of an installed engine, <prefix>/share/vorane/ next to the
// <prefix>/bin/ the executable lives in.
#pragma once

#include <filesystem>

namespace vorane {

// The folder of the running executable.
std::filesystem::path ExecutableFolder();

// The program folder: the executable's folder when it holds system/ or
// font.bmp, else ../share/vorane beside it when that exists, else the
// executable's folder.
std::filesystem::path FindProgramFolder();

// The save root of the player (see save/storage_place.h):
// $XDG_DATA_HOME/vorane/saves, or ~/.local/share/vorane/saves when that
// variable is unset or not absolute.
std::filesystem::path DefaultSaveRoot();

}  // namespace vorane
