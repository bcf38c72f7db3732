// A snapshot is the whole state of a running game, taken between two ticks:
// the session, every interpreter's place (its lines, cursor, blocks, waits
// and counters), the choice menu and the keyword box, what the stage shows
// (planes, windows, indicators), what the wave list holds and plays, and the
// random generator. Restoring it into an engine that plays the same game and
// running on gives the same ticks, pixels and flags as if the game had never
// stopped. The menu options (fast display, input method, colour depth) stay
// as the player set them. The read flags and the memo are the player's
// records: a player's restore keeps every read flag that is set now and the
// memo as it is, so nothing read or noted is taken back; an exact restore
// (a run taken up again where it stopped) takes them from the snapshot too.
//
// The file is a format of our own ("*.vsnap"): a magic, the version, the
// game's identity (title and start flow file), the date, the notes a host
// keeps with it, the parts' state and the kept planes each deflated, and a
// CRC-32 of everything before it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stage/stage.h"

namespace vorane {

class Engine;

// A plane as a snapshot keeps it: its size, a hash of its pixels (so that
// snapshots taken one after another share a plane that did not change), and
// its pixels deflated.
struct KeptPlane {
  int width = 0, height = 0;
  uint64_t hash = 0;
  std::string deflated;
};

struct Snapshot {
  static constexpr uint32_t kVersion = 1;

  // The game's identity: its title and its start flow file as a name inside
  // its folder (so a game folder that was moved is still the same game).
  std::string title;
  std::string start_name;
  // The game and program folders when it was taken; paths under them are
  // moved to the folders of the engine that restores it.
  std::string game_folder;
  std::string program_folder;
  std::string date_text;  // the host's date and time when it was taken
  // What the host keeps with it (the runner's tick, say), key and value.
  std::vector<std::pair<std::string, std::string>> notes;
  // Every part's state but the planes.
  std::string state;
  std::array<std::shared_ptr<const KeptPlane>, Stage::kKeptPlanes> planes;

  // A note's value, or empty.
  std::string Note(std::string_view key) const;
  // The bytes held: the state and every plane's deflated pixels.
  size_t Bytes() const;
  // The bytes held that are not shared with `previous`.
  size_t BytesBeyond(const Snapshot& previous) const;
};

// Takes a snapshot of the engine between ticks. A plane whose pixels hash as
// the same plane of `previous` is shared with it, not deflated again.
Snapshot TakeSnapshot(Engine& engine, const Snapshot* previous = nullptr);

enum class SnapshotFault {
  kNone,
  kMissing,       // no file to read
  kNotSnapshot,   // no snapshot file at all
  kNewerVersion,  // written by a newer engine
  kDamaged,       // cut short, a byte changed, or a value out of range
  kOtherGame,     // another game's snapshot
};

enum class PlayerRecords {
  kKeep,  // read flags only grow, the memo stays as it is
  kTake,  // as the snapshot holds them
};
// Restores a snapshot into the engine. On a fault nothing has changed.
SnapshotFault RestoreSnapshot(Engine& engine, const Snapshot& snapshot,
                              PlayerRecords records = PlayerRecords::kKeep);

// The file's bytes.
std::string EncodeSnapshot(const Snapshot& snapshot);
// Reads a file's bytes; on a fault *out is unspecified.
SnapshotFault DecodeSnapshot(std::string_view bytes, Snapshot* out);

// The warning text for a fault of the snapshot file `path` (Shift_JIS); for
// another game, `title` is the title the file names.
std::string SnapshotFaultText(SnapshotFault fault, const std::string& path,
                              const std::string& title);

// Writes a snapshot of the engine to `path` (an engine path) through the
// host's writer, the whole file or nothing; a failure is told in a box.
bool WriteSnapshotFile(Engine& engine, const std::string& path,
                       std::vector<std::pair<std::string, std::string>> notes = {});
// Reads a snapshot file and restores it. A file that cannot be read, or is
// refused, is told in a warning box and nothing changes. The snapshot read
// is left in *read when given.
SnapshotFault LoadSnapshotFile(Engine& engine, const std::string& path, Snapshot* read = nullptr);

}  // namespace vorane
