// What the browser host turns the engine's values into for the page: box
// texts, gains, addresses. Plain functions, tested without a browser.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "port/host.h"

namespace vorane {

// A message box's text (Shift_JIS) as the page shows it, in UTF-8: line
// breaks written "\n\r" become "\n", and outside the plain system box
// ("system") "&&" is one ampersand.
std::string BoxTextUtf8(std::string_view kind, const std::string& sjis);

// The gain of a wave-list volume in hundredths of a decibel: 1 at 0, none
// at -10000 or below.
double GainOfCentibels(int32_t centibels);

// The gains the page's wave items play at: the engine's volume of each item,
// as the scripts set it, times the player's level for the item's group. The
// page keeps one gain per item, so a change of the levels resends them all.
class WaveGains {
 public:
  WaveGains();
  // The engine set an item's volume: the item's gain from now on.
  double SetVolume(std::string_view item, int32_t centibels);
  // The gain an item plays at now (its volume 0 before any was set).
  double Gain(std::string_view item) const;
  // Takes the player's levels: every item known, each with its new gain.
  std::vector<std::pair<std::string, double>> SetLevels(const SoundLevels& levels);

 private:
  SoundLevels levels_;
  std::map<std::string, int32_t, std::less<>> centibels_;
};

// True for an address the page may open: http:// or https:// (any case).
bool IsWebAddress(std::string_view target);

}  // namespace vorane
