// Switching the desktop's input method: the rules of when (with a fake
// input method), and the D-Bus calls that fcitx5 and IBus get (with fake
// services on a private bus of our own).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QVariantMap>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/qt/input_method_bus.h"
#include "platform/qt/input_method_switch.h"
#include "tests/support/game.h"

namespace vorane {
namespace {
namespace fs = std::filesystem;
using Box = InputMethodSwitch::Box;

// Stands in for the desktop's input method: each SetOpen appends "on" or "off" to the log the test
// owns, and Running reports "fake" only when built with running set, otherwise an empty name.
class FakeControl : public InputMethodControl {
 public:
  FakeControl(std::vector<std::string>* log, bool running) : log_(log), running_(running) {}
  std::string Running() override { return running_ ? "fake" : ""; }
  void SetOpen(bool open) override { log_->push_back(open ? "on" : "off"); }

 private:
  std::vector<std::string>* log_;
  bool running_;
};

TEST(InputMethodSwitch, OnlyWhatABoxSwitchedOnIsSwitchedOffAgain) {
  struct Step {
    bool open;  // else closing
    Box box;
    bool wanted;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> calls;
  };
  // Each case replays Opened/Closing steps and lists the exact SetOpen calls expected. In "memo
  // over the keyword box" the memo opens with wanted false and so switches nothing; closing the
  // memo then leaves the keyword box's input method on, and only closing the keyword box sends the
  // single "off". In "closed twice" the second Closing finds nothing switched on and makes no
  // call.
  const Case cases[] = {
      {"keyword box asking",
       {{true, Box::kKeyword, true}, {false, Box::kKeyword, false}},
       {"on", "off"}},
      {"keyword box not asking", {{true, Box::kKeyword, false}, {false, Box::kKeyword, false}}, {}},
      {"memo after smart response",
       {{true, Box::kMemo, true}, {false, Box::kMemo, false}},
       {"on", "off"}},
      // The memo opened over a free-text choice leaves the box's input method on.
      {"memo over the keyword box",
       {{true, Box::kKeyword, true},
        {true, Box::kMemo, false},
        {false, Box::kMemo, false},
        {false, Box::kKeyword, false}},
       {"on", "off"}},
      {"closed twice",
       {{true, Box::kMemo, true}, {false, Box::kMemo, false}, {false, Box::kMemo, false}},
       {"on", "off"}},
      {"closing without opening", {{false, Box::kKeyword, false}, {false, Box::kMemo, false}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> calls, logged;
    InputMethodSwitch s(std::make_unique<FakeControl>(&calls, true),
                        [&](const std::string& l) { logged.push_back(l); });
    for (const Step& step : c.steps) {
      if (step.open)
        s.Opened(step.box, step.wanted);
      else
        s.Closing(step.box);
    }
    // Whatever the steps, the switch must end owning nothing, and with a running input method it
    // must log nothing.
    EXPECT_EQ(calls, c.calls);
    EXPECT_TRUE(logged.empty());
    EXPECT_EQ(s.switched_on_for(), Box::kNone);
  }
}

// With Running reporting no input method, three open and close rounds make no SetOpen call, and
// only the first attempt is logged.
TEST(InputMethodSwitch, WithoutAnInputMethodNothingIsSwitchedAndThatIsLoggedOnce) {
  std::vector<std::string> calls, logged;
  InputMethodSwitch s(std::make_unique<FakeControl>(&calls, false),
                      [&](const std::string& l) { logged.push_back(l); });
  for (int i = 0; i < 3; ++i) {
    s.Opened(Box::kKeyword, true);
    s.Closing(Box::kKeyword);
  }
  EXPECT_TRUE(calls.empty());
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("no input method"), std::string::npos) << logged[0];
}

// ---- The D-Bus side ----

std::string FindOnPath(const std::string& name) {
  // Falls back to "/usr/bin:/bin" when PATH is unset.
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  // The bound is `<=` so a trailing empty entry is still tried. For "/a:/b" this tries "/a/name"
  // (at 0, end 2), then "/b/name" (at 3, end 5), and stops once at reaches 6. The first executable
  // match wins, and an empty string means none was found.
  for (size_t at = 0; at <= dirs.size();) {
    const size_t end = std::min(dirs.find(':', at), dirs.size());
    const fs::path p = fs::path(dirs.substr(at, end - at)) / name;
    if (::access(p.c_str(), X_OK) == 0) return p.string();
    at = end + 1;
  }
  return {};
}

// A message bus of our own, for the test's length.
class PrivateBus {
 public:
  // If dbus-daemon is not found, pid_ stays -1 and no socket appears, so SetUp's existence check
  // fails the test.
  explicit PrivateBus(const fs::path& dir) {
    const std::string daemon = FindOnPath("dbus-daemon");
    if (daemon.empty()) return;
    const fs::path socket = dir / "bus";
    address_ = "unix:path=" + socket.string();
    // The child silences its output and execs the daemon with --nofork, so pid_ is the daemon
    // itself and the destructor can signal it directly. Exit code 127 marks a failed exec.
    pid_ = ::fork();
    if (pid_ == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      ::execl(daemon.c_str(), daemon.c_str(), "--session", "--nofork", "--nopidfile",
              ("--address=" + address_).c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Waits at most 500 × 10 ms = 5 s for the daemon to create its socket file.
    for (int i = 0; i < 500 && !fs::exists(socket); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~PrivateBus() {
    // Only a successful fork leaves pid_ above zero. waitpid reaps the daemon so no zombie
    // outlives the test.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  QString address() const { return QString::fromStdString(address_); }

 private:
  std::string address_;
  pid_t pid_ = -1;
};

// An object that records the calls it gets and answers them.
class FakeObject : public QDBusVirtualObject {
 public:
  std::vector<std::string> calls;
  std::function<void(const QDBusMessage& call, QDBusMessage* reply)> answer;

  // Records each call as "path member arg…" with the arguments' string forms, which is the form
  // the tests compare against. A reply is always sent, and `answer` may fill it or replace it with
  // an error. Returning true tells Qt the message was handled.
  bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
    std::string call = m.path().toStdString() + " " + m.member().toStdString();
    for (const QVariant& a : m.arguments()) call += " " + a.toString().toStdString();
    calls.push_back(call);
    QDBusMessage reply = m.createReply();
    if (answer) answer(m, &reply);
    bus.send(reply);
    return true;
  }
  QString introspect(const QString&) const override { return {}; }
};

// Runs the event loop in 20 ms slices for up to 5 s and returns the condition's final value, so
// callers can ASSERT on a timeout.
bool PumpUntil(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

class DBusInputMethodTest : public ::testing::Test {
 protected:
  // Each test gets its own folder, daemon and pair of connections. The service connection hosts
  // the fakes and the client connection is handed to the code under test. Connection names carry a
  // rising serial because Qt keeps named connections process-wide, so reusing a name could pick up
  // a previous test's connection.
  void SetUp() override {
    ASSERT_FALSE(FindOnPath("dbus-daemon").empty())
        << "dbus-daemon is missing: run scripts/install-deps";
    dir = vtest::MakeFolder("dbus", {});
    bus = std::make_unique<PrivateBus>(dir);
    ASSERT_TRUE(fs::exists(dir / "bus")) << "dbus-daemon did not start";
    const QString name = QStringLiteral("service-%1").arg(++serial);
    service =
        std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus->address(), name));
    service_name = name;
    ASSERT_TRUE(service->isConnected());
    const QString client_name = QStringLiteral("client-%1").arg(serial);
    client = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(bus->address(), client_name));
    client_name_ = client_name;
    ASSERT_TRUE(client->isConnected());
  }
  // Order matters: the controller goes first, then the connection objects, then the named
  // connections are dropped, and only then is the daemon killed.
  void TearDown() override {
    // Every answer taken before the buses close: a call still waiting when
    // its connection goes is never freed.
    if (control) {
      EXPECT_TRUE(PumpUntil([&] { return control->Pending() == 0; }));
    }
    control.reset();
    client.reset();
    service.reset();
    QDBusConnection::disconnectFromBus(client_name_);
    QDBusConnection::disconnectFromBus(service_name);
    bus.reset();
  }
  // fcitx5's controller on the session bus.
  void ServeFcitx() {
    // The object is registered before the name is claimed, so the name never appears without its
    // controller.
    ASSERT_TRUE(service->registerVirtualObject(QStringLiteral("/controller"), &fcitx));
    ASSERT_TRUE(service->registerService(QStringLiteral("org.fcitx.Fcitx5")));
  }
  // IBus's bus with one focused input context whose engine is `engine`.
  static std::function<void(const QDBusMessage&, QDBusMessage*)> IbusAnswer(const QString& engine) {
    // Answers only CurrentInputContext, with the context's object path, and GetEngine, with a
    // variant that wraps a structure holding the engine's name as its third field. Any other
    // member gets an empty reply.
    return [engine](const QDBusMessage& m, QDBusMessage* reply) {
      if (m.member() == QLatin1String("CurrentInputContext")) {
        *reply << QVariant::fromValue(
            QDBusObjectPath(QStringLiteral("/org/freedesktop/IBus/InputContext_7")));
      } else if (m.member() == QLatin1String("GetEngine")) {
        // An IBusEngineDesc: its type name, attachments, name, long name, ...
        QDBusArgument desc;
        desc.beginStructure();
        desc << QStringLiteral("IBusEngineDesc") << QVariantMap() << engine
             << QStringLiteral("an engine");
        desc.endStructure();
        *reply << QVariant::fromValue(QDBusVariant(QVariant::fromValue(desc)));
      }
    };
  }
  void ServeIbus(const QString& engine) {
    ibus.answer = IbusAnswer(engine);
    // SubPath makes the same fake also receive calls on paths below /org/freedesktop/IBus, such as
    // the input context, which is why context calls show up in ibus.calls.
    ASSERT_TRUE(service->registerVirtualObject(QStringLiteral("/org/freedesktop/IBus"), &ibus,
                                               QDBusConnection::SubPath));
    ASSERT_TRUE(service->registerService(QStringLiteral("org.freedesktop.IBus")));
  }
  void MakeControl(bool with_ibus) {
    // Without IBus the controller is given an empty address, so it can only look for fcitx5 on the
    // client connection.
    control =
        std::make_unique<DBusInputMethod>(*client, with_ibus ? bus->address() : QString(),
                                          [this](const std::string& l) { logged.push_back(l); });
  }

  // Shared by every fixture instance, so each SetUp sees a new number.
  static inline int serial = 0;
  fs::path dir;
  std::unique_ptr<PrivateBus> bus;
  std::unique_ptr<QDBusConnection> service, client;
  QString service_name, client_name_;
  FakeObject fcitx, ibus;
  std::unique_ptr<DBusInputMethod> control;
  std::vector<std::string> logged;
};

TEST_F(DBusInputMethodTest, Fcitx5IsActivatedAndDeactivated) {
  ServeFcitx();
  MakeControl(false);
  EXPECT_EQ(control->Running(), "fcitx5");
  control->SetOpen(true);
  ASSERT_TRUE(PumpUntil([&] { return fcitx.calls.size() == 1; }));
  control->SetOpen(false);
  ASSERT_TRUE(PumpUntil([&] { return fcitx.calls.size() == 2; }));
  EXPECT_EQ(fcitx.calls,
            (std::vector<std::string>{"/controller Activate", "/controller Deactivate"}));
  EXPECT_TRUE(logged.empty());
}

// With both services present, only fcitx5's controller may be called.
TEST_F(DBusInputMethodTest, Fcitx5IsAskedBeforeIbus) {
  ServeFcitx();
  ServeIbus(QStringLiteral("mozc-jp"));
  MakeControl(true);
  EXPECT_EQ(control->Running(), "fcitx5");
  control->SetOpen(true);
  ASSERT_TRUE(PumpUntil([&] { return fcitx.calls.size() == 1; }));
  EXPECT_TRUE(ibus.calls.empty());
}

TEST_F(DBusInputMethodTest, IbusEnginesAreSwitchedThroughTheirInputModes) {
  struct Case {
    const char* engine;
    const char* off;
  };
  // Each engine names its own "off" property. Opening always activates InputMode.Hiragana, while
  // closing must first ask for the engine to choose the property.
  const Case cases[] = {
      {"mozc-jp", "InputMode.Direct"},
      {"anthy", "InputMode.Latin"},
      {"kkc", "InputMode.Latin"},
  };
  // The answer is replaced per case, so the empty engine name here is never sent.
  ServeIbus(QString());
  MakeControl(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.engine);
    ibus.calls.clear();
    ibus.answer = IbusAnswer(QString::fromUtf8(c.engine));
    EXPECT_EQ(control->Running(), "IBus");
    control->SetOpen(true);
    // Opening costs two calls (find the context, activate Hiragana). Closing adds three (find the
    // context, GetEngine, activate the off mode), giving five in all.
    ASSERT_TRUE(PumpUntil([&] { return ibus.calls.size() == 2; }));
    control->SetOpen(false);
    ASSERT_TRUE(PumpUntil([&] { return ibus.calls.size() == 5; }));
    const std::string context = "/org/freedesktop/IBus/InputContext_7";
    EXPECT_EQ(ibus.calls, (std::vector<std::string>{
                              "/org/freedesktop/IBus CurrentInputContext",
                              context + " PropertyActivate InputMode.Hiragana 1",
                              "/org/freedesktop/IBus CurrentInputContext",
                              context + " GetEngine",
                              context + " PropertyActivate " + c.off + " 1",
                          }));
  }
  EXPECT_TRUE(logged.empty());
}

TEST_F(DBusInputMethodTest, NothingRunsWithoutEitherAndAFailedCallIsLogged) {
  MakeControl(false);
  EXPECT_EQ(control->Running(), "");
  // A controller that refuses.
  fcitx.answer = [](const QDBusMessage& m, QDBusMessage* reply) {
    *reply = m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                QStringLiteral("refused"));
  };
  ServeFcitx();
  EXPECT_EQ(control->Running(), "fcitx5");
  control->SetOpen(true);
  ASSERT_TRUE(PumpUntil([&] { return !logged.empty(); }));
  // The log line carries the member name and the error message of the refusal.
  EXPECT_NE(logged[0].find("Activate failed: refused"), std::string::npos) << logged[0];
}

TEST(DBusInputMethod, IbusIsFoundWhereItWritesItsAddress) {
  const fs::path dir = vtest::MakeFolder("ibus-config", {});
  fs::create_directories(dir / "ibus" / "bus");
  // Files are named "<machine id>-<host or unix>-<display number or wayland name>", each holding
  // an IBUS_ADDRESS line among other lines.
  for (const char* file : {"0123abcd-unix-3", "0123abcd-somehost-1", "0123abcd-unix-wayland-0"})
    std::ofstream(dir / "ibus" / "bus" / file)
        << "# comment\nIBUS_ADDRESS=unix:abstract=/tmp/" << file << ",guid=1\nIBUS_DAEMON_PID=1\n";
  std::ofstream(dir / "named") << "IBUS_ADDRESS=unix:path=/named\n";
  struct Case {
    const char* name;
    const char *display, *wayland, *address, *address_file;
    const char* want;
  };
  // ":3.0" drops its screen and reads the ":3" file. "somehost:1" uses the host in place of
  // "unix". WAYLAND_DISPLAY wins over DISPLAY. IBUS_ADDRESS, or the file named by
  // IBUS_ADDRESS_FILE, overrides the per-display files.
  const Case cases[] = {
      {"display", ":3", "", "", "", "unix:abstract=/tmp/0123abcd-unix-3,guid=1"},
      {"display with screen", ":3.0", "", "", "", "unix:abstract=/tmp/0123abcd-unix-3,guid=1"},
      {"display on a host", "somehost:1", "", "", "",
       "unix:abstract=/tmp/0123abcd-somehost-1,guid=1"},
      {"wayland first", ":3", "wayland-0", "", "",
       "unix:abstract=/tmp/0123abcd-unix-wayland-0,guid=1"},
      {"no file for the display", ":9", "", "", "", ""},
      {"no display", "", "", "", "", ""},
      {"address given", ":3", "", "unix:path=/given", "", "unix:path=/given"},
      {"address file given", ":3", "", "", "named", "unix:path=/named"},
  };
  const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "IBUS_ADDRESS", "IBUS_ADDRESS_FILE"};
  // isNull tells an unset variable from an empty one, so the restore loop below puts back exactly
  // what was there.
  QByteArray saved[4];
  for (int i = 0; i < 4; ++i) saved[i] = qgetenv(names[i]);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A given address file is made absolute under the test folder, and an empty value leaves the
    // variable unset.
    const std::string file = *c.address_file ? (dir / c.address_file).string() : "";
    const char* values[] = {c.display, c.wayland, c.address, file.c_str()};
    for (int i = 0; i < 4; ++i) {
      if (*values[i])
        qputenv(names[i], values[i]);
      else
        qunsetenv(names[i]);
    }
    EXPECT_EQ(DBusInputMethod::FindIbusAddress(QString::fromStdString(dir.string()), "0123abcd")
                  .toStdString(),
              c.want);
  }
  for (int i = 0; i < 4; ++i) {
    if (saved[i].isNull())
      qunsetenv(names[i]);
    else
      qputenv(names[i], saved[i]);
  }
}

}  // namespace
}  // namespace vorane
