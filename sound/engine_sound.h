// The engine's sound operations over the platform's wave list: the system
// sounds, the effect slot and the looped BGM with its fades.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/tick_work.h"

namespace vorane {

class Host;

class EngineSound {
 public:
  // What a scene's sound command met; the scene reports it in its own words.
  enum class Fault {
    kNone,
    kMissing,      // no such file
    kNotWav,       // a file that is no WAV the engine plays
    kLoudVolume,   // a BGM volume above 0
    kUnknownName,  // no system sound of that name
  };
  enum class Fade : int32_t { kNone = 0, kIn = 1, kOut = 2 };

  // Gives every item the placeholder sound (bgm looped), as at window
  // creation. System sounds come from `program_dir` (Shift_JIS, ending with a
  // separator), every file through the host's reader; what is read is
  // charged to `work`, the running tick's.
  EngineSound(Host& host, std::string program_dir, TickWork& work);

  // Replaces beep, ng, ok, select, true and effect from the system folder of
  // the program; a missing file shows the system-file box and keeps the old sound.
  void LoadSystemSounds();

  // The scene commands, given full paths. On a fault nothing changed.
  Fault LoadBgm(const std::string& path);
  Fault PlayBgm(int32_t volume);
  void StopBgm();
  void FadePlayBgm();
  void FadeStopBgm() { bgm_fade = Fade::kOut; }
  // One tick of a fade.
  void FadeStep();
  Fault LoadEffect(const std::string& path);
  void PlayEffect() { PlayItem("effect"); }
  Fault PlaySystemSound(const std::string& name);
  Fault ReplaceSystemSound(const std::string& name, const std::string& path);

  // Plays one item by its lower-case name.
  void PlayItem(std::string_view item);

  // Replaces an item from a wave file; false when it cannot be read or decoded.
  bool ReplaceFromFile(std::string_view item, const std::string& sjis_path);

  // The system sound item named by `name` (BEEP, NG, OK, SELECT, TRUE), or "".
  static std::string_view SystemItem(const std::string& name);

  int32_t bgm_volume = 0;  // hundredths of a decibel, 0 full, -10000 silent
  Fade bgm_fade = Fade::kNone;

 private:
  Host& host_;
  std::string program_dir_;
  TickWork& work_;
};

}  // namespace vorane
