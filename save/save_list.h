// The logic of the save and load dialogs: listing the save files of a game,
// choosing the next file name, writing a save and recording it in game.ini.
// The widgets only bind to this.
#pragma once

#include <string>
#include <vector>

#include "save/save_file.h"

namespace vorane {

class Engine;

struct SaveEntry {
  std::string name;     // file name without ".sav" (Shift_JIS)
  std::string path;     // full path (Shift_JIS)
  std::string comment;  // from game.ini, "NO COMMENT." when missing
};

// The save folder of a game: game folder + "save\".
std::string SaveFolderOf(const std::string& game_folder);

// Every "*.sav" of the save folder, in listing order (sorted by name, so the
// order is the same on every file system). The dialogs show them reversed.
std::vector<SaveEntry> ListSaves(const std::string& game_folder);

// The number of the next new save: count + 1, moved past existing files.
int NextNewSaveNumber(const std::string& game_folder, int count);

// The current save point and flags as save data.
SaveData CurrentSaveData(const Engine& m);

// Writes a new save file with the given comment and records it; the new name
// on success. `enter` and `confirm` are the dialog's radio group and check box.
bool NewSave(Engine& m, const std::string& comment, int enter, bool confirm, std::string* name);

// Writes MENU/LIST, MENU/ENTER, MENU/KAKUNIN and COMMENT/name to game.ini.
bool RecordSave(Engine& m, const std::string& name, const std::string& comment, int enter,
                bool confirm);

}  // namespace vorane
