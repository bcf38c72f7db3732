#include "platform/qt/engine_menus.h"

#include <QActionGroup>
#include <QKeyEvent>
#include <QWidget>

namespace vorane {

EngineMenus::EngineMenus(QWidget* window, std::function<void(const std::string&)> on_item)
    : QObject(window), on_item_(std::move(on_item)) {
  bar_ = new QMenuBar(window);

  QMenu* game = bar_->addMenu(QStringLiteral("ゲーム(&G)"));
  Add(game, "mn_load", QStringLiteral("ロード(&L)"));
  Add(game, "mn_title", QStringLiteral("ゲームタイトル(&T)"));
  game->addSeparator();
  Add(game, "mn_selgame", QStringLiteral("起動ゲーム選択メニュー(&M)"));
  game->addSeparator();
  Add(game, "mn_exit", QStringLiteral("終了(&X)"));

  QMenu* edit = bar_->addMenu(QStringLiteral("編集(&E)"));
  Add(edit, "mn_smart", QStringLiteral("スマートレスポンス(&R)"));
  Add(edit, "mn_memoopen", QStringLiteral("メモを開く(&O)"));
  Add(edit, "mn_memoclose", QStringLiteral("メモを閉じる(&C)"));
  edit->addSeparator();
  Add(edit, "nm_resIMEON", QStringLiteral("レスポンスで IME を ON にする(&I)"), true);

  QMenu* view = bar_->addMenu(QStringLiteral("表示(&V)"));
  Add(view, "nm_fast", QStringLiteral("一度見た場面は速く表示(&V)"), true);
  Add(view, "MN_KAIZOUDO", QStringLiteral("解像度切り替え(&D)"));
  view->addSeparator();
  QMenu* depth = view->addMenu(QStringLiteral("フルスクリーン時の色数(&F)"));
  auto* depths = new QActionGroup(this);
  for (auto [name, caption] : {std::pair{"mn_32Bit", "32 Bit(&3)"},
                               {"mn_24Bit", "24 Bit(&2)"},
                               {"mn_16Bit", "16 Bit(1)"}}) {
    QAction* a = Add(depth, name, QString::fromUtf8(caption), true);
    a->setEnabled(false);
    depths->addAction(a);
  }
  // Our additions: the zoom of the window and smoothing into the black margins
  // that whole multiples leave (full screen, fractional screen ratios).
  view->addSeparator();
  QMenu* zoom = view->addMenu(QStringLiteral("ウインドウの拡大(&Z)"));
  auto* zooms = new QActionGroup(this);
  for (int z = 1; z <= kMaxZoom; ++z) {
    const std::string name = kZoomPrefix + std::to_string(z);
    QAction* a = Add(zoom, name.c_str(), QStringLiteral("%1 倍(&%1)").arg(z), true);
    zooms->addAction(a);
  }
  Add(view, kSmooth, QStringLiteral("余白をなめらかに拡大(&S)"), true);

  QAction* skip = Add(nullptr, "nmtugisentaku", QStringLiteral("次の選択肢まで進む"));
  bar_->addAction(skip);
  skip->setEnabled(false);

  QMenu* help = bar_->addMenu(QStringLiteral("ヘルプ(&H)"));
  Add(help, "G2", QStringLiteral("このゲームの説明書...(&G)"));
  Add(help, kEngineManual, QStringLiteral("VORANE の説明書...(&F)"));
  help->addSeparator();
  Add(help, kWebPage, QStringLiteral("Vorane のウェブページ...(&W)"));
  help->addSeparator();
  Add(help, "About1", QStringLiteral("About...(&A)"));

  popup_ = new QMenu(window);
  struct PopupItem {
    const char* name;
    const char* caption;
    QKeySequence shortcut;
  };
  const PopupItem popup_items[] = {
      {"pop_load", "ロード", QKeySequence(Qt::CTRL | Qt::Key_L)},
      {"pop_title", "ゲームタイトル", QKeySequence(Qt::CTRL | Qt::Key_T)},
      {"pop_selgame", "起動ゲーム選択", QKeySequence(Qt::CTRL | Qt::Key_G)},
      {nullptr, nullptr, {}},
      {"pop_smart", "スマートレスポンス", QKeySequence(Qt::CTRL | Qt::Key_A)},
      {"pop_memo", "メモ編集", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {nullptr, nullptr, {}},
      {"pop_seenfast", "一度見た場面は速く表示", QKeySequence(Qt::CTRL | Qt::Key_W)},
      {"pop_tugisenntaku", "次の選択肢まで進む", QKeySequence(Qt::CTRL | Qt::Key_Q)},
      {nullptr, nullptr, {}},
      {kMainMenu, "メインメニュー呼び出し", QKeySequence(Qt::CTRL | Qt::Key_M)},
      {nullptr, nullptr, {}},
      // Alt+Enter is the main window's key, not a shortcut of the item.
      {"pop_kaizoudo", "解像度切り替え ( ALT+ENTER )", {}},
      {nullptr, nullptr, {}},
      {"pop_gameend", "ゲーム終了", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
  };
  for (const PopupItem& p : popup_items) {
    if (!p.name) {
      popup_->addSeparator();
      continue;
    }
    QAction* a = Add(popup_, p.name, QString::fromUtf8(p.caption));
    if (!p.shortcut.isEmpty()) {
      a->setShortcut(p.shortcut);
      window->addAction(a);
    }
  }
  // The pop-up twin of the fast-display option shows its check mark as well.
  items_["pop_seenfast"]->setCheckable(true);
}

QAction* EngineMenus::Add(QMenu* menu, const char* name, const QString& caption, bool checkable) {
  auto* a = new QAction(caption, menu ? static_cast<QObject*>(menu) : this);
  a->setObjectName(QString::fromLatin1(name));
  a->setCheckable(checkable);
  const std::string n = name;
  connect(a, &QAction::triggered, this, [this, n] {
    if (on_item_) on_item_(n);
  });
  if (menu) menu->addAction(a);
  items_[n] = a;
  return a;
}

QAction* EngineMenus::item(const std::string& name) const {
  auto it = items_.find(name);
  return it == items_.end() ? nullptr : it->second;
}

void EngineMenus::Show(const MenuState& s) {
  items_["nm_resIMEON"]->setChecked(s.ime_on);
  items_["nm_fast"]->setChecked(s.fast);
  items_["pop_seenfast"]->setChecked(s.fast);
  items_["nmtugisentaku"]->setEnabled(s.skip_enabled);
  items_["mn_32Bit"]->setChecked(s.colour_depth == 32);
  items_["mn_24Bit"]->setChecked(s.colour_depth == 24);
  items_["mn_16Bit"]->setChecked(s.colour_depth == 16);
}

void EngineMenus::EnableDepths(bool d32, bool d24, bool d16) {
  items_["mn_32Bit"]->setEnabled(d32);
  items_["mn_24Bit"]->setEnabled(d24);
  items_["mn_16Bit"]->setEnabled(d16);
}

void EngineMenus::ShowZoom(int zoom) {
  for (int z = 1; z <= kMaxZoom; ++z)
    items_[kZoomPrefix + std::to_string(z)]->setChecked(z == zoom);
}

void EngineMenus::ShowSmooth(bool on) {
  items_[kSmooth]->setChecked(on);
}

void EngineMenus::LetShortcutsPast(QWidget* box) {
  box->installEventFilter(this);
}

bool EngineMenus::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    for (const QAction* a : popup_->actions()) {
      if (a->shortcut().isEmpty() || a->shortcut().matches(pressed) != QKeySequence::ExactMatch)
        continue;
      // Left unaccepted and kept from the box, the key goes to the shortcut.
      event->ignore();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vorane
