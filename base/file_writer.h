// The seam through which every file kept for the player is written (saves,
// read flags, memo, game.ini, shortcuts, the game registry), and the folders
// that hold them are made. The engine
// writes through the writer its platform gives; tests give writers that fail
// as a full or read-only disk would.
#pragma once

#include <filesystem>
#include <string_view>

#include "base/paths.h"

namespace vorane {

class FileWriter {
 public:
  virtual ~FileWriter() = default;
  // Writes the whole file or nothing: the earlier file stays as it was until
  // the new one is complete (a temporary file renamed over it). False on any
  // failure.
  virtual bool WriteWhole(const std::filesystem::path& p, std::string_view data) {
    return WriteFileAtomic(p, data);
  }
  // Creates a folder and every missing folder above it. False when the
  // folder is not there afterwards.
  virtual bool CreateFolders(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    return std::filesystem::is_directory(p, ec);
  }
};

// The writer that writes to the disk.
inline FileWriter& DiskWriter() {
  static FileWriter disk;
  return disk;
}

}  // namespace vorane
