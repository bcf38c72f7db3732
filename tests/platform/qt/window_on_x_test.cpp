// The real `vorane` on an X server of its own (Xvfb): a small game given on
// the command line, real keys pressed through the X server (xdotool), the
// window grabbed by the X server (xwd), and its client area compared pixel
// for pixel with vorane-run's picture of the same page.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/paths.h"
#include "graphics/plane.h"
#include "graphics/png_io.h"
#include "tests/support/game.h"

namespace vtest {
namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using vorane::Plane;

std::optional<fs::path> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const fs::path p = fs::path(dir) / name;
    if (::access(p.c_str(), X_OK) == 0) return p;
  }
  return std::nullopt;
}

// Starts a program with extra environment; its output goes to `log`.
pid_t Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const fs::path& log, int keep_fd = -1) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  for (const auto& [k, v] : env) {
    if (v.empty())
      ::unsetenv(k.c_str());
    else
      ::setenv(k.c_str(), v.c_str(), 1);
  }
  const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (out >= 0) {
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
  }
  for (int fd = 3; fd < 256; ++fd)
    if (fd != keep_fd) ::close(fd);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  ::_exit(127);
}

// Runs a program to its end; its standard output is returned.
std::string RunProgram(const std::vector<std::string>& argv,
                       const std::map<std::string, std::string>& env, const fs::path& dir,
                       int* status) {
  static int serial = 0;
  const fs::path log = dir / ("run-" + std::to_string(++serial) + ".txt");
  const pid_t pid = Spawn(argv, env, log);
  int st = 0;
  ::waitpid(pid, &st, 0);
  *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::ifstream in(log, std::ios::binary);
  std::string out(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
  fs::remove(log);
  return out;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// An X window dump (xwd's format): a big-endian header, the window's name,
// the colour map, then the pixels.
bool ReadXwd(const std::string& bytes, Plane* out, std::string* why) {
  auto u32 = [&](size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
  };
  auto fail = [why](const char* text) {
    *why = text;
    return false;
  };
  if (bytes.size() < 100) return fail("short xwd file");
  const uint32_t header = u32(0), format = u32(8), width = u32(16), height = u32(20);
  const uint32_t byte_order = u32(28), bits_per_pixel = u32(44), line = u32(48);
  const uint32_t masks[3] = {u32(56), u32(60), u32(64)};  // red, green, blue
  const uint32_t colours = u32(76);
  if (format != 2 || (bits_per_pixel != 24 && bits_per_pixel != 32))
    return fail("not a 24/32-bit ZPixmap dump");
  const size_t start = header + static_cast<size_t>(colours) * 12;
  if (bytes.size() < start + static_cast<size_t>(line) * height)
    return fail("xwd pixels cut short");
  out->Create(static_cast<int>(width), static_cast<int>(height));
  const size_t step = bits_per_pixel / 8;
  auto channel = [](uint32_t v, uint32_t mask) {
    while (mask && !(mask & 1)) {
      mask >>= 1;
      v >>= 1;
    }
    return static_cast<uint8_t>(v & mask);
  };
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const size_t at = start + static_cast<size_t>(y) * line + x * step;
      uint32_t v = 0;
      for (size_t k = 0; k < step; ++k) {
        const uint32_t b = static_cast<uint8_t>(bytes[at + k]);
        v |= byte_order == 0 ? b << (8 * k) : b << (8 * (step - 1 - k));
      }
      uint8_t* px = out->At(static_cast<int>(x), static_cast<int>(y));
      px[0] = channel(v, masks[2]);
      px[1] = channel(v, masks[1]);
      px[2] = channel(v, masks[0]);
    }
  return true;
}

class WindowOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "xwd"})
      ASSERT_TRUE(FindProgram(tool)) << tool << " is missing: run scripts/install-deps";
    dir = MakeFolder("window-on-x", {});
    // The X server picks a free display and tells us which.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    xvfb = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                  "-nolisten", "tcp", "-noreset"},
                 {}, dir / "xvfb.txt", fds[1]);
    ::close(fds[1]);
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    display = ":" + number;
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
    const fs::path dump = dir / "window.xwd";
    int status = 0;
    RunProgram({"sh", "-c", "exec xwd -silent -id \"$0\" > \"$1\"", window, dump.string()},
               {{"DISPLAY", display}}, dir, &status);
    std::ifstream in(dump, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Plane whole;
    if (status != 0 || !ReadXwd(bytes, &whole, why)) return false;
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

  // Starts the real program with a game folder on the command line.
  void StartVorane(const fs::path& game) {
    const fs::path program = fs::path(VORANE_PATH).parent_path();
    vorane = Spawn({VORANE_PATH, "--program-dir", program.string(), game.string()},
                   {{"DISPLAY", display},
                    {"QT_QPA_PLATFORM", "xcb"},
                    {"SDL_AUDIODRIVER", "dummy"},
                    {"WAYLAND_DISPLAY", ""}},
                   dir / "vorane.txt");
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
// that waits for a key without any animated mark, and a second page that
// then stays as it is.
const std::map<std::string, std::string> kGame = {
    {"game.vora3", "[GAME]\r\nTITLE=xtest\r\nYSTART=flow.txt\r\n"},
    {"flow.txt", "#START\r\nXFLAG,scene.txt,#S,1\r\nEND\r\n"},
    {"scene.txt",
     "#S\r\n"
     "@WINSET,0,20,300,600,160,0,180\r\n"
     "@WINOPEN,0\r\n"
     "@WIN,0,x\r\n"
     "一頁目の文章です。窓の中に書かれています。\r\n"
     "}\r\n"
     "@WAIT,1,*\r\n"
     "@MOZI_CLEAR,0\r\n"
     "@WIN,0,x\r\n"
     "二頁目です。キーで進みました。\r\n"
     "}\r\n"
     "@WAIT,1000000\r\n"
     "}\r\n"},
};

TEST_F(WindowOnX, ClientAreaEqualsVoraneRunAtTheSamePage) {
  const fs::path program = fs::path(VORANE_PATH).parent_path();
  // vorane-run's pictures: waiting at the first page, and after one advance.
  const fs::path headless_game = MakeFolder("x-headless", kGame);
  int status = 0;
  RunProgram({VORANE_RUN_PATH, "--program-dir", program.string(), "--ticks", "300", "--shot",
              (dir / "page1.png").string(), headless_game.string()},
             {}, dir, &status);
  ASSERT_EQ(status, 1);
  std::ofstream(dir / "advance.txt") << "300 advance\n";
  RunProgram({VORANE_RUN_PATH, "--program-dir", program.string(), "--ticks", "600", "--input",
              (dir / "advance.txt").string(), "--shot", (dir / "page2.png").string(),
              headless_game.string()},
             {}, dir, &status);
  ASSERT_EQ(status, 1);
  Plane page1, page2;
  for (auto [file, plane] : {std::pair{"page1.png", &page1}, {"page2.png", &page2}}) {
    std::ifstream in(dir / file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(vorane::DecodePng(bytes, plane)) << file;
  }
  ASSERT_NE(page1.px, page2.px);

  // The real program with the same game on the command line.
  const fs::path game = MakeFolder("x-window", kGame);
  vorane = Spawn({VORANE_PATH, "--program-dir", program.string(), game.string()},
                 {{"DISPLAY", display},
                  {"QT_QPA_PLATFORM", "xcb"},
                  {"SDL_AUDIODRIVER", "dummy"},
                  {"WAYLAND_DISPLAY", ""}},
                 dir / "vorane.txt");
  std::string window;
  for (auto until = Clock::now() + std::chrono::seconds(30); window.empty() && Clock::now() < until;
       std::this_thread::sleep_for(std::chrono::milliseconds(100)))
    window = X({"xdotool", "search", "--name", "^xtest @ Vorane Style"});
  ASSERT_FALSE(window.empty()) << "no window of vorane appeared";
  ASSERT_EQ(window.find('\n'), std::string::npos) << "more than one window: " << window;
  // The timer runs only while the application has the focus.
  X({"xdotool", "windowfocus", "--sync", window});

  ExpectShows(window, page1, "page1");
  X({"xdotool", "key", "Return"});
  ExpectShows(window, page2, "page2");

  // SIGTERM ends the program: no library it uses may take the signal over.
  ::kill(vorane, SIGTERM);
  bool ended = false;
  for (int i = 0; i < 500 && !ended; ++i) {
    ended = ::waitpid(vorane, nullptr, WNOHANG) == vorane;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(ended) << "vorane did not end on SIGTERM";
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
  StartVorane(game);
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
