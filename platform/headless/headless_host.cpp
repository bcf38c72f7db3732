#include "platform/headless/headless_host.h"

#include <cctype>
#include <cstdio>

#include "base/sjis.h"
#include "save/load_dialog_model.h"
#include "save/save_dialog_model.h"

namespace vorane {

void HeadlessHost::Log(std::string_view item, const char* op, std::string arg) {
  std::string name(item);
  for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  sounds.push_back({tick, name, op, std::move(arg)});
  Trim(sounds);
}

void HeadlessHost::Play(std::string_view item) {
  Log(item, "play", "null");
  if (item != "bgm") LogOutput(item, 0);
}

void HeadlessHost::SetVolume(std::string_view item, int32_t centibels) {
  Log(item, "volume", std::to_string(centibels));
  if (item == "bgm") bgm_centibels_ = centibels;
  LogOutput(item, centibels);
}

void HeadlessHost::SetPlayerLevels(const SoundLevels& levels) {
  levels_set_ = true;
  levels_ = levels;
  Log("bgm", "level", std::to_string(levels.bgm));
  Log("effect", "level", std::to_string(levels.effects));
  Log("system", "level", std::to_string(levels.system));
  Log("all", "mute", levels.muted ? "true" : "false");
  LogOutput("bgm", bgm_centibels_);
}

void HeadlessHost::LogOutput(std::string_view item, int32_t centibels) {
  if (!levels_set_) return;
  const double gain = PlayerGain(levels_, item);
  if (gain >= 1.0) return;
  Log(item, "output", std::to_string(PlayedCentibels(centibels, gain)));
}

void HeadlessHost::Load(std::string_view item, const Wave&, bool, std::string_view source) {
  // The placeholders made when the wave list is created are not operations.
  if (source == "placeholder") return;
  Log(item, "replace", JsonQuote(std::string(source)));
}

void HeadlessHost::RunSaveDialog(SaveDialogModel& dialog) {
  tapped_ = false;
  if (save_prompt == SavePrompt::kNone) return;
  // The settings come from game.ini as the dialog would show them.
  dialog.NewSave();
  // "完了". After a failed save the closing question is asked (and recorded)
  // as in the window; with no further input for the dialog it closes whatever
  // the answer.
  dialog.RequestClose();
  dialog.Close();
}

void HeadlessHost::RunLoadDialog(LoadDialogModel& dialog) {
  tapped_ = false;
  if (load_prompt.empty()) return;
  if (load_prompt != "selected") {
    std::string name = Utf8ToSjis(load_prompt);
    if (name.size() > 4 && name.ends_with(".sav")) name.resize(name.size() - 4);
    dialog.Click(FindListed(dialog.items(), name));
  }
  dialog.Load();
  dialog.Close(dialog.width(), dialog.height());
}

void HeadlessHost::Log(const std::string& utf8_line) {
  log_lines.push_back(utf8_line);
  if (echo_log) Host::Log(utf8_line);
}

InputState HeadlessHost::ReadInput() {
  InputState st;
  st.right = hold_right;
  st.skip = hold_ctrl;
  st.button1 = auto_advance || (advance_pressed && !button1_consumed_) || tapped_;
  return st;
}

void HeadlessHost::ConsumeButtons(bool button1, bool) {
  // A scheduled advance is one press: once counted it is gone for this tick.
  if (button1 && !auto_advance) button1_consumed_ = true;
  if (button1) tapped_ = false;
}

}  // namespace vorane
