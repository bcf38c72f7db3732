/*
 * Keeps a game's read flags and memo in two files in its save folder. Load applies the flag file
 * to the session's flags; when the file is missing, it creates the folder and writes the current
 * flags instead. It then splits the memo into lines, or writes an empty memo. Save writes both
 * files back, charging each write to the session's work count.
 */
#include "engine/game_records.h"

#include "base/paths.h"
#include "port/host.h"
#include "script/session.h"

namespace vorane {

std::string EncodeReadFlags(const std::array<uint8_t, 10001>& msg) {
  std::string out;
  auto put = [&out](uint32_t count) {
    // A run longer than 65535 cannot occur: there are only 10000 flags.
    out.push_back(static_cast<char>(count & 0xFF));
    out.push_back(static_cast<char>((count >> 8) & 0xFF));
  };
  int v = 1;
  uint32_t count = 0;
  for (size_t n = 1; n <= 10000; ++n) {
    // Any value but 1 counts as clear; index 0 is never encoded.
    int flag = msg[n] == 1 ? 1 : 0;
    if (flag == v) {
      ++count;
    } else {
      // When flag 1 is clear, the first run written is 0, which keeps the set-first order. All
      // flags clear encode as runs 0 and 10000, the bytes 00 00 10 27.
      put(count);
      count = 1;
      v = 1 - v;
    }
  }
  put(count);
  return out;
}

bool ApplyReadFlags(const std::string& bytes, std::array<uint8_t, 10001>* msg) {
  uint8_t v = 1;
  size_t next = 1;
  bool ok = true;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {  // a trailing odd byte is ignored
    uint32_t run = static_cast<uint8_t>(bytes[i]) |
                   (static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8);
    for (uint32_t k = 0; k < run; ++k, ++next) {
      // A run past flag 10000 is cut off; any later runs stop at once as well, because next stays
      // beyond the end.
      if (next > 10000) {
        ok = false;
        break;
      }
      (*msg)[next] = v;
    }
    // A zero run still switches the value; that is how a file can begin with clear flags.
    v = static_cast<uint8_t>(1 - v);
  }
  return ok;
}

void GameRecords::Load() {
  const std::string& folder = session_.game.save_folder;
  const std::string flags_file = folder + "mesflag.mfg";
  std::string bytes;
  if (FileExists(flags_file) && ReadWholeFile(ResolvePath(flags_file), &bytes)) {
    if (!ApplyReadFlags(bytes, &session_.flags.msg)) host_.ShowSystemBox("error!");
  } else {
    host_.Files().CreateFolders(ResolvePath(folder));
    const std::string bytes_out = EncodeReadFlags(session_.flags.msg);
    session_.work.ChargeWrite(bytes_out.size());
    WriteForPlayer(host_, flags_file, bytes_out);
  }
  std::vector<std::string>& memo_lines = session_.memo_lines;
  memo_lines.clear();
  std::string memo;
  if (FileExists(folder + "usermemo.txt") &&
      ReadWholeFile(ResolvePath(folder + "usermemo.txt"), &memo)) {
    // Lines end with CR LF, CR or LF, as a text box splits them.
    std::string line;
    for (size_t i = 0; i < memo.size(); ++i) {
      char c = memo[i];
      if (c == '\r' || c == '\n') {
        memo_lines.push_back(line);
        line.clear();
        // A CR directly followed by an LF ends one line only, so "a\r\n\r\n" gives "a" and "".
        if (c == '\r' && i + 1 < memo.size() && memo[i + 1] == '\n') ++i;
      } else {
        line.push_back(c);
      }
    }
    // A last line without an ending is kept, and a trailing line ending adds no empty line.
    if (!line.empty()) memo_lines.push_back(line);
  } else {
    session_.work.ChargeWrite(0);
    WriteForPlayer(host_, folder + "usermemo.txt", "");
  }
}

void GameRecords::Save() {
  if (session_.mode <= kModeFlowStart) return;
  const std::string& folder = session_.game.save_folder;
  const std::string flags = EncodeReadFlags(session_.flags.msg);
  session_.work.ChargeWrite(flags.size());
  WriteForPlayer(host_, folder + "mesflag.mfg", flags);
  std::string memo;
  // Every line gets CR LF, which Load splits back into the same lines.
  for (const auto& l : session_.memo_lines) memo += l + "\r\n";
  session_.work.ChargeWrite(memo.size());
  WriteForPlayer(host_, folder + "usermemo.txt", memo);
}

}  // namespace vorane
