// The engine's 16 ms timer: a precise timer that runs only while the engine
// has it switched on and the application is active (has the focus).
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace vorane {

class TickTimer : public QObject {
 public:
  static constexpr int kIntervalMs = 16;

  explicit TickTimer(std::function<void()> on_tick, QObject* parent = nullptr);

  // The engine's switch (off for reports, dialogs, the open memo, resets).
  void SetEnabled(bool on);
  // The application gained or lost the focus.
  void SetActive(bool active);

  bool enabled() const { return enabled_; }
  bool active() const { return active_; }
  bool running() const { return timer_.isActive(); }

 private:
  void Update();

  QTimer timer_;
  bool enabled_ = false;
  bool active_ = false;
};

}  // namespace vorane
