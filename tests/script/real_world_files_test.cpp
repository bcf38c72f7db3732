// Every file of the picture and sound suites kept in tests/data, loaded the
// way a game loads it: pictures through an image loading list, sounds as the
// sound effect. Files the suites call valid play; the invalid ones are
// refused with the engine's own message and the game reports nothing else.
// The decoders' pixel exactness is tested beside each decoder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/sjis.h"
#include "tests/support/game.h"

namespace vorane {
namespace {
namespace fs = std::filesystem;

const fs::path kData = VORANE_TEST_DATA_DIR;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The rows of a suite's EXPECTED.tsv: file name -> expected outcome column.
std::map<std::string, std::string> Expected(const std::string& suite, size_t column) {
  std::map<std::string, std::string> out;
  std::istringstream in(ReadFile(kData / suite / "EXPECTED.tsv"));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#' || line.rfind("file\t", 0) == 0) continue;
    std::vector<std::string> f;
    std::istringstream cols(line);
    for (std::string c; std::getline(cols, c, '\t');) f.push_back(c);
    if (f.size() > column) out[f[0]] = f[column];
  }
  return out;
}

enum class Outcome { kPlayed, kRefused };

// Plays one file through the engine. `loader` is the scene line that loads
// "file.<ext>"; `refusal` the engine's message for a file it cannot read.
Outcome PlayFile(const fs::path& file, const std::string& scene_line, const std::string& refusal) {
  vtest::TestGame e(
      vtest::Files{{"flow.txt", "#START\r\nXFLAG,s.txt,#S,1\r\nEND\r\n"},
                   {"s.txt", "#S\r\n" + scene_line + "\r\n}\r\n"},
                   {"p.gll", "#L\r\nfile" + file.extension().string() + ",0,0,0\r\n}\r\n"}});
  fs::copy_file(file, e.dir / ("file" + file.extension().string()));
  e.RunTicks(5);
  const std::string err = e.ErrorUtf8();
  if (e.m->game_ended) return Outcome::kPlayed;
  EXPECT_GE(err.size(), refusal.size()) << file;
  if (err.size() >= refusal.size()) {
    EXPECT_EQ(err.substr(err.size() - refusal.size()), refusal) << file;
  }
  return Outcome::kRefused;
}

struct Tally {
  int played = 0, refused = 0;
};

void Report(const char* suite, const Tally& t) {
  std::cout << suite << ": " << t.played << " played, " << t.refused << " refused, "
            << t.played + t.refused << " in all\n";
  ::testing::Test::RecordProperty(std::string(suite) + "_played", t.played);
  ::testing::Test::RecordProperty(std::string(suite) + "_refused", t.refused);
}

TEST(RealWorldFiles, PngSuite) {
  Tally t;
  for (const auto& [name, expected] : Expected("pngsuite", 5)) {
    SCOPED_TRACE(name);
    Outcome o = PlayFile(kData / "pngsuite" / name, "@GRAPH_LOAD,p.gll,#L",
                         "PNG ファイルの読み込みに失敗しました ( GLL ).");
    EXPECT_EQ(o == Outcome::kPlayed, expected == "decode");
    (o == Outcome::kPlayed ? t.played : t.refused)++;
  }
  EXPECT_EQ(t.played + t.refused, 175);
  Report("pngsuite", t);
}

TEST(RealWorldFiles, BmpSuite) {
  Tally t;
  for (const auto& [name, cls] : Expected("bmpsuite", 1)) {
    if (!fs::exists(kData / "bmpsuite" / name)) continue;  // left out for its licence
    SCOPED_TRACE(name);
    Outcome o = PlayFile(kData / "bmpsuite" / name, "@GRAPH_LOAD,p.gll,#L",
                         "BMP ファイルの読み込みに失敗しました ( GLL ).");
    // Good files must play; questionable and bad ones may play or be refused.
    if (cls == "g") {
      EXPECT_EQ(o, Outcome::kPlayed);
    }
    (o == Outcome::kPlayed ? t.played : t.refused)++;
  }
  EXPECT_EQ(t.played + t.refused, 90);
  Report("bmpsuite", t);
}

TEST(RealWorldFiles, JpegPicks) {
  Tally t;
  for (const auto& [name, expected] : Expected("jpeg", 6)) {
    SCOPED_TRACE(name);
    Outcome o = PlayFile(kData / "jpeg" / name, "@GRAPH_LOAD,p.gll,#L",
                         "JPEG ファイルの読み込みに失敗しました ( GLL ).");
    if (expected == "decode") {
      EXPECT_EQ(o, Outcome::kPlayed);
    }
    if (expected.rfind("refuse cleanly with", 0) == 0) {
      EXPECT_EQ(o, Outcome::kRefused);
    }
    (o == Outcome::kPlayed ? t.played : t.refused)++;
  }
  EXPECT_EQ(t.played + t.refused, 13);
  Report("jpeg", t);
}

TEST(RealWorldFiles, WavPicks) {
  Tally t;
  for (const auto& [name, expected] : Expected("wav", 8)) {
    SCOPED_TRACE(name);
    Outcome o = PlayFile(kData / "wav" / name, "@EFFECT_WAV_LOAD,file.wav\r\n@EFFECT_WAV_PLAY",
                         "エフェクト読み込みファイルが WAV 形式として読めません.");
    if (expected.rfind("decode", 0) == 0 && expected.find("refuse") == std::string::npos) {
      EXPECT_EQ(o, Outcome::kPlayed);
    }
    if (expected == "refuse") {
      EXPECT_EQ(o, Outcome::kRefused);
    }
    (o == Outcome::kPlayed ? t.played : t.refused)++;
  }
  EXPECT_EQ(t.played + t.refused, 16);
  Report("wav", t);
}

}  // namespace
}  // namespace vorane
