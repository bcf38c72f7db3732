// vorane: the desktop engine.
#include <QApplication>
#include <QIcon>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/desktop/game_menu.h"
#include "platform/desktop/program_folder.h"
#include "platform/qt/about_dialog.h"
#include "platform/qt/command_line.h"
#include "platform/qt/main_window.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);

  // The game registry's commands (--list-games, --add-game, --remove-game)
  // are handled here, before any window: they need no display.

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
  vorane::GameMenu game;
  if (!o.game.empty() && !vorane::ReadGameMenu(o.game, &game, &why)) {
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
  wo.exe_name = fs::path(argv[0]).filename().string();
  wo.zoom = o.zoom;
  vorane::MainWindow window(std::move(wo));

  // The save, load and launcher dialogs are wired here:
  // window.host().run_save_dialog, run_load_dialog and run_launcher.

  window.show();
  window.Centre();
  window.activateWindow();
  if (o.full_screen) window.ToggleFullScreen();
  if (!o.game.empty()) window.StartGame(game);
  return app.exec();
}
