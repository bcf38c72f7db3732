// The program-wide pseudo-random generator shared by the flow script's RANDOM&
// and the graphic script's RANDOM: seed := seed * 134775813 + 1 (mod 2^32),
// value := high 32 bits of seed * max. Seed 0 at program start, never reseeded,
// so every run draws the same sequence.
#pragma once

#include <cstdint>

namespace vorane {

class ProgramRandom {
 public:
  int32_t Next(int32_t max) {
    seed_ = seed_ * 134775813u + 1u;
    return static_cast<int32_t>((static_cast<uint64_t>(seed_) * static_cast<uint32_t>(max)) >> 32);
  }
  uint32_t seed() const { return seed_; }
  bool operator==(const ProgramRandom&) const = default;

 private:
  uint32_t seed_ = 0;
};

}  // namespace vorane
