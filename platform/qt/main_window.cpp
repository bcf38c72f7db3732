#include "platform/qt/main_window.h"

#include <SDL.h>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <iostream>

#include "base/paths.h"
#include "base/sjis.h"
#include "engine/engine.h"
#include "platform/desktop/game_menu.h"
#include "platform/desktop/opener.h"
#include "platform/qt/deferred_wave_list.h"
#include "platform/qt/engine_menus.h"
#include "platform/qt/game_controller.h"
#include "platform/qt/input_method.h"
#include "platform/qt/input_method_bus.h"
#include "platform/qt/keyword_box.h"
#include "platform/qt/memo_box.h"
#include "platform/qt/message_boxes.h"
#include "platform/qt/project_page.h"
#include "platform/qt/screen_view.h"
#include "platform/qt/tick_timer.h"
#include "platform/sdl/sdl_wave_list.h"
#include "select/choice_menu.h"

namespace vorane {
namespace {

QString ToQt(const std::string& sjis) {
  return QString::fromStdString(SjisToUtf8(sjis));
}

QStringList ToQt(const std::vector<std::string>& lines) {
  QStringList out;
  out.reserve(static_cast<qsizetype>(lines.size()));
  for (const auto& l : lines) out << ToQt(l);
  return out;
}

bool IsModifierKey(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
      return true;
    default:
      return false;
  }
}

// Places and sizes of the boxes on the 640 x 480 picture.
constexpr QRect kHistoryRect(10, 120, 260, 169);
constexpr QRect kMemoRect(10, 312, 260, 120);
constexpr QRect kKeywordRect(312, 392, 300, 24);
constexpr int kKeywordFontPixels = 19;

}  // namespace

MainWindow::MainWindow(Options o) : zoom_(std::clamp(o.zoom, 1, EngineMenus::kMaxZoom)) {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setContextMenuPolicy(Qt::DefaultContextMenu);

  view_ = new ScreenView(this);
  view_->SetWindowed(zoom_);
  view_->on_mouse_move = [this](QPoint p) { OnMouseMove(p); };
  menus_ = new EngineMenus(this, [this](const std::string& name) { Choose(name); });
  timer_ = new TickTimer([this] { RunTick(); }, this);

  history_box_ = new MemoBox(view_);
  history_box_->setObjectName(QStringLiteral("histlist"));
  history_box_->setReadOnly(true);
  QPalette pal = history_box_->palette();
  pal.setColor(QPalette::Base, QColor(240, 255, 240));
  history_box_->setPalette(pal);
  history_box_->hide();
  memo_box_ = new MemoBox(view_);
  memo_box_->setObjectName(QStringLiteral("UMEMO"));
  memo_box_->hide();
  memo_box_->on_edited = [this](const QStringList& lines) {
    std::vector<std::string> sjis;
    sjis.reserve(static_cast<size_t>(lines.size()));
    for (const QString& l : lines) sjis.push_back(Utf8ToSjis(l.toStdString()));
    memo_lines_shown_ = sjis;
    engine_->session.memo_lines = std::move(sjis);
  };
  keyword_box_ = new KeywordBox(view_);
  keyword_box_->setObjectName(QStringLiteral("trueinp"));
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPixelSize(kKeywordFontPixels);
  keyword_box_->setFont(fixed);
  keyword_box_->setTextMargins(0, 0, 0, 0);
  HintInputMethod(keyword_box_, false);
  keyword_box_->hide();
  keyword_box_->on_key = [this](const char* key) { OnKeywordKey(key); };
  connect(keyword_box_, &QLineEdit::textEdited, this,
          [this](const QString& t) { OnKeywordEdited(t); });
  spare_box_ = new QLineEdit(view_);
  spare_box_->setObjectName(QStringLiteral("dummy"));
  spare_box_->hide();
  for (QWidget* box :
       std::initializer_list<QWidget*>{keyword_box_, spare_box_, history_box_, memo_box_})
    menus_->LetShortcutsPast(box);
  // The picture takes the keyboard only when the window gives it: a click on
  // it, or Tab, leaves the focus in the keyword box or the memo box.
  view_->setFocusPolicy(Qt::NoFocus);

  // A key held while the keyboard moves elsewhere is never released here.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (host_ && (now == nullptr || IsEditBox(now))) host_->keyboard().Clear();
  });
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState s) { SetApplicationActive(s == Qt::ApplicationActive); });
  timer_->SetActive(QGuiApplication::applicationState() == Qt::ApplicationActive);

  // SDL would otherwise turn SIGINT and SIGTERM into events nobody reads, and
  // the program could not be stopped by them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  boxes_ = o.boxes ? std::move(o.boxes) : std::make_unique<MessageBoxes>();
  if (o.waves) {
    waves_ = std::move(o.waves);
  } else {
    auto deferred = std::make_unique<DeferredWaveList>([] { return SdlWaveList::Create(); });
    deferred_waves_ = deferred.get();
    waves_ = std::move(deferred);
  }
  if (o.game_controller) controller_ = std::make_unique<GameController>();
  auto log = [](const std::string& line) { std::cerr << "vorane: " << line << "\n"; };
  input_method_ = std::make_unique<InputMethodSwitch>(
      o.input_method ? std::move(o.input_method) : std::make_unique<DBusInputMethod>(log), log);
  QtHost::Opener opener = o.opener ? std::move(o.opener) : [](const std::string& target) {
    return OpenWithDesktopOpener(target);
  };
  host_ = std::make_unique<QtHost>(*this, *boxes_, *waves_, std::move(opener), controller_.get());
  host_->reset_pause_ms = o.reset_pause_ms;

  EngineConfig cfg;
  cfg.program_dir = EngineFolder(o.program_dir);
  cfg.exe_name = o.exe_name;
  cfg.save_root = o.save_root;
  cfg.registry_file = o.registry_file;
  engine_ = std::make_unique<Engine>(*host_, cfg);

  menus_->ShowZoom(zoom_);
  menus_->ShowSmooth(smooth_);
  FixWindowSize();
  ShowFromEngine();
  view_->setFocus();
}

MainWindow::~MainWindow() {
  timer_->SetEnabled(false);
  // The engine writes the game's records as it goes; the picture it owns is
  // let go of first.
  view_->Forget();
  engine_.reset();
}

bool MainWindow::IsEditBox(const QWidget* w) const {
  return w && (w == keyword_box_ || w == spare_box_ || w == history_box_ || w == memo_box_ ||
               history_box_->isAncestorOf(w) || memo_box_->isAncestorOf(w));
}

bool MainWindow::main_menu_shown() const {
  return !full_screen_ || full_screen_menu_;
}

void MainWindow::StartGame(const GameToStart& game) {
  RunTick();
  engine_->sound.PlayItem("select");
  engine_->StartGame(game.title, game.start_file, game.folder);
  AfterEngineCall();
}

void MainWindow::RunTick() {
  // A box opened inside a tick runs an event loop; no tick starts within a tick.
  if (in_tick_ || !engine_) return;
  in_tick_ = true;
  engine_->Tick();
  in_tick_ = false;
  AfterEngineCall();
  if (deferred_waves_ && !deferred_waves_->opened() && !sound_open_pending_) {
    // The first picture is painted before the sound device opens.
    sound_open_pending_ = true;
    QTimer::singleShot(0, this, [this] {
      view_->repaint();
      deferred_waves_->Open();
    });
  }
}

void MainWindow::Choose(const std::string& name) {
  if (name == EngineMenus::kEngineManual) {
    engine_->OpenTarget(engine_->config().program_dir + "index.html");
    return;
  }
  if (name == EngineMenus::kWebPage) {
    if (host_->opener()) host_->opener()(kProjectPage);
    return;
  }
  if (name == EngineMenus::kSmooth) {
    smooth_ = !smooth_;
    view_->SetSmooth(smooth_);
    menus_->ShowSmooth(smooth_);
    return;
  }
  if (name.rfind(EngineMenus::kZoomPrefix, 0) == 0) {
    SetZoom(std::atoi(name.c_str() + sizeof(EngineMenus::kZoomPrefix) - 1));
    return;
  }
  if (name == EngineMenus::kMainMenu) {
    if (!full_screen_) return;
    // Moving the pointer shows or hides the menu; where the desktop does not
    // let a program move the pointer (Wayland) the menu follows all the same.
    const QPoint to(20, full_screen_menu_ ? 100 : 20);
    QCursor::setPos(screen(), mapToGlobal(to));
    OnMouseMove(view_->mapFrom(this, to));
    return;
  }
  const std::optional<MenuAction> action = MenuActionNamed(name);
  if (!action) return;
  const bool memo_was_shown = engine_->session.menu.memo_shown;
  const bool choosing = engine_->choices.state != ChoiceMenu::kIdle;
  engine_->RunMenuAction(*action);
  AfterEngineCall();
  if (!memo_was_shown && engine_->session.menu.memo_shown)
    AfterMemoOpened(
        *action == MenuAction::kSmartResponse || *action == MenuAction::kToggleSmartResponse,
        choosing);
}

void MainWindow::AfterEngineCall() {
  ShowFromEngine();
  if (engine_->close_requested) close();
}

void MainWindow::ShowFromEngine() {
  const Engine& m = *engine_;
  menus_->Show(m.session.menu);
  if (m.history_lines != history_lines_shown_) {
    history_box_->SetLines(ToQt(m.history_lines));
    history_lines_shown_ = m.history_lines;
  }
  if (m.session.memo_lines != memo_lines_shown_) {
    memo_box_->SetLines(ToQt(m.session.memo_lines));
    memo_lines_shown_ = m.session.memo_lines;
  }
  if (m.session.menu.memo_shown && !memo_shown_) {
    memo_shown_ = true;
    history_box_->show();
    memo_box_->show();
  } else if (!m.session.menu.memo_shown && memo_shown_) {
    CloseMemoBoxes();
  }
  ShowKeywordBox();
}

void MainWindow::AfterMemoOpened(bool smart, bool choosing) {
  // While a choice waits the keyword box keeps the focus (a smart response
  // leaves it on the history box).
  if (smart) {
    history_box_->setFocus();
    if (!choosing) {
      if (engine_->session.menu.ime_on) HintInputMethod(memo_box_, true);
      memo_box_->setFocus();
      input_method_->Opened(InputMethodSwitch::Box::kMemo, engine_->session.menu.ime_on);
    }
    memo_box_->moveCursor(QTextCursor::End);
    memo_box_->ensureCursorVisible();
  } else if (!choosing) {
    memo_box_->setFocus();
  }
}

void MainWindow::CloseMemoBoxes() {
  // The focus passes through both boxes so that closing their input method
  // takes effect before they disappear.
  history_box_->setFocus();
  HintInputMethod(memo_box_, false);
  input_method_->Closing(InputMethodSwitch::Box::kMemo);
  memo_box_->setFocus();
  HintInputMethod(history_box_, false);
  history_box_->hide();
  memo_box_->hide();
  memo_shown_ = false;
  if (engine_->choices.state != ChoiceMenu::kIdle && keyword_box_->isVisible())
    keyword_box_->setFocus();
  else
    view_->setFocus();
}

void MainWindow::ShowKeywordBox() {
  const ChoiceMenu& c = engine_->choices;
  if (!c.box_visible) {
    if (box_shown_) CloseKeywordBox();
    return;
  }
  if (!box_shown_) {
    box_shown_ = true;
    keyword_box_->clear();
    box_text_shown_.clear();
    box_all_selected_shown_ = false;
    if (c.ime_request) HintInputMethod(keyword_box_, true);
    keyword_box_->show();
    keyword_box_->setFocus();
    input_method_->Opened(InputMethodSwitch::Box::kKeyword, c.ime_request != 0);
  }
  if (c.box_text != box_text_shown_) {
    keyword_box_->setText(ToQt(c.box_text));
    box_text_shown_ = c.box_text;
  }
  if (c.box_all_selected && !box_all_selected_shown_) keyword_box_->selectAll();
  box_all_selected_shown_ = c.box_all_selected;
}

void MainWindow::CloseKeywordBox() {
  box_shown_ = false;
  keyword_box_->clear();
  box_text_shown_.clear();
  // The spare box takes the focus while the input method is switched off.
  spare_box_->show();
  spare_box_->setFocus();
  HintInputMethod(keyword_box_, false);
  input_method_->Closing(InputMethodSwitch::Box::kKeyword);
  keyword_box_->setFocus();
  spare_box_->hide();
  keyword_box_->hide();
  view_->setFocus();
}

void MainWindow::OnKeywordEdited(const QString& text) {
  ChoiceMenu& c = engine_->choices;
  const std::string typed = Utf8ToSjis(text.toStdString());
  c.TypeText(typed);
  box_text_shown_ = c.box_text;
  box_all_selected_shown_ = c.box_all_selected;
  // The box holds 50 bytes; what does not fit is taken back.
  if (c.box_text != typed) {
    const int cursor = keyword_box_->cursorPosition();
    const QString kept = ToQt(c.box_text);
    keyword_box_->setText(kept);
    keyword_box_->setCursorPosition(std::min(cursor, static_cast<int>(kept.size())));
  }
  AfterEngineCall();
}

void MainWindow::OnKeywordKey(const char* key) {
  ChoiceMenu& c = engine_->choices;
  // The box's own selection decides whether Enter empties it.
  if (std::string_view(key) == "enter")
    c.box_all_selected = keyword_box_->selectedText() == keyword_box_->text();
  c.PressKey(key);
  AfterEngineCall();
}

void MainWindow::keyPressEvent(QKeyEvent* e) {
  // Keys an edit box leaves unhandled are not the main window's.
  if (IsEditBox(focusWidget())) return;
  const int key = e->key();
  if (IsModifierKey(key)) return;
  view_->setCursor(Qt::BlankCursor);
  if (e->isAutoRepeat()) {
    engine_->OnKeyPress();
    return;
  }
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && e->modifiers().testFlag(Qt::AltModifier)) {
    engine_->MainWindowKey(Engine::MainKey::kAltReturn);
    AfterEngineCall();
    return;
  }
  host_->keyboard().Press(key, e->modifiers(), false);
  const bool on_title = engine_->session.mode == kModeTitleWait;
  engine_->MainWindowKey(key == Qt::Key_Escape ? Engine::MainKey::kEscape
                                               : Engine::MainKey::kOther);
  // A key on the title screen opened the launcher; it is not the game's.
  if (on_title) host_->keyboard().Clear();
  AfterEngineCall();
}

void MainWindow::keyReleaseEvent(QKeyEvent* e) {
  host_->keyboard().Release(e->key(), e->isAutoRepeat());
}

void MainWindow::contextMenuEvent(QContextMenuEvent* e) {
  menus_->popup()->popup(e->globalPos());
}

void MainWindow::ShowPopupMenu() {
  menus_->popup()->popup(frameGeometry().topLeft() + QPoint(220, 160));
}

void MainWindow::OnMouseMove(QPoint p) {
  const CursorRules::Result r = cursor_.Move(p.x(), p.y(), full_screen_, full_screen_menu_);
  if (r.show_cursor) view_->setCursor(Qt::ArrowCursor);
  if (r.menu == CursorRules::MenuChange::kShow) ShowMainMenuInFullScreen(true);
  if (r.menu == CursorRules::MenuChange::kHide) ShowMainMenuInFullScreen(false);
}

void MainWindow::ShowMainMenuInFullScreen(bool shown) {
  full_screen_menu_ = shown;
  LayOut();
}

void MainWindow::SetApplicationActive(bool active) {
  timer_->SetActive(active);
  // A box shown while the engine is being made runs an event loop already.
  if (!engine_) return;
  if (!active) host_->keyboard().Clear();
  if (active != engine_active_) {
    engine_active_ = active;
    engine_->SetActive(active);
  }
}

void MainWindow::EnableDepthsFor(int depth) {
  // A 24-bit desktop shows 32-bit pixels as well; 16 bits is shown reduced.
  const bool deep = depth >= 24;
  menus_->EnableDepths(deep, deep, depth >= 16);
}

void MainWindow::SetZoom(int zoom) {
  zoom_ = std::clamp(zoom, 1, EngineMenus::kMaxZoom);
  menus_->ShowZoom(zoom_);
  if (full_screen_) return;  // takes effect on return to the window
  view_->SetWindowed(zoom_);
  FixWindowSize();
}

void MainWindow::FixWindowSize() {
  const int bar = menus_->bar()->sizeHint().height();
  setFixedSize(kClientWidth * zoom_, kClientHeight * zoom_ + bar);
  LayOut();
}

void MainWindow::Centre() {
  const QRect screen_rect = screen()->availableGeometry();
  move(screen_rect.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}

void MainWindow::CloseWithoutAsking() {
  close();
}

void MainWindow::ToggleFullScreen() {
  // No tick draws while the display changes.
  switching_display_ = true;
  if (full_screen_) {
    full_screen_ = false;
    full_screen_menu_ = false;
    view_->SetWindowed(zoom_);
    view_->setCursor(Qt::ArrowCursor);
    showNormal();
    FixWindowSize();
    move(windowed_position_);
  } else {
    windowed_position_ = pos();
    full_screen_ = true;
    full_screen_menu_ = false;
    view_->SetFullScreen(engine_->session.menu.colour_depth, smooth_);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    showFullScreen();
    LayOut();
  }
  switching_display_ = false;
}

void MainWindow::LayOut() {
  QMenuBar* bar = menus_->bar();
  const int bar_height = bar->sizeHint().height();
  if (full_screen_) {
    // The picture keeps the whole screen; the menu lies over its top.
    view_->setGeometry(rect());
    bar->setGeometry(0, 0, width(), bar_height);
    bar->setVisible(full_screen_menu_);
    bar->raise();
  } else {
    bar->setGeometry(0, 0, width(), bar_height);
    bar->show();
    view_->setGeometry(0, bar_height, width(), height() - bar_height);
  }
  const QRectF pic = view_->PictureRect();
  const qreal s = pic.width() / ScreenView::kWidth;
  auto place = [&](QWidget* w, QRect r) {
    w->setGeometry(
        QRectF(pic.x() + r.x() * s, pic.y() + r.y() * s, r.width() * s, r.height() * s).toRect());
  };
  place(history_box_, kHistoryRect);
  place(memo_box_, kMemoRect);
  place(keyword_box_, kKeywordRect);
  place(spare_box_, kKeywordRect);
  QFont f = keyword_box_->font();
  f.setPixelSize(std::max(1, static_cast<int>(kKeywordFontPixels * s)));
  keyword_box_->setFont(f);
}

void MainWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  LayOut();
}

void MainWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!depths_enabled_) {
    // The display surface has started: offer the depths it can show.
    depths_enabled_ = true;
    EnableDepthsFor(screen()->depth());
  }
}

void MainWindow::closeEvent(QCloseEvent* e) {
  // However the window closes (the exit item, its close button, the session
  // manager, a signal), it closes as the exit item closes it: the memo first,
  // so that its input method is switched off and what was typed is kept. An
  // input method a choice's box switched on goes off with the window.
  if (engine_) {
    engine_->MemoClose();
    engine_->SetTimer(false);
    ShowFromEngine();
  }
  input_method_->Closing(input_method_->switched_on_for());
  timer_->SetEnabled(false);
  e->accept();
}

void MainWindow::changeEvent(QEvent* e) {
  if (e->type() == QEvent::ActivationChange && !isActiveWindow()) host_->keyboard().Clear();
  QWidget::changeEvent(e);
}

}  // namespace vorane
