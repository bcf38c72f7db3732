/*
 * Shared helpers of the platform port: a default log line on standard error, the sound group and
 * player gain of a wave item, the engine volume combined with that gain in centibels, and the
 * Shift_JIS texts of two message boxes. WriteForPlayer writes through the host's writer and shows
 * the warning on failure.
 */
#include "port/host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/sjtext.h"

namespace vorane {

void Host::Log(const std::string& utf8_line) {
  std::fprintf(stderr, "%s\n", utf8_line.c_str());
}

SoundGroup GroupOfItem(std::string_view item) {
  if (item == "bgm") return SoundGroup::kBgm;
  if (item == "effect") return SoundGroup::kEffects;
  // Every other name, unknown ones too, falls under the system level.
  return SoundGroup::kSystem;
}

double PlayerGain(const SoundLevels& levels, std::string_view item) {
  if (levels.muted) return 0.0;
  int32_t level = levels.system;
  switch (GroupOfItem(item)) {
    case SoundGroup::kBgm:
      level = levels.bgm;
      break;
    case SoundGroup::kEffects:
      level = levels.effects;
      break;
    case SoundGroup::kSystem:
      break;
  }
  // Out-of-range levels clamp: 150 gives 1.0, -5 gives 0.0, 50 gives 0.5.
  return std::clamp(level, 0, 100) / 100.0;
}

int32_t PlayedCentibels(int32_t centibels, double gain) {
  if (gain <= 0.0 || centibels <= -10000) return -10000;
  // An amplitude factor g is 2000 log10(g) hundredths of a decibel.
  const double cb = centibels + 2000.0 * std::log10(gain);
  // Example: -500 at gain 0.5 adds 2000 × log10(0.5) ≈ -602, giving -1102; a zero gain or -10000
  // input returns silence directly.
  return static_cast<int32_t>(std::lround(std::max(cb, -10000.0)));
}

std::string SystemFileBoxText(std::string_view path) {
  // The LF CR pairs are what the box has always shown.
  std::string s = SJ("システムファイル\n\r");
  s += path;
  s += SJ("\n\rが見つかりません.");
  return s;
}

void ReportWriteFailure(Host& host, const std::string& path) {
  host.ShowWarning(path + SJ("\n\nファイルを保存できませんでした. "
                             "前のファイルはそのまま残っています.\n"
                             "保存先のフォルダに書き込めるか確かめてください."));
}

bool WriteForPlayer(Host& host, const std::string& path, std::string_view data) {
  // The engine path is resolved only for the writer; the warning shows it as given.
  if (host.Files().WriteWhole(ResolvePath(path), data)) return true;
  ReportWriteFailure(host, path);
  return false;
}

}  // namespace vorane
