/*
 * TFlagStore's reset puts 0 in every number and message flag and kNasi in every string.
 * IsValidIndex limits $, & and % indexes to 1 through their counts and lets any other kind
 * through.
 */
#include "script/flagstore.h"

#include "script/scripttext.h"

namespace vorane {

void TFlagStore::Reset() {
  msg.fill(0);
  num.fill(0);
  for (auto& s : str) s = std::string(kNasi);
}

void TFlagStore::ClearMessageFlags() {
  msg.fill(0);
}

bool TFlagStore::IsValidIndex(char kind, int64_t index) {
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
