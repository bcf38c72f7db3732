// Measures the desktop engine on a game (the bundled demo by default):
//   start-up      from the start of the program to the first presented title frame
//   peak memory   the largest resident set of the whole run
//   idle CPU      while the game waits at a text page (its mark still animating)
//   tick          one engine step plus presenting the picture, per tick
//
// The program starts itself again as the engine (a main window as `vorane`
// opens it) and watches that process. Run it on a display, or under
// `xvfb-run -a build/bench/desktop_measure`; without one it uses Qt's
// offscreen platform.
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/desktop/game_menu.h"
#include "platform/qt/keyword_box.h"
#include "platform/qt/main_window.h"
#include "platform/qt/screen_view.h"
#include "select/choice_menu.h"
#include "text/text_renderer.h"

namespace fs = std::filesystem;

namespace {

int64_t NowNs(clockid_t clock = CLOCK_MONOTONIC) {
  timespec ts;
  clock_gettime(clock, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Boxes that never wait for a click: the game's END shows one.
class QuietBoxes : public vorane::MessageBoxes {
 public:
  void Warning(QWidget*, const std::string&) override {}
  bool Confirm(QWidget*, const std::string&) override { return true; }
  void Info(QWidget*, const std::string&) override {}
  void System(QWidget*, const std::string&) override {}
};

// Lets the event loop run (and the timer tick) for a while, sleeping between events.
void Pump(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

int RunEngine(int argc, char** argv, const fs::path& program, const std::string& game,
              int64_t started_ns, FILE* report) {
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Floor);
  const double entered_ms = (NowNs() - started_ns) / 1e6;
  const double entered_cpu_ms = NowNs(CLOCK_PROCESS_CPUTIME_ID) / 1e6;
  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  (void)argc;
  const double app_ms = (NowNs() - started_ns) / 1e6;
  const double app_cpu_ms = NowNs(CLOCK_PROCESS_CPUTIME_ID) / 1e6;
  vorane::MainWindow::Options o;
  o.program_dir = program;
  o.boxes = std::make_unique<QuietBoxes>();
  vorane::MainWindow w(std::move(o));
  const double window_ms = (NowNs() - started_ns) / 1e6;
  const double window_cpu_ms = NowNs(CLOCK_PROCESS_CPUTIME_ID) / 1e6;
  // Where the start-up goes: loading the program, Qt, the window with the engine.
  std::fprintf(report,
               "startup_main_ms %.1f (cpu %.1f)\nstartup_qapplication_ms %.1f (cpu %.1f)\n"
               "startup_window_ms %.1f (cpu %.1f)\n",
               entered_ms, entered_cpu_ms, app_ms, app_cpu_ms, window_ms, window_cpu_ms);
  bool first = false;
  w.view()->on_painted = [&] {
    if (!first && w.view()->presents() > 0) {
      first = true;
      // Wall time, and the processor time the process used to get there (less
      // disturbed by other work on a busy machine).
      std::fprintf(report, "startup_ms %.1f\nstartup_cpu_ms %.1f\n", (NowNs() - started_ns) / 1e6,
                   NowNs(CLOCK_PROCESS_CPUTIME_ID) / 1e6);
    }
  };
  w.show();
  w.Centre();
  w.activateWindow();
  QElapsedTimer wait;
  wait.start();
  while (!first && wait.elapsed() < 10000) app.processEvents(QEventLoop::WaitForMoreEvents, 20);
  if (!first) {
    std::fprintf(stderr, "desktop_measure: no title frame within 10 s (is the window active?)\n");
    return 1;
  }

  vorane::GameToStart menu;
  std::string why;
  if (!vorane::FindGameToStart(game, &menu, &why)) {
    std::fprintf(stderr, "desktop_measure: %s\n", why.c_str());
    return 1;
  }
  w.StartGame(menu);
  vorane::Engine& m = w.engine();
  wait.restart();
  while (m.session.text.wait != vorane::TextWait::kLine && wait.elapsed() < 20000)
    app.processEvents(QEventLoop::WaitForMoreEvents, 20);
  if (m.session.text.wait != vorane::TextWait::kLine) {
    std::fprintf(stderr, "desktop_measure: the game never waited at a text page\n");
    return 1;
  }
  // Waiting at the page, as a player reading it: the timer runs, the mark turns.
  Pump(500);
  const int64_t cpu0 = NowNs(CLOCK_PROCESS_CPUTIME_ID), wall0 = NowNs();
  const int presents0 = w.view()->presents();
  Pump(5000);
  const int64_t cpu1 = NowNs(CLOCK_PROCESS_CPUTIME_ID), wall1 = NowNs();
  std::fprintf(report, "idle_cpu_percent %.2f\nidle_presents_per_s %.1f\n",
               100.0 * static_cast<double>(cpu1 - cpu0) / static_cast<double>(wall1 - wall0),
               (w.view()->presents() - presents0) * 1e9 / static_cast<double>(wall1 - wall0));

  // Play to the end twice, timing each tick: the engine's step, and the paint
  // it asked for done at once. First as fast as the game allows (the advance
  // key held), then at a reader's pace (a key press every second), from the
  // title of the game again. The first choice is taken each time.
  for (int pace : {0, 62}) {
    if (pace) w.Choose("mn_title");
    const int reports = m.reports;
    std::vector<double> us, step_us;
    auto press = [&] { w.host().keyboard().Press(Qt::Key_Space, Qt::NoModifier, false); };
    if (!pace) press();
    for (int t = 1; t < 100000 && m.reports == reports && !m.close_requested; ++t) {
      if (m.choices.state == vorane::ChoiceMenu::kWaiting && w.keyword_box()->isVisible()) {
        QTest::keyClicks(w.keyword_box(), QStringLiteral("1"));
        QTest::keyClick(w.keyword_box(), Qt::Key_Return);
        // The box had the keyboard; the key is pressed again on the window.
        if (!pace) press();
      }
      if (pace && t % pace == 0) {
        press();
        w.host().keyboard().Release(Qt::Key_Space, false);
      }
      const int64_t a = NowNs();
      w.RunTick();
      const int64_t b = NowNs();
      // The paint the tick asked for, now rather than at the next turn of the event loop.
      QCoreApplication::sendPostedEvents(&w, QEvent::UpdateRequest);
      us.push_back((NowNs() - a) / 1e3);
      step_us.push_back((b - a) / 1e3);
    }
    w.host().keyboard().Clear();
    auto at = [](std::vector<double>& v, double q) {
      std::sort(v.begin(), v.end());
      return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
    };
    const char* name = pace ? "reading" : "held_key";
    const double p50 = at(us, 0.5), p99 = at(us, 0.99);
    std::fprintf(report, "%s_ticks %zu (game ended: %s)\n", name, us.size(),
                 m.session.game_ended ? "yes" : "no");
    std::fprintf(report, "%s_tick_p50_us %.0f\n%s_tick_p99_us %.0f\n%s_tick_max_us %.0f\n", name,
                 p50, name, p99, name, us.back());
    const double s50 = at(step_us, 0.5), s99 = at(step_us, 0.99);
    std::fprintf(report, "%s_step_p50_us %.0f\n%s_step_p99_us %.0f\n", name, s50, name, s99);
  }
  std::fflush(report);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path program = VORANE_BUILD_DIR;
  std::string game = fs::path(VORANE_SOURCE_DIR) / "games" / "demo";
  if (argc >= 5 && std::string(argv[1]) == "--engine") {
    // The measured process: --engine PROGRAM_DIR GAME START_NS
    FILE* report = fdopen(3, "w");
    return RunEngine(argc, argv, argv[2], argv[3], std::atoll(argv[4]), report ? report : stdout);
  }
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--program-dir" && i + 1 < argc) {
      program = argv[++i];
    } else if (a[0] != '-') {
      game = a;
    } else {
      std::fprintf(stderr, "usage: desktop_measure [--program-dir DIR] [GAME]\n");
      return 2;
    }
  }
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // A fresh copy of the game: its read flags and memo from earlier runs would
  // change what it shows, and the game's own folder is left as it was.
  std::error_code ec;
  const fs::path copy = fs::temp_directory_path() / ("desktop_measure-" + std::to_string(getpid()));
  fs::remove_all(copy, ec);
  fs::copy(game, copy, fs::copy_options::recursive, ec);
  fs::remove_all(copy / "save", ec);
  if (ec) {
    std::fprintf(stderr, "desktop_measure: cannot copy %s: %s\n", game.c_str(),
                 ec.message().c_str());
    return 2;
  }
  game = copy.string();

  int fds[2];
  if (pipe(fds) != 0) return 1;
  const int64_t start = NowNs();
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], 3);
    const std::string start_text = std::to_string(start);
    execl("/proc/self/exe", argv[0], "--engine", program.c_str(), game.c_str(), start_text.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  fs::remove_all(copy, ec);
  std::printf("platform %s\n%speak_rss_mb %.1f\n",
              std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "default",
              out.c_str(), usage.ru_maxrss / 1024.0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
