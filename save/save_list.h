// What the save and load dialogs share: the save files of a game in the order
// the dialogs show them, the next file name for a new save, and the settings
// both dialogs keep in game.ini of the save folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_writer.h"
#include "save/save_file.h"

namespace vorane {

struct Session;

struct SaveEntry {
  std::string name;     // file name without ".sav" (Shift_JIS)
  std::string path;     // engine path: save folder + file name (Shift_JIS)
  std::string comment;  // from game.ini, "NO COMMENT." when missing
  // The text of the entry's list item: name, one blank, comment.
  std::string ItemText() const { return name + " " + comment; }
};

// The order in which save files are listed: by file number, so that 2.sav
// comes before 10.sav on every file system. Runs of digits compare by their
// value, other bytes without regard to ASCII letter case; ties by bytes.
bool SaveNameLess(std::string_view a, std::string_view b);

// Every "*.sav" file of the save folder (an engine path, see
// save/storage_place.h) in listing order, with its comment. A file whose name
// Shift_JIS cannot hold is left out: the dialogs could not address it, nor
// keep its comment.
std::vector<SaveEntry> ListSaves(const std::string& save_folder);

// The list as both dialogs show it: the listing order reversed, so the file
// found last stands first.
std::vector<SaveEntry> ShownSaves(const std::string& save_folder);

// The index of the shown entry whose name equals `list` (ASCII letters
// without regard to case), or -1.
int FindListed(const std::vector<SaveEntry>& shown, std::string_view list);

// The number of the next new save: count + 1, moved past every name taken.
int NextNewSaveNumber(const std::string& save_folder, int count);

// The current save point and flags as save data.
SaveData CurrentSaveData(const Session& session);

// The settings of section MENU of game.ini.
struct SaveSettings {
  std::string list = "NASI";  // the file saved last, without ".sav"
  int enter = 0;              // 0 new save, 1 overwrite, 2 no save
  bool confirm = true;        // ask before overwriting
  int load_width = 480;
  int load_height = 312;
};

// game.ini of the save folder, as a file-system path.
std::filesystem::path GameIniPath(const std::string& save_folder);
// Reads the settings; a missing file or key gives the default. ENTER outside
// 0..2 gives 0.
SaveSettings ReadSaveSettings(const std::string& save_folder);

// The writes of game.ini. Each keeps the other sections and keys and goes
// through a temporary file, making the save folder first when it is missing;
// false when the file could not be written (the earlier file is then left as
// it was).
// After a save: COMMENT/name (between double quotes), MENU/LIST, ENTER and the
// overwrite check.
bool RecordSave(const std::string& save_folder, const std::string& name, const std::string& comment,
                int enter, bool confirm, FileWriter& files = DiskWriter());
// When the save dialog closes: MENU/ENTER and the overwrite check.
bool WriteSaveDialogSettings(const std::string& save_folder, int enter, bool confirm,
                             FileWriter& files = DiskWriter());
// When the load dialog closes: MENU/LOAD_WIDTH and MENU/LOAD_HEIGHT.
bool WriteLoadDialogSize(const std::string& save_folder, int width, int height,
                         FileWriter& files = DiskWriter());

}  // namespace vorane
