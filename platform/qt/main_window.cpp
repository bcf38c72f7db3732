#include "platform/qt/main_window.h"

#include <SDL.h>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <iostream>

#include "base/paths.h"
#include "base/sjis.h"
#include "base/sjtext.h"
#include "engine/engine.h"
#include "engine/snapshot.h"
#include "platform/desktop/game_menu.h"
#include "platform/desktop/opener.h"
#include "platform/headless/game_watcher.h"
#include "platform/qt/deferred_wave_list.h"
#include "platform/qt/engine_menus.h"
#include "platform/qt/game_controller.h"
#include "platform/qt/input_method.h"
#include "platform/qt/input_method_bus.h"
#include "platform/qt/keyword_box.h"
#include "platform/qt/memo_box.h"
#include "platform/qt/message_boxes.h"
#include "platform/qt/project_page.h"
#include "platform/qt/quick_load_dialog.h"
#include "platform/qt/screen_view.h"
#include "platform/qt/screenshot.h"
#include "platform/qt/settings_dialog.h"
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
  choose_quick_slot = [this](const std::vector<QuickSlot>& saves) {
    return ChooseQuickSlot(this, saves);
  };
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
  host_->record = [this](const char* action, const std::string& arg) { Record(action, arg); };
  host_->on_page_text = [this](const std::string& sjis) { OnPageText(sjis); };
  screenshot_dir_ = o.screenshot_dir;
  caption_note_timer_ = new QTimer(this);
  caption_note_timer_->setSingleShot(true);
  caption_note_timer_->setInterval(2000);
  connect(caption_note_timer_, &QTimer::timeout, this, [this] {
    caption_note_.clear();
    if (engine_) ShowCaption(engine_->caption);
  });

  EngineConfig cfg;
  cfg.program_dir = EngineFolder(o.program_dir);
  cfg.exe_name = o.exe_name;
  cfg.save_root = o.save_root;
  cfg.registry_file = o.registry_file;
  engine_ = std::make_unique<Engine>(*host_, cfg);

  // The player's settings, which a bad file never keeps from starting: what
  // is ignored is told in the log.
  if (!o.settings_file.empty()) {
    settings_file_ = std::make_unique<PlayerSettingsFile>(o.settings_file);
    std::vector<std::string> notes;
    const PlayerSettings settings = settings_file_->Load(&notes);
    for (const std::string& line : notes) std::cerr << line << "\n";
    engine_->ApplyPlayerSettings(settings);
  }
  if (!o.text_log.empty()) {
    text_log_path_ = o.text_log;
    text_log_ = std::make_unique<std::ofstream>(o.text_log, std::ios::app | std::ios::binary);
    if (!*text_log_) {
      std::cerr << "vorane: cannot open the text log " << o.text_log.string()
                << "; the pages are not written to it\n";
      text_log_.reset();
    }
  }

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
  ++play_tick_;
  engine_->Tick();
  rollback_.AfterTick(*engine_);
  play_pages_.AfterTick(*engine_);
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
  if (name == EngineMenus::kReload) {
    ReloadNow();
    return;
  }
  if (name == EngineMenus::kQuickSave || name == EngineMenus::kQuickLoad) {
    if (name == EngineMenus::kQuickSave)
      QuickSaveNow();
    else
      QuickLoadNow(true);
    return;
  }
  TextSpeed speed = TextSpeed::kNormal;
  if (EngineMenus::TextSpeedOfItem(name, &speed)) {
    SetTextSpeed(speed);
    return;
  }
  if (name == EngineMenus::kAutoMode || name == EngineMenus::kReadSkip) {
    if (name == EngineMenus::kAutoMode)
      SetAutoMode(!engine_->auto_mode());
    else
      SetReadSkip(!engine_->read_skip());
    return;
  }
  if (name == EngineMenus::kCopyPages) {
    PlayerSettings s = engine_->player_settings();
    s.copy_pages = !s.copy_pages;
    ChangeSettings(s);
    return;
  }
  if (name == EngineMenus::kScreenshot) {
    TakeScreenshot();
    return;
  }
  if (name == EngineMenus::kSettings) {
    OpenSettingsDialog();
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
  Record("menu", name);
  engine_->RunMenuAction(*action);
  AfterEngineCall();
  if (!memo_was_shown && engine_->session.menu.memo_shown)
    AfterMemoOpened(
        *action == MenuAction::kSmartResponse || *action == MenuAction::kToggleSmartResponse,
        choosing);
}

void MainWindow::AfterEngineCall() {
  FollowGame();
  ShowFromEngine();
  if (engine_->close_requested) close();
}

void MainWindow::ShowFromEngine() {
  const Engine& m = *engine_;
  menus_->Show(m.session.menu);
  // Auto mode and read skip end by themselves (at a choice, an advance key).
  menus_->ShowComforts(m.auto_mode(), m.read_skip(), m.player_settings());
  view_->SetAutoMark(m.auto_mode());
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
  Record("type", SjisToUtf8(typed));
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
  if (std::string_view(key) == "enter") {
    c.box_all_selected = keyword_box_->selectedText() == keyword_box_->text();
    Record("box", c.box_all_selected ? "enter 1" : "enter 0");
  } else {
    Record("box", key);
  }
  c.PressKey(key);
  AfterEngineCall();
}

void MainWindow::keyPressEvent(QKeyEvent* e) {
  // Keys an edit box leaves unhandled are not the main window's.
  if (IsEditBox(focusWidget())) return;
  const int key = e->key();
  if (IsModifierKey(key)) {
    // Ctrl held alone is the skip; the others only end it.
    host_->keyboard().Press(key, e->modifiers(), e->isAutoRepeat());
    return;
  }
  view_->setCursor(Qt::BlankCursor);
  // Keys of our own that the game system does not use.
  const bool comfort_key = e->modifiers() == Qt::NoModifier &&
                           (key == Qt::Key_A || key == Qt::Key_M || key == Qt::Key_F12);
  if (comfort_key) {
    if (e->isAutoRepeat()) return;
    if (key == Qt::Key_A)
      SetAutoMode(!engine_->auto_mode());
    else if (key == Qt::Key_M)
      ToggleMute();
    else
      TakeScreenshot();
    return;
  }
  if (e->isAutoRepeat()) {
    Record("key", "repeat");
    engine_->OnKeyPress();
    return;
  }
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && e->modifiers().testFlag(Qt::AltModifier)) {
    Record("key", "altreturn");
    engine_->MainWindowKey(Engine::MainKey::kAltReturn);
    AfterEngineCall();
    return;
  }
  if ((key == Qt::Key_F5 || key == Qt::Key_F9) && e->modifiers() == Qt::NoModifier) {
    if (key == Qt::Key_F5)
      QuickSaveNow();
    else
      QuickLoadNow(false);
    return;
  }
  if ((key == Qt::Key_PageUp || key == Qt::Key_PageDown) && e->modifiers() == Qt::NoModifier) {
    TurnPage(key == Qt::Key_PageUp);
    return;
  }
  host_->keyboard().Press(key, e->modifiers(), false);
  const bool on_title = engine_->session.mode == kModeTitleWait;
  Record("key", key == Qt::Key_Escape ? "escape" : "other");
  engine_->MainWindowKey(key == Qt::Key_Escape ? Engine::MainKey::kEscape
                                               : Engine::MainKey::kOther);
  // A key on the title screen opened the launcher; it is not the game's.
  if (on_title) host_->keyboard().Clear();
  AfterEngineCall();
}

void MainWindow::wheelEvent(QWheelEvent* e) {
  // A wheel turns in steps of 120; a touchpad sends parts of one.
  wheel_steps_ += e->angleDelta().y();
  e->accept();
  for (; wheel_steps_ >= 120; wheel_steps_ -= 120) TurnPage(true);
  for (; wheel_steps_ <= -120; wheel_steps_ += 120) TurnPage(false);
}

void MainWindow::TurnPage(bool back) {
  // The pages are whole only between ticks.
  if (in_tick_ || !engine_) return;
  Record(back ? "back" : "forward");
  if (back ? rollback_.Back(*engine_) : rollback_.Forward(*engine_)) AfterEngineCall();
}

void MainWindow::QuickSaveNow() {
  // A box opened inside a tick runs an event loop; the state is whole only
  // between ticks.
  if (in_tick_ || !engine_) return;
  Record("quicksave");
  QuickSave(*engine_);
  AfterEngineCall();
}

void MainWindow::QuickLoadNow(bool choose) {
  if (in_tick_ || !engine_) return;
  int number = 0;
  if (choose) {
    const QuickRefusal refusal = QuickLoadRefusal(engine_->session);
    std::vector<QuickSlot> saves;
    if (refusal == QuickRefusal::kNone) saves = ListQuickSlots(engine_->session.game.save_folder);
    if (refusal != QuickRefusal::kNone || saves.empty()) {
      host_->ShowWarning(
          QuickRefusalText(refusal != QuickRefusal::kNone ? refusal : QuickRefusal::kNoSlot));
      return;
    }
    // The game stands still while the player chooses.
    const bool timer = engine_->timer_enabled();
    engine_->SetTimer(false);
    number = choose_quick_slot(saves);
    if (number == 0) {
      engine_->SetTimer(timer);
      return;
    }
    Record("quickload", std::to_string(number));
    if (!QuickLoad(*engine_, number)) engine_->SetTimer(timer);
  } else {
    Record("quickload");
    QuickLoad(*engine_, number);
  }
  // The keys held when the load was asked for are not the restored game's.
  host_->keyboard().Clear();
  AfterEngineCall();
}

void MainWindow::Record(const char* action, const std::string& arg) {
  if (!playing_) return;
  const int64_t tick = in_tick_ ? play_tick_ : play_tick_ + 1;
  if (tick != idle_reads_tick_) idle_reads_ = 0;
  idle_reads_tick_ = tick;
  // Most reads find nothing pressed, and the replay finds nothing where the
  // record has no more reads: those are kept only when a read with something
  // pressed follows them in the same tick.
  if (std::string_view(action) == "read") {
    static const std::string idle = ReadText({});
    if (arg == idle) {
      ++idle_reads_;
      return;
    }
    for (; idle_reads_ > 0; --idle_reads_) play_log_.push_back({tick, "read", idle});
  }
  play_log_.push_back({tick, action, arg});
}

void MainWindow::FollowGame() {
  const GameIdentity& game = engine_->session.game;
  if (game.title.empty() || game.start_file.empty() || (playing_ && game == play_start_.game))
    return;
  // Started from the command line or the launcher: the play starts here, as
  // the replay will start it.
  playing_ = true;
  play_start_ = {game, engine_->session.menu, engine_->player_settings(), engine_->auto_mode(),
                 engine_->read_skip()};
  play_log_.clear();
  play_pages_.Clear();
  play_tick_ = 0;
  watcher_.reset();
  if (watch_)
    watcher_ =
        std::make_unique<GameWatcher>(ResolvePath(game.folder), ResolvePath(game.save_folder));
}

void MainWindow::WatchGame(bool on) {
  watch_ = on;
  if (!on) {
    watcher_.reset();
    return;
  }
  if (playing_ && !watcher_)
    watcher_ = std::make_unique<GameWatcher>(ResolvePath(play_start_.game.folder),
                                             ResolvePath(play_start_.game.save_folder));
  if (!watch_timer_) {
    watch_timer_ = new QTimer(this);
    watch_timer_->setInterval(250);
    connect(watch_timer_, &QTimer::timeout, this, [this] { CheckWatchedFiles(); });
    watch_timer_->start();
  }
}

void MainWindow::CheckWatchedFiles() {
  // Not while a box or dialog of the game is open: the change waits for it.
  if (!watcher_ || in_tick_ || QApplication::activeModalWidget()) return;
  if (watcher_->Changed()) ReloadNow();
}

void MainWindow::ReloadNow() {
  // The state is whole only between ticks; a play kept belongs to the game
  // being played.
  if (in_tick_ || !engine_ || !playing_ || engine_->session.game != play_start_.game) return;
  Replayed replayed = ReplayPlay(engine_->config(), play_start_, play_log_, play_tick_, play_pages_,
                                 QtHost::LocalDateTimeText());
  const bool failed = replayed.engine->reports > 0;
  const std::vector<std::string> reports = replayed.host->warnings;
  const Snapshot snapshot = TakeSnapshot(*replayed.engine);
  const bool auto_mode = replayed.engine->auto_mode();
  const bool read_skip = replayed.engine->read_skip();
  replayed.engine.reset();
  // The memo, the menu options and the read flags stay the player's.
  const SnapshotFault fault = RestoreSnapshot(*engine_, snapshot, PlayerRecords::kKeep);
  if (fault != SnapshotFault::kNone) {
    host_->ShowWarning(SnapshotFaultText(fault, play_start_.game.start_file, snapshot.title));
    return;
  }
  // The modes as the replay left them (a choice on the way ends them).
  engine_->SetAutoMode(auto_mode);
  engine_->SetReadSkip(read_skip);
  rollback_.Clear();
  play_log_ = std::move(replayed.played);
  play_pages_ = std::move(replayed.pages);
  play_tick_ = replayed.tick;
  host_->keyboard().Clear();
  std::cerr << "vorane: the game was read again; "
            << (replayed.other_way ? "the replay goes another way at tick " : "replayed to tick ")
            << play_tick_ << "\n";
  if (replayed.other_way) {
    engine_->caption += SJ(" - 変更でここから進行が変わりました");
    host_->SetCaption(engine_->caption);
  }
  AfterEngineCall();
  // The error the replay stopped at is told as the game tells it.
  if (failed)
    for (const std::string& text : reports) host_->ShowWarning(text);
}

void MainWindow::SetAutoMode(bool on) {
  // The play is whole only between ticks (a box of the tick may be open).
  if (in_tick_ || !engine_) return;
  Record("auto", on ? "on" : "off");
  engine_->SetAutoMode(on);
  ShowFromEngine();
}

void MainWindow::SetReadSkip(bool on) {
  if (in_tick_ || !engine_) return;
  Record("readskip", on ? "on" : "off");
  engine_->SetReadSkip(on);
  ShowFromEngine();
}

void MainWindow::SetTextSpeed(TextSpeed speed) {
  PlayerSettings s = engine_->player_settings();
  s.text_speed = speed;
  ChangeSettings(s);
}

void MainWindow::ToggleMute() {
  PlayerSettings s = engine_->player_settings();
  s.levels.muted = !s.levels.muted;
  ChangeSettings(s);
}

void MainWindow::ChangeSettings(const PlayerSettings& s) {
  if (!engine_) return;
  const PlayerSettings old = engine_->player_settings();
  if (s == old) return;
  // What changes the pace of the play is kept for the reload.
  if (s.text_speed != old.text_speed) Record("speed", std::string(TextSpeedName(s.text_speed)));
  if (s.auto_base_ms != old.auto_base_ms || s.auto_per_char_ms != old.auto_per_char_ms)
    Record("autodelay", std::to_string(s.auto_base_ms) + "," + std::to_string(s.auto_per_char_ms));
  engine_->ApplyPlayerSettings(s);
  SaveSettings();
  if (settings_dialog_) settings_dialog_->Show(s);
  ShowFromEngine();
}

void MainWindow::SaveSettings() {
  if (!settings_file_) return;
  std::string why;
  if (settings_file_->Save(engine_->player_settings(), &why)) {
    settings_save_failed_ = false;
  } else if (!settings_save_failed_) {
    // Once: a slider dragged would otherwise fill the log.
    settings_save_failed_ = true;
    std::cerr << "vorane: the settings could not be saved (" << why
              << "); they hold until the program ends\n";
  }
}

void MainWindow::OpenSettingsDialog() {
  if (!settings_dialog_) {
    settings_dialog_ = new SettingsDialog(this, engine_->player_settings(),
                                          [this](const PlayerSettings& from_dialog) {
                                            // The dialog's own settings; the rest as they are.
                                            PlayerSettings s = engine_->player_settings();
                                            s.levels = from_dialog.levels;
                                            s.auto_base_ms = from_dialog.auto_base_ms;
                                            s.auto_per_char_ms = from_dialog.auto_per_char_ms;
                                            ChangeSettings(s);
                                          });
    settings_dialog_->setObjectName(QStringLiteral("settings"));
  }
  settings_dialog_->Show(engine_->player_settings());
  settings_dialog_->show();
  settings_dialog_->raise();
  settings_dialog_->activateWindow();
}

std::filesystem::path MainWindow::TakeScreenshot() {
  if (in_tick_ || !engine_) return {};
  const std::filesystem::path folder =
      screenshot_dir_.empty() ? DefaultScreenshotFolder() : screenshot_dir_;
  const std::string base =
      ScreenshotBaseName(SjisToUtf8(engine_->session.game.title), QDateTime::currentDateTime());
  std::filesystem::path written;
  std::string why;
  if (!SaveScreenshot(engine_->stage.main, folder, base, &written, &why)) {
    std::cerr << "vorane: the screenshot could not be saved: " << why << "\n";
    ShowCaptionNote(QStringLiteral(" - スクリーンショットを保存できませんでした"));
    return {};
  }
  std::cerr << "vorane: screenshot " << written.string() << "\n";
  ShowCaptionNote(QStringLiteral(" - スクリーンショットを保存しました: ") +
                  QString::fromStdString(written.filename().string()));
  return written;
}

void MainWindow::ShowCaption(const std::string& sjis) {
  setWindowTitle(ToQt(sjis) + caption_note_);
}

void MainWindow::ShowCaptionNote(const QString& note) {
  caption_note_ = note;
  ShowCaption(engine_->caption);
  caption_note_timer_->start();
}

void MainWindow::OnPageText(const std::string& sjis) {
  std::string utf8 = SjisToUtf8(sjis);
  if (engine_ && engine_->player_settings().copy_pages)
    QGuiApplication::clipboard()->setText(QString::fromStdString(utf8));
  if (!text_log_) return;
  // One line a page, whatever the page holds.
  std::replace_if(
      utf8.begin(), utf8.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  *text_log_ << utf8 << '\n' << std::flush;
  if (!*text_log_) {
    std::cerr << "vorane: cannot write to the text log " << text_log_path_.string()
              << "; the pages are no longer written to it\n";
    text_log_.reset();
  }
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
    Record("active", active ? "1" : "0");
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

bool MainWindow::event(QEvent* e) {
  // A key about to go to a shortcut (Ctrl+R) never reaches keyPressEvent:
  // Ctrl went with another key, and is no skip.
  if (e->type() == QEvent::ShortcutOverride && host_)
    host_->keyboard().ShortcutKey(static_cast<QKeyEvent*>(e)->key());
  return QWidget::event(e);
}

void MainWindow::changeEvent(QEvent* e) {
  if (e->type() == QEvent::ActivationChange && !isActiveWindow()) host_->keyboard().Clear();
  QWidget::changeEvent(e);
}

}  // namespace vorane
