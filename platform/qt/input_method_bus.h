// Switching the Linux desktop's input method over D-Bus, for the window that
// has the keyboard focus, as the input methods' own remote controls do:
//
// * fcitx5 (session bus, "org.fcitx.Fcitx5" /controller): Activate and
//   Deactivate of org.fcitx.Fcitx.Controller1 act on the input context that
//   was focused last.
// * IBus (its own bus, found as IBus clients find it): the focused input
//   context's engine is put into its hiragana mode ("InputMode.Hiragana") or
//   its direct mode (Mozc's "InputMode.Direct", the other Japanese engines'
//   "InputMode.Latin") through PropertyActivate. IBus takes that only from
//   the connection that made the input context, so the calls go over Qt's
//   own IBus connection when Qt's IBus input context is in use.
//
// fcitx5 is asked first: it also serves IBus's clients when it runs. Every call
// is sent without waiting for its answer, so an input method that hangs never
// stops the game; a failure is only logged.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "platform/qt/input_method_switch.h"

namespace vorane {

class DBusInputMethod : public InputMethodControl {
 public:
  using Log = std::function<void(const std::string&)>;

  // The session bus, and IBus's bus wherever IBus says it is.
  explicit DBusInputMethod(Log log);
  // Given buses (tests): `ibus_address` empty means no IBus.
  DBusInputMethod(const QDBusConnection& session, const QString& ibus_address, Log log);
  ~DBusInputMethod() override;

  std::string Running() override;
  void SetOpen(bool open) override;

  // The address of IBus's bus: IBUS_ADDRESS, else the line "IBUS_ADDRESS=" of
  // the file IBUS_ADDRESS_FILE names, else of the file IBus writes for this
  // display under the configuration folder (`config_dir`/ibus/bus/
  // <machine id>-<host>-<display number>). Empty when there is none.
  static QString FindIbusAddress(const QString& config_dir, const QByteArray& machine_id);
  // The engine's mode that switches input off: Mozc's own, else the common one.
  static QString IbusOffMode(const QString& engine_name);

  // Calls sent whose answer has not come yet.
  int Pending() const { return pending_; }

 private:
  enum class Which { kNone, kFcitx5, kIbus };
  bool IbusConnected();
  void SetIbusOpen(bool open);
  // Sends a call; `then` gets its answer. A failure is logged.
  void Send(const QDBusConnection& bus, const QDBusMessage& call,
            std::function<void(const QDBusMessage&)> then);

  QDBusConnection session_;
  bool find_ibus_ = false;  // look for IBus's address each time it is not connected
  QString ibus_address_;
  std::optional<QDBusConnection> ibus_;
  QString ibus_connection_name_;
  Which running_ = Which::kNone;  // what Running() found last
  Log log_;
  int pending_ = 0;
  QObject context_;  // answers that come after we are gone go nowhere
};

}  // namespace vorane
