// Every program and generator answers --help with its usage (exit 0) and
// refuses an option it does not know (exit 2), before it does anything: it
// writes nothing, and it needs no display. A mistyped option once became a
// folder of that name full of pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/process.h"

namespace {
namespace fs = std::filesystem;

// One program call: the arguments after argv[0] and what its exit must show.
struct Case {
  const char* name;
  const char* program;  // a path of the build; empty when it is not built
  std::vector<std::string> args;
  // The expected exit status: 0 for usage printed on request, 2 for a refused command line.
  int status;
  // Checked as a substring, and an empty string is always found, so "" checks nothing in that
  // stream.
  const char* out_has;  // in standard output
  const char* err_has;  // in standard error
};

// Cases such as "make_demo_assets out --bogus" pass a folder name on purpose. Even so, the program
// must refuse the option without creating "out", which the check on the working folder catches.
TEST(CommandLines, HelpAndUnknownOptionsWriteNothingAndNeedNoDisplay) {
  const std::vector<Case> cases = {
      {"make_demo_assets --help",
       VORANE_MAKE_DEMO_ASSETS,
       {"--help"},
       0,
       "usage: make_demo_assets",
       ""},
      {"make_demo_assets -h", VORANE_MAKE_DEMO_ASSETS, {"-h"}, 0, "usage: make_demo_assets", ""},
      {"make_demo_assets, help after a folder",
       VORANE_MAKE_DEMO_ASSETS,
       {"out", "--help"},
       0,
       "usage",
       ""},
      {"make_demo_assets --bogus",
       VORANE_MAKE_DEMO_ASSETS,
       {"--bogus"},
       2,
       "",
       "unknown option --bogus"},
      {"make_demo_assets out --bogus",
       VORANE_MAKE_DEMO_ASSETS,
       {"out", "--bogus"},
       2,
       "",
       "unknown option --bogus"},
      {"make_demo_assets, --preview without a folder",
       VORANE_MAKE_DEMO_ASSETS,
       {"out", "--preview"},
       2,
       "",
       "--preview needs a folder"},
      {"make_demo_assets, two folders", VORANE_MAKE_DEMO_ASSETS, {"a", "b"}, 2, "", "usage"},
      {"make_demo_assets, nothing", VORANE_MAKE_DEMO_ASSETS, {}, 2, "", "usage"},
      {"make_assets --help", VORANE_MAKE_ASSETS, {"--help"}, 0, "usage: make_assets", ""},
      {"make_assets --bogus", VORANE_MAKE_ASSETS, {"--bogus"}, 2, "", "unknown option --bogus"},
      {"make_assets -x", VORANE_MAKE_ASSETS, {"-x"}, 2, "", "unknown option -x"},
      {"vorane-run --help", VORANE_RUN_PATH, {"--help"}, 0, "usage: vorane-run", ""},
      {"vorane-run --bogus", VORANE_RUN_PATH, {"--bogus", "game"}, 2, "", "unknown option --bogus"},
      {"vorane-run --new-game --help",
       VORANE_RUN_PATH,
       {"--new-game", "g", "--help"},
       0,
       "--new-game DIR",
       ""},
      {"vorane-run --new-game with an option",
       VORANE_RUN_PATH,
       {"--new-game", "g", "--auto"},
       2,
       "",
       "no other option"},
      {"vorane-run --new-game without a folder",
       VORANE_RUN_PATH,
       {"--new-game"},
       2,
       "",
       "--new-game needs a folder"},
      // The player's comforts refuse values they do not know.
      {"vorane-run --text-speed 3",
       VORANE_RUN_PATH,
       {"--text-speed", "3", "game"},
       2,
       "",
       "--text-speed takes instant, 0.5, 1 or 2"},
      {"vorane-run --volume music=50",
       VORANE_RUN_PATH,
       {"--volume", "music=50", "game"},
       2,
       "",
       "--volume takes bgm=N, effects=N or system=N (0-100)"},
      {"vorane-run --volume bgm=101",
       VORANE_RUN_PATH,
       {"--volume", "bgm=101", "game"},
       2,
       "",
       "--volume takes bgm=N"},
      {"vorane-run --auto-delay 1500",
       VORANE_RUN_PATH,
       {"--auto-delay", "1500", "game"},
       2,
       "",
       "--auto-delay takes BASE_MS,CHAR_MS"},
      {"vorane --help", VORANE_PATH, {"--help"}, 0, "usage: vorane", ""},
      {"vorane --bogus", VORANE_PATH, {"--bogus"}, 2, "", "unknown option --bogus"},
      {"zentype --help", VORANE_ZENTYPE_PATH, {"--help"}, 0, "usage: zentype", ""},
      {"zentype --version", VORANE_ZENTYPE_PATH, {"--version"}, 0, "zentype 0.1.0", ""},
      {"zentype --batch --help", VORANE_ZENTYPE_PATH, {"--batch", "--help"}, 0, "--face NAME", ""},
      {"zentype --bogus", VORANE_ZENTYPE_PATH, {"--bogus"}, 2, "", "unknown option --bogus"},
      {"zentype, a word for the window",
       VORANE_ZENTYPE_PATH,
       {"font"},
       2,
       "",
       "unexpected argument font"},
      {"zentype --batch --bogus",
       VORANE_ZENTYPE_PATH,
       {"--batch", "--face", "IPAGothic", "--bogus"},
       2,
       "",
       "bogus"},
  };
  // No display of any kind: a program that starts a window system here aborts.
  const std::map<std::string, std::optional<std::string>> no_display = {
      {"DISPLAY", std::nullopt},
      {"WAYLAND_DISPLAY", std::nullopt},
      {"QT_QPA_PLATFORM", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A program path built as an empty string is not part of this build, so its cases are skipped.
    if (std::string(c.program).empty()) continue;  // a build without Qt
    // Each case gets its own working folder, so anything a program writes there is charged to that
    // case alone.
    const fs::path cwd = vtest::FreshFolder("command-line");
    std::vector<std::string> argv = {c.program};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // The environment map names the display variables with no value, so the child starts without
    // any of them.
    const vtest::Ran r = vtest::RunProgram(argv, cwd, no_display);
    // A nonzero signal means the program was killed, such as by an abort when it reached for a
    // window system. Standard error is printed to show why.
    EXPECT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_NE(r.out.find(c.out_has), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(c.err_has), std::string::npos) << r.err;
    // A successful call must print nothing at all to standard error.
    if (c.status == 0) {
      EXPECT_EQ(r.err, "");
    }
    // The folder must still be empty after the call; an empty list shows no file or folder
    // appeared.
    EXPECT_EQ(vtest::ListTree(cwd), std::vector<std::string>{})
        << "written into the working folder";
  }
}

}  // namespace
