#include "sound/engine_sound.h"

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
  WaveList& w = host_.Waves();
  for (std::string_view item : {"beep", "ng", "ok", "select", "true", "effect"})
    w.Load(item, PlaceholderWave(), false, "placeholder");
  w.Load("bgm", PlaceholderWave(), true, "placeholder");
}

bool EngineSound::ReplaceFromFile(std::string_view item, const std::string& sjis_path) {
  std::string bytes;
  if (!host_.Reader().ReadWhole(sjis_path, &bytes)) return false;
  work_.ChargeRead(bytes.size());
  auto wave = DecodeWav(bytes);
  if (!wave) return false;
  // The source names the file as the script built its path (for logs).
  host_.Waves().Load(item, *wave, false, SjisToUtf8(sjis_path));
  return true;
}

void EngineSound::LoadSystemSounds() {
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
  work_.ChargeRead(bytes.size());
  if (!wave) return Fault::kNotWav;
  host_.Waves().Stop("bgm");
  host_.Waves().Load("bgm", *wave, false, SjisToUtf8(path));
  return Fault::kNone;
}

EngineSound::Fault EngineSound::PlayBgm(int32_t volume) {
  if (volume > 0) return Fault::kLoudVolume;
  WaveList& w = host_.Waves();
  bgm_volume = volume;
  w.SetLooped("bgm", true);
  w.SetVolume("bgm", volume);
  w.Play("bgm");
  bgm_fade = Fade::kNone;
  return Fault::kNone;
}

void EngineSound::StopBgm() {
  bgm_fade = Fade::kNone;
  host_.Waves().Stop("bgm");
}

void EngineSound::FadePlayBgm() {
  WaveList& w = host_.Waves();
  bgm_volume = -4000;
  bgm_fade = Fade::kIn;
  w.SetLooped("bgm", true);
  w.SetVolume("bgm", -4000);
  w.Play("bgm");
}

void EngineSound::FadeStep() {
  WaveList& w = host_.Waves();
  if (bgm_fade == Fade::kIn) {
    bgm_volume += 14;
    if (bgm_volume > 0) {
      bgm_volume = 0;
      bgm_fade = Fade::kNone;
    }
    w.SetVolume("bgm", bgm_volume);
  }
  if (bgm_fade == Fade::kOut) {
    w.SetVolume("bgm", bgm_volume);
    bgm_volume -= 10;
    if (bgm_volume < -4000) {
      bgm_fade = Fade::kNone;
      w.Stop("bgm");
    }
  }
}

EngineSound::Fault EngineSound::LoadEffect(const std::string& path) {
  if (!host_.Reader().Exists(path)) return Fault::kMissing;
  if (!ReplaceFromFile("effect", path)) return Fault::kNotWav;
  return Fault::kNone;
}

std::string_view EngineSound::SystemItem(const std::string& name) {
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
  if (!host_.Reader().Exists(path)) return Fault::kMissing;
  std::string_view item = SystemItem(name);
  if (item.empty()) return Fault::kUnknownName;
  if (!ReplaceFromFile(item, path)) return Fault::kNotWav;
  return Fault::kNone;
}

void EngineSound::PlayItem(std::string_view item) {
  host_.Waves().Play(item);
}

}  // namespace vorane
