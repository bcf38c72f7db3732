/*
 * Turns engine values into what the page uses: message box texts into UTF-8, wave-list volumes in
 * centibels into linear gains, and target strings into a yes or no on opening them. WaveGains
 * keeps each item's centibels and the player's levels, and each gain it hands out is the product
 * of the two, computed afresh on every SetVolume, Gain or SetLevels call.
 */
#include "platform/web/page_texts.h"

#include <cctype>
#include <cmath>

#include "base/sjis.h"

namespace vorane {

std::string BoxTextUtf8(std::string_view kind, const std::string& sjis) {
  std::string text = SjisToUtf8(sjis);
  // Each pass searches again from the start; every replacement shortens the text, so the loop
  // ends.
  for (size_t p; (p = text.find("\n\r")) != std::string::npos;) text.replace(p, 2, "\n");
  if (kind != "system")
    for (size_t p = 0; (p = text.find("&&", p)) != std::string::npos; ++p) text.replace(p, 2, "&");
  return text;
}

double GainOfCentibels(int32_t centibels) {
  if (centibels <= -10000) return 0.0;
  if (centibels >= 0) return 1.0;
  // e.g. -2000 centibels gives 10^-1 = 0.1, and -6000 gives 0.001.
  return std::pow(10.0, centibels / 2000.0);
}

WaveGains::WaveGains() {
  // The seven items of the wave list, so that levels set before a game's
  // first sound reach each of them.
  for (const char* item : {"beep", "ng", "ok", "select", "true", "effect", "bgm"})
    centibels_[item] = 0;
}

double WaveGains::SetVolume(std::string_view item, int32_t centibels) {
  const auto it = centibels_.find(item);
  if (it == centibels_.end())
    centibels_.emplace(std::string(item), centibels);
  else
    it->second = centibels;
  return Gain(item);
}

double WaveGains::Gain(std::string_view item) const {
  const auto it = centibels_.find(item);
  // An item never set counts as 0 centibels, which is a gain of 1 before the player's level.
  return GainOfCentibels(it == centibels_.end() ? 0 : it->second) * PlayerGain(levels_, item);
}

std::vector<std::pair<std::string, double>> WaveGains::SetLevels(const SoundLevels& levels) {
  levels_ = levels;
  std::vector<std::pair<std::string, double>> out;
  // Covers the seven preset items and any item added later by SetVolume.
  for (const auto& [item, centibels] : centibels_) out.emplace_back(item, Gain(item));
  return out;
}

bool IsWebAddress(std::string_view target) {
  auto starts = [&](std::string_view prefix) {
    if (target.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(target[i])) != prefix[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

}  // namespace vorane
