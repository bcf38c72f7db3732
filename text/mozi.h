// The text renderer: lays out and draws the message text of @WIN blocks.
#pragma once

#include <cstdint>

namespace vorane {

class Tmainform;

class TMOZI {
 public:
  explicit TMOZI(Tmainform& m) : m_(m) {}

  void Reset();
  // Engine mode 330: one unit of text.
  void Step();
  // Removes the waiting mark (the advance input came).
  void EraseMark() {}
  // Draws the wait mark or the idle picture; once per tick while waiting.
  void AnimateWait() {}
  // Clears the current window's text area and returns the pen to its start.
  void ClearPage() {}

  int32_t wait_mode = 0;  // 0 none, 1 wait (">"), 2 page wait ("#")
  int32_t idle_ticks = 0;
  int32_t window = 0;

 private:
  Tmainform& m_;
};

}  // namespace vorane
