/*
 * Sets the story flags to their starting values, 0 for numbers and message flags and kNasi for
 * every string, and bounds flag indexes by kind, each from 1.
 */
#include "script/flag_store.h"

#include "script/script_text.h"

namespace vorane {

void FlagStore::Reset() {
  msg.fill(0);
  num.fill(0);
  for (auto& s : str) s = std::string(kNasi);
}

void FlagStore::ClearMessageFlags() {
  msg.fill(0);
}

bool FlagStore::IsValidIndex(char kind, int64_t index) {
  switch (kind) {
    case '$':
      return index >= 1 && index <= kStringCount;
    case '&':
      return index >= 1 && index <= kNumberCount;
    case '%':
      return index >= 1 && index <= kMessageCount;
    default:
      return true;
  }
}

}  // namespace vorane
