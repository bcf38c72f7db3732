// The registry of installed games, vorane.ini: section MENU with KAZU (the
// last index, -1 when empty) and TITLE_k, YSTART_k, PATH_k for k from 0, the
// three written between double quotes. Game folders and start files are kept
// as Shift_JIS bytes, ending in the file system's separator.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_writer.h"

namespace vorane {

class IniFile;

struct GameEntry {
  std::string title = "NASI";   // Shift_JIS
  std::string start = "NASI";   // full path of the start flow file (Shift_JIS)
  std::string folder = "NASI";  // game folder, ending with '/' (Shift_JIS)
};

// Where the registry lives: vorane.ini in the program folder when that folder
// is writable; otherwise (an installed engine) in $XDG_CONFIG_HOME/vorane/,
// or ~/.config/vorane/ when that variable is unset or not absolute.
std::filesystem::path RegistryFileFor(const std::filesystem::path& program_folder);

class GameRegistry {
 public:
  // The table holds entries 0..100; registering stops at 100 entries.
  static constexpr int kSlots = 101;
  static constexpr int kMaxEntries = 100;

  // `files` is where the registry is written (the platform's writer);
  // `save_root` where games whose folder cannot be written keep their saves
  // (see save/storage_place.h), for the message of a registration.
  explicit GameRegistry(std::filesystem::path file, FileWriter& files = DiskWriter(),
                        std::filesystem::path save_root = {})
      : file_(std::move(file)), files_(&files), save_root_(std::move(save_root)) {}

  // Reads KAZU and the entries (at most kSlots; a value missing reads "NASI").
  // A missing file is an empty registry. The entries are not checked.
  void Load();

  const std::filesystem::path& file() const { return file_; }
  const std::vector<GameEntry>& entries() const { return entries_; }
  int last_index() const { return static_cast<int>(entries_.size()) - 1; }

  enum class AddStatus {
    kAdded,
    kNotAGame,           // TITLE or YSTART reads "NONE"
    kFull,               // 100 entries already
    kFolderNotShiftJis,  // the folder's name has characters Shift_JIS lacks
    kDuplicate,          // same title and same start file
    kWriteFailed,        // vorane.ini could not be written; nothing changed
  };
  struct AddResult {
    AddStatus status = AddStatus::kAdded;
    // Shift_JIS: the warning of a refusal, or the information text of a
    // registration; empty for kWriteFailed.
    std::string message;
  };
  // Registers the game of a game menu file (the path as the file dialog or
  // the command line gave it).
  AddResult Add(const std::filesystem::path& menu_file);

  // Removes entry k and renumbers the ones after it. False when vorane.ini
  // could not be written; the registry is then unchanged.
  bool Remove(int k);

  // What starting entry k hands to the engine: title, start file and game
  // folder as engine paths (the folder wrapped as the operating system names it).
  struct Start {
    std::string title, start_file, folder;
  };
  Start StartOf(int k) const;

 private:
  // Loads the file for an update; false when it is there but cannot be read.
  bool LoadForUpdate(IniFile* ini) const;

  std::filesystem::path file_;
  FileWriter* files_;
  std::filesystem::path save_root_;
  std::vector<GameEntry> entries_;
};

}  // namespace vorane
