// Quick saves: snapshots of the whole game the player takes anywhere (F5,
// "どこでもセーブ") and takes up again (F9, "どこでもロード…"). They live in the
// game's save folder beside the save files, under names of their own
// ("quick1.vsnap" to "quick10.vsnap"), so the save and load dialogs never see
// them. Each keeps a serial number in its notes: the newest is the one with
// the highest, and once all ten slots hold one, the next replaces the oldest.
// The serial, not the date text, orders them: a clock set back or a date
// written in another form must not make an old save the newest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/snapshot.h"
#include "graphics/plane.h"

namespace vorane {

class Engine;
struct Session;

inline constexpr int kQuickSlots = 10;

// The file of slot `number` (1 to kQuickSlots) in a save folder.
std::string QuickSlotPath(const std::string& save_folder, int number);

// A slot that holds a file, as the load dialog lists it.
struct QuickSlot {
  int number = 0;      // quick<number>.vsnap
  std::string path;    // engine path
  int64_t serial = 0;  // higher is newer; 0 for a file that does not read
  // What the file says; empty for a file that does not read.
  std::string title;
  std::string date_text;
  Plane thumbnail;  // the main plane at a quarter of its size; empty if none
  // A file that does not read as a snapshot (damaged, cut, newer): it is
  // listed (last) so that the player sees why, and loading it is refused.
  SnapshotFault fault = SnapshotFault::kNone;
};

// The slots of the save folder that hold a file: the readable ones newest
// first, then the ones that do not read, by slot number.
std::vector<QuickSlot> ListQuickSlots(const std::string& save_folder);

// The slot the next quick save is written into: the first empty slot, else
// one whose file does not read, else the oldest. `slots` as listed.
int NextQuickSlot(const std::vector<QuickSlot>& slots);

// Why a quick save or load cannot be made now.
enum class QuickRefusal {
  kNone,
  kNoGame,        // no game is being played (title screen, launcher, ended)
  kErrorPending,  // a script error stopped the game
  kNoSlot,        // loading: no quick save yet, or no slot of that number
};
QuickRefusal QuickSaveRefusal(const Session& session);
QuickRefusal QuickLoadRefusal(const Session& session);
// The box text (Shift_JIS) of a refusal.
std::string QuickRefusalText(QuickRefusal refusal);

// Takes a quick save into the next slot. A refusal or a file that cannot be
// written is told in a warning box; false then. The slot written goes to
// *number when given.
bool QuickSave(Engine& engine, int* number = nullptr);
// Takes up the quick save of slot `number`, or the newest with 0. A refusal,
// or a file the snapshot reader refuses, is told in a warning box and nothing
// changes; false then.
bool QuickLoad(Engine& engine, int number = 0);

}  // namespace vorane
