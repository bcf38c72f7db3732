#include "platform/qt/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <iterator>

namespace vorane {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's writing end, for the handler; -1 while no QuitSignals lives.
volatile sig_atomic_t write_fd = -1;

// Only what is safe in a signal handler: one write, errno kept.
extern "C" void OnSignal(int signal) {
  const int saved = errno;
  const int fd = write_fd;
  if (fd >= 0) {
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe already holds a request; losing this one changes nothing.
    [[maybe_unused]] const ssize_t n = ::write(fd, &number, 1);
  }
  errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(std::function<void(int)> on_quit, QObject* parent)
    : QObject(parent), on_quit_(std::move(on_quit)) {
  int fds[2];
  if (write_fd >= 0 || ::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  read_fd_ = fds[0];
  write_fd = fds[1];
  notifier_ = new QSocketNotifier(read_fd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { OnReadable(); });
  struct sigaction sa = {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  // A system call the signal interrupts goes on as if nothing happened.
  sa.sa_flags = SA_RESTART;
  ok_ = true;
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    ok_ = ::sigaction(kSignals[i], nullptr, &before_[i]) == 0 && ok_;
    // A signal ignored from the start (nohup) stays ignored.
    if (before_[i].sa_handler == SIG_IGN) continue;
    ok_ = ::sigaction(kSignals[i], &sa, nullptr) == 0 && ok_;
  }
}

QuitSignals::~QuitSignals() {
  if (read_fd_ < 0) return;
  for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &before_[i], nullptr);
  const int fd = write_fd;
  write_fd = -1;
  ::close(fd);
  ::close(read_fd_);
}

void QuitSignals::OnReadable() {
  unsigned char numbers[16];
  int last = 0;
  for (ssize_t n; (n = ::read(read_fd_, numbers, sizeof numbers)) > 0;) last = numbers[n - 1];
  if (last != 0 && on_quit_) on_quit_(last);
}

}  // namespace vorane
