// The signals that ask the program to stop reach the event loop, not the
// signal handler's caller, and give back the handling they had.
#include "platform/qt/quit_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace vorane {
namespace {

void Pump(int ms, const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(QuitSignals, EachSignalIsHandedToTheEventLoop) {
  for (int s : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(s);
    struct sigaction before = {};
    ASSERT_EQ(::sigaction(s, nullptr, &before), 0);
    int got = 0, calls = 0;
    {
      QuitSignals quit([&](int n) {
        got = n;
        ++calls;
      });
      ASSERT_TRUE(quit.ok());
      ASSERT_EQ(::raise(s), 0);
      ASSERT_EQ(::raise(s), 0);
      EXPECT_EQ(calls, 0);  // nothing runs inside the handler
      Pump(5000, [&] { return calls > 0; });
      Pump(50, [] { return false; });
      EXPECT_EQ(got, s);
      EXPECT_EQ(calls, 1);  // two signals before the loop looked: one request
    }
    struct sigaction after = {};
    ASSERT_EQ(::sigaction(s, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
  }
}

TEST(QuitSignals, ASignalIgnoredFromTheStartStaysIgnored) {
  struct sigaction ignore = {}, before = {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGHUP, &ignore, &before), 0);
  int calls = 0;
  {
    QuitSignals quit([&](int) { ++calls; });
    ASSERT_TRUE(quit.ok());
    struct sigaction now = {};
    ::sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    ASSERT_EQ(::raise(SIGHUP), 0);
    Pump(100, [&] { return calls > 0; });
    EXPECT_EQ(calls, 0);
    // The others are still caught.
    ASSERT_EQ(::raise(SIGTERM), 0);
    Pump(5000, [&] { return calls > 0; });
    EXPECT_EQ(calls, 1);
  }
  ::sigaction(SIGHUP, &before, nullptr);
}

}  // namespace
}  // namespace vorane
