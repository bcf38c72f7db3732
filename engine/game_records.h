// The read-message flags and the memo of the running game, kept in its save
// folder: "mesflag.mfg" (run lengths) and "usermemo.txt", the names the
// engine has always given them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vorane {

class Host;
struct Session;

// The read-flag file: unsigned 16-bit little-endian run lengths, alternating
// between set and clear, starting with set, covering flags 1.. in order.
std::string EncodeReadFlags(const std::array<uint8_t, 10001>& msg);
// Applies a read-flag file to the flags; flags it does not cover keep their
// values. False when a run reached past flag 10000 (the surplus is ignored).
bool ApplyReadFlags(const std::string& bytes, std::array<uint8_t, 10001>* msg);

class GameRecords {
 public:
  GameRecords(Session& session, Host& host) : session_(session), host_(host) {}
  // Reads (or creates) the read-flag file, then reads (or creates) the memo,
  // in the game's save folder.
  void Load();
  // Writes both files; only while a game runs (engine mode above 200).
  void Save();

 private:
  Session& session_;
  Host& host_;
};

}  // namespace vorane
