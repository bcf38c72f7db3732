// The main menu and the pop-up menu of the main window. Every item carries
// its component name as its object name (the engine's items named by the
// table of engine/menu_action.h, the desktop's own by the constants below),
// and choosing it calls back with that name; the window hands the engine's
// items to the engine and acts on the few that only concern the desktop.
#pragma once

#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <string>

#include "engine/player_settings.h"
#include "script/menu_state.h"

namespace vorane {

class EngineMenus : public QObject {
 public:
  // Items that belong to the desktop, not to the engine.
  static constexpr char kEngineManual[] = "mn_manual";
  static constexpr char kWebPage[] = "mn_web";
  static constexpr char kZoomPrefix[] = "mn_zoom";  // mn_zoom1, mn_zoom2, mn_zoom3
  static constexpr char kSmooth[] = "mn_smooth";
  static constexpr char kMainMenu[] = "pop_mainmenu";
  // Quick save and quick load (F5 and F9 on the main window).
  static constexpr char kQuickSave[] = "mn_quicksave";
  static constexpr char kQuickLoad[] = "mn_quickload";
  // The game started again with its files as they are on disk now, and
  // played back to where the player stands (Ctrl+R).
  static constexpr char kReload[] = "mn_reload";
  // The player's comforts: auto mode (A), read skip, the text speed (one
  // item a speed), each page's text to the clipboard, a screenshot (F12)
  // and the settings dialog.
  static constexpr char kAutoMode[] = "mn_automode";
  static constexpr char kReadSkip[] = "mn_readskip";
  static constexpr char kTextSpeedInstant[] = "mn_speed_instant";
  static constexpr char kTextSpeedHalf[] = "mn_speed_half";
  static constexpr char kTextSpeedNormal[] = "mn_speed_normal";
  static constexpr char kTextSpeedDouble[] = "mn_speed_double";
  static constexpr char kCopyPages[] = "mn_copypages";
  static constexpr char kScreenshot[] = "mn_screenshot";
  static constexpr char kSettings[] = "mn_settings";
  static constexpr int kMaxZoom = 3;

  // The text speed of a speed item's name; false for another name.
  static bool TextSpeedOfItem(const std::string& name, TextSpeed* speed);

  // `window` receives the pop-up items, so their shortcuts work while the
  // pop-up is closed.
  EngineMenus(QWidget* window, std::function<void(const std::string&)> on_item);

  QMenuBar* bar() const { return bar_; }
  QMenu* popup() const { return popup_; }
  // The item with that component name, or null.
  QAction* item(const std::string& name) const;

  // Check marks and enabled states from the engine's menu state.
  void Show(const MenuState& state);
  // The colour depths the display offers (the items start disabled).
  void EnableDepths(bool d32, bool d24, bool d16);
  void ShowZoom(int zoom);
  void ShowSmooth(bool on);
  // Check marks of the player's comforts.
  void ShowComforts(bool auto_mode, bool read_skip, const PlayerSettings& settings);

  // The pop-up items' shortcuts act while this edit box has the focus too:
  // the box would otherwise keep Ctrl+A, Ctrl+Del and the like for itself.
  void LetShortcutsPast(QWidget* box);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAction* Add(QMenu* menu, const char* name, const QString& caption, bool checkable = false);

  QMenuBar* bar_;
  QMenu* popup_;
  std::map<std::string, QAction*> items_;
  std::function<void(const std::string&)> on_item_;
};

}  // namespace vorane
