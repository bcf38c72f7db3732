// Snapshot files are the player's files: whatever bytes one holds are refused
// with a fault, leaving the game exactly as it was, or restored into the game,
// which then plays on. Inputs are changes to a good snapshot of a small game,
// so that runs reach past the checksum (fixed up after the change) and past
// the compression of the parts' state: the first byte chooses whether the
// rest changes the file's bytes or the inflated state.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/deflate.h"
#include "base/paths.h"
#include "base/sjis.h"
#include "engine/engine.h"
#include "engine/snapshot.h"
#include "fuzz/fuzz_game.h"
#include "platform/headless/headless_host.h"

namespace snapshot_fuzz {
namespace fs = std::filesystem;

// A scene with a graphic script looping on random steps, text with waits,
// then a numbered choice and a keyword box.
const char* const kFiles[][2] = {
    {"flow.txt",
     "#START\r\n&1 = 0\r\n$1 = たび\r\nRANDOM&,2,100\r\nXFLAG,scene.txt,#S,1\r\n"
     "SELECT,2,nosound\r\n#,1,はい\r\n#,2,いいえ\r\n}\r\nYFLAG,k.txt,#K\r\nEND\r\n"},
    {"scene.txt",
     "#S\r\n@WINSET,0,20,300,600,160,0,128\r\n@WINOPEN,0\r\n"
     "@GRAPH_DRAW,anim.gsp,#ANIM\r\n"
     "@WIN,0,x\r\nこんにちは>$1#つぎのページ&2>\r\n}\r\n}\r\n"},
    {"anim.gsp",
     "#ANIM,{\r\n@2 = 0\r\nWHILE,@2,<,6,do,x\r\n  RANDOM,3,200\r\n"
     "  DRAW_COLOR_MAIN,255,@3,0,@2*30,40,20,20\r\n  VIEW,2\r\n  @2 = @2 + 1\r\n}\r\n"
     "FINALIZE\r\n}\r\n"},
    {"k.txt", "#K\r\nかぎ\r\n}\r\n"},
};

struct Game {
  vorane::HeadlessHost host;
  std::unique_ptr<vorane::Engine> engine;
  int64_t tick = 0;

  Game() {
    static const fs::path folder = [] {
      const fs::path game = vfuzz::Folder() / "snapshot-game";
      fs::create_directories(game);
      for (const auto& [name, text] : kFiles)
        std::ofstream(game / name, std::ios::binary) << vorane::Utf8ToSjis(text);
      return game;
    }();
    vorane::EngineConfig cfg;
    cfg.program_dir = vorane::EngineFolder(vfuzz::Folder() / "program");
    engine = std::make_unique<vorane::Engine>(host, cfg);
    engine->max_passes = 100000;
    engine->Tick();
    const std::string game = vorane::EngineFolder(folder);
    engine->StartGame("fuzz", game + "flow.txt", game);
  }

  // Plays on, clicking now and then and answering what is asked.
  void Play(int ticks) {
    vorane::Engine& m = *engine;
    for (int t = 0; t < ticks; ++t) {
      host.tick = ++tick;
      if (m.choices.state == vorane::ChoiceMenu::kWaiting) {
        m.choices.TypeText(tick % 2 ? "1" : vorane::Utf8ToSjis("かぎ"));
        m.choices.PressKey("enter");
      }
      if (!m.timer_enabled() || m.close_requested) return;
      host.auto_advance = (tick % 5) == 0;
      m.Tick();
      host.EndTick();
      if (m.pass_limit_hit || m.reports > 0) return;
    }
  }
};

// The snapshot every input changes: taken at the first page wait, with the
// graphic script still running.
const vorane::Snapshot& Base() {
  static const vorane::Snapshot base = [] {
    Game g;
    g.Play(60);
    return vorane::TakeSnapshot(*g.engine);
  }();
  return base;
}

const std::string& BaseBytes() {
  static const std::string bytes = vorane::EncodeSnapshot(Base());
  return bytes;
}

// Whether two snapshots of the same engine hold the same state: the same
// parts' state and the same pixels (planes that hash the same).
bool Same(const vorane::Snapshot& a, const vorane::Snapshot& b) {
  if (a.state != b.state) return false;
  for (size_t i = 0; i < a.planes.size(); ++i)
    if (a.planes[i]->hash != b.planes[i]->hash) return false;
  return true;
}

// The change an input makes: its first two bytes give where in `bytes` the
// rest is XORed on (so short inputs reach every part), and past the end the
// rest is appended.
void Change(std::string* bytes, const uint8_t* data, size_t size) {
  if (size < 2) return;
  const size_t at = (data[0] | size_t{data[1]} << 8) % (bytes->size() + 1);
  data += 2;
  size -= 2;
  if (bytes->size() < at + size) bytes->resize(at + size, '\0');
  for (size_t i = 0; i < size; ++i)
    (*bytes)[at + i] = static_cast<char>((*bytes)[at + i] ^ data[i]);
}

}  // namespace snapshot_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace snapshot_fuzz;
  if (size == 0) return 0;
  const vorane::Snapshot& base = Base();
  vorane::Snapshot s;
  if (data[0] & 1) {
    s = base;
    Change(&s.state, data + 1, size - 1);
  } else {
    std::string bytes = BaseBytes();
    bytes.resize(bytes.size() - 4);
    Change(&bytes, data + 1, size - 1);
    const uint32_t crc = vorane::Crc32(bytes);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(crc >> (8 * i)));
    if (vorane::DecodeSnapshot(bytes, &s) != vorane::SnapshotFault::kNone) return 0;
    // What is read is written again to bytes that read as the same. (Not to
    // the bytes read: another deflate stream may hold the same state.)
    const std::string again = vorane::EncodeSnapshot(s);
    vorane::Snapshot read_again;
    if (vorane::DecodeSnapshot(again, &read_again) != vorane::SnapshotFault::kNone ||
        vorane::EncodeSnapshot(read_again) != again)
      __builtin_trap();
  }

  Game g;
  g.Play(7);
  // Planes that hash as the base's are shared with it, not deflated again.
  const vorane::Snapshot before = vorane::TakeSnapshot(*g.engine, &base);
  const vorane::SnapshotFault fault = vorane::RestoreSnapshot(
      *g.engine, s, data[0] & 2 ? vorane::PlayerRecords::kKeep : vorane::PlayerRecords::kTake);
  if (fault != vorane::SnapshotFault::kNone) {
    // A refused snapshot changes nothing.
    if (!Same(vorane::TakeSnapshot(*g.engine, &before), before)) __builtin_trap();
    return 0;
  }
  g.Play(120);
  return 0;
}
