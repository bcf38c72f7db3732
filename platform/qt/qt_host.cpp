#include "platform/qt/qt_host.h"

#include <QDateTime>
#include <QLocale>
#include <chrono>
#include <iostream>
#include <thread>

#include "base/sjis.h"
#include "platform/qt/about_dialog.h"
#include "platform/qt/game_controller.h"
#include "platform/qt/main_window.h"
#include "platform/qt/message_boxes.h"
#include "platform/qt/replay_play.h"
#include "platform/qt/screen_view.h"
#include "platform/qt/tick_timer.h"
#include "script/file_hint.h"

namespace vorane {

QtHost::QtHost(MainWindow& window, MessageBoxes& boxes, WaveList& waves, Opener opener,
               GameController* controller)
    : window_(window),
      boxes_(boxes),
      waves_(waves),
      opener_(std::move(opener)),
      controller_(controller) {
  run_about = [this](const std::string& credit_text) {
    AboutDialog about(&window_, QString::fromStdString(SjisToUtf8(credit_text)),
                      [this](const QString& url) { opener_(url.toStdString()); });
    about.exec();
  };
}

std::string QtHost::LocalDateTimeText() {
  const QLocale locale = QLocale::system();
  // The long time format may name the time zone ("t"); a memo's time stamp
  // shows only the clock, as the desktop's long time does elsewhere.
  const QString long_time = locale.timeFormat(QLocale::LongFormat);
  QString time_format;
  bool quoted = false;
  for (QChar c : long_time) {
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (!quoted && c == QLatin1Char('t')) continue;
    time_format += c;
  }
  const QDateTime now = QDateTime::currentDateTime();
  const QString text = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                       locale.toString(now.time(), time_format.trimmed());
  return Utf8ToSjis(text.toStdString());
}

void QtHost::ShowWarning(const std::string& text) {
  // A script saved as UTF-8 or with LF line ends fails with a message that
  // does not say so: the log tells why, beside the box's text.
  const std::string hint = ErrorFileHint(text);
  if (!hint.empty())
    std::cerr << "vorane: " << SjisToUtf8(text) << "\n\n" << SjisToUtf8(hint) << "\n";
  boxes_.Warning(&window_, text);
}
bool QtHost::AskConfirm(const std::string& text) {
  const bool yes = boxes_.Confirm(&window_, text);
  if (record) record("confirm", yes ? "yes" : "no");
  return yes;
}
void QtHost::ShowInfo(const std::string& text) {
  boxes_.Info(&window_, text);
}
void QtHost::ShowSystemBox(const std::string& text) {
  boxes_.System(&window_, text);
}

void QtHost::RunSaveDialog(SaveDialogModel& dialog) {
  if (run_save_dialog) run_save_dialog(dialog);
}
void QtHost::RunLoadDialog(LoadDialogModel& dialog) {
  if (run_load_dialog) run_load_dialog(dialog);
}
void QtHost::RunAbout(const std::string& credit_text) {
  if (run_about) run_about(credit_text);
}
void QtHost::RunLauncher(LauncherModel& launcher) {
  if (run_launcher) run_launcher(launcher);
}

void QtHost::SetTimerEnabled(bool on) {
  window_.timer().SetEnabled(on);
}

InputState QtHost::ReadInput() {
  InputState st = keyboard_.Read();
  if (controller_) {
    const InputState pad = controller_->Read();
    st.right = st.right || pad.right;
    st.button1 = st.button1 || pad.button1;
    st.button2 = st.button2 || pad.button2;
  }
  if (record) record("read", ReadText(st));
  return st;
}

void QtHost::ConsumeButtons(bool button1, bool button2) {
  keyboard_.Consume(button1, button2);
}

void QtHost::ToggleFullScreen() {
  window_.ToggleFullScreen();
}
bool QtHost::FullScreen() const {
  return window_.full_screen();
}
void QtHost::ShowPopupMenu() {
  window_.ShowPopupMenu();
}

void QtHost::OpenTarget(const std::string& argument) {
  // The engine has decided the target may be opened and made it an address or
  // a full path, which the opener cannot take for an option.
  if (opener_) opener_(argument);
}

void QtHost::SetCaption(const std::string& caption) {
  window_.ShowCaption(caption);
}

void QtHost::Present(const Plane& frame, DisplayOffset offset) {
  window_.view()->Present(frame, offset);
}

bool QtHost::DisplayReady() const {
  return window_.display_ready();
}

void QtHost::PauseBeforeReset() {
  // The timer is off: nothing else of the engine runs meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(reset_pause_ms));
}

}  // namespace vorane
