// vorane: the desktop engine.
#include <QApplication>
#include <QIcon>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/player_settings.h"
#include "launcher/game_registry.h"
#include "launcher/registry_cli.h"
#include "platform/desktop/bundled_demo.h"
#include "platform/desktop/game_menu.h"
#include "platform/desktop/program_folder.h"
#include "platform/qt/about_dialog.h"
#include "platform/qt/command_line.h"
#include "platform/qt/dialogs/dialogs.h"
#include "platform/qt/main_window.h"
#include "platform/qt/quit_signals.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);

  // The game registry's commands (--list-games, --add-game, --remove-game)
  // are handled here, before any window: they need no display.
  // --program-dir names the program folder for them too, --save-dir the save
  // root a registration names.
  std::vector<std::string> registry_args;
  fs::path registry_program = vorane::FindProgramFolder();
  fs::path save_root = vorane::DefaultSaveRoot();
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--program-dir" && i + 1 < args.size())
      registry_program = fs::absolute(args[++i]).lexically_normal();
    else if (args[i] == "--save-dir" && i + 1 < args.size())
      save_root = fs::absolute(args[++i]).lexically_normal();
    else
      registry_args.push_back(args[i]);
  }
  const fs::path registry = vorane::RegistryFileFor(registry_program);
  // A start that finds the launcher's list empty (the first one) puts the
  // demo that comes with the engine into it; asking for help writes nothing.
  const bool help = std::find(args.begin(), args.end(), "--help") != args.end() ||
                    std::find(args.begin(), args.end(), "-h") != args.end();
  if (!help) {
    const fs::path demo = registry_program / "games" / "demo";
    vorane::RegisterBundledDemo(registry, demo, vorane::PlaceForDemo(demo),
                                vorane::PlayerDemoFolder(), std::cerr);
  }
  const int registry_status =
      vorane::RunRegistryCommand(registry_args, registry, std::cout, std::cerr, save_root);
  if (registry_status >= 0) return registry_status;

  vorane::DesktopOptions o;
  std::string why;
  if (!vorane::ParseDesktopArgs(args, &o, &why)) {
    std::cerr << "vorane: " << why << "\n" << vorane::kDesktopUsage;
    return 2;
  }
  if (o.help) {
    std::cout << vorane::kDesktopUsage;
    return 0;
  }
  vorane::GameToStart game;
  if (!o.game.empty() && !vorane::FindGameToStart(o.game, &game, &why)) {
    std::cerr << "vorane: " << why << "\n";
    return 2;
  }

  // Whole device pixels per picture pixel: a screen of ratio 2 shows the
  // window twice as large, one of 1.5 at its true size.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Floor);
  // Qt reads no options of ours (nor its own) from the command line.
  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  app.setWindowIcon(QIcon(vorane::DrawLogo(256)));

  vorane::MainWindow::Options wo;
  wo.program_dir = o.program_dir.empty() ? vorane::FindProgramFolder()
                                         : fs::absolute(o.program_dir).lexically_normal();
  const fs::path window_program_dir = wo.program_dir;
  wo.exe_name = fs::path(argv[0]).filename().string();
  wo.zoom = o.zoom;
  wo.save_root = save_root;
  // The registry beside the program the window reads its files from.
  wo.registry_file = vorane::RegistryFileFor(window_program_dir);
  wo.settings_file =
      o.settings.empty() ? vorane::DefaultPlayerSettingsPath() : fs::path(o.settings);
  wo.text_log = o.text_log;
  vorane::MainWindow window(std::move(wo));

  if (o.max_passes >= 0) window.engine().max_passes = o.max_passes;

  vorane::QtHost& host = window.host();
  host.run_save_dialog = [&window](vorane::SaveDialogModel& d) {
    vorane::ShowSaveDialog(d, &window);
  };
  host.run_load_dialog = [&window](vorane::LoadDialogModel& d) {
    vorane::ShowLoadDialog(d, &window);
  };
  host.run_launcher = [&window](vorane::LauncherModel& d) {
    vorane::ShowLauncherDialog(d, &window);
  };

  window.show();
  window.Centre();
  window.activateWindow();
  if (o.full_screen) window.ToggleFullScreen();
  window.WatchGame(o.watch);
  if (!o.game.empty()) window.StartGame(game);

  // A request to stop (SIGTERM at logout, SIGINT, SIGHUP) leaves every event
  // loop, a dialog's too, so that whatever handler opened it returns first;
  // then the window closes as the exit item closes it. The session manager's
  // request to quit closes it that way by itself.
  vorane::QuitSignals quit_signals([](int) { QCoreApplication::exit(0); });
  const int status = app.exec();
  window.CloseWithoutAsking();
  return status;
}
