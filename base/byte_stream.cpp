/*
 * Reads fields back in the order a writer put them. The integer reads build on U8 and Bytes, and
 * strings build on U32 then Bytes. Every read goes through the shared ok_ flag, so the first
 * failure makes every later read fail too.
 */
#include "base/byte_stream.h"

namespace vorane {

uint8_t ByteReader::U8() {
  if (!ok_ || pos_ >= in_.size()) {
    ok_ = false;
    return 0;
  }
  return static_cast<uint8_t>(in_[pos_++]);
}

bool ByteReader::Bool() {
  const uint8_t v = U8();
  // A byte of 2 or more fails the reader but still returns false.
  if (v > 1) ok_ = false;
  return v == 1;
}

uint32_t ByteReader::U32() {
  const std::string_view b = Bytes(4);
  if (b.size() != 4) return 0;
  uint32_t v = 0;
  // The bytes are combined from the last one down, so 01 02 03 04 gives 0x04030201.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[static_cast<size_t>(i)]);
  return v;
}

int64_t ByteReader::I64() {
  const uint64_t low = U32();
  const uint64_t high = U32();
  // The low word comes first: low 0x00000001 and high 0x00000002 give 0x200000001.
  return static_cast<int64_t>(low | (high << 32));
}

std::string_view ByteReader::Bytes(size_t n) {
  if (!ok_ || in_.size() - pos_ < n) {
    ok_ = false;
    return {};
  }
  std::string_view b = in_.substr(pos_, n);
  pos_ += n;
  return b;
}

std::string ByteReader::String() {
  const uint32_t n = U32();
  return std::string(Bytes(n));
}

std::string ByteReader::Path() {
  std::string s = String();
  // Entries are tried in the order Rebase added them, and the first matching prefix wins.
  for (const auto& [from, to] : rebase_)
    if (s.starts_with(from)) return to + s.substr(from.size());
  return s;
}

std::vector<std::string> ByteReader::Strings(size_t max) {
  const uint32_t n = U32();
  std::vector<std::string> v;
  // Each string takes at least its four length bytes: a count the rest of
  // the data cannot hold is refused before anything is reserved.
  if (n > max || n > remaining() / 4) {
    ok_ = false;
    return v;
  }
  v.reserve(n);
  for (uint32_t i = 0; i < n && ok_; ++i) v.push_back(String());
  return v;
}

int32_t ByteReader::I32In(int32_t lo, int32_t hi) {
  const int32_t v = I32();
  if (v < lo || v > hi) {
    ok_ = false;
    return lo;
  }
  return v;
}

}  // namespace vorane
