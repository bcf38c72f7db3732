// The author's guide (docs/authoring.md) shows commands with what they print,
// and games and files that they run on. Every such example is marked in the
// guide by a comment line just before its block, and run here:
//
//   <!-- guide-test: session [in PATH] [with FOLDER as NAME]... -->
//       The block is a shell session: lines "$ COMMAND", each followed by what
//       it prints (standard output, then standard error). The commands run
//       one after the other with bash, in a fresh folder holding `build` (the
//       build folder, also first in PATH), a fresh copy of `games/demo`, and
//       each repository FOLDER copied as NAME (its scripts kept in UTF-8 with LF line ends are
//       written as Shift_JIS with CR LF, as the end-to-end games are). PATH,
//       where given, is how the guide names that folder, in commands and in
//       what they print.
//   <!-- guide-test: listing FOLDER -->
//       The block lists files of the repository folder FOLDER as an editor
//       shows them: a line with the file's name (as a script names it), then
//       its lines, each after its number from 1.
//   <!-- guide-test: picture FILE shows TEXT -->
//       After the session before it, the screen picture FILE that it wrote
//       holds the pixels that TEXT names (see Pictures() below).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "base/sjis.h"
#include "graphics/png_io.h"
#include "tests/support/process.h"

namespace {
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
  if (what.empty()) return text;
  for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
    text.replace(at, what.size(), with);
  return text;
}

// A marked block of the guide.
struct Example {
  int line = 0;                    // of the marker, counted from 1
  std::string kind;                // session, listing, picture
  std::vector<std::string> words;  // the marker's words after the kind
  std::string body;                // the block's text, each line ending with LF
};

std::vector<Example> ReadExamples() {
  const std::vector<std::string> lines =
      Lines(ReadFile(fs::path(VORANE_SOURCE_DIR) / "docs" / "authoring.md"));
  const std::string open = "<!-- guide-test: ";
  std::vector<Example> out;
  for (size_t i = 0; i < lines.size(); ++i) {
    // A shell session that shows what its commands print is an example to
    // run: it must be marked.
    if (lines[i].rfind("```", 0) == 0 && i + 1 < lines.size() && lines[i + 1].rfind("$ ", 0) == 0 &&
        (i == 0 || lines[i - 1].rfind(open, 0) != 0))
      ADD_FAILURE() << "docs/authoring.md:" << i + 2 << ": a session that no marker runs";
    if (lines[i].rfind(open, 0) != 0) continue;
    Example e;
    e.line = static_cast<int>(i) + 1;
    std::istringstream words(lines[i].substr(open.size()));
    for (std::string w; words >> w && w != "-->";) e.words.push_back(w);
    if (e.words.empty()) continue;
    e.kind = e.words[0];
    e.words.erase(e.words.begin());
    if (e.kind == "picture") {
      out.push_back(e);
      continue;
    }
    // The block right after the marker.
    size_t j = i + 1;
    if (j >= lines.size() || lines[j].rfind("```", 0) != 0) {
      ADD_FAILURE() << "docs/authoring.md:" << e.line << ": the marker is not followed by a block";
      continue;
    }
    for (++j; j < lines.size() && lines[j].rfind("```", 0) != 0; ++j) e.body += lines[j] + "\n";
    out.push_back(e);
    i = j;
  }
  return out;
}

// A repository folder of UTF-8 scripts written as a game folder.
void CopyAsGame(const fs::path& from, const fs::path& to) {
  const std::set<std::string> text = {".txt", ".vora3", ".gll", ".gsp"};
  for (const auto& e : fs::recursive_directory_iterator(from)) {
    const fs::path dst = to / fs::relative(e.path(), from);
    if (e.is_directory()) {
      fs::create_directories(dst);
      continue;
    }
    fs::create_directories(dst.parent_path());
    if (!text.count(e.path().extension().string())) {
      fs::copy_file(e.path(), dst);
      continue;
    }
    std::string crlf;
    for (char c : ReadFile(e.path())) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    std::ofstream(dst, std::ios::binary) << vorane::Utf8ToSjis(crlf);
  }
}

// The demo as it is checked out (its scripts are Shift_JIS already), without
// what playing it there left (save\ and url\).
void CopyDemo(const fs::path& to) {
  const fs::path demo = fs::path(VORANE_SOURCE_DIR) / "games" / "demo";
  fs::create_directories(to);
  for (const auto& e : fs::directory_iterator(demo)) {
    const std::string name = e.path().filename().string();
    if (name == "save" || name == "url") continue;
    fs::copy(e.path(), to / name, fs::copy_options::recursive);
  }
}

// What the pictures of `picture` markers must show: pixels (x, y) that hold
// a colour of the game's own pictures, not the engine's title or black.
struct PictureCheck {
  const char* name;
  std::function<void(const vorane::Plane&)> check;
};

// The pixels of a rectangle whose colour (blue, green, red) `match` accepts.
int Count(const vorane::Plane& p, int x0, int y0, int x1, int y1,
          const std::function<bool(int, int, int)>& match) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (match(p.At(x, y)[0], p.At(x, y)[1], p.At(x, y)[2])) ++n;
  return n;
}

const std::vector<PictureCheck>& Pictures() {
  static const std::vector<PictureCheck> checks = {
      {"the-star-child-speaking",
       [](const vorane::Plane& p) {
         // The yellow star child rests on the night hill around (232, 260),
         // and its words, in the colour FFF0A0, fill the speech window at
         // (300, 40)-(620, 140).
         EXPECT_GT(Count(p, 168, 196, 296, 324,
                         [](int b, int g, int r) { return r > 200 && g > 180 && b < 150; }),
                   2000)
             << "the star child";
         EXPECT_GT(
             Count(p, 320, 55, 600, 110,
                   [](int b, int g, int r) { return r > 220 && g > 210 && b > 120 && b < 200; }),
             100)
             << "its words";
       }},
      {"the-engines-title-picture",
       [](const vorane::Plane& p) {
         // The gold letters of VORANE across the upper half.
         EXPECT_GT(Count(p, 100, 130, 540, 220,
                         [](int b, int g, int r) { return r > 200 && g > 140 && b < 140; }),
                   4000);
       }},
  };
  return checks;
}

TEST(Guide, EveryMarkedExampleRunsAsTheGuideShowsIt) {
  const std::vector<Example> examples = ReadExamples();
  ASSERT_FALSE(examples.empty());

  fs::path last_work;
  for (const Example& e : examples) {
    SCOPED_TRACE("docs/authoring.md:" + std::to_string(e.line) + " (" + e.kind + ")");
    if (e.kind == "listing") {
      ASSERT_EQ(e.words.size(), 1u);
      const fs::path folder = fs::path(VORANE_SOURCE_DIR) / e.words[0];
      std::map<std::string, std::vector<std::string>> shown;
      std::string current;
      for (const std::string& line : Lines(e.body)) {
        std::smatch m;
        if (line.empty()) continue;
        if (std::regex_match(line, m, std::regex(R"( *(\d+)  ?(.*))"))) {
          ASSERT_FALSE(current.empty()) << line;
          auto& lines = shown[current];
          EXPECT_EQ(std::stoul(m[1]), lines.size() + 1) << line;
          lines.push_back(m[2]);
        } else if (std::regex_match(line, m, std::regex(R"( *(\d+))"))) {
          shown[current].push_back("");
        } else {
          current = ReplaceAll(line, "\\", "/");
        }
      }
      ASSERT_FALSE(shown.empty());
      for (const auto& [name, lines] : shown)
        EXPECT_EQ(lines, Lines(ReadFile(folder / name))) << name;
    } else if (e.kind == "picture") {
      ASSERT_EQ(e.words.size(), 3u);
      ASSERT_FALSE(last_work.empty()) << "no session before it";
      vorane::Plane p;
      ASSERT_TRUE(vorane::DecodePng(ReadFile(last_work / e.words[0]), &p)) << e.words[0];
      bool known = false;
      for (const PictureCheck& c : Pictures()) {
        if (e.words[2] != c.name) continue;
        known = true;
        c.check(p);
      }
      EXPECT_TRUE(known) << "no check named " << e.words[2];
    } else if (e.kind == "session") {
      const fs::path work = vtest::FreshFolder("guide");
      last_work = work;
      fs::create_directory_symlink(VORANE_BUILD_DIR, work / "build");
      CopyDemo(work / "games" / "demo");
      std::string stands_for;
      for (size_t k = 0; k < e.words.size(); ++k) {
        if (e.words[k] == "in" && k + 1 < e.words.size()) {
          stands_for = e.words[++k];
        } else if (e.words[k] == "with" && k + 3 < e.words.size() && e.words[k + 2] == "as") {
          CopyAsGame(fs::path(VORANE_SOURCE_DIR) / e.words[k + 1], work / e.words[k + 3]);
          k += 3;
        } else {
          ADD_FAILURE() << "unknown word in the marker: " << e.words[k];
        }
      }
      const std::map<std::string, std::optional<std::string>> env = {
          {"PATH", std::string(VORANE_BUILD_DIR) + ":" +
                       (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")},
          {"DISPLAY", std::nullopt},
          {"WAYLAND_DISPLAY", std::nullopt}};
      std::string command, expected;
      auto run = [&] {
        if (command.empty()) return;
        SCOPED_TRACE(command);
        const vtest::Ran r =
            vtest::RunShell(ReplaceAll(command, stands_for, work.string()), work, env);
        EXPECT_EQ(ReplaceAll(r.out + r.err, work.string(), stands_for), expected);
        command.clear();
        expected.clear();
      };
      for (const std::string& line : Lines(e.body)) {
        if (line.rfind("$ ", 0) == 0) {
          run();
          command = line.substr(2);
        } else {
          ASSERT_FALSE(command.empty()) << "output before any command: " << line;
          expected += line + "\n";
        }
      }
      run();
    } else {
      ADD_FAILURE() << "unknown marker " << e.kind;
    }
  }
}

// The README's headless example is the command ./run plays without a
// display (on a fresh copy of the demo), and its picture is the page the
// README describes.
TEST(Readme, TheHeadlessExampleIsWhatRunPlaysWithoutADisplay) {
  auto words = [](const std::string& line) {
    std::vector<std::string> w;
    std::istringstream in(line);
    for (std::string x; in >> x;) w.push_back(x);
    return w;
  };
  std::vector<std::string> readme, run;
  for (const std::string& line : Lines(ReadFile(fs::path(VORANE_SOURCE_DIR) / "README.md")))
    if (line.rfind("build/vorane-run --auto ", 0) == 0 &&
        line.find("--shot-at") != std::string::npos)
      readme = words(line);
  for (const std::string& line : Lines(ReadFile(fs::path(VORANE_SOURCE_DIR) / "run"))) {
    const size_t at = line.find("command=(build/vorane-run ");
    if (at != std::string::npos) run = words(line.substr(at + 9, line.rfind(')') - at - 9));
  }
  ASSERT_GT(readme.size(), 2u);
  ASSERT_GT(run.size(), 2u);
  EXPECT_EQ(readme.back(), "games/demo");
  EXPECT_EQ(run.back(), "build/demo-copy");
  readme.pop_back();
  run.pop_back();
  EXPECT_EQ(readme, run);

  const fs::path work = vtest::FreshFolder("readme");
  CopyDemo(work / "games" / "demo");
  std::vector<std::string> argv = {VORANE_RUN_PATH};
  for (size_t i = 1; i < readme.size(); ++i)
    argv.push_back(ReplaceAll(readme[i], "build/demo.png", "demo.png"));
  argv.push_back("games/demo");
  const vtest::Ran r = vtest::RunProgram(argv, work);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  vorane::Plane p;
  ASSERT_TRUE(vorane::DecodePng(ReadFile(work / "demo.png"), &p));
  for (const PictureCheck& c : Pictures())
    if (std::string(c.name) == "the-star-child-speaking") c.check(p);
}

}  // namespace
