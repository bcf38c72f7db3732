// The engine's sound operations over the platform's wave list: system sounds,
// the effect slot and the looped BGM with its fades.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorane {

class Engine;

class EngineSound {
 public:
  explicit EngineSound(Engine& m) : m_(m) {}

  // Gives every item the placeholder sound (bgm looped), as at window creation.
  void CreateItems();
  // Replaces beep, ng, ok, select, true and effect from the system folder of
  // the program; a missing file shows the system-file box and keeps the old sound.
  void LoadSystemSounds();

  // The scene commands. False when the error slot was filled.
  bool LoadBgm(const std::string& name);
  bool PlayBgm(int32_t volume);
  void StopBgm();
  void FadePlayBgm();
  void FadeStopBgm();
  void FadeStep();
  bool LoadEffect(const std::string& name);
  void PlayEffect();
  bool PlaySystemSound(const std::string& name);
  bool ReplaceSystemSound(const std::string& name, const std::string& file);

  // Plays one item by its lower-case name.
  void PlayItem(std::string_view item);

  // Replaces an item from a wave file; false when it cannot be read or decoded.
  bool ReplaceFromFile(std::string_view item, const std::string& sjis_path);

  // The system sound item named by `name` (BEEP, NG, OK, SELECT, TRUE), or "".
  static std::string_view SystemItem(const std::string& name);

  int32_t bgm_volume = 0;  // hundredths of a decibel, 0 full, -10000 silent
  int32_t bgm_fade = 0;    // 0 none, 1 fading in, 2 fading out

 private:
  void SceneLineError(const std::string& message);
  Engine& m_;
};

}  // namespace vorane
