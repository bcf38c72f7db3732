// The real `vorane` on an X server of its own (Xvfb): a small game given on
// the command line, real keys pressed through the X server (xdotool), the
// window grabbed by the X server (xwd), and its client area compared pixel
// for pixel with vorane-run's picture of the same page.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace
}  // namespace vtest
