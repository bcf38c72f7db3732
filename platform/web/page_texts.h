// What the browser host turns the engine's values into for the page: box
// texts, gains, addresses. Plain functions, tested without a browser.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorane {

// A message box's text (Shift_JIS) as the page shows it, in UTF-8: line
// breaks written "\n\r" become "\n", and outside the plain system box
// ("system") "&&" is one ampersand.
std::string BoxTextUtf8(std::string_view kind, const std::string& sjis);

// The gain of a wave-list volume in hundredths of a decibel: 1 at 0, none
// at -10000 or below.
double GainOfCentibels(int32_t centibels);

// True for an address the page may open: http:// or https:// (any case).
bool IsWebAddress(std::string_view target);

}  // namespace vorane
