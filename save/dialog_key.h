// The keys the engine's dialogs act on in their own key handling (the window
// sees every key before its controls do).
#pragma once

namespace vorane {

enum class DialogKey { kEnter, kEscape, kControl, kInsert, kDelete, kOther };

}  // namespace vorane
