/*
 * Builds the main window's menu bar and its pop-up menu as QActions. Each action is named by the
 * engine's item name, from MenuItemName or this class's own constants, and recorded in items_
 * under that name. Triggering an action passes its name to on_item_, so the window reacts by name.
 * The Show methods and EnableDepths copy engine and player state into check marks and enabled
 * flags by looking items up by those names, so every such name must have been added by the
 * constructor. eventFilter lets the window's Ctrl shortcuts act inside edit boxes registered
 * through LetShortcutsPast.
 */
#include "platform/qt/engine_menus.h"

#include <QActionGroup>
#include <QKeyEvent>
#include <QWidget>

#include "engine/menu_action.h"

namespace vorane {
namespace {

// The names of the engine's items come from the engine's one table of them.
const char* MainName(MenuAction action) {
  // Add reads the result as a NUL-terminated C string, so the view MenuItemName returns must end
  // in one.
  return MenuItemName(action, MenuPlace::kMain).data();
}
const char* PopupName(MenuAction action) {
  return MenuItemName(action, MenuPlace::kPopup).data();
}

}  // namespace

// Menus are built in the order they appear. Each Add also records the action in items_, which the
// later lookups by name rely on.
EngineMenus::EngineMenus(QWidget* window, std::function<void(const std::string&)> on_item)
    : QObject(window), on_item_(std::move(on_item)) {
  bar_ = new QMenuBar(window);

  QMenu* game = bar_->addMenu(QStringLiteral("ゲーム(&G)"));
  Add(game, MainName(MenuAction::kLoad), QStringLiteral("ロード(&L)"));
  Add(game, MainName(MenuAction::kResetToTitle), QStringLiteral("ゲームタイトル(&T)"));
  game->addSeparator();
  Add(game, MainName(MenuAction::kReturnToLauncher), QStringLiteral("起動ゲーム選択メニュー(&M)"));
  game->addSeparator();
  Add(game, MainName(MenuAction::kExit), QStringLiteral("終了(&X)"));

  QMenu* edit = bar_->addMenu(QStringLiteral("編集(&E)"));
  Add(edit, MainName(MenuAction::kSmartResponse), QStringLiteral("スマートレスポンス(&R)"));
  Add(edit, MainName(MenuAction::kOpenMemo), QStringLiteral("メモを開く(&O)"));
  Add(edit, MainName(MenuAction::kCloseMemo), QStringLiteral("メモを閉じる(&C)"));
  edit->addSeparator();
  Add(edit, MainName(MenuAction::kToggleInputMethod),
      QStringLiteral("レスポンスで IME を ON にする(&I)"), true);

  QMenu* view = bar_->addMenu(QStringLiteral("表示(&V)"));
  Add(view, MainName(MenuAction::kToggleFastDisplay), QStringLiteral("一度見た場面は速く表示(&V)"),
      true);
  Add(view, MainName(MenuAction::kToggleFullScreen), QStringLiteral("解像度切り替え(&D)"));
  view->addSeparator();
  QMenu* depth = view->addMenu(QStringLiteral("フルスクリーン時の色数(&F)"));
  auto* depths = new QActionGroup(this);
  // The depth items form an exclusive group and start disabled until EnableDepths turns them on;
  // Show checks the current one.
  for (auto [name, caption] : {std::pair{MainName(MenuAction::kColourDepth32), "32 Bit(&3)"},
                               {MainName(MenuAction::kColourDepth24), "24 Bit(&2)"},
                               {MainName(MenuAction::kColourDepth16), "16 Bit(1)"}}) {
    QAction* a = Add(depth, name, QString::fromUtf8(caption), true);
    a->setEnabled(false);
    depths->addAction(a);
  }
  // Our additions: the zoom of the window and smoothing into the black margins
  // that whole multiples leave (full screen, fractional screen ratios).
  view->addSeparator();
  QMenu* zoom = view->addMenu(QStringLiteral("ウインドウの拡大(&Z)"));
  auto* zooms = new QActionGroup(this);
  // One item per zoom from 1 to kMaxZoom, named kZoomPrefix followed by the number; ShowZoom
  // rebuilds the same names to find them.
  for (int z = 1; z <= kMaxZoom; ++z) {
    const std::string name = kZoomPrefix + std::to_string(z);
    // arg fills both %1 markers, so zoom 2 reads "2 倍(&2)", with its digit as the mnemonic.
    QAction* a = Add(zoom, name.c_str(), QStringLiteral("%1 倍(&%1)").arg(z), true);
    zooms->addAction(a);
  }
  Add(view, kSmooth, QStringLiteral("余白をなめらかに拡大(&S)"), true);

  // With no menu, the action is owned by this object and placed directly on the bar. It stays
  // disabled until Show enables it.
  QAction* skip =
      Add(nullptr, MainName(MenuAction::kToggleSkipToChoice), QStringLiteral("次の選択肢まで進む"));
  bar_->addAction(skip);
  skip->setEnabled(false);

  QMenu* help = bar_->addMenu(QStringLiteral("ヘルプ(&H)"));
  Add(help, MainName(MenuAction::kGameManual), QStringLiteral("このゲームの説明書...(&G)"));
  Add(help, kEngineManual, QStringLiteral("VORANE の説明書...(&F)"));
  help->addSeparator();
  Add(help, kWebPage, QStringLiteral("Vorane のウェブページ...(&W)"));
  help->addSeparator();
  Add(help, MainName(MenuAction::kAbout), QStringLiteral("About...(&A)"));

  // Our own menu, last so that the others keep their places. F5 and F9 are
  // the main window's keys, not shortcuts of the items: a shortcut would act
  // while an edit box has the focus too.
  QMenu* handy = bar_->addMenu(QStringLiteral("便利(&C)"));
  Add(handy, kQuickSave, QStringLiteral("どこでもセーブ\tF5"));
  Add(handy, kQuickLoad, QStringLiteral("どこでもロード…\tF9"));
  // A shortcut of the window, like the pop-up's Ctrl keys: it acts while an
  // edit box has the focus too, as no answer is typed with Ctrl.
  QAction* reload = Add(handy, kReload, QStringLiteral("再読み込み(&R)"));
  reload->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  // Only an action added to the window lets its shortcut act while no menu is open.
  window->addAction(reload);
  // The comforts. A, F12 (and Ctrl for the skip) are the main window's keys,
  // not shortcuts: an A typed into the keyword box is an answer.
  handy->addSeparator();
  Add(handy, kAutoMode, QStringLiteral("オートモード\tA"), true);
  Add(handy, kReadSkip, QStringLiteral("既読スキップ"), true);
  QMenu* speed = handy->addMenu(QStringLiteral("文字の速さ(&T)"));
  auto* speeds = new QActionGroup(this);
  // The four speed items form an exclusive group; ShowComforts checks the one matching the
  // player's setting.
  for (auto [name, caption] : {std::pair{kTextSpeedInstant, "瞬時"},
                               {kTextSpeedHalf, "速い (待ち 0.5倍)"},
                               {kTextSpeedNormal, "標準"},
                               {kTextSpeedDouble, "遅い (待ち 2倍)"}})
    speeds->addAction(Add(speed, name, QString::fromUtf8(caption), true));
  handy->addSeparator();
  Add(handy, kCopyPages, QStringLiteral("メッセージをクリップボードへ"), true);
  Add(handy, kScreenshot, QStringLiteral("スクリーンショット\tF12"));
  Add(handy, kSettings, QStringLiteral("設定…"));

  popup_ = new QMenu(window);
  struct PopupItem {
    const char* name;
    const char* caption;
    QKeySequence shortcut;
  };
  const PopupItem popup_items[] = {
      {PopupName(MenuAction::kLoad), "ロード", QKeySequence(Qt::CTRL | Qt::Key_L)},
      {PopupName(MenuAction::kResetToTitle), "ゲームタイトル", QKeySequence(Qt::CTRL | Qt::Key_T)},
      {PopupName(MenuAction::kReturnToLauncher), "起動ゲーム選択",
       QKeySequence(Qt::CTRL | Qt::Key_G)},
      {nullptr, nullptr, {}},
      {PopupName(MenuAction::kToggleSmartResponse), "スマートレスポンス",
       QKeySequence(Qt::CTRL | Qt::Key_A)},
      {PopupName(MenuAction::kToggleMemo), "メモ編集", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {nullptr, nullptr, {}},
      {PopupName(MenuAction::kToggleFastDisplay), "一度見た場面は速く表示",
       QKeySequence(Qt::CTRL | Qt::Key_W)},
      {PopupName(MenuAction::kToggleSkipToChoice), "次の選択肢まで進む",
       QKeySequence(Qt::CTRL | Qt::Key_Q)},
      {nullptr, nullptr, {}},
      {kMainMenu, "メインメニュー呼び出し", QKeySequence(Qt::CTRL | Qt::Key_M)},
      {nullptr, nullptr, {}},
      // Alt+Enter is the main window's key, not a shortcut of the item.
      {PopupName(MenuAction::kToggleFullScreen), "解像度切り替え ( ALT+ENTER )", {}},
      {nullptr, nullptr, {}},
      {PopupName(MenuAction::kExit), "ゲーム終了", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
  };
  for (const PopupItem& p : popup_items) {
    // A null name marks a separator in the table.
    if (!p.name) {
      popup_->addSeparator();
      continue;
    }
    QAction* a = Add(popup_, p.name, QString::fromUtf8(p.caption));
    // Only items with a shortcut are added to the window, so their Ctrl keys work without the
    // pop-up open; the full-screen item has none.
    if (!p.shortcut.isEmpty()) {
      a->setShortcut(p.shortcut);
      window->addAction(a);
    }
  }
  // The pop-up twin of the fast-display option shows its check mark as well.
  items_[PopupName(MenuAction::kToggleFastDisplay)]->setCheckable(true);
}

QAction* EngineMenus::Add(QMenu* menu, const char* name, const QString& caption, bool checkable) {
  // Owned by its menu when there is one, else by this object. Parenting to the menu rather than
  // the bar keeps the action alive as long as the menu.
  auto* a = new QAction(caption, menu ? static_cast<QObject*>(menu) : this);
  a->setObjectName(QString::fromLatin1(name));
  a->setCheckable(checkable);
  const std::string n = name;
  // The name is captured by value, so the lambda keeps its own copy of it.
  connect(a, &QAction::triggered, this, [this, n] {
    if (on_item_) on_item_(n);
  });
  if (menu) menu->addAction(a);
  // A repeated name replaces the earlier entry here, while both actions still report their
  // triggers.
  items_[n] = a;
  return a;
}

QAction* EngineMenus::item(const std::string& name) const {
  // Uses find rather than operator[], so an unknown name gives nullptr without adding an entry.
  auto it = items_.find(name);
  return it == items_.end() ? nullptr : it->second;
}

void EngineMenus::Show(const MenuState& s) {
  // Fast display is shown on both its main-menu and pop-up items. A depth other than 32, 24 or 16
  // leaves all three depth items unchecked.
  items_[MainName(MenuAction::kToggleInputMethod)]->setChecked(s.ime_on);
  items_[MainName(MenuAction::kToggleFastDisplay)]->setChecked(s.fast);
  items_[PopupName(MenuAction::kToggleFastDisplay)]->setChecked(s.fast);
  items_[MainName(MenuAction::kToggleSkipToChoice)]->setEnabled(s.skip_enabled);
  items_[MainName(MenuAction::kColourDepth32)]->setChecked(s.colour_depth == 32);
  items_[MainName(MenuAction::kColourDepth24)]->setChecked(s.colour_depth == 24);
  items_[MainName(MenuAction::kColourDepth16)]->setChecked(s.colour_depth == 16);
}

// For a name that is not one of the four speed items, returns false and leaves *speed unchanged.
bool EngineMenus::TextSpeedOfItem(const std::string& name, TextSpeed* speed) {
  for (auto [item, s] : {std::pair{kTextSpeedInstant, TextSpeed::kInstant},
                         {kTextSpeedHalf, TextSpeed::kHalf},
                         {kTextSpeedNormal, TextSpeed::kNormal},
                         {kTextSpeedDouble, TextSpeed::kDouble}})
    if (name == item) {
      *speed = s;
      return true;
    }
  return false;
}

void EngineMenus::ShowComforts(bool auto_mode, bool read_skip, const PlayerSettings& settings) {
  items_[kAutoMode]->setChecked(auto_mode);
  items_[kReadSkip]->setChecked(read_skip);
  items_[kCopyPages]->setChecked(settings.copy_pages);
  for (const char* name : {kTextSpeedInstant, kTextSpeedHalf, kTextSpeedNormal, kTextSpeedDouble}) {
    // kNormal only fills in for a name that TextSpeedOfItem does not know; each of these four
    // names sets its own speed.
    TextSpeed speed = TextSpeed::kNormal;
    TextSpeedOfItem(name, &speed);
    items_[name]->setChecked(speed == settings.text_speed);
  }
}

void EngineMenus::EnableDepths(bool d32, bool d24, bool d16) {
  items_[MainName(MenuAction::kColourDepth32)]->setEnabled(d32);
  items_[MainName(MenuAction::kColourDepth24)]->setEnabled(d24);
  items_[MainName(MenuAction::kColourDepth16)]->setEnabled(d16);
}

void EngineMenus::ShowZoom(int zoom) {
  for (int z = 1; z <= kMaxZoom; ++z)
    items_[kZoomPrefix + std::to_string(z)]->setChecked(z == zoom);
}

void EngineMenus::ShowSmooth(bool on) {
  items_[kSmooth]->setChecked(on);
}

void EngineMenus::LetShortcutsPast(QWidget* box) {
  // Call this for each edit box in which the window's Ctrl shortcuts should still act.
  box->installEventFilter(this);
}

bool EngineMenus::eventFilter(QObject* watched, QEvent* event) {
  // Qt sends ShortcutOverride to the focused widget before any shortcut fires, and an edit box
  // accepts it for keys it wants to type.
  if (event->type() == QEvent::ShortcutOverride) {
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    QList<QAction*> shortcuts = popup_->actions();
    // The reload item sits in the bar's menu, not the pop-up, so it is added to the keys checked
    // here.
    shortcuts.append(items_[kReload]);
    for (const QAction* a : shortcuts) {
      // Only an exact match counts: Ctrl+L matches the load item's Ctrl+L, but a key that only
      // begins a longer sequence does not.
      if (a->shortcut().isEmpty() || a->shortcut().matches(pressed) != QKeySequence::ExactMatch)
        continue;
      // Left unaccepted and kept from the box, the key goes to the shortcut.
      event->ignore();
      // Returning true keeps the event from the box, which therefore cannot accept it, so the
      // matching shortcut fires.
      return true;
    }
  }
  // Other events and unmatched keys take the normal path.
  return QObject::eventFilter(watched, event);
}

}  // namespace vorane
