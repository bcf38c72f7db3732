// What the running tick has cost, counted in passes of the main loop. A loop
// that never hands control on (a WHILE with no text, wait or VIEW in it) would
// never end its tick, so the engine stops a tick whose count passes its cap.
// Work that costs far more than a plain line counts as that many more passes
// (a plain pass costs some 40 ns), so that a loop that reads or writes files,
// decodes or draws pictures is stopped as soon as a loop of plain lines. A
// count, not a clock: every run stops at the same place.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorane {

struct TickWork {
  int64_t passes = 0;

  void ChargeRead(size_t bytes) { passes += 1000 + static_cast<int64_t>(bytes); }
  void ChargeWrite(size_t bytes) { passes += 50000 + static_cast<int64_t>(bytes); }
  void ChargeDecode(int64_t pixels) { passes += pixels / 2; }
  void ChargeDraw(int64_t pixels) { passes += pixels / 64; }

  bool operator==(const TickWork&) const = default;
};

}  // namespace vorane
