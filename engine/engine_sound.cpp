/*
 * Runs the scene's sound commands and the engine's system sounds on the host's wave list, through
 * the Engine it is given. Items start with the placeholder sound and are later replaced from wave
 * files. Each file is read, charged to the tick's read work and decoded before anything is
 * replaced. A failed load leaves the item as it was and either fills the engine's error slot with
 * the scene's current line or, for system files, shows the system-file box.
 */
#include "engine/engine_sound.h"

#include "base/paths.h"
#include "base/sjis.h"
#include "base/sjtext.h"
#include "engine/engine.h"
#include "engine/wave.h"
#include "engine/wave_file.h"
#include "script/messages.h"
#include "script/scene_interpreter.h"

namespace vorane {

void EngineSound::CreateItems() {
  WaveList& w = m_.host().Waves();
  for (std::string_view item : {"beep", "ng", "ok", "select", "true", "effect"})
    w.Load(item, PlaceholderWave(), false, "placeholder");
  // bgm is the only item created looped; with the six above there are seven items in all.
  w.Load("bgm", PlaceholderWave(), true, "placeholder");
}

bool EngineSound::ReplaceFromFile(std::string_view item, const std::string& sjis_path) {
  std::string bytes;
  if (!ReadWholeFile(ResolvePath(sjis_path), &bytes)) return false;
  // This is charged only once the read has succeeded, by the number of bytes actually read.
  m_.ChargeRead(bytes.size());
  auto wave = DecodeWav(bytes);
  if (!wave) return false;
  // The source names the file as the script built its path (for logs).
  m_.host().Waves().Load(item, *wave, false, SjisToUtf8(sjis_path));
  return true;
}

void EngineSound::LoadSystemSounds() {
  // true.wav fills both the true item and the effect slot.
  static const char* const kPairs[][2] = {
      {"system\\beep.wav", "beep"}, {"system\\ng.wav", "ng"},
      {"system\\ok.wav", "ok"},     {"system\\select.wav", "select"},
      {"system\\true.wav", "true"}, {"system\\true.wav", "effect"},
  };
  for (const auto& pair : kPairs) {
    std::string path = m_.config().program_dir + pair[0];
    // A system file that exists but does not decode keeps the previous sound,
    // like a missing one, but is reported with the same box.
    if (!FileExists(path) || !ReplaceFromFile(pair[1], path)) m_.SystemFileBox(path);
  }
}

void EngineSound::SceneLineError(const std::string& message) {
  // The error carries the scene script's path and cursor, so it names the line the command stood
  // on.
  const ScriptText& s = m_.scene->script;
  m_.err.Set(LineError(s.path(), s.cursor, message));
}

bool EngineSound::LoadBgm(const std::string& name) {
  std::string path = m_.game_folder + name;
  if (!FileExists(path)) {
    SceneLineError(BgmMissingMessage());
    return false;
  }
  // Decode before stopping: a file that is no WAV leaves the old music alone.
  std::string bytes;
  std::optional<Wave> wave;
  if (ReadWholeFile(ResolvePath(path), &bytes)) wave = DecodeWav(bytes);
  // This is charged even when the read failed; an empty buffer counts as zero bytes.
  m_.ChargeRead(bytes.size());
  if (!wave) {
    SceneLineError(BgmNotWavMessage());
    return false;
  }
  m_.host().Waves().Stop("bgm");
  // The music is loaded unlooped; PlayBgm and FadePlayBgm turn looping on before they play it.
  m_.host().Waves().Load("bgm", *wave, false, SjisToUtf8(path));
  return true;
}

bool EngineSound::PlayBgm(int32_t volume) {
  // Only levels above full volume are refused; any negative level is passed on as given.
  if (volume > 0) {
    SceneLineError(BgmVolumeMessage());
    return false;
  }
  WaveList& w = m_.host().Waves();
  bgm_volume = volume;
  w.SetLooped("bgm", true);
  w.SetVolume("bgm", volume);
  w.Play("bgm");
  // Clearing the fade keeps a fade in progress from overriding the level just set.
  bgm_fade = 0;
  return true;
}

void EngineSound::StopBgm() {
  bgm_fade = 0;
  m_.host().Waves().Stop("bgm");
}

void EngineSound::FadePlayBgm() {
  WaveList& w = m_.host().Waves();
  // The fade starts at -4000, not at silence. FadeStep raises it by 14 per call, so it reaches 0
  // on the 286th call, where the overshoot to 4 is clamped.
  bgm_volume = -4000;
  bgm_fade = 1;
  w.SetLooped("bgm", true);
  w.SetVolume("bgm", -4000);
  w.Play("bgm");
}

void EngineSound::FadeStopBgm() {
  // This only marks the fade; FadeStep lowers the music from whatever level bgm_volume holds now.
  bgm_fade = 2;
}

void EngineSound::FadeStep() {
  WaveList& w = m_.host().Waves();
  if (bgm_fade == 1) {
    bgm_volume += 14;
    if (bgm_volume > 0) {
      bgm_volume = 0;
      bgm_fade = 0;
    }
    w.SetVolume("bgm", bgm_volume);
  }
  if (bgm_fade == 2) {
    // The level is sent before it is lowered. From 0 the calls send 0, -10 and so on. The 401st
    // call sends -4000, takes the level to -4010 and stops the item.
    w.SetVolume("bgm", bgm_volume);
    bgm_volume -= 10;
    if (bgm_volume < -4000) {
      bgm_fade = 0;
      w.Stop("bgm");
    }
  }
}

bool EngineSound::LoadEffect(const std::string& name) {
  std::string path = m_.game_folder + name;
  if (!FileExists(path)) {
    SceneLineError(EffectMissingMessage());
    return false;
  }
  if (!ReplaceFromFile("effect", path)) {
    SceneLineError(EffectNotWavMessage());
    return false;
  }
  return true;
}

void EngineSound::PlayEffect() {
  PlayItem("effect");
}

std::string_view EngineSound::SystemItem(const std::string& name) {
  static const char* const kItems[][2] = {
      {"BEEP", "beep"}, {"NG", "ng"}, {"OK", "ok"}, {"SELECT", "select"}, {"TRUE", "true"}};
  for (const auto& it : kItems)
    if (NamesMatch(name, it[0])) return it[1];
  // An unknown name gives an empty view, which the callers treat as an error; EFFECT is not a
  // system name.
  return {};
}

bool EngineSound::PlaySystemSound(const std::string& name) {
  std::string_view item = SystemItem(name);
  if (item.empty()) {
    SceneLineError(SystemEffectNameMessage());
    return false;
  }
  PlayItem(item);
  return true;
}

bool EngineSound::ReplaceSystemSound(const std::string& name, const std::string& file) {
  std::string path = m_.game_folder + file;
  // The file is checked before the name, so a missing file is reported even when the name is
  // unknown too.
  if (!FileExists(path)) {
    SceneLineError(EffectMissingMessage());
    return false;
  }
  std::string_view item = SystemItem(name);
  if (item.empty()) {
    SceneLineError(SystemEffectNameMessage());
    return false;
  }
  if (!ReplaceFromFile(item, path)) {
    SceneLineError(EffectNotWavMessage());
    return false;
  }
  return true;
}

void EngineSound::PlayItem(std::string_view item) {
  m_.host().Waves().Play(item);
}

}  // namespace vorane
