// Game paths on the file system. Scripts build paths by plain byte concatenation
// (game folder + name as written, often with '\' separators and any letter case);
// only here do they meet the file system.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vorane {

// Replaces every '\' that is a real separator by '/', never the trail byte of a
// double-byte character (the second byte of 表 or ソ is 0x5C).
std::string NormalizeSeparators(std::string_view sjis_path);

// Resolves a Shift_JIS path to a file-system path: separators normalised, bytes
// converted to UTF-8, and, when the exact name does not exist, each component
// matched without regard to ASCII letter case in its folder. A path that cannot
// be found resolves to its plain conversion (which then does not exist).
std::filesystem::path ResolvePath(std::string_view sjis_path);

// True when the Shift_JIS path names an existing regular file (after resolution).
bool FileExists(std::string_view sjis_path);

// True when the Shift_JIS path names an existing folder (after resolution).
bool FolderExists(std::string_view sjis_path);

// A file-system path as Shift_JIS bytes (for building game paths from real
// folders). Characters without a CP932 form become '?'.
std::string PathToSjis(const std::filesystem::path& p);

// Reads a whole file; false if it cannot be opened or read.
bool ReadWholeFile(const std::filesystem::path& p, std::string* out);

// Writes a file through a temporary file in the same folder and a rename, so a
// crash never leaves a half-written file. False on any failure.
bool WriteFileAtomic(const std::filesystem::path& p, std::string_view data);

}  // namespace vorane
