// The real `vorane` on an X server of its own (Xvfb): a small game given on
// the command line, real keys pressed through the X server (xdotool), the
// window grabbed by the X server (xwd), and its client area compared pixel
// for pixel with vorane-run's picture of the same page.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/paths.h"
#include "base/sjis.h"
#include "graphics/plane.h"
#include "graphics/png_io.h"
#include "tests/platform/qt/x_tools.h"
#include "tests/support/game.h"

namespace vtest {
namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using vorane::Plane;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class WindowOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "xwd"})
      ASSERT_TRUE(FindProgram(tool)) << tool << " is missing: run scripts/install-deps";
    dir = MakeFolder("window-on-x", {});
    display = StartXvfb(dir, "1600x1200x24", &xvfb);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
  }

  void TearDown() override {
    Stop(vorane);
    Stop(xvfb);
  }

  std::string X(const std::vector<std::string>& argv) {
    int status = 0;
    std::string out = RunProgram(argv, {{"DISPLAY", display}}, dir, &status);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return status == 0 ? out : std::string();
  }

  // The window's client area: the 640 x 481 rows at its bottom, below the menu bar.
  bool GrabClientArea(const std::string& window, Plane* area, std::string* why) {
    Plane whole;
    if (!GrabWindow(display, window, dir, &whole, why)) return false;
    if (whole.width != 640 || whole.height < 481) {
      *why = "window is " + std::to_string(whole.width) + "x" + std::to_string(whole.height);
      return false;
    }
    const int top = whole.height - 481;
    area->Create(640, 481);
    for (int y = 0; y < 481; ++y) std::copy_n(whole.Row(top + y), 640 * 3, area->Row(y));
    return true;
  }

  // Waits until the client area shows `want` (the row below it black).
  void ExpectShows(const std::string& window, const Plane& want, const char* page) {
    Plane area;
    std::string why;
    long differing = -1;
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < until) {
      if (GrabClientArea(window, &area, &why)) {
        differing = 0;
        for (int y = 0; y < 480; ++y)
          for (int x = 0; x < 640; ++x)
            if (!std::equal(area.At(x, y), area.At(x, y) + 3, want.At(x, y))) ++differing;
        for (int x = 0; x < 640; ++x)
          if (area.At(x, 480)[0] || area.At(x, 480)[1] || area.At(x, 480)[2]) ++differing;
        if (differing == 0) return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    Plane shown(640, 480);
    for (int y = 0; y < 480 && area.height == 481; ++y)
      std::copy_n(area.Row(y), 640 * 3, shown.Row(y));
    vorane::WritePng(dir / (std::string(page) + "-window.png"), shown);
    ADD_FAILURE() << page << ": " << differing << " pixels differ from vorane-run's picture " << why
                  << " (see " << (dir / page).string() << "-window.png)";
  }

  // vorane-run's picture of the game after `ticks` ticks (with the inputs of
  // `input`, "TICK advance" lines, when given).
  Plane Shot(const fs::path& game, int ticks, const std::string& input, const char* name) {
    const fs::path program = fs::path(VORANE_PATH).parent_path();
    std::vector<std::string> argv = {VORANE_RUN_PATH,
                                     "--program-dir",
                                     program.string(),
                                     "--ticks",
                                     std::to_string(ticks),
                                     "--shot",
                                     (dir / (std::string(name) + ".png")).string()};
    if (!input.empty()) {
      std::ofstream(dir / "input.txt") << input;
      argv.insert(argv.end(), {"--input", (dir / "input.txt").string()});
    }
    argv.push_back(game.string());
    int status = 0;
    RunProgram(argv, {}, dir, &status);
    EXPECT_EQ(status, 1) << name;
    std::ifstream in(dir / (std::string(name) + ".png"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Plane plane;
    EXPECT_TRUE(vorane::DecodePng(bytes, &plane)) << name;
    return plane;
  }

  // Starts the real program with the game on the command line and returns its
  // window, focused (the timer runs only while the application has the focus).
  std::string StartVorane(const fs::path& game, const std::string& title,
                          std::map<std::string, std::string> env = {}) {
    const fs::path program = fs::path(VORANE_PATH).parent_path();
    vorane = Spawn({VORANE_PATH, "--program-dir", program.string(), game.string()},
                   ProgramEnvironment(std::move(env)), dir / "vorane.txt");
    std::string window;
    for (auto until = Clock::now() + std::chrono::seconds(30);
         window.empty() && Clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(100)))
      window = X({"xdotool", "search", "--name", "^" + title + " @ Vorane Style"});
    EXPECT_FALSE(window.empty()) << "no window of vorane appeared";
    EXPECT_EQ(window.find('\n'), std::string::npos) << "more than one window: " << window;
    if (!window.empty()) X({"xdotool", "windowfocus", "--sync", window});
    return window;
  }

  // Starts the real program with a game folder on the command line, without
  // waiting for its window.
  void StartVorane(const fs::path& game, const std::vector<std::string>& options = {},
                   std::map<std::string, std::string> env = {}) {
    const fs::path program = fs::path(VORANE_PATH).parent_path();
    std::vector<std::string> args{VORANE_PATH, "--program-dir", program.string()};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(game.string());
    vorane = Spawn(args, ProgramEnvironment(std::move(env)), dir / "vorane.txt");
  }

  // The program's environment: `env` over ours. No session bus (none is
  // started for the program by the X display either), and a settings folder
  // of the test's own: the player's settings of whoever runs the tests (a
  // slower text speed) are not the test's.
  std::map<std::string, std::string> ProgramEnvironment(std::map<std::string, std::string> env) {
    env.insert({{"ASAN_OPTIONS", AsanOptionsWithoutLeakChecks()},
                {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir / "no-session-bus").string()},
                {"DISPLAY", display},
                {"QT_QPA_PLATFORM", "xcb"},
                {"SDL_AUDIODRIVER", "dummy"},
                {"WAYLAND_DISPLAY", ""},
                {"XDG_CONFIG_HOME", (dir / "config").string()}});
    return env;
  }

  // The one window whose name matches `pattern`, once it shows; empty when
  // none shows within `seconds`.
  std::string WaitForWindow(const std::string& pattern, int seconds = 30) {
    std::string window;
    for (auto until = Clock::now() + std::chrono::seconds(seconds);
         window.empty() && Clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(100)))
      window = X({"xdotool", "search", "--onlyvisible", "--name", pattern});
    return window;
  }

  bool WindowGone(const std::string& window, int seconds = 30) {
    for (auto until = Clock::now() + std::chrono::seconds(seconds); Clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
      std::istringstream shown(X({"xdotool", "search", "--onlyvisible", "--name", "."}));
      bool found = false;
      for (std::string id; std::getline(shown, id);) found = found || id == window;
      if (!found) return true;
    }
    return false;
  }

  // Gives a window the focus and presses keys in it.
  void Keys(const std::string& window, const std::vector<std::string>& keys) {
    X({"xdotool", "windowfocus", "--sync", window});
    for (const std::string& k : keys) X({"xdotool", "key", k});
  }

  bool Ended(int seconds) {
    for (auto until = Clock::now() + std::chrono::seconds(seconds); Clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(10)))
      if (::waitpid(vorane, nullptr, WNOHANG) == vorane) {
        vorane = -1;
        return true;
      }
    return false;
  }

  fs::path dir;
  std::string display;
  pid_t xvfb = -1;
  pid_t vorane = -1;
};

// The game: a message window over the title picture, a first page of text
// that waits for a key without any animated mark and ends the first scene,
// and a second scene whose page then stays as it is.
const std::map<std::string, std::string> kGame = {
    {"game.vora3", "[GAME]\r\nTITLE=xtest\r\nYSTART=flow.txt\r\n"},
    {"flow.txt", "#START\r\nXFLAG,scene.txt,#S,1\r\nXFLAG,scene.txt,#T,2\r\nEND\r\n"},
    {"scene.txt",
     "#S\r\n"
     "@WINSET,0,20,300,600,160,0,180\r\n"
     "@WINOPEN,0\r\n"
     "@WIN,0,x\r\n"
     "一頁目の文章です。窓の中に書かれています。\r\n"
     "}\r\n"
     "@WAIT,1,*\r\n"
     "}\r\n"
     "#T\r\n"
     "@MOZI_CLEAR,0\r\n"
     "@WIN,0,x\r\n"
     "二頁目です。キーで進みました。\r\n"
     "}\r\n"
     "@WAIT,1000000\r\n"
     "}\r\n"},
};

TEST_F(WindowOnX, ClientAreaEqualsVoraneRunAtTheSamePageAndSigtermKeepsTheReadMarks) {
  // vorane-run's pictures: waiting at the first page, and after one advance.
  const fs::path headless_game = MakeFolder("x-headless", kGame);
  const Plane page1 = Shot(headless_game, 300, "", "page1");
  const Plane page2 = Shot(headless_game, 600, "300 advance\n", "page2");
  ASSERT_NE(page1.px, page2.px);

  // The real program with the same game on the command line.
  const fs::path game = MakeFolder("x-window", kGame);
  const std::string window = StartVorane(game, "xtest");
  ASSERT_FALSE(window.empty());
  ExpectShows(window, page1, "page1");
  X({"xdotool", "key", "Return"});
  ExpectShows(window, page2, "page2");

  // SIGTERM (a logout) ends the program as the exit item does: the first
  // scene, read to its end, is marked in the read-flag file; the second,
  // still showing, is not. The status is a normal end's.
  ::kill(vorane, SIGTERM);
  const std::optional<int> st = WaitForEnd(vorane, 10);
  ASSERT_TRUE(st) << "vorane did not end on SIGTERM";
  vorane = -1;
  EXPECT_TRUE(WIFEXITED(*st) && WEXITSTATUS(*st) == 0) << "wait status " << *st;
  std::ifstream flags(game / "save" / "mesflag.mfg", std::ios::binary);
  const std::string runs((std::istreambuf_iterator<char>(flags)), std::istreambuf_iterator<char>());
  EXPECT_EQ(runs, std::string("\x01\x00\x0f\x27", 4)) << "flag 1 read, 9999 unread";
}

// F5 on the window writes a quick save; after the game went on, F9 brings
// the saved page back on the screen.
TEST_F(WindowOnX, RealF5AndF9SaveAndBringBackThePage) {
  const fs::path headless_game = MakeFolder("x-quick-headless", kGame);
  const Plane page1 = Shot(headless_game, 300, "", "quick-page1");
  const Plane page2 = Shot(headless_game, 600, "300 advance\n", "quick-page2");
  ASSERT_NE(page1.px, page2.px);

  const fs::path game = MakeFolder("x-quick", kGame);
  const std::string window = StartVorane(game, "xtest");
  ASSERT_FALSE(window.empty());
  ExpectShows(window, page1, "quick-page1");
  X({"xdotool", "key", "F5"});
  const fs::path slot = game / "save" / "quick1.vsnap";
  const auto until = Clock::now() + std::chrono::seconds(30);
  while (!fs::exists(slot) && Clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(fs::exists(slot)) << "F5 wrote no quick save";
  X({"xdotool", "key", "Return"});
  ExpectShows(window, page2, "quick-page2");
  X({"xdotool", "key", "F9"});
  ExpectShows(window, page1, "quick-page1-again");
}

// F12 on the window writes the game's picture, as vorane-run --shot-at takes
// it at the same tick, into the desktop's pictures folder; the AUTO mark the
// window shows over the picture is not in it.
TEST_F(WindowOnX, RealF12WritesTheGamesPictureWithoutOurMark) {
  const fs::path headless_game = MakeFolder("x-shot-headless", kGame);
  const fs::path program = fs::path(VORANE_PATH).parent_path();
  int status = 0;
  RunProgram({VORANE_RUN_PATH, "--program-dir", program.string(), "--ticks", "320", "--shot-at",
              "300:" + (dir / "shot-at-300.png").string(), headless_game.string()},
             {}, dir, &status);
  ASSERT_EQ(status, 1);
  Plane page1;
  ASSERT_TRUE(vorane::DecodePng(ReadAll(dir / "shot-at-300.png"), &page1));

  // The desktop's pictures folder, as xdg-user-dirs names it; and the
  // player's settings with a long auto-mode delay, so that the page stays
  // while the mark shows.
  const fs::path config = dir / "config";
  const fs::path pictures = dir / "Bilder";
  fs::create_directories(config);
  fs::create_directories(pictures);
  std::ofstream(config / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures.string() << "\"\n";
  const fs::path settings = dir / "settings.ini";
  std::ofstream(settings) << "[player]\nauto_base_ms=60000\n";
  StartVorane(MakeFolder("x-shot", kGame),
              std::vector<std::string>{"--settings", settings.string()},
              {{"HOME", (dir / "home").string()}});
  const std::string window = WaitForWindow("^xtest @ Vorane Style");
  ASSERT_FALSE(window.empty());
  X({"xdotool", "windowfocus", "--sync", window});
  ExpectShows(window, page1, "shot-page1");

  // A: the mark shows in the top-right corner, and only there.
  X({"xdotool", "key", "a"});
  long marked = 0, elsewhere = 0;
  for (auto until = Clock::now() + std::chrono::seconds(30); marked == 0 && Clock::now() < until;
       std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
    Plane area;
    std::string why;
    if (!GrabClientArea(window, &area, &why)) continue;
    marked = elsewhere = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (!std::equal(area.At(x, y), area.At(x, y) + 3, page1.At(x, y)))
          ++(x >= 560 && y < 40 ? marked : elsewhere);
  }
  ASSERT_GT(marked, 0) << "no AUTO mark on the window";
  EXPECT_EQ(elsewhere, 0);

  X({"xdotool", "key", "F12"});
  const fs::path folder = pictures / "Vorane";
  std::vector<fs::path> shots;
  for (auto until = Clock::now() + std::chrono::seconds(30); shots.empty() && Clock::now() < until;
       std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
    std::error_code ec;
    // Only the written file, not the one it is written as before its rename.
    for (const auto& e : fs::directory_iterator(folder, ec))
      if (e.path().extension() == ".png") shots.push_back(e.path());
  }
  ASSERT_EQ(shots.size(), 1u) << "F12 wrote no picture into " << folder.string();
  const std::string name = shots[0].filename().string();
  EXPECT_EQ(name.rfind("xtest_", 0), 0u) << name;
  EXPECT_EQ(shots[0].extension(), ".png");
  Plane shot;
  ASSERT_TRUE(vorane::DecodePng(ReadAll(shots[0]), &shot));
  EXPECT_EQ(shot.width, 640);
  EXPECT_EQ(shot.height, 480);
  EXPECT_TRUE(shot.px == page1.px) << "the screenshot is not vorane-run's picture of tick 300";
}

// Three pages, each waiting at its end.
const std::map<std::string, std::string> kPagesGame = {
    {"game.vora3", "[GAME]\r\nTITLE=xpages\r\nYSTART=flow.txt\r\n"},
    {"flow.txt", "#START\r\nXFLAG,scene.txt,#S,1\r\nEND\r\n"},
    {"scene.txt",
     "#S\r\n"
     "@WINSET,0,20,300,600,160,0,180\r\n"
     "@WINOPEN,0\r\n"
     "@WIN,0,x\r\n"
     "一頁目の文章です。#二頁目です。#三頁目です。#\r\n"
     "}\r\n"
     "}\r\n"},
};

// The author edits the page shown and presses Ctrl+R, or the program
// watches the game: the window shows the same page with the new text, as
// vorane-run shows the edited game there.
TEST_F(WindowOnX, RealCtrlRAndWatchShowTheEditedPageWhereThePlayerStands) {
  std::map<std::string, std::string> edited = kPagesGame;
  const std::string from = "二頁目です。";
  edited["scene.txt"].replace(edited["scene.txt"].find(from), from.size(),
                              "二頁目を書き直しました。");
  const fs::path headless_game = MakeFolder("x-reload-headless", kPagesGame);
  const Plane page1 = Shot(headless_game, 300, "", "reload-page1");
  const Plane page2 = Shot(headless_game, 600, "300 advance\n", "reload-page2");
  const Plane page2_edited = Shot(MakeFolder("x-reload-headless-edited", edited), 600,
                                  "300 advance\n", "reload-page2-edited");
  ASSERT_NE(page1.px, page2.px);
  ASSERT_NE(page2.px, page2_edited.px);

  for (const bool watch : {false, true}) {
    SCOPED_TRACE(watch ? "--watch" : "Ctrl+R");
    const fs::path game = MakeFolder("x-reload", kPagesGame);
    std::string window;
    if (watch) {
      StartVorane(game, std::vector<std::string>{"--watch"});
      window = WaitForWindow("^xpages @ Vorane Style");
      ASSERT_FALSE(window.empty());
      X({"xdotool", "windowfocus", "--sync", window});
    } else {
      window = StartVorane(game, "xpages");
      ASSERT_FALSE(window.empty());
    }
    ExpectShows(window, page1, "reload-page1");
    X({"xdotool", "key", "Return"});
    ExpectShows(window, page2, "reload-page2");
    std::ofstream(game / "scene.txt", std::ios::binary | std::ios::trunc)
        << vorane::Utf8ToSjis(edited["scene.txt"]);
    if (!watch) X({"xdotool", "key", "ctrl+r"});
    ExpectShows(window, page2_edited, "reload-page2-edited");
    Stop(vorane);
    vorane = -1;
  }
}

// The wheel over the window steps a page back, and down again forward.
TEST_F(WindowOnX, RealWheelStepsAPageBackAndForward) {
  const fs::path headless_game = MakeFolder("x-wheel-headless", kPagesGame);
  const Plane page1 = Shot(headless_game, 300, "", "wheel-page1");
  const Plane page2 = Shot(headless_game, 600, "300 advance\n", "wheel-page2");
  ASSERT_NE(page1.px, page2.px);

  const std::string window = StartVorane(MakeFolder("x-wheel", kPagesGame), "xpages");
  ASSERT_FALSE(window.empty());
  ExpectShows(window, page1, "wheel-page1");
  X({"xdotool", "key", "Return"});
  ExpectShows(window, page2, "wheel-page2");
  X({"xdotool", "mousemove", "--window", window, "320", "200"});
  X({"xdotool", "click", "4"});
  ExpectShows(window, page1, "wheel-page1-again");
  X({"xdotool", "click", "5"});
  ExpectShows(window, page2, "wheel-page2-again");
}

// A choice with a free-text slot over a message window: the keyword box is
// shown on the picture, over the panel of the choices.
const std::map<std::string, std::string> kChoiceGame = {
    {"game.vora3", "[GAME]\r\nTITLE=xchoice\r\nYSTART=flow.txt\r\n"},
    {"flow.txt",
     "#START\r\nXFLAG,scene.txt,#S,1\r\nSELECT,1,nosound\r\n#,1,はい\r\n!,3,なまえ,4\r\n}\r\n"
     "END\r\n"},
    {"scene.txt",
     "#S\r\n"
     "@WINSET,0,20,20,600,160,0,180\r\n"
     "@WINOPEN,0\r\n"
     "@WIN,0,x\r\n"
     "名前を入れてください。\r\n"
     "}\r\n"
     "}\r\n"},
};

// Where `want`, each pixel a k x k square, shows whole in `shot` outside
// `skip` (a rectangle of the picture); nullopt when it does not.
std::optional<std::pair<int, int>> FindPicture(const Plane& shot, const Plane& want, int k,
                                               int skip_x, int skip_y, int skip_w, int skip_h) {
  auto same = [&](int ox, int oy, int x, int y) {
    const uint8_t* a = shot.At(ox + x * k, oy + y * k);
    const uint8_t* b = want.At(x, y);
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
  };
  auto skipped = [&](int x, int y) {
    return x >= skip_x && x < skip_x + skip_w && y >= skip_y && y < skip_y + skip_h;
  };
  for (int oy = 0; oy + 480 * k <= shot.height; ++oy)
    for (int ox = 0; ox + 640 * k <= shot.width; ++ox) {
      // The corners first: most places fail at once.
      if (!same(ox, oy, 0, 0) || !same(ox, oy, 639, 0) || !same(ox, oy, 0, 479) ||
          !same(ox, oy, 639, 479))
        continue;
      bool all = true;
      for (int y = 0; y < 480 && all; ++y)
        for (int x = 0; x < 640 && all; ++x) {
          if (skipped(x, y)) continue;
          for (int dy = 0; dy < k && all; ++dy)
            for (int dx = 0; dx < k && all; ++dx) {
              const uint8_t* a = shot.At(ox + x * k + dx, oy + y * k + dy);
              const uint8_t* b = want.At(x, y);
              all = a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
            }
        }
      if (all) return std::pair{ox, oy};
    }
  return std::nullopt;
}

TEST_F(WindowOnX, AtAnyScreenRatioThePictureAndTheKeywordBoxAreWholeOnScreen) {
  const fs::path headless_game = MakeFolder("x-choice-headless", kChoiceGame);
  const Plane picture = Shot(headless_game, 300, "", "choice");
  // The keyword box: x 312, y 392, 300 x 24 pixels of the picture.
  const int bx = 312, by = 392, bw = 300, bh = 24;
  struct Case {
    const char* ratio;
    int k;  // device pixels a picture pixel
  };
  const Case cases[] = {{"1.25", 1}, {"1.5", 1}, {"1.75", 1}, {"2", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("QT_SCALE_FACTOR=") + c.ratio);
    const fs::path game = MakeFolder("x-choice", kChoiceGame);
    const std::string window = StartVorane(game, "xchoice", {{"QT_SCALE_FACTOR", c.ratio}});
    ASSERT_FALSE(window.empty());
    std::optional<std::pair<int, int>> at;
    Plane shot;
    std::string why;
    // The box may stand a pixel off the picture's grid: the margin is not compared.
    for (auto until = Clock::now() + std::chrono::seconds(30); !at && Clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(200)))
      if (GrabWindow(display, window, dir, &shot, &why))
        at = FindPicture(shot, picture, c.k, bx - 1, by - 1, bw + 2, bh + 2);
    if (!at) {
      vorane::WritePng(dir / "scaled-window.png", shot);
      FAIL() << "the whole picture at " << c.k << "x is not in the " << shot.width << "x"
             << shot.height << " window " << why << " (see " << (dir / "scaled-window.png").string()
             << ")";
    }
    if (c.k == 2) {
      EXPECT_EQ(at->first, 0) << "the picture starts at the window's left edge";
    }
    // The keyword box is drawn whole where it belongs: inside its frame it is
    // one colour (the empty box's, but for the text cursor) up to each of its
    // corners, and not the picture.
    const int inset = 3 * c.k + 1;
    const int x0 = at->first + bx * c.k + inset, y0 = at->second + by * c.k + inset;
    const int x1 = at->first + (bx + bw) * c.k - inset - 1;
    const int y1 = at->second + (by + bh) * c.k - inset - 1;
    ASSERT_LE(x1, shot.width - 1);
    ASSERT_LE(y1, shot.height - 1);
    std::map<uint32_t, int> colours;
    auto colour = [&](int x, int y) {
      const uint8_t* p = shot.At(x, y);
      return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
    };
    int total = 0, like_picture = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        ++total;
        ++colours[colour(x, y)];
        const uint8_t* p = shot.At(x, y);
        const uint8_t* q = picture.At((x - at->first) / c.k, (y - at->second) / c.k);
        like_picture += std::equal(p, p + 3, q);
      }
    const auto inside = std::max_element(colours.begin(), colours.end(),
                                         [](auto& a, auto& b) { return a.second < b.second; });
    EXPECT_GE(inside->second * 100, total * 90) << "the box's inside is not one colour";
    EXPECT_LE(like_picture * 100, total * 5) << "the picture shows where the box should be";
    // A patch at each corner, wider than the text cursor.
    const int pw = 6 * c.k, ph = 4 * c.k;
    for (auto [cx, cy] :
         {std::pair{x0, y0}, {x1 - pw + 1, y0}, {x0, y1 - ph + 1}, {x1 - pw + 1, y1 - ph + 1}}) {
      int same = 0;
      for (int y = cy; y < cy + ph; ++y)
        for (int x = cx; x < cx + pw; ++x) same += colour(x, y) == inside->first;
      EXPECT_GE(same * 2, pw * ph) << "the box's corner at " << cx << "," << cy;
    }
    Stop(vorane);
    vorane = -1;
  }
}

// The keyword box and the memo box keep the keyboard: a click on the picture
// or Tab leaves it where it is, and the pop-up menu's shortcuts act while an
// edit box has the focus. The game: a page that waits for a key, then a choice
// of two whose second answer shows a page of its own.
class EditBoxesOnX : public WindowOnX {
 protected:
  static constexpr int kHistory[4] = {10, 120, 260, 169};  // x, y, width, height
  static constexpr int kMemo[4] = {10, 312, 260, 120};
  static constexpr int kKeywordBox[4] = {312, 392, 300, 24};

  void SetUp() override {
    WindowOnX::SetUp();
    if (HasFatalFailure()) return;
    program = fs::path(VORANE_PATH).parent_path();
    // vorane-run's pictures: the first page, and the page after answering 2.
    const fs::path headless = MakeFolder("x-choice-headless", Game());
    std::ofstream(dir / "advance.txt") << "300 advance\n";
    ASSERT_TRUE(Shot(headless, {"--ticks", "300"}, &page1));
    ASSERT_TRUE(Shot(headless,
                     {"--ticks", "400", "--input", (dir / "advance.txt").string(), "--answer", "2"},
                     &answered_two));
    ASSERT_NE(page1.px, answered_two.px);
  }

  static std::map<std::string, std::string> Game() {
    return {
        {"game.vora3", "[GAME]\r\nTITLE=xtest\r\nYSTART=flow.txt\r\n"},
        {"flow.txt",
         "#START\r\n"
         "XFLAG,page.txt,#P,1\r\n"
         "SELECT,1,nosound\r\n"
         "#,1,いち\r\n"
         "#,2,に\r\n"
         "}\r\n"
         "IF,&1,=,2,then,x\r\n"
         "  XFLAG,two.txt,#T,2\r\n"
         "}\r\n"
         "END\r\n"},
        {"page.txt",
         "#P\r\n"
         "@WINSET,0,20,300,600,160,0,180\r\n"
         "@WINOPEN,0\r\n"
         "@WIN,0,x\r\n"
         "一頁目の文章です。\r\n"
         "}\r\n"
         "@WAIT,1,*\r\n"
         "@MOZI_CLEAR,0\r\n"
         "}\r\n"},
        {"two.txt",
         "#T\r\n"
         "@WIN,0,x\r\n"
         "二を選びました。\r\n"
         "}\r\n"
         "@WAIT,1000000\r\n"
         "}\r\n"},
    };
  }

  // vorane-run's picture of the game when it stops.
  bool Shot(const fs::path& game, std::vector<std::string> args, Plane* out) {
    const fs::path png = dir / "shot.png";
    args.insert(args.begin(), {VORANE_RUN_PATH, "--program-dir", program.string()});
    args.insert(args.end(), {"--shot", png.string(), game.string()});
    int status = 0;
    RunProgram(args, {}, dir, &status);
    std::ifstream in(png, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(png);
    return vorane::DecodePng(bytes, out);
  }

  // The real program on a fresh copy of the game, its window focused, the
  // first page shown.
  void Start() {
    const fs::path game = MakeFolder("x-choice", Game());
    vorane = Spawn({VORANE_PATH, "--program-dir", program.string(), game.string()},
                   {{"DISPLAY", display},
                    {"QT_QPA_PLATFORM", "xcb"},
                    {"SDL_AUDIODRIVER", "dummy"},
                    {"WAYLAND_DISPLAY", ""}},
                   dir / "vorane.txt");
    window.clear();
    for (auto until = Clock::now() + std::chrono::seconds(30);
         window.empty() && Clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(100)))
      window = X({"xdotool", "search", "--name", "^xtest @ Vorane Style"});
    ASSERT_FALSE(window.empty()) << "no window of vorane appeared";
    X({"xdotool", "windowfocus", "--sync", window});
    ExpectShows(window, page1, "page1");
  }

  void Restart() {
    Stop(vorane);
    vorane = -1;
    Start();
  }

  // How much of a rectangle of the client area passes `test`, from 0 to 1.
  static double Share(const Plane& area, const int (&r)[4],
                      const std::function<bool(const uint8_t*)>& test) {
    int hits = 0;
    for (int y = r[1]; y < r[1] + r[3]; ++y)
      for (int x = r[0]; x < r[0] + r[2]; ++x) hits += test(area.At(x, y));
    return static_cast<double>(hits) / (r[2] * r[3]);
  }
  static bool HistoryShown(const Plane& area) {
    // Its background is light green.
    return Share(area, kHistory,
                 [](const uint8_t* p) { return p[0] == 240 && p[1] == 255 && p[2] == 240; }) > 0.5;
  }
  static bool KeywordBoxShown(const Plane& area) {
    return Share(area, kKeywordBox,
                 [](const uint8_t* p) { return p[0] > 230 && p[1] > 230 && p[2] > 230; }) > 0.5;
  }

  // Waits until the client area passes `test`.
  void WaitFor(const std::function<bool(const Plane&)>& test, const char* what) {
    Plane area;
    std::string why;
    for (auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(50)))
      if (GrabClientArea(window, &area, &why) && test(area)) return;
    ADD_FAILURE() << "never seen: " << what << " " << why;
  }

  // Waits until the program shows this many windows (the main window, a
  // pop-up menu, a question box).
  bool WaitForWindows(size_t count) {
    for (auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
      const std::string ids =
          X({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(vorane)});
      if (static_cast<size_t>(std::count(ids.begin(), ids.end(), '\n')) + !ids.empty() == count)
        return true;
    }
    return false;
  }

  // A mouse click at a point of the picture.
  void Click(int x, int y, int button) {
    const std::string geometry = X({"xdotool", "getwindowgeometry", window});
    int width = 0, height = 0;
    const size_t at = geometry.find("Geometry: ");
    ASSERT_NE(at, std::string::npos) << geometry;
    std::sscanf(geometry.c_str() + at, "Geometry: %dx%d", &width, &height);
    const int top = height - 481;  // below the menu bar
    X({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(top + y),
       "click", std::to_string(button)});
  }

  void ChoiceWaits() {
    X({"xdotool", "key", "Return"});
    WaitFor(KeywordBoxShown, "the keyword box");
  }

  void Answer(const char* text) {
    X({"xdotool", "type", text});
    X({"xdotool", "key", "Return"});
  }

  fs::path program;
  Plane page1, answered_two;
  std::string window;
};

// While a choice waits, a click on the picture with any button (the right
// one opens the pop-up menu, closed again with Escape), or Tab, leaves the
// keyboard in the keyword box: the answer typed next takes the choice.
TEST_F(EditBoxesOnX, AnswerTypedAfterAClickOnThePictureTakesTheChoice) {
  const struct {
    const char* name;
    int button;  // 0: Tab instead of a click
  } ways[] = {{"left click", 1}, {"middle click", 2}, {"right click, Escape", 3}, {"Tab", 0}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    Restart();
    if (HasFatalFailure()) return;
    ChoiceWaits();
    if (way.button == 0) {
      X({"xdotool", "key", "Tab"});
    } else {
      Click(100, 150, way.button);
      if (way.button == 3) {
        ASSERT_TRUE(WaitForWindows(2)) << "no pop-up menu";
        X({"xdotool", "key", "Escape"});
        ASSERT_TRUE(WaitForWindows(1));
      }
    }
    Answer("2");
    ExpectShows(window, answered_two, "answered");
  }
}

// Ctrl+A (smart response, or memo close while the memo is shown) and Ctrl+S
// (memo open or close) act from the memo box, the keyword box and the
// history box; closing the memo during a choice gives the keyword box the
// keyboard back.
TEST_F(EditBoxesOnX, PopupShortcutsActFromTheEditBoxes) {
  Start();
  if (HasFatalFailure()) return;
  // No choice: the memo opens with the keyboard in it.
  X({"xdotool", "key", "ctrl+s"});
  WaitFor(HistoryShown, "the memo opened");
  X({"xdotool", "type", "memo"});
  X({"xdotool", "key", "ctrl+a"});
  ExpectShows(window, page1, "memo closed from the memo box");

  ChoiceWaits();
  X({"xdotool", "key", "ctrl+a"});  // from the keyword box: smart response
  WaitFor(HistoryShown, "the smart response");
  X({"xdotool", "key", "ctrl+a"});  // from the history box: memo close
  WaitFor([](const Plane& a) { return !HistoryShown(a) && KeywordBoxShown(a); },
          "the memo closed from the history box");
  X({"xdotool", "key", "ctrl+s"});  // from the keyword box: memo open
  WaitFor(HistoryShown, "the memo opened from the keyword box");
  Click(kMemo[0] + 100, kMemo[1] + 60, 1);
  X({"xdotool", "type", "memo"});
  X({"xdotool", "key", "ctrl+a"});  // from the memo box: memo close
  WaitFor([](const Plane& a) { return !HistoryShown(a) && KeywordBoxShown(a); },
          "the memo closed from the memo box");
  Answer("2");
  ExpectShows(window, answered_two, "answered");
}

// Ctrl+Del from the keyword box asks whether to end; Yes ends the program.
TEST_F(EditBoxesOnX, CtrlDeleteFromTheKeywordBoxAsksToEnd) {
  Start();
  if (HasFatalFailure()) return;
  ChoiceWaits();
  X({"xdotool", "key", "ctrl+Delete"});
  std::string box;
  for (auto until = Clock::now() + std::chrono::seconds(20); box.empty() && Clock::now() < until;
       std::this_thread::sleep_for(std::chrono::milliseconds(50)))
    box = X({"xdotool", "search", "--onlyvisible", "--name", "^確認$"});
  ASSERT_FALSE(box.empty()) << "no question";
  X({"xdotool", "key", "Return"});  // the box has the keyboard; "はい(&Y)" is its default
  bool ended = false;
  for (int i = 0; i < 1000 && !ended; ++i) {
    ended = ::waitpid(vorane, nullptr, WNOHANG) == vorane;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(ended) << "vorane did not end after Yes";
  if (ended) vorane = -1;
}

// A game whose flow loops for ever without showing or waiting: the tick is
// cut off at the engine's cap, the warning box shows, and the window still
// answers its menus: the game restarts from the title item (and is halted
// again), and the exit item ends the program.
TEST_F(WindowOnX, ANeverEndingLoopIsHaltedAndTheMenusStillAnswer) {
  const fs::path game =
      MakeFolder("x-endless", {{"game.vora3", "[GAME]\r\nTITLE=xloop\r\nYSTART=flow.txt\r\n"},
                               {"flow.txt", "#START\r\nWHILE,&1,<,1,do,x\r\n&2 = 1\r\n}\r\n"}});
  // A lower cap than the engine's own, so that a build under the sanitizers,
  // many times slower, reaches it as soon as a plain build reaches its own.
  StartVorane(game, std::vector<std::string>{"--max-passes", "2000000"});
  const std::string window = WaitForWindow("^xloop @ Vorane Style");
  ASSERT_FALSE(window.empty()) << "no window of vorane appeared";
  ASSERT_EQ(window.find('\n'), std::string::npos) << "more than one window: " << window;
  X({"xdotool", "windowfocus", "--sync", window});

  std::string box = WaitForWindow("^警告$", 60);
  ASSERT_FALSE(box.empty()) << "no warning box";
  Keys(box, {"Return"});
  ASSERT_TRUE(WindowGone(box));

  // Back to the title: a question, then the game runs again into its loop.
  Keys(window, {"ctrl+t"});
  const std::string question = WaitForWindow("^確認$");
  ASSERT_FALSE(question.empty()) << "the title item asked nothing";
  Keys(question, {"Return"});
  ASSERT_TRUE(WindowGone(question));
  X({"xdotool", "windowfocus", "--sync", window});
  box = WaitForWindow("^警告$", 60);
  ASSERT_FALSE(box.empty()) << "the restarted game was not halted";
  Keys(box, {"Return"});
  ASSERT_TRUE(WindowGone(box));

  // The game menu's exit item, through the menu bar's access keys.
  Keys(window, {"alt+g", "x"});
  const std::string last = WaitForWindow("^確認$");
  ASSERT_FALSE(last.empty()) << "the exit item asked nothing";
  Keys(last, {"Return"});
  EXPECT_TRUE(Ended(30)) << "vorane did not end through its exit item";
}

}  // namespace
}  // namespace vtest
