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
  if (e.m->session.game_ended) return Outcome::kPlayed;
  EXPECT_GE(err.size(), refusal.size()) << file;
  if (err.size() >= refusal.size()) {
    EXPECT_EQ(err.substr(err.size() - refusal.size()), refusal) << file;
  }
  return Outcome::kRefused;
}

// What a suite's table says a file must do when played.
enum class Must { kPlay, kBeRefused, kEither };

struct Suite {
  const char* folder;
  size_t column;           // the column of EXPECTED.tsv that decides
  const char* scene_line;  // how a game loads "file.<ext>"
  const char* refusal;     // the engine's message for a file it cannot read
  int files;               // how many files the suite holds here
  Must (*must)(const std::string& expected);
};

const Suite kSuites[] = {
    {"pngsuite", 5, "@GRAPH_LOAD,p.gll,#L", "PNG ファイルの読み込みに失敗しました ( GLL ).", 175,
     [](const std::string& e) { return e == "decode" ? Must::kPlay : Must::kBeRefused; }},
    // Good files must play; questionable and bad ones may play or be refused.
    {"bmpsuite", 1, "@GRAPH_LOAD,p.gll,#L", "BMP ファイルの読み込みに失敗しました ( GLL ).", 90,
     [](const std::string& e) { return e == "g" ? Must::kPlay : Must::kEither; }},
    {"jpeg", 6, "@GRAPH_LOAD,p.gll,#L", "JPEG ファイルの読み込みに失敗しました ( GLL ).", 13,
     [](const std::string& e) {
       if (e == "decode") return Must::kPlay;
       return e.rfind("refuse cleanly with", 0) == 0 ? Must::kBeRefused : Must::kEither;
     }},
    {"wav", 8, "@EFFECT_WAV_LOAD,file.wav\r\n@EFFECT_WAV_PLAY",
     "エフェクト読み込みファイルが WAV 形式として読めません.", 16,
     [](const std::string& e) {
       if (e.rfind("decode", 0) == 0 && e.find("refuse") == std::string::npos) return Must::kPlay;
       return e == "refuse" ? Must::kBeRefused : Must::kEither;
     }},
};

void PrintTo(const Suite& suite, std::ostream* os) {
  *os << suite.folder;
}

class RealWorldFiles : public ::testing::TestWithParam<Suite> {};

TEST_P(RealWorldFiles, PlayOrAreRefusedWithTheEnginesMessage) {
  const Suite& suite = GetParam();
  int played = 0, refused = 0;
  for (const auto& [name, expected] : Expected(suite.folder, suite.column)) {
    const fs::path file = kData / suite.folder / name;
    if (!fs::exists(file)) continue;  // listed, but left out for its licence
    SCOPED_TRACE(name);
    const Outcome o = PlayFile(file, suite.scene_line, suite.refusal);
    const Must must = suite.must(expected);
    if (must != Must::kEither) {
      EXPECT_EQ(o, must == Must::kPlay ? Outcome::kPlayed : Outcome::kRefused);
    }
    (o == Outcome::kPlayed ? played : refused)++;
  }
  EXPECT_EQ(played + refused, suite.files);
  std::cout << suite.folder << ": " << played << " played, " << refused << " refused, "
            << played + refused << " in all\n";
  RecordProperty("played", played);
  RecordProperty("refused", refused);
}

INSTANTIATE_TEST_SUITE_P(Suites, RealWorldFiles, ::testing::ValuesIn(kSuites),
                         [](const auto& suite) { return std::string(suite.param.folder); });

}  // namespace
}  // namespace vorane
