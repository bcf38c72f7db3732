// The story state: string flags $1-$256, number flags &1-&256 and message
// (read) flags %1-%10000. Index 0 exists in the arrays but is never used.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vorane {

class FlagStore {
 public:
  static constexpr int kStringCount = 256;
  static constexpr int kNumberCount = 256;
  static constexpr int kMessageCount = 10000;

  FlagStore() { Reset(); }

  // Every message flag 0, every number flag 0, every string flag "NASI".
  void Reset();
  void ClearMessageFlags();

  // Range rule for a flag reference whose first character is `kind`: "$" and "&"
  // 1..256, "%" 1..10000, any other character always valid.
  static bool IsValidIndex(char kind, int64_t index);
  static bool IsValidNumberIndex(int64_t index) { return index >= 1 && index <= kNumberCount; }

  // Exactly 1 counts as set.
  bool MessageSet(int i) const { return msg[static_cast<size_t>(i)] == 1; }

  std::array<std::string, kStringCount + 1> str;
  std::array<int32_t, kNumberCount + 1> num;
  std::array<uint8_t, kMessageCount + 1> msg;

  bool operator==(const FlagStore&) const = default;
};

}  // namespace vorane
