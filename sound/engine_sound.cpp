/*
 * Mirrors what the host's wave list holds so it can be saved and restored: every sound goes
 * through LoadItem, which hands the wave to the host and records its length in 16 ms ticks, while
 * items_ keeps each item's source path and looping. Scene commands check files and volumes first
 * and return a Fault before touching anything. FadeStep, run once per tick, moves BGM fades and
 * counts down the effect's remaining ticks, which PlayItem sets from the recorded length; state,
 * SaveState, ReadState and Restore carry this mirror through a snapshot.
 */
#include "sound/engine_sound.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "base/name_rule.h"
#include "base/paths.h"
#include "base/sjis.h"
#include "port/host.h"
#include "sound/wave.h"
#include "sound/wave_file.h"

namespace vorane {

EngineSound::EngineSound(Host& host, std::string program_dir, TickWork& work)
    : host_(host), program_dir_(std::move(program_dir)), work_(work) {
  for (std::string_view item : {"beep", "ng", "ok", "select", "true", "effect"})
    LoadItem(item, PlaceholderWave(), false, "placeholder");
  LoadItem("bgm", PlaceholderWave(), true, "placeholder");
  // LoadItem does not touch items_, so the mirrored bgm looped flag is set here to match what the
  // host was given.
  ItemNamed("bgm").looped = true;
}

void EngineSound::LoadItem(std::string_view item, const Wave& wave, bool looped,
                           std::string_view source) {
  host_.Waves().Load(item, wave, looped, source);
  // 16 ms ticks, rounded up: a sound has ended once this many have passed.
  const int64_t frames = static_cast<int64_t>(wave.samples.size()) / std::max(wave.channels, 1);
  const int64_t ms = frames * 1000 / std::max(wave.rate, 1);
  for (size_t i = 0; i < kItems.size(); ++i)
    if (kItems[i] == item)
      play_ticks_[i] = static_cast<int32_t>(std::min<int64_t>((ms + 15) / 16, INT32_MAX));
}

EngineSound::Item& EngineSound::ItemNamed(std::string_view item) {
  for (size_t i = 0; i < kItems.size(); ++i)
    if (kItems[i] == item) return items_[i];
  // A name not in kItems yields the bgm item.
  return items_.back();
}

void EngineSound::SetBgmVolume(int32_t v) {
  bgm_set_volume_ = v;
  host_.Waves().SetVolume("bgm", v);
}

EngineSound::State EngineSound::state() const {
  State s;
  s.items = items_;
  s.bgm_volume = bgm_volume;
  s.bgm_fade = bgm_fade;
  s.bgm_set_volume = bgm_set_volume_;
  s.bgm_playing = bgm_playing_;
  return s;
}

void EngineSound::SaveState(ByteWriter& w) const {
  // The write order here must match ReadState field for field.
  for (const Item& item : items_) {
    w.Path(item.source);
    w.Bool(item.looped);
  }
  w.I32(bgm_volume);
  w.I32(static_cast<int32_t>(bgm_fade));
  w.I32(bgm_set_volume_);
  w.Bool(bgm_playing_);
}

bool EngineSound::ReadState(ByteReader& r, State* out) {
  for (Item& item : out->items) {
    item.source = r.Path();
    item.looped = r.Bool();
  }
  // I32In bounds the values: volumes may not exceed 0 and the fade must be 0, 1 or 2.
  out->bgm_volume = r.I32In(INT32_MIN, 0);
  out->bgm_fade = static_cast<Fade>(r.I32In(0, 2));
  out->bgm_set_volume = r.I32In(INT32_MIN, 0);
  out->bgm_playing = r.Bool();
  return r.ok();
}

void EngineSound::Restore(const State& s) {
  WaveList& w = host_.Waves();
  // Computed before the loop rewrites items_: the music is left running only when the same
  // non-empty file plays both before and after.
  const bool same_music = items_.back().source == s.items.back().source && bgm_playing_ &&
                          s.bgm_playing && !s.items.back().source.empty();
  for (size_t i = 0; i < kItems.size(); ++i) {
    const Item& want = s.items[i];
    Item& have = items_[i];
    const std::string_view name = kItems[i];
    // For bgm a looped difference alone is no reason to reload; it is sent through SetLooped after
    // the loop.
    if (have.source == want.source && (have.looped == want.looped || name == "bgm")) continue;
    if (name == "bgm") w.Stop(name);
    std::string bytes;
    std::optional<Wave> wave;
    if (!want.source.empty() && host_.Reader().ReadWhole(want.source, &bytes))
      wave = DecodeWav(bytes);
    // An unreadable or undecodable file falls back to the placeholder, but the item still records
    // the wanted source, so a later save keeps that path.
    if (!want.source.empty() && !wave)
      host_.Log("vorane: " + SjisToUtf8(want.source) +
                " can no longer be played; a silent sound stands in for it");
    LoadItem(name, wave ? *wave : PlaceholderWave(), want.looped,
             wave ? SjisToUtf8(want.source) : std::string("placeholder"));
    have = want;
  }
  Item& bgm = items_.back();
  if (bgm.looped != s.items.back().looped) w.SetLooped("bgm", s.items.back().looped);
  bgm.looped = s.items.back().looped;
  bgm_volume = s.bgm_volume;
  bgm_fade = s.bgm_fade;
  SetBgmVolume(s.bgm_set_volume);
  // A reloaded or stopped BGM is started again; one already playing the same file keeps running
  // without a restart.
  if (s.bgm_playing && !same_music) w.Play("bgm");
  if (!s.bgm_playing && bgm_playing_) w.Stop("bgm");
  bgm_playing_ = s.bgm_playing;
}

bool EngineSound::ReplaceFromFile(std::string_view item, const std::string& sjis_path) {
  std::string bytes;
  if (!host_.Reader().ReadWhole(sjis_path, &bytes)) return false;
  // The read size is charged even when decoding then fails.
  work_.ChargeRead(bytes.size());
  auto wave = DecodeWav(bytes);
  if (!wave) return false;
  // The source names the file as the script built its path (for logs).
  LoadItem(item, *wave, false, SjisToUtf8(sjis_path));
  // Replaced items never loop here; only bgm is set looping later, by PlayBgm or FadePlayBgm.
  ItemNamed(item) = {sjis_path, false};
  return true;
}

void EngineSound::LoadSystemSounds() {
  // true.wav fills both the true and the effect items.
  static const char* const kPairs[][2] = {
      {"system\\beep.wav", "beep"}, {"system\\ng.wav", "ng"},
      {"system\\ok.wav", "ok"},     {"system\\select.wav", "select"},
      {"system\\true.wav", "true"}, {"system\\true.wav", "effect"},
  };
  for (const auto& pair : kPairs) {
    std::string path = program_dir_ + pair[0];
    // A system file that exists but does not decode keeps the previous sound,
    // like a missing one, but is reported with the same box.
    if (!host_.Reader().Exists(path) || !ReplaceFromFile(pair[1], path))
      host_.ShowSystemBox(SystemFileBoxText(path));
  }
}

EngineSound::Fault EngineSound::LoadBgm(const std::string& path) {
  if (!host_.Reader().Exists(path)) return Fault::kMissing;
  // Decode before stopping: a file that is no WAV leaves the old music alone.
  std::string bytes;
  std::optional<Wave> wave;
  if (host_.Reader().ReadWhole(path, &bytes)) wave = DecodeWav(bytes);
  // A failed read leaves bytes empty, so nothing is charged.
  work_.ChargeRead(bytes.size());
  if (!wave) return Fault::kNotWav;
  // After this the new music sits loaded, silent and not looping, and bgm_playing_ stays false
  // until PlayBgm or FadePlayBgm.
  host_.Waves().Stop("bgm");
  LoadItem("bgm", *wave, false, SjisToUtf8(path));
  ItemNamed("bgm") = {path, false};
  bgm_playing_ = false;
  return Fault::kNone;
}

EngineSound::Fault EngineSound::PlayBgm(int32_t volume) {
  // The volume is checked before any state changes, so a refused call leaves the music as it was.
  if (volume > 0) return Fault::kLoudVolume;
  WaveList& w = host_.Waves();
  bgm_volume = volume;
  w.SetLooped("bgm", true);
  ItemNamed("bgm").looped = true;
  SetBgmVolume(volume);
  w.Play("bgm");
  bgm_playing_ = true;
  bgm_fade = Fade::kNone;
  return Fault::kNone;
}

void EngineSound::StopBgm() {
  bgm_fade = Fade::kNone;
  host_.Waves().Stop("bgm");
  bgm_playing_ = false;
}

void EngineSound::FadePlayBgm() {
  WaveList& w = host_.Waves();
  // Fade-in starts at -4000 and FadeStep raises it by 14 per tick.
  bgm_volume = -4000;
  bgm_fade = Fade::kIn;
  w.SetLooped("bgm", true);
  ItemNamed("bgm").looped = true;
  SetBgmVolume(-4000);
  w.Play("bgm");
  bgm_playing_ = true;
}

void EngineSound::FadeStep() {
  WaveList& w = host_.Waves();
  if (effect_ticks_left_ > 0) --effect_ticks_left_;
  if (bgm_fade == Fade::kIn) {
    // Example: from -4000 the 286th step gives +4, which is clamped to 0 and ends the fade.
    bgm_volume += 14;
    if (bgm_volume > 0) {
      bgm_volume = 0;
      bgm_fade = Fade::kNone;
    }
    SetBgmVolume(bgm_volume);
  }
  if (bgm_fade == Fade::kOut) {
    // The host is given the volume before it is lowered, so it lags the field by one step; from 0
    // the music stops on the 401st step, when the field reaches -4010.
    SetBgmVolume(bgm_volume);
    bgm_volume -= 10;
    if (bgm_volume < -4000) {
      bgm_fade = Fade::kNone;
      w.Stop("bgm");
      bgm_playing_ = false;
    }
  }
}

EngineSound::Fault EngineSound::LoadEffect(const std::string& path) {
  if (!host_.Reader().Exists(path)) return Fault::kMissing;
  if (!ReplaceFromFile("effect", path)) return Fault::kNotWav;
  return Fault::kNone;
}

std::string_view EngineSound::SystemItem(const std::string& name) {
  // Only these five names map to items; effect is reached only through LoadEffect and PlayEffect.
  static const char* const kItems[][2] = {
      {"BEEP", "beep"}, {"NG", "ng"}, {"OK", "ok"}, {"SELECT", "select"}, {"TRUE", "true"}};
  for (const auto& it : kItems)
    if (NamesMatch(name, it[0])) return it[1];
  return {};
}

EngineSound::Fault EngineSound::PlaySystemSound(const std::string& name) {
  std::string_view item = SystemItem(name);
  if (item.empty()) return Fault::kUnknownName;
  PlayItem(item);
  return Fault::kNone;
}

EngineSound::Fault EngineSound::ReplaceSystemSound(const std::string& name,
                                                   const std::string& path) {
  // Existence is checked before the name, so a missing file reports kMissing even for an unknown
  // name.
  if (!host_.Reader().Exists(path)) return Fault::kMissing;
  std::string_view item = SystemItem(name);
  if (item.empty()) return Fault::kUnknownName;
  if (!ReplaceFromFile(item, path)) return Fault::kNotWav;
  return Fault::kNone;
}

void EngineSound::PlayItem(std::string_view item) {
  host_.Waves().Play(item);
  // The assert ties index 5 of play_ticks_ to the effect item.
  static_assert(kItems[5] == "effect");
  // Playing the effect restarts the countdown at its full length; other items leave it unchanged.
  if (item == "effect") effect_ticks_left_ = play_ticks_[5];
}

}  // namespace vorane
