// The engine's sound operations over the platform's wave list: the system
// sounds, the effect slot and the looped BGM with its fades.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/byte_stream.h"
#include "base/tick_work.h"

namespace vorane {

class Host;
struct Wave;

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

  // Ticks until the effect last played has ended (auto mode waits for it);
  // counted down by FadeStep.
  int32_t effect_ticks_left() const { return effect_ticks_left_; }
  void set_effect_ticks_left(int32_t ticks) { effect_ticks_left_ = ticks; }

  int32_t bgm_volume = 0;  // hundredths of a decibel, 0 full, -10000 silent
  Fade bgm_fade = Fade::kNone;

  // What the wave list holds, as the engine gave it: each item's file (empty:
  // the placeholder) and whether it loops, the BGM's volume and whether it
  // plays. A snapshot keeps it; restoring gives the wave list the same.
  struct Item {
    std::string source;  // an engine path, or empty for the placeholder
    bool looped = false;
    bool operator==(const Item&) const = default;
  };
  static constexpr std::array<std::string_view, 7> kItems = {"beep", "ng",     "ok", "select",
                                                             "true", "effect", "bgm"};
  struct State {
    std::array<Item, kItems.size()> items;
    int32_t bgm_volume = 0;
    Fade bgm_fade = Fade::kNone;
    int32_t bgm_set_volume = 0;  // the volume the wave list was last given
    bool bgm_playing = false;
    bool operator==(const State&) const = default;
  };
  State state() const;
  void SaveState(ByteWriter& w) const;
  // Reads a state SaveState wrote; false when cut short or out of range.
  static bool ReadState(ByteReader& r, State* out);
  // Gives the wave list `s`: items whose file differs are loaded again (a
  // file that can no longer be read is the placeholder, and logged), the
  // BGM's looping and volume set, and it plays or stops. Music that is the
  // same file and plays on both sides is not started again.
  void Restore(const State& s);

 private:
  Item& ItemNamed(std::string_view item);
  // Gives an item a sound and notes how long it plays.
  void LoadItem(std::string_view item, const Wave& wave, bool looped, std::string_view source);
  void SetBgmVolume(int32_t v);
  Host& host_;
  std::string program_dir_;
  TickWork& work_;
  std::array<Item, kItems.size()> items_;
  int32_t bgm_set_volume_ = 0;
  bool bgm_playing_ = false;
  std::array<int32_t, kItems.size()> play_ticks_{};  // each item's length in ticks
  int32_t effect_ticks_left_ = 0;
};

}  // namespace vorane
