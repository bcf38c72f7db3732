// The named wave list on a real sound device, through SDL2_mixer.
//
// The device is opened at 44100 Hz, signed 16-bit, stereo. Each of the seven
// items holds its sound already converted to the device format, so a play
// costs nothing but the start of a mixer channel. Every item owns one reserved
// channel for looped play; non-looped plays take any free channel of a shared
// pool, so a sound played twice in a row is heard twice, overlapping.
//
// Without a usable device (no sound hardware, a busy device, a driver that does
// not exist) the list runs silently: it says so once on standard error and
// accepts every call as a no-op, so the engine always starts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "port/host.h"
#include "sound/wave.h"

struct Mix_Chunk;

namespace vorane {

// The mixer's full volume (MIX_MAX_VOLUME), kept here so the conversion below
// needs no SDL header.
inline constexpr int kMixMaxVolume = 128;

// Mixer volume (0..kMixMaxVolume) for an attenuation in hundredths of a
// decibel: gain = 10^(cb / 2000), rounded to the nearest step. 0 and above
// give full volume; -10000 and below give silence.
int CentibelsToMixVolume(int32_t centibels);

// Index of an item among the seven fixed names (beep, ng, ok, select, true,
// effect, bgm), ASCII letter case ignored; -1 for any other name.
int WaveItemIndex(std::string_view item);

// The fixed item names in index order.
inline constexpr std::array<std::string_view, 7> kWaveItemNames = {"beep", "ng",     "ok", "select",
                                                                   "true", "effect", "bgm"};

// What the device plays: samples per second, SDL audio format code, channels.
struct DeviceFormat {
  int rate = 44100;
  uint16_t format = 0;  // an SDL_AudioFormat; 0 until a device is open
  int channels = 2;
};

// Converts a decoded wave into the raw bytes of the device format. A trailing
// partial frame is dropped. False, with *why set, for a wave that cannot be
// converted (no channels, a rate out of range, more channels than SDL mixes).
// An empty wave converts to no bytes and succeeds.
bool ConvertWave(const Wave& wave, const DeviceFormat& to, std::vector<uint8_t>* out,
                 std::string* why);

class SdlWaveList : public WaveList {
 public:
  // Opens the device and the mixer; true on success. On failure *why says
  // what went wrong. A successful opener leaves SDL's audio subsystem
  // initialised once and the mixer open; the list closes both when destroyed.
  using Opener = std::function<bool(std::string* why)>;

  // The real opener: SDL audio subsystem, then Mix_OpenAudio at 44100 Hz,
  // signed 16-bit, stereo.
  static bool OpenDevice(std::string* why);

  // Opens the device with OpenDevice. Never fails: without a device the list
  // is silent (see ok()).
  static std::unique_ptr<SdlWaveList> Create();

  // Only one list may exist at a time: SDL_mixer has one device per process.
  explicit SdlWaveList(Opener opener = OpenDevice);
  ~SdlWaveList() override;
  SdlWaveList(const SdlWaveList&) = delete;
  SdlWaveList& operator=(const SdlWaveList&) = delete;

  // False when no device could be opened and every operation is a no-op.
  bool ok() const { return ok_; }
  // The format the device actually plays (valid when ok()).
  const DeviceFormat& format() const { return format_; }

  void Load(std::string_view item, const Wave& wave, bool looped, std::string_view source) override;
  void Play(std::string_view item) override;
  void Stop(std::string_view item) override;
  void SetVolume(std::string_view item, int32_t centibels) override;
  void SetLooped(std::string_view item, bool looped) override;
  // The player's levels scale every item at the mixer, playing ones at once;
  // the volumes the engine set are kept as given and scaled from then on.
  void SetPlayerLevels(const SoundLevels& levels) override;

  // What an item holds and does now, for diagnostics and tests.
  struct ItemState {
    bool loaded = false;  // it has a sound of at least one frame
    bool looped = false;
    int volume = kMixMaxVolume;  // mixer volume 0..kMixMaxVolume, the player's level applied
    size_t frames = 0;           // length of its sound in device frames
    int playing = 0;             // mixer channels sounding it right now
  };
  ItemState State(std::string_view item) const;

  // Mixer channels: one reserved per item for its looped play, the rest
  // shared by one-shot plays.
  static constexpr int kItemCount = static_cast<int>(kWaveItemNames.size());
  static constexpr int kPoolChannels = 16;

 private:
  struct Item {
    Mix_Chunk* chunk = nullptr;
    std::vector<uint8_t> pcm;  // the chunk's samples; the chunk does not own them
    bool looped = false;
    int32_t centibels = 0;       // as the engine set it
    int volume = kMixMaxVolume;  // what the mixer plays: the centibels at the player's level
  };

  // Index of a known item, or -1 (warning once per unknown name).
  int Find(std::string_view item);
  void Halt(int index);
  void Free(int index);
  int CountPlaying(int index) const;
  // Gives the mixer the item's volume at the player's level.
  void ApplyVolume(int index);

  bool ok_ = false;
  DeviceFormat format_;
  std::array<Item, kItemCount> items_;
  SoundLevels levels_;
  std::set<std::string, std::less<>> unknown_names_;
};

}  // namespace vorane
