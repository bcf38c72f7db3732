/*
 * Builds the desktop test fixture. OpenWindow makes a synthetic program folder and a MainWindow
 * whose message boxes, sound device, opener and input method are recording doubles; the fixture
 * keeps raw pointers to them. StartGame opens the window itself, writes the game folder with CR LF
 * line ends and starts the game as the menu would. Ticks and TicksUntil then drive the window's
 * timer by hand and stop once it is no longer running.
 */
#include "tests/platform/qt/desktop_fixture.h"

#include <QApplication>
#include <algorithm>

#include "base/sjis.h"
#include "engine/engine.h"
#include "platform/desktop/game_menu.h"
#include "platform/qt/tick_timer.h"
#include "tests/support/game.h"
#include "tests/support/test_program.h"

namespace vtest {
namespace fs = std::filesystem;

QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Every confirmation is recorded and runs the hook first; answers then come from the queue front,
// one per call, and once the queue is empty each call returns answer.
bool RecordingBoxes::Confirm(QWidget*, const std::string& s) {
  Record("confirm", s);
  if (while_confirming) while_confirming();
  if (answers.empty()) return answer;
  const bool a = answers.front();
  answers.pop_front();
  return a;
}

// Texts arrive in Shift_JIS and are kept as UTF-8, so tests compare them with UTF-8 literals.
void RecordingBoxes::Record(const char* kind, const std::string& sjis) {
  shown.push_back({kind, vorane::SjisToUtf8(sjis)});
}

// Counts exact matches only: after two plays and one stop of beep, Count("play beep") is 2.
int RecordingWaves::Count(const std::string& entry) const {
  return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

void DesktopTest::OpenWindow() {
  program_dir = MakeFolder("program", {});
  MakeTestProgram(program_dir);
  vorane::MainWindow::Options o;
  o.program_dir = program_dir;
  auto b = std::make_unique<RecordingBoxes>();
  boxes = b.get();
  o.boxes = std::move(b);
  auto w = std::make_unique<RecordingWaves>();
  waves = w.get();
  o.waves = std::move(w);
  // The opener only records the target and reports success, so nothing is launched.
  o.opener = [this](const std::string& target) {
    opened.push_back(target);
    return true;
  };
  o.game_controller = false;
  o.reset_pause_ms = 0;
  o.input_method = std::make_unique<RecordingInputMethod>(&input_method_switches);
  // A folder the test set before opening is kept; otherwise each test gets a fresh one.
  if (screenshot_dir.empty()) screenshot_dir = MakeFolder("pictures", {});
  o.settings_file = settings_file;
  o.screenshot_dir = screenshot_dir;
  o.text_log = text_log;
  window = std::make_unique<vorane::MainWindow>(std::move(o));
  window->show();
  window->SetApplicationActive(true);
}

void DesktopTest::StartGame(const std::map<std::string, std::string>& files) {
  OpenWindow();
  // Game files end their lines with CR LF, as the engine reads them.
  std::map<std::string, std::string> with_menu;
  // A CR goes before every LF, so "a\nb" becomes "a\r\nb".
  for (const auto& [name, text] : files) {
    std::string crlf;
    for (char c : text) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    with_menu[name] = crlf;
  }
  // Written after the test's files, so a game.vora3 among them is replaced.
  with_menu["game.vora3"] = "[GAME]\r\nTITLE=テスト\r\nYSTART=flow.txt\r\n";
  game_dir = MakeFolder("game", with_menu);
  vorane::GameToStart menu;
  std::string why;
  // A failed assertion returns from StartGame only; callers see it as a fatal failure.
  ASSERT_TRUE(vorane::FindGameToStart(game_dir.string(), &menu, &why)) << why;
  window->StartGame(menu);
}

// Returns how many ticks ran: if the timer stops after 3 of 10, the result is 3.
int DesktopTest::Ticks(int n) {
  for (int t = 0; t < n; ++t) {
    if (!window->timer().running()) return t;
    window->RunTick();
  }
  return n;
}

// done is checked before each tick and once more when the timer stops or the limit runs out, so a
// condition met by the last tick still counts.
bool DesktopTest::TicksUntil(const std::function<bool()>& done, int limit) {
  for (int t = 0; t < limit; ++t) {
    if (done()) return true;
    if (!window->timer().running()) return done();
    window->RunTick();
  }
  return done();
}

void DesktopTest::TearDown() {
  window.reset();
  // Close what a test left open (pop-up menus).
  QApplication::closeAllWindows();
}

std::map<std::string, std::string> TextThenChoiceGame() {
  return {
      {"flow.txt",
       "#START\n"
       "COPYRIGHT,作者\n"
       "XFLAG,scene.txt,#S,1\n"
       "SELECT,1,nosound\n"
       "#,1,はい\n"
       "#,2,いいえ\n"
       "}\n"
       "XFLAG,scene.txt,#T,2\n"
       "END\n"},
      {"scene.txt",
       "#S\n"
       "@WINSET,0,0,0,640,200,2,255\n"
       "@WINOPEN,0\n"
       "@WIN,0,x\n"
       "あいう>\n"
       "}\n"
       "}\n"
       "#T\n"
       "@WIN,0,x\n"
       "えお>\n"
       "}\n"
       "}\n"},
  };
}

}  // namespace vtest
