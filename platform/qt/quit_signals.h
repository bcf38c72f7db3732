// The signals that ask a desktop program to stop: SIGTERM (logout, shutdown,
// `kill`), SIGINT (Ctrl+C in a terminal) and SIGHUP (the terminal went away).
// Left to their default they end the program on the spot, and the game's
// read marks and memo, written when the window closes, would be lost. While
// a QuitSignals lives, such a signal only writes its number into a pipe; the
// event loop reads it and calls `on_quit` there, where any work may be done.
#pragma once

#include <signal.h>

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace vorane {

class QuitSignals : public QObject {
 public:
  // Catches the three signals from now on. One instance at a time.
  explicit QuitSignals(std::function<void(int signal)> on_quit, QObject* parent = nullptr);
  // Gives the signals back the handling they had before.
  ~QuitSignals() override;

  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // False when the pipe or the handlers could not be set up (the signals then
  // keep their default handling).
  bool ok() const { return ok_; }

 private:
  void OnReadable();

  std::function<void(int)> on_quit_;
  int read_fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  struct sigaction before_[3] = {};  // SIGTERM, SIGINT, SIGHUP
  bool ok_ = false;
};

}  // namespace vorane
