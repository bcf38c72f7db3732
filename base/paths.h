// Game paths on the file system. Scripts build paths by plain byte concatenation
// (game folder + name as written, often with '\' separators and any letter case);
// only here do they meet the file system.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace vorane {

// Replaces every '\' that is a real separator by '/', never the trail byte of a
// double-byte character (the second byte of 表 or ソ is 0x5C).
std::string NormalizeSeparators(std::string_view sjis_path);

// Resolves an engine path to a file-system path. A leading wrapped folder
// (EngineFolder) is taken byte for byte; the part a script supplied after it
// has its separators normalised, its bytes converted to UTF-8, and, when the
// exact name does not exist, each component matched without regard to ASCII
// letter case in its folder (also as raw Shift_JIS bytes). A path that cannot
// be found resolves to its plain conversion (which then does not exist).
std::filesystem::path ResolvePath(std::string_view sjis_path);

// True when the Shift_JIS path names an existing regular file (after resolution).
bool FileExists(std::string_view sjis_path);

// True when the Shift_JIS path names an existing folder (after resolution).
bool FolderExists(std::string_view sjis_path);

// The engine's form of a folder the operating system gave us (a game folder
// or the program folder): its bytes wrapped unconverted (see WrapOsName),
// ending with a separator, ready for script names to be appended. Paths built
// on it resolve to exactly that folder, and messages show it as the
// operating system names it, whatever the folder's name holds (accents,
// emoji, raw Shift_JIS bytes, a backslash).
std::string EngineFolder(const std::filesystem::path& folder);

// A file-system path as true Shift_JIS bytes, where a file must store it that
// way (the game registry). False when Shift_JIS cannot hold the name.
bool OsPathToShiftJis(const std::filesystem::path& p, std::string* sjis);
// The file-system path a Shift_JIS path stands for: its UTF-8 form, or the
// raw bytes when a folder is kept under its Shift_JIS name.
std::filesystem::path OsPathFromShiftJis(std::string_view sjis);

// A user's base folder of the XDG kind: the variable's value (XDG_DATA_HOME,
// XDG_CONFIG_HOME) when it is an absolute path, else `under_home` in $HOME
// (".local/share", ".config"), as the XDG rules say.
std::filesystem::path XdgFolder(const char* variable, const std::filesystem::path& under_home);

// Reads a whole regular file (a link to one is fine); false for anything else
// (a folder, a FIFO, a device) and when it cannot be opened or read.
bool ReadWholeFile(const std::filesystem::path& p, std::string* out);

// The whole of a regular file read into memory of its own, for large files
// read once (the glyph font): the memory is mapped with all its pages at
// once, which costs far less than a fresh buffer touched page by page. The
// bytes are a private copy, so the file may change on disk meanwhile.
class FileBuffer {
 public:
  // Nullptr for anything but a regular file (or a link to one) that can be read.
  static std::shared_ptr<const FileBuffer> Read(const std::filesystem::path& p);
  // Bytes already in memory (a file served from memory), held as they are.
  static std::shared_ptr<const FileBuffer> Hold(std::string bytes);
  ~FileBuffer();
  FileBuffer(const FileBuffer&) = delete;
  FileBuffer& operator=(const FileBuffer&) = delete;
  std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }

 private:
  FileBuffer(void* data, size_t size, size_t mapped) : data_(data), size_(size), mapped_(mapped) {}
  void* data_;
  size_t size_;
  size_t mapped_;  // 0 for held bytes
  std::string held_;
};

// Writes a file through a temporary file in the same folder and a rename, so a
// crash never leaves a half-written file. False on any failure.
bool WriteFileAtomic(const std::filesystem::path& p, std::string_view data);

}  // namespace vorane
