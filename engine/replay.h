// Replaying a play: the input a play has had since the start of its game, by
// the tick of the play, and the pages it has shown. A game whose files change
// on disk is started again and given the same input at full speed; the pages
// of the replay, held against those of the play, tell where the change makes
// it go another way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/rollback.h"

namespace vorane {

class Engine;

// One input of a play. An input given between ticks carries the number of
// the tick it comes before; one taken within a tick (a state read, a box's
// answer), that tick's. The argument is UTF-8.
struct PlayedInput {
  int64_t tick = 0;
  std::string action;
  std::string arg;
  bool operator==(const PlayedInput&) const = default;
};

// The pages a play has shown, in the order shown.
class PageTrail {
 public:
  // After each tick of the play: a page that has just begun is added.
  void AfterTick(const Engine& engine);
  // True when the newest page of this trail (a replay's) is not the one shown
  // at the same place in `before` (the play replayed): another kind of page,
  // in another mode or scene file, or a page `before` never reached.
  bool LeftTrail(const PageTrail& before) const;
  size_t size() const { return pages_.size(); }
  void Clear();

 private:
  std::vector<Rollback::Mark> pages_;
  Rollback::Mark last_;
};

}  // namespace vorane
