/*
 * Implements InputMethodControl over D-Bus. Running looks for fcitx5's name on the session bus,
 * then for a live IBus connection, and remembers which it found; SetOpen acts on that, asking
 * Running first while nothing is remembered. fcitx5 needs one call; for IBus a chain of
 * asynchronous calls finds the focused context (and, to switch off, its engine) and then activates
 * a mode property. Send issues each call without blocking, counts it in pending_ until its answer
 * or failure, and ties its watcher to context_.
 */
#include "platform/qt/input_method_bus.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QFile>
#include <QStandardPaths>
#include <QVariantMap>

namespace vorane {
namespace {

const QString kFcitxService = QStringLiteral("org.fcitx.Fcitx5");
const QString kFcitxPath = QStringLiteral("/controller");
const QString kFcitxInterface = QStringLiteral("org.fcitx.Fcitx.Controller1");
const QString kIbusService = QStringLiteral("org.freedesktop.IBus");
const QString kIbusPath = QStringLiteral("/org/freedesktop/IBus");
const QString kIbusInterface = QStringLiteral("org.freedesktop.IBus");
const QString kIbusContextInterface = QStringLiteral("org.freedesktop.IBus.InputContext");
const QString kIbusOnMode = QStringLiteral("InputMode.Hiragana");
constexpr uint kIbusChecked = 1;  // the state PropertyActivate gives a radio item
// The name Qt's IBus input context gives its connection to IBus.
const QString kQtIbusConnection = QStringLiteral("QIBusProxy");
// An input method that does not answer soon is not waited for.
constexpr int kCallTimeoutMs = 3000;

// The name in an IBusEngineDesc as GetEngine hands it over: a structure of
// the type name, the attachments, then the engine's name.
QString EngineName(const QDBusMessage& reply) {
  // Any reply of another shape gives an empty name, which IbusOffMode turns into
  // "InputMode.Latin".
  if (reply.arguments().isEmpty()) return {};
  const QVariant v = qvariant_cast<QDBusVariant>(reply.arguments().at(0)).variant();
  // GetEngine's variant holds the description still marshalled; anything else is not a
  // description.
  if (v.userType() != qMetaTypeId<QDBusArgument>()) return {};
  const QDBusArgument desc = qvariant_cast<QDBusArgument>(v);
  if (desc.currentType() != QDBusArgument::StructureType) return {};
  QString type, name;
  QVariantMap attachments;
  desc.beginStructure();
  desc >> type >> attachments >> name;
  // Closing the structure frees the reader beginStructure made, though the
  // rest of the description is never read.
  desc.endStructure();
  return name;
}

}  // namespace

namespace {

// The session bus when the desktop has one. Without it QtDBus would ask
// libdbus to start one for the X display, which outlives the program.
QDBusConnection DesktopSessionBus() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  // The real session bus is used only when its address is set or $XDG_RUNTIME_DIR/bus exists;
  // otherwise a named connection that was never opened is returned, and its isConnected() is
  // false, so Running skips fcitx5.
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
      (runtime.isEmpty() || !QFile::exists(runtime + QStringLiteral("/bus"))))
    return QDBusConnection(QStringLiteral("vorane-no-session-bus"));
  return QDBusConnection::sessionBus();
}

}  // namespace

DBusInputMethod::DBusInputMethod(Log log)
    : DBusInputMethod(DesktopSessionBus(), QString(), std::move(log)) {
  // Set after delegating, so the empty address given there is replaced by a fresh lookup each time
  // IbusConnected finds no connection.
  find_ibus_ = true;
}

DBusInputMethod::DBusInputMethod(const QDBusConnection& session, const QString& ibus_address,
                                 Log log)
    : session_(session),
      ibus_address_(ibus_address),
      ibus_connection_name_(
          QStringLiteral("vorane-ibus-%1").arg(reinterpret_cast<quintptr>(this), 0, 16)),
      log_(std::move(log)) {}

DBusInputMethod::~DBusInputMethod() {
  // Only our own named connection is closed; Qt's borrowed IBus connection is left to Qt.
  if (ibus_ && ibus_->name() == ibus_connection_name_)
    QDBusConnection::disconnectFromBus(ibus_connection_name_);
}

QString DBusInputMethod::FindIbusAddress(const QString& config_dir, const QByteArray& machine_id) {
  const QString address = qEnvironmentVariable("IBUS_ADDRESS");
  if (!address.isEmpty()) return address;
  QString file = qEnvironmentVariable("IBUS_ADDRESS_FILE");
  if (file.isEmpty()) {
    QString host = QStringLiteral("unix"), number;
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!wayland.isEmpty()) {
      number = wayland;
    } else {
      // host:number.screen
      const QString display = qEnvironmentVariable("DISPLAY");
      // For DISPLAY "box:1.0" host is "box" and number "1"; for ":0" host stays "unix" and number
      // is "0". With WAYLAND_DISPLAY "wayland-0" the file ends in "-unix-wayland-0".
      const qsizetype colon = display.indexOf(QLatin1Char(':'));
      // A DISPLAY without a colon, or unset, gives no address.
      if (colon < 0) return {};
      if (colon > 0) host = display.left(colon);
      number = display.mid(colon + 1);
      const qsizetype dot = number.indexOf(QLatin1Char('.'));
      if (dot >= 0) number.truncate(dot);
    }
    if (machine_id.isEmpty() || number.isEmpty()) return {};
    file = config_dir + QStringLiteral("/ibus/bus/") + QString::fromLatin1(machine_id) +
           QLatin1Char('-') + host + QLatin1Char('-') + number;
  }
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  while (!f.atEnd()) {
    const QByteArray line = f.readLine().trimmed();
    // Thirteen characters is the length of "IBUS_ADDRESS=", so only the value is kept.
    if (line.startsWith("IBUS_ADDRESS=")) return QString::fromLocal8Bit(line.mid(13));
  }
  return {};
}

QString DBusInputMethod::IbusOffMode(const QString& engine_name) {
  // "mozc-jp" gives "InputMode.Direct"; "anthy", or an empty name, gives "InputMode.Latin".
  return engine_name.startsWith(QLatin1String("mozc")) ? QStringLiteral("InputMode.Direct")
                                                       : QStringLiteral("InputMode.Latin");
}

std::string DBusInputMethod::Running() {
  // Reset first, so an input method that has gone away leaves kNone rather than the last finding.
  running_ = Which::kNone;
  if (session_.isConnected() && session_.interface() &&
      session_.interface()->isServiceRegistered(kFcitxService).value()) {
    running_ = Which::kFcitx5;
    return "fcitx5";
  }
  if (IbusConnected()) {
    running_ = Which::kIbus;
    return "IBus";
  }
  return {};
}

bool DBusInputMethod::IbusConnected() {
  // A connection still alive is reused without looking anything up.
  if (ibus_ && ibus_->isConnected()) return true;
  if (find_ibus_) {
    // IBus lets only the connection that made an input context act on it:
    // Qt's own IBus input context, when it is the one in use, made ours.
    const QDBusConnection qt_ibus(kQtIbusConnection);
    // This named connection exists only when Qt's IBus input context made it.
    if (qt_ibus.isConnected()) {
      ibus_ = qt_ibus;
      return true;
    }
  }
  // Our connection, or Qt's, has died; ours is closed so its name can be used again below.
  if (ibus_) {
    // IBus went away; it may have come back at another address.
    if (ibus_->name() == ibus_connection_name_)
      QDBusConnection::disconnectFromBus(ibus_connection_name_);
    ibus_.reset();
  }
  if (find_ibus_)
    ibus_address_ =
        FindIbusAddress(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                        QDBusConnection::localMachineId());
  // With the test constructor's empty address there is never an IBus.
  if (ibus_address_.isEmpty()) return false;
  ibus_ = QDBusConnection::connectToBus(ibus_address_, ibus_connection_name_);
  // connectToBus returns a connection object even when the bus cannot be reached; isConnected
  // tells which.
  return ibus_->isConnected();
}

void DBusInputMethod::SetOpen(bool open) {
  // The finding is kept across calls, so a later SetOpen(false) goes to the same method as the
  // SetOpen(true) before it unless Running ran in between.
  if (running_ == Which::kNone) Running();
  switch (running_) {
    case Which::kFcitx5:
      Send(session_,
           QDBusMessage::createMethodCall(
               kFcitxService, kFcitxPath, kFcitxInterface,
               open ? QStringLiteral("Activate") : QStringLiteral("Deactivate")),
           nullptr);
      break;
    case Which::kIbus:
      SetIbusOpen(open);
      break;
    case Which::kNone:
      break;
  }
}

void DBusInputMethod::SetIbusOpen(bool open) {
  // running_ is kIbus only after IbusConnected left ibus_ holding a connection; the copy travels
  // with the callbacks, so later reconnections do not redirect a chain already under way.
  const QDBusConnection bus = *ibus_;
  auto activate = [this, bus](const QString& context, const QString& mode) {
    QDBusMessage m = QDBusMessage::createMethodCall(kIbusService, context, kIbusContextInterface,
                                                    QStringLiteral("PropertyActivate"));
    // The property name, then the state that checks it.
    m << mode << kIbusChecked;
    Send(bus, m, nullptr);
  };
  // The focused input context, then (to switch off) its engine's name.
  Send(bus,
       QDBusMessage::createMethodCall(kIbusService, kIbusPath, kIbusInterface,
                                      QStringLiteral("CurrentInputContext")),
       [this, bus, open, activate](const QDBusMessage& reply) {
         // No focused input context: nothing is switched.
         if (reply.arguments().isEmpty()) return;
         const QString context = qvariant_cast<QDBusObjectPath>(reply.arguments().at(0)).path();
         // Switching on uses the one hiragana mode; switching off must first learn the engine,
         // since the off mode's name depends on it.
         if (open) return activate(context, kIbusOnMode);
         Send(bus,
              QDBusMessage::createMethodCall(kIbusService, context, kIbusContextInterface,
                                             QStringLiteral("GetEngine")),
              [context, activate](const QDBusMessage& engine) {
                activate(context, IbusOffMode(EngineName(engine)));
              });
       });
}

void DBusInputMethod::Send(const QDBusConnection& bus, const QDBusMessage& call,
                           std::function<void(const QDBusMessage&)> then) {
  // The watcher is a child of context_, which is destroyed with this object, so an answer that
  // arrives later reaches no callback.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs), &context_);
  // For example "org.fcitx.Fcitx.Controller1.Activate", used only in the log line.
  const QString what = call.interface() + QLatin1Char('.') + call.member();
  ++pending_;
  QObject::connect(
      watcher, &QDBusPendingCallWatcher::finished, &context_,
      [this, what, then = std::move(then)](QDBusPendingCallWatcher* w) {
        // Decremented on failure and timeout too, so Pending returns to zero once every call has
        // ended.
        --pending_;
        // deleteLater, because the watcher is still emitting the signal that called this.
        w->deleteLater();
        if (w->isError()) {
          if (log_) log_((what + QStringLiteral(" failed: ") + w->error().message()).toStdString());
          return;
        }
        if (then) then(w->reply());
      });
}

}  // namespace vorane
