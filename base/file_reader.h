// The seam through which the engine reads a game's scripts, pictures, sounds
// and keyword files and the program's system files. Paths are engine paths
// (Shift_JIS, a game or program folder wrapped as the operating system names
// it); the disk reader resolves them by the path rules of base/paths.h. Tests
// and hosts that keep a game in memory serve it through MemoryFiles.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "base/paths.h"

namespace vorane {

class FileReader {
 public:
  virtual ~FileReader() = default;
  // True when the path names a regular file.
  virtual bool Exists(std::string_view path);
  // The whole of the regular file the path names, or null (missing, no
  // regular file, unreadable).
  virtual std::shared_ptr<const FileBuffer> Read(std::string_view path);
  // The same into a string; false when there is nothing to read. Scripts and
  // sounds are read this way: a plain read, no mapping.
  virtual bool ReadWhole(std::string_view path, std::string* out);
};

// The reader of the disk.
FileReader& DiskReader();

// Files held in memory by their engine paths. A path finds its file as the
// disk reader would find it: "\" and "/" are the same separator and ASCII
// letters match without regard to case.
class MemoryFiles : public FileReader {
 public:
  void Add(std::string_view path, std::string bytes);
  bool Exists(std::string_view path) override;
  std::shared_ptr<const FileBuffer> Read(std::string_view path) override;
  bool ReadWhole(std::string_view path, std::string* out) override;

 private:
  static std::string Key(std::string_view path);
  std::map<std::string, std::shared_ptr<const FileBuffer>> files_;
};

}  // namespace vorane
