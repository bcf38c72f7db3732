// Writes of the files kept for the player fail as a full or read-only disk
// makes them fail: the earlier file stays as it was, the player is told in a
// warning box naming the file, and the game goes on to its end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/file_writer.h"
#include "base/paths.h"
#include "base/sjis.h"
#include "engine/engine.h"
#include "platform/headless/headless_host.h"
#include "save/save_list.h"
#include "tests/support/game.h"

namespace vorane {
namespace {
namespace fs = std::filesystem;

// Fails every write of a file with the given name, as a full disk would.
class FailingWriter : public FileWriter {
 public:
  explicit FailingWriter(std::string name) : name_(std::move(name)) {}
  bool WriteWhole(const fs::path& p, std::string_view data) override {
    if (p.filename() == name_) return false;
    return FileWriter::WriteWhole(p, data);
  }

 private:
  std::string name_;
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(FaultInjection, AFailedWriteKeepsTheOldFileAndTellsThePlayer) {
  const std::string flow = "#START\r\nSAVE,flow.txt,#START,x\r\nXFLAG,s.txt,#S,1\r\nEND\r\n";
  const std::string scene = "#S\r\n@MEMO,new note\r\n@MAKE_URL,home,http://example.com/\r\n}\r\n";
  const struct Case {
    const char* file;
    const char* in_folder;  // where it lives in the game folder
    bool earlier;           // an earlier file is there
  } cases[] = {
      {"mesflag.mfg", "save", true},   // read flags, written when the game is left
      {"usermemo.txt", "save", true},  // the memo, likewise
      {"1.sav", "save", false},        // a new save: no half-written file appears
      {"game.ini", "save", true},      // the save list's settings and comments
      {"home.url", "url", true},       // a web shortcut
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path dir = vtest::MakeFolder("faults", {{"flow.txt", flow}, {"s.txt", scene}});
    const fs::path old_file = dir / c.in_folder / c.file;
    fs::create_directories(old_file.parent_path());
    if (c.earlier) std::ofstream(old_file, std::ios::binary) << "earlier content";

    FailingWriter writer(c.file);
    HeadlessHost host;
    host.files = &writer;
    host.save_prompt = HeadlessHost::SavePrompt::kNew;
    EngineConfig cfg;
    cfg.program_dir = EngineFolder(dir / "program");
    auto m = std::make_unique<Engine>(host, cfg);
    m->Tick();
    const std::string folder = EngineFolder(dir);
    m->StartGame("faults", folder + "flow.txt", folder);
    for (int t = 1; t <= 20 && m->reports == 0; ++t) m->Tick();
    EXPECT_TRUE(m->session.game_ended) << SjisToUtf8(m->session.err.text);
    m.reset();  // leaving the program writes the read flags and the memo

    if (c.earlier)
      EXPECT_EQ(ReadFile(old_file), "earlier content");
    else
      EXPECT_FALSE(fs::exists(old_file));
    for (const auto& e : fs::directory_iterator(old_file.parent_path()))
      EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << "left behind: " << e.path();
    int told = 0;
    for (const auto& b : host.boxes) {
      const std::string text = SjisToUtf8(b.text);
      if (text.find("ファイルを保存できませんでした.") == std::string::npos) continue;
      EXPECT_EQ(b.kind, "warning");
      EXPECT_EQ(text.substr(0, text.find('\n')), dir.string() + "/" + c.in_folder + "\\" + c.file);
      ++told;
    }
    EXPECT_GE(told, 1);
  }
}

}  // namespace
}  // namespace vorane
