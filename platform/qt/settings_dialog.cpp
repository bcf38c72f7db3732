/*
 * Builds the player's settings dialog: a slider with a spin box for each sound group, a mute check
 * box and two spin boxes for the delays of auto mode. Every change the player makes goes through
 * Changed, which reads all the controls back into settings_ and hands the whole copy to on_change_
 * at once. Show loads settings into the controls with their signals blocked, so filling them from
 * outside never reports a change back. The object names let each control be found by name.
 */
#include "platform/qt/settings_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vorane {
namespace {

// sliders_, boxes_, names and captions are indexed by the group's value, which assumes kBgm,
// kEffects and kSystem come in that order from 0.
size_t Index(SoundGroup group) {
  return static_cast<size_t>(group);
}

int32_t& Level(SoundLevels& levels, SoundGroup group) {
  switch (group) {
    case SoundGroup::kBgm:
      return levels.bgm;
    case SoundGroup::kEffects:
      return levels.effects;
    case SoundGroup::kSystem:
      // kSystem breaks out to the return below, which also serves any other value, so every path
      // returns a reference.
      break;
  }
  return levels.system;
}

constexpr SoundGroup kGroups[] = {SoundGroup::kBgm, SoundGroup::kEffects, SoundGroup::kSystem};

}  // namespace

SettingsDialog::SettingsDialog(QWidget* parent, const PlayerSettings& settings, OnChange on_change)
    : QDialog(parent), settings_(settings), on_change_(std::move(on_change)) {
  setWindowTitle(QStringLiteral("設定"));
  auto* form = new QFormLayout;
  const char* names[] = {"bgm", "effects", "system"};
  const QString captions[] = {QStringLiteral("BGM"), QStringLiteral("効果音"),
                              QStringLiteral("システム音")};
  for (SoundGroup g : kGroups) {
    const size_t i = Index(g);
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(QString::fromLatin1(names[i]));
    slider->setRange(0, 100);
    slider->setMinimumWidth(160);
    auto* box = new QSpinBox(this);
    box->setObjectName(QString::fromLatin1(names[i]) + QStringLiteral("_box"));
    box->setRange(0, 100);
    // The slider moves the box; the box, changed either way, is the change.
    connect(slider, &QSlider::valueChanged, box, &QSpinBox::setValue);
    connect(box, &QSpinBox::valueChanged, this, [this, slider](int v) {
      slider->setValue(v);
      Changed();
    });
    auto* row = new QHBoxLayout;
    row->addWidget(slider, 1);
    row->addWidget(box);
    form->addRow(captions[i], row);
    sliders_[i] = slider;
    boxes_[i] = box;
  }
  mute_ = new QCheckBox(QStringLiteral("ミュート"), this);
  mute_->setObjectName(QStringLiteral("muted"));
  connect(mute_, &QCheckBox::toggled, this, [this] { Changed(); });
  form->addRow(QString(), mute_);

  auto_base_ = new QSpinBox(this);
  auto_base_->setObjectName(QStringLiteral("auto_base_ms"));
  auto_base_->setRange(0, 60000);
  auto_base_->setSingleStep(100);
  auto_base_->setSuffix(QStringLiteral(" ms"));
  auto_per_char_ = new QSpinBox(this);
  auto_per_char_->setObjectName(QStringLiteral("auto_per_char_ms"));
  auto_per_char_->setRange(0, 10000);
  auto_per_char_->setSingleStep(10);
  auto_per_char_->setSuffix(QStringLiteral(" ms"));
  for (QSpinBox* box : {auto_base_, auto_per_char_})
    connect(box, &QSpinBox::valueChanged, this, [this] { Changed(); });
  form->addRow(QStringLiteral("オートモードの待ち"), auto_base_);
  form->addRow(QStringLiteral("1 文字ごとの待ち"), auto_per_char_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // Close only rejects: each change has already been passed to on_change_ as it was made.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  // Runs after every control exists, and through Show's blocked signals, so building the dialog
  // reports no change.
  Show(settings);
}

void SettingsDialog::Show(const PlayerSettings& settings) {
  settings_ = settings;
  for (SoundGroup g : kGroups) {
    // Blocking both keeps the slider-to-box connection and Changed from firing while a value is
    // loaded.
    const QSignalBlocker slider(sliders_[Index(g)]), box(boxes_[Index(g)]);
    const int v = Level(settings_.levels, g);
    sliders_[Index(g)]->setValue(v);
    boxes_[Index(g)]->setValue(v);
  }
  const QSignalBlocker mute(mute_), base(auto_base_), per(auto_per_char_);
  mute_->setChecked(settings_.levels.muted);
  auto_base_->setValue(settings_.auto_base_ms);
  auto_per_char_->setValue(settings_.auto_per_char_ms);
}

void SettingsDialog::Changed() {
  // The boxes are read rather than the sliders, since a box holds the value whichever control the
  // player moved.
  for (SoundGroup g : kGroups) Level(settings_.levels, g) = boxes_[Index(g)]->value();
  settings_.levels.muted = mute_->isChecked();
  settings_.auto_base_ms = auto_base_->value();
  settings_.auto_per_char_ms = auto_per_char_->value();
  if (on_change_) on_change_(settings_);
}

QSlider* SettingsDialog::level_slider(SoundGroup group) const {
  return sliders_[Index(group)];
}

QSpinBox* SettingsDialog::level_box(SoundGroup group) const {
  return boxes_[Index(group)];
}

}  // namespace vorane
