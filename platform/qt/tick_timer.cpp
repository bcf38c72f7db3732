/*
 * Runs a 16 ms precise timer only while both the engine switch and the focus flag are on; each
 * setter stores its flag, and Update starts or stops the timer to match.
 */
#include "platform/qt/tick_timer.h"

namespace vorane {

TickTimer::TickTimer(std::function<void()> on_tick, QObject* parent) : QObject(parent) {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(kIntervalMs);
  connect(&timer_, &QTimer::timeout, this, std::move(on_tick));
}

void TickTimer::SetEnabled(bool on) {
  enabled_ = on;
  Update();
}

void TickTimer::SetActive(bool active) {
  active_ = active;
  Update();
}

void TickTimer::Update() {
  const bool run = enabled_ && active_;
  if (run && !timer_.isActive())
    timer_.start();
  else if (!run && timer_.isActive())
    timer_.stop();
}

}  // namespace vorane
