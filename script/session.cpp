/*
 * Keeps the ten-entry message history as a ring and resets the text renderer's state.
 */
#include "script/session.h"

namespace vorane {

void MessageRing::Clear() {
  index_ = 1;
  for (auto& e : entries_) e.clear();
}

void MessageRing::StartEntry() {
  // Entries are 1 to 10 and slot 0 is unused; the index wraps from 10 back to 1.
  index_ = index_ >= kSize ? 1 : index_ + 1;
  entries_[static_cast<size_t>(index_)].clear();
}

std::vector<std::string> MessageRing::Lines() const {
  std::vector<std::string> out;
  for (int k = 1; k <= kSize; ++k)
    out.push_back(entries_[static_cast<size_t>((index_ - 1 + k) % kSize + 1)]);
  return out;
}

std::vector<std::string> MessageRing::Recent(int n) const {
  std::vector<std::string> out;
  for (int k = n - 1; k >= 0; --k) {
    // Adding kSize keeps the remainder non-negative; with index 1 and n=2 the result is entry 10,
    // then entry 1.
    const int i = ((index_ - 1 - k) % kSize + kSize) % kSize + 1;
    out.push_back(entries_[static_cast<size_t>(i)]);
  }
  return out;
}

void TextState::Reset() {
  red = green = blue = 255;
  read_pos = 0;
  line_active = false;
  wait = TextWait::kNone;
  pen_x = pen_y = 0;
  in_margin = false;
  tick_count = 0;
}

}  // namespace vorane
