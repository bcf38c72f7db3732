// How the player scales the wait before each character that @MES_SPEED sets.
#pragma once

#include <cstdint>

namespace vorane {

// Not at all (kInstant: a page shows at once), by half, as the script says,
// or doubled.
enum class TextSpeed : int32_t { kInstant, kHalf, kNormal, kDouble };

}  // namespace vorane
