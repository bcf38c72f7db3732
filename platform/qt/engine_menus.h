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
  static constexpr int kMaxZoom = 3;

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
