// Writing and reading the state of the engine's parts as bytes, for the
// snapshot files we write ourselves: little-endian integers and strings with
// their length in front. The reader never reads past its end: once anything
// is missing or out of range it fails, every later read gives zero or empty,
// and the caller looks at ok() once at the end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/little_endian.h"

namespace vorane {

class ByteWriter {
 public:
  void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void Bool(bool v) { U8(v ? 1 : 0); }
  void U32(uint32_t v) { PutLe32(&out_, v); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void I64(int64_t v) {
    U32(static_cast<uint32_t>(static_cast<uint64_t>(v) & 0xFFFFFFFFu));
    U32(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
  }
  void Bytes(std::string_view b) { out_.append(b); }
  void String(std::string_view s) {
    U32(static_cast<uint32_t>(s.size()));
    Bytes(s);
  }
  // A path the reader may move to another folder (see ByteReader::Rebase).
  void Path(std::string_view s) { String(s); }
  void Strings(const std::vector<std::string>& v) {
    U32(static_cast<uint32_t>(v.size()));
    for (const std::string& s : v) String(s);
  }

  const std::string& bytes() const { return out_; }
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

class ByteReader {
 public:
  explicit ByteReader(std::string_view in) : in_(in) {}

  uint8_t U8();
  bool Bool();
  uint32_t U32();
  int32_t I32() { return static_cast<int32_t>(U32()); }
  int64_t I64();
  // n bytes, or empty (and failed) when fewer are left.
  std::string_view Bytes(size_t n);
  std::string String();
  // A string written as a path: one that starts with a folder given to
  // Rebase starts with its new folder instead.
  std::string Path();
  // At most `max` strings.
  std::vector<std::string> Strings(size_t max);
  // An integer that must lie in [lo, hi]; outside, the reader fails.
  int32_t I32In(int32_t lo, int32_t hi);

  // Paths written under `from` are read as under `to` (a game folder that
  // was moved since).
  void Rebase(std::string from, std::string to) {
    if (!from.empty() && from != to) rebase_.emplace_back(std::move(from), std::move(to));
  }

  void Fail() { ok_ = false; }
  bool ok() const { return ok_; }
  bool AtEnd() const { return ok_ && pos_ == in_.size(); }
  size_t remaining() const { return ok_ ? in_.size() - pos_ : 0; }

 private:
  std::string_view in_;
  size_t pos_ = 0;
  bool ok_ = true;
  std::vector<std::pair<std::string, std::string>> rebase_;
};

}  // namespace vorane
