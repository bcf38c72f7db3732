// A small JSON reader for the runner's state files in tests.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vtest {

// One parsed value: type tells which of b, num, str, arr or obj holds it, and the others keep
// their defaults.
struct Json {
  enum Type { kNull, kBool, kNumber, kString, kArray, kObject } type = kNull;
  bool b = false;
  double num = 0;
  std::string str;
  std::vector<Json> arr;
  std::map<std::string, Json> obj;

  // Unlike map's operator[], this never inserts: a missing key throws, so test with has() first.
  const Json& operator[](const std::string& k) const {
    auto it = obj.find(k);
    if (it == obj.end()) throw std::runtime_error("no key " + k);
    return it->second;
  }
  // at() throws out_of_range for an index past the end.
  const Json& operator[](size_t i) const { return arr.at(i); }
  bool has(const std::string& k) const { return obj.count(k) != 0; }
  // The conversion truncates toward zero: 2.9 gives 2.
  int64_t i() const { return static_cast<int64_t>(num); }
};

Json ParseJson(const std::string& text);

}  // namespace vtest
