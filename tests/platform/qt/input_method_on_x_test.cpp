// The real `vorane` with Mozc behind fcitx5 or IBus, as a player on a
// Japanese desktop has them: an X server (Xvfb), a D-Bus session and the input
// method of the test's own, romaji typed through the X server (xdotool) and
// never a key that switches the input method. A choice with a free-text slot
// must switch Mozc on by itself, so that "sakura" arrives as "さくら"; its box
// closing switches it off; a numbered choice leaves it as the player has it,
// off or on.
//
// Mozc refuses to run as root: when the test runs as root, everything on the
// player's side (the bus, fcitx5, vorane) runs as the user "nobody", with a
// home and a copy of the program of its own.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/qt/x_tools.h"
#include "tests/support/game.h"

namespace vtest {
namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A page that waits for a key, a free-text choice, two numbered ones; each
// outcome the test expects marks a scene as read.
const std::map<std::string, std::string> kGame = {
    {"game.vora3", "[GAME]\r\nTITLE=ximetest\r\nYSTART=flow.txt\r\n"},
    {"flow.txt",
     "#START\r\n"
     "XFLAG,scene.txt,#PAGE,5\r\n"
     "SELECT,1,nosound\r\n"
     "#,1,はい\r\n"
     "!,1,なまえ,4\r\n"
     "}\r\n"
     "IF,$1,=,さくら,then,{\r\n"
     "  XFLAG,scene.txt,#MARK,1\r\n"
     "}\r\n"
     "SELECT,2,nosound\r\n"
     "#,1,はい\r\n"
     "#,2,いいえ\r\n"
     "}\r\n"
     "IF,&2,=,1,then,{\r\n"
     "  XFLAG,scene.txt,#MARK,2\r\n"
     "}\r\n"
     "SELECT,3,nosound\r\n"
     "#,1,はい\r\n"
     "#,2,いいえ\r\n"
     "}\r\n"
     "IF,&3,=,2,then,{\r\n"
     "  XFLAG,scene.txt,#MARK,3\r\n"
     "}\r\n"
     "XFLAG,scene.txt,#WAIT,4\r\n"},
    {"scene.txt",
     "#PAGE\r\n"
     "@WINSET,0,20,20,600,160,0,180\r\n"
     "@WINOPEN,0\r\n"
     "@WIN,0,x\r\n"
     "名前を入れてください。\r\n"
     "}\r\n"
     "@WAIT,1,*\r\n"
     "}\r\n"
     "#MARK\r\n"
     "}\r\n"
     "#WAIT\r\n"
     "@WAIT,1000000\r\n"
     "}\r\n"},
};

// fcitx5 with the US keyboard first (the input method off) and Mozc second.
const char kProfile[] =
    "[Groups/0]\n"
    "Name=Default\n"
    "Default Layout=us\n"
    "DefaultIM=mozc\n"
    "\n"
    "[Groups/0/Items/0]\n"
    "Name=keyboard-us\n"
    "Layout=\n"
    "\n"
    "[Groups/0/Items/1]\n"
    "Name=mozc\n"
    "Layout=\n"
    "\n"
    "[GroupOrder]\n"
    "0=Default\n";

// The message flags a read-flag file marks as read.
std::set<int> ReadFlags(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<int> read;
  int next = 1, v = 1;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const int run = static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8);
    for (int k = 0; k < run; ++k, ++next)
      if (v == 1) read.insert(next);
    v = 1 - v;
  }
  return read;
}

class InputMethodOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "dbus-daemon"})
      ASSERT_TRUE(FindProgram(tool)) << tool << " is missing: run scripts/install-deps";
    dir = MakeFolder("ime-on-x", {});
    fs::permissions(dir, fs::perms::all);
    if (::geteuid() == 0) {
      ASSERT_TRUE(FindProgram("setpriv")) << "setpriv is missing";
      const passwd* nobody = ::getpwnam("nobody");
      ASSERT_NE(nobody, nullptr) << "no user nobody to run Mozc as";
      as_player = {"setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                   "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups"};
      uid = nobody->pw_uid;
      gid = nobody->pw_gid;
    }
    display = StartXvfb(dir, "1024x768x24", &xvfb);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";

    // The player's home, the game and a copy of the program, all theirs.
    home = dir / "home";
    fs::create_directories(home / "run");
    game = dir / "game";
    fs::create_directories(game);
    const fs::path made = MakeFolder("ime-game", kGame);
    for (const auto& e : fs::directory_iterator(made))
      fs::copy(e.path(), game / e.path().filename());
    program = dir / "program";
    const fs::path built = fs::path(VORANE_PATH).parent_path();
    fs::create_directories(program);
    fs::copy(VORANE_PATH, program / "vorane");
    fs::copy(built / "system", program / "system", fs::copy_options::recursive);
    if (fs::exists(built / "font.bmp")) fs::copy(built / "font.bmp", program / "font.bmp");
    fs::permissions(home / "run", fs::perms::owner_all);
    for (const fs::path& p : {home, game}) Own(p);

    env = {{"ASAN_OPTIONS", AsanOptionsWithoutLeakChecks()},
           {"HOME", home.string()},
           {"XDG_RUNTIME_DIR", (home / "run").string()},
           {"XDG_CONFIG_HOME", ""},
           {"XDG_DATA_HOME", ""},
           {"DISPLAY", display},
           {"WAYLAND_DISPLAY", ""},
           {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home / "run" / "bus").string()},
           {"LANG", "C.UTF-8"},
           {"LC_ALL", ""},
           {"QT_QPA_PLATFORM", "xcb"},
           {"SDL_AUDIODRIVER", "dummy"}};
    bus = Spawn(AsPlayer({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                          "--address=" + env["DBUS_SESSION_BUS_ADDRESS"]}),
                env, dir / "dbus.txt");
    for (auto until = Clock::now() + std::chrono::seconds(10);
         !fs::exists(home / "run" / "bus") && Clock::now() < until;)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(home / "run" / "bus")) << "dbus-daemon did not start";
  }

  void StartFcitx5() {
    for (const char* tool : {"fcitx5", "fcitx5-remote"})
      ASSERT_TRUE(FindProgram(tool)) << tool << " is missing: run scripts/install-deps";
    ASSERT_TRUE(fs::exists("/usr/share/fcitx5/inputmethod/mozc.conf"))
        << "Mozc for fcitx5 is missing: run scripts/install-deps";
    fs::create_directories(home / ".config" / "fcitx5");
    std::ofstream(home / ".config" / "fcitx5" / "profile") << kProfile;
    Own(home / ".config");
    input_method = Spawn(AsPlayer({"fcitx5", "--disable=wayland"}), env, dir / "fcitx5.txt");
    bool answers = false;
    for (auto until = Clock::now() + std::chrono::seconds(30); !answers && Clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(200)))
      answers = !State().empty();
    ASSERT_TRUE(answers) << "fcitx5 did not come up on the bus; see " << (dir / "fcitx5.txt");
    env["QT_IM_MODULE"] = "fcitx";
  }

  // IBus with Mozc as its engine, nothing else of the desktop's around it.
  void StartIbus() {
    for (const char* tool : {"ibus-daemon", "ibus"})
      ASSERT_TRUE(FindProgram(tool)) << tool << " is missing: run scripts/install-deps";
    ASSERT_TRUE(fs::exists("/usr/share/ibus/component/mozc.xml"))
        << "Mozc for IBus is missing: run scripts/install-deps";
    input_method = Spawn(AsPlayer({"ibus-daemon", "--xim=false", "--panel=disable",
                                   "--emoji-extension=disable", "--cache=none"}),
                         env, dir / "ibus.txt");
    bool mozc = false;
    for (auto until = Clock::now() + std::chrono::seconds(30); !mozc && Clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(300))) {
      // Its status tells whether the choice could also be stored: no matter.
      int st = 0;
      RunProgram(AsPlayer({"ibus", "engine", "mozc-jp"}), env, dir, &st);
      mozc = RunProgram(AsPlayer({"ibus", "engine"}), env, dir, &st) == "mozc-jp\n" && st == 0;
    }
    ASSERT_TRUE(mozc) << "IBus did not take Mozc as its engine; see " << (dir / "ibus.txt");
    env["QT_IM_MODULE"] = "ibus";
  }

  // Starts vorane with the game and focuses its window.
  void StartVorane() {
    vorane = Spawn(
        AsPlayer({(program / "vorane").string(), "--program-dir", program.string(), game.string()}),
        env, dir / "vorane.txt");
    std::string window;
    for (auto until = Clock::now() + std::chrono::seconds(30);
         window.empty() && Clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(100)))
      window = FindWindow("^ximetest @ Vorane Style");
    ASSERT_FALSE(window.empty()) << "no window of vorane appeared; see " << (dir / "vorane.txt");
    X({"xdotool", "windowfocus", "--sync", window});
  }

  // Ends vorane as a logout does; the scenes its records mark as read.
  std::set<int> EndAndReadFlags() {
    ::kill(vorane, SIGTERM);
    const std::optional<int> st = WaitForEnd(vorane, 10);
    EXPECT_TRUE(st) << "vorane did not end on SIGTERM";
    if (!st) return {};
    vorane = -1;
    EXPECT_TRUE(WIFEXITED(*st) && WEXITSTATUS(*st) == 0) << "wait status " << *st;
    return ReadFlags(game / "save" / "mesflag.mfg");
  }

  void TearDown() override {
    Stop(vorane);
    Stop(input_method);
    Stop(bus);
    Stop(xvfb);
    // What the player's side started by itself (mozc_server) has our home.
    StopAllWithHome();
  }

  // Ends every process whose environment holds HOME=<this test's home>.
  void StopAllWithHome() const {
    if (home.empty()) return;
    const std::string mark = "HOME=" + home.string();
    for (const auto& e : fs::directory_iterator("/proc")) {
      const std::string name = e.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream in(e.path() / "environ", std::ios::binary);
      const std::string environ((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
      if (environ.find(std::string(1, '\0') + mark + '\0') == std::string::npos &&
          environ.rfind(mark + '\0', 0) != 0)
        continue;
      ::kill(static_cast<pid_t>(std::stol(name)), SIGKILL);
    }
  }

  std::vector<std::string> AsPlayer(std::vector<std::string> argv) const {
    argv.insert(argv.begin(), as_player.begin(), as_player.end());
    return argv;
  }
  void Own(const fs::path& p) const {
    if (as_player.empty()) return;
    ASSERT_EQ(::chown(p.c_str(), uid, gid), 0) << p;
    if (!fs::is_directory(p)) return;
    for (const auto& e : fs::recursive_directory_iterator(p))
      ASSERT_EQ(::chown(e.path().c_str(), uid, gid), 0) << e.path();
  }
  // fcitx5-remote's answer: "1" off, "2" on ("0" without an input context).
  std::string State() {
    int st = 0;
    std::string out = RunProgram(AsPlayer({"fcitx5-remote"}), env, dir, &st);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return st == 0 ? out : std::string();
  }
  bool StateBecomes(const std::string& want, int seconds) {
    for (auto until = Clock::now() + std::chrono::seconds(seconds); Clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(100)))
      if (State() == want) return true;
    return false;
  }
  // The state stays `want` for a while (the game has reached the next choice).
  bool StateStays(const std::string& want, int ms) {
    for (auto until = Clock::now() + std::chrono::milliseconds(ms); Clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(100)))
      if (State() != want) return false;
    return true;
  }
  void X(const std::vector<std::string>& argv) {
    int st = 0;
    RunProgram(argv, {{"DISPLAY", display}}, dir, &st);
    EXPECT_EQ(st, 0) << argv[0] << " " << argv[1];
  }
  std::string FindWindow(const std::string& name) {
    int st = 0;
    std::string out =
        RunProgram({"xdotool", "search", "--name", name}, {{"DISPLAY", display}}, dir, &st);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return st == 0 ? out : std::string();
  }

  fs::path dir, home, game, program;
  std::vector<std::string> as_player;
  uid_t uid = 0;
  gid_t gid = 0;
  std::map<std::string, std::string> env;
  std::string display;
  pid_t xvfb = -1, bus = -1, input_method = -1, vorane = -1;
};

TEST_F(InputMethodOnX, WithFcitx5AFreeTextChoiceSwitchesMozcOnAndANumberedOneLeavesItAlone) {
  ASSERT_NO_FATAL_FAILURE(StartFcitx5());
  ASSERT_NO_FATAL_FAILURE(StartVorane());

  // The first page waits for a key, the input method off.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_NE(State(), "2");
  X({"xdotool", "key", "Return"});

  // The free-text choice: Mozc is on without Ctrl+Space; romaji arrive as
  // hiragana, Return commits them, a second Return answers.
  ASSERT_TRUE(StateBecomes("2", 20)) << "the input method was not switched on, state " << State();
  X({"xdotool", "type", "--delay", "150", "sakura"});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  X({"xdotool", "key", "--delay", "300", "Return", "Return"});
  EXPECT_TRUE(StateBecomes("1", 20))
      << "the input method stayed on after the box closed, state " << State();

  // A numbered choice leaves the input method off: "1" is typed as it is.
  EXPECT_TRUE(StateStays("1", 1500));
  X({"xdotool", "type", "--delay", "150", "1"});
  X({"xdotool", "key", "Return"});

  // The player switches it on; the next numbered choice leaves it on, and
  // the full-width "２" Mozc makes of "2" answers as well.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  int remote = 0;
  RunProgram(AsPlayer({"fcitx5-remote", "-o"}), env, dir, &remote);
  ASSERT_EQ(remote, 0);
  ASSERT_TRUE(StateBecomes("2", 10));
  EXPECT_TRUE(StateStays("2", 1500));
  X({"xdotool", "type", "--delay", "150", "2"});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  X({"xdotool", "key", "--delay", "300", "Return", "Return"});
  EXPECT_TRUE(StateStays("2", 1500)) << "a numbered choice switched the input method off";

  // The records show which answers arrived.
  const std::set<int> read = EndAndReadFlags();
  EXPECT_TRUE(read.count(5)) << "the first page was not read";
  EXPECT_TRUE(read.count(1)) << "\"さくら\" did not arrive in the free-text slot";
  EXPECT_TRUE(read.count(2)) << "\"1\" did not pick the first choice";
  EXPECT_TRUE(read.count(3)) << "\"２\" did not pick the second choice";
}

TEST_F(InputMethodOnX, WithIbusAFreeTextChoiceSwitchesMozcOnAndOffAgain) {
  ASSERT_NO_FATAL_FAILURE(StartIbus());
  ASSERT_NO_FATAL_FAILURE(StartVorane());
  // IBus tells no one else whether Mozc composes: what arrives tells. Each
  // pause lets the game reach its next page or choice.
  const std::chrono::milliseconds pause(1500);
  std::this_thread::sleep_for(pause);
  X({"xdotool", "key", "Return"});
  std::this_thread::sleep_for(pause);
  X({"xdotool", "type", "--delay", "150", "sakura"});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  X({"xdotool", "key", "--delay", "300", "Return", "Return"});
  // Mozc is in its direct mode again: one Return takes each digit as typed.
  for (const char* digit : {"1", "2"}) {
    std::this_thread::sleep_for(pause);
    X({"xdotool", "type", "--delay", "150", digit});
    X({"xdotool", "key", "Return"});
  }
  std::this_thread::sleep_for(pause);  // the last answer's scene is read to its end
  const std::set<int> read = EndAndReadFlags();
  EXPECT_TRUE(read.count(5)) << "the first page was not read";
  EXPECT_TRUE(read.count(1)) << "\"さくら\" did not arrive in the free-text slot";
  EXPECT_TRUE(read.count(2)) << "\"1\" did not pick the first choice: Mozc stayed on";
  EXPECT_TRUE(read.count(3)) << "\"2\" did not pick the second choice";
}

}  // namespace
}  // namespace vtest
