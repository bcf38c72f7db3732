// Our dialog "設定": the player's sound levels (BGM, effects, system sounds,
// 0-100) and mute, and the delays of auto mode. Every change takes effect at
// once (the window applies and saves it); the dialog stays open beside the
// game until closed.
#pragma once

#include <QDialog>
#include <functional>

#include "engine/player_settings.h"

class QCheckBox;
class QSlider;
class QSpinBox;

namespace vorane {

class SettingsDialog : public QDialog {
 public:
  // Called with the settings as the dialog shows them after each change.
  using OnChange = std::function<void(const PlayerSettings&)>;
  SettingsDialog(QWidget* parent, const PlayerSettings& settings, OnChange on_change);

  // Shows settings changed elsewhere (the mute key), without calling back.
  void Show(const PlayerSettings& settings);
  const PlayerSettings& settings() const { return settings_; }

  // The controls, for tests.
  QSlider* level_slider(SoundGroup group) const;
  QSpinBox* level_box(SoundGroup group) const;
  QCheckBox* mute_box() const { return mute_; }
  QSpinBox* auto_base_box() const { return auto_base_; }
  QSpinBox* auto_per_char_box() const { return auto_per_char_; }

 private:
  void Changed();

  PlayerSettings settings_;
  OnChange on_change_;
  QSlider* sliders_[3] = {};
  QSpinBox* boxes_[3] = {};
  QCheckBox* mute_ = nullptr;
  QSpinBox* auto_base_ = nullptr;
  QSpinBox* auto_per_char_ = nullptr;
};

}  // namespace vorane
