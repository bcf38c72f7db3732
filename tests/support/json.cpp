/*
 * Recursive-descent JSON reader. Parser walks the text with one position index. Value skips
 * whitespace, dispatches on the next character and recurses for object members and array items.
 * Any syntax error throws runtime_error naming the byte offset. ParseJson reads one value from the
 * start, and text after it is not examined.
 */
#include "tests/support/json.h"

#include <cstdlib>

namespace vtest {
namespace {

class Parser {
 public:
  // The parser holds a reference to the text, so the text must outlive it; ParseJson uses it
  // within a single expression.
  explicit Parser(const std::string& t) : t_(t) {}
  Json Value() {
    Ws();
    if (p_ >= t_.size()) Fail("unexpected end");
    char c = t_[p_];
    Json j;
    if (c == '{') {
      j.type = Json::kObject;
      ++p_;
      Ws();
      // "{}" advances past the brace and returns the empty object through the comma operator.
      if (Peek('}')) return ++p_, j;
      for (;;) {
        Ws();
        std::string k = String();
        Ws();
        Expect(':');
        // With a repeated key, the later value replaces the earlier one.
        j.obj[k] = Value();
        Ws();
        if (Peek(',')) {
          ++p_;
          continue;
        }
        Expect('}');
        return j;
      }
    }
    if (c == '[') {
      j.type = Json::kArray;
      ++p_;
      Ws();
      if (Peek(']')) return ++p_, j;
      for (;;) {
        j.arr.push_back(Value());
        Ws();
        if (Peek(',')) {
          ++p_;
          continue;
        }
        Expect(']');
        return j;
      }
    }
    if (c == '"') {
      j.type = Json::kString;
      j.str = String();
      return j;
    }
    // A literal must match in full at the position: "tru" fails all three literals and then fails
    // as a number.
    if (t_.compare(p_, 4, "true") == 0) {
      p_ += 4;
      j.type = Json::kBool;
      j.b = true;
      return j;
    }
    if (t_.compare(p_, 5, "false") == 0) {
      p_ += 5;
      j.type = Json::kBool;
      return j;
    }
    if (t_.compare(p_, 4, "null") == 0) {
      p_ += 4;
      // null returns the default Json, whose type is kNull.
      return j;
    }
    char* end = nullptr;
    // The number is read by strtod, so its syntax decides what is accepted: "1e3" gives 1000.
    j.num = std::strtod(t_.c_str() + p_, &end);
    // strtod consumed nothing, so the text here is no value at all.
    if (end == t_.c_str() + p_) Fail("bad value");
    p_ = static_cast<size_t>(end - t_.c_str());
    j.type = Json::kNumber;
    return j;
  }

 private:
  [[noreturn]] void Fail(const std::string& why) {
    throw std::runtime_error("json: " + why + " at " + std::to_string(p_));
  }
  void Ws() {
    while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\n' || t_[p_] == '\r' || t_[p_] == '\t'))
      ++p_;
  }
  bool Peek(char c) { return p_ < t_.size() && t_[p_] == c; }
  void Expect(char c) {
    if (!Peek(c)) Fail(std::string("expected ") + c);
    ++p_;
  }
  void Utf8(uint32_t cp, std::string* out) {
    // Code points are written as 1 to 3 UTF-8 bytes: 0xE9 gives 0xC3 0xA9.
    if (cp < 0x80) {
      out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  std::string String() {
    Expect('"');
    std::string s;
    // The loop stops at an unescaped quote or at the end of the text; at the end, Expect fails
    // with "expected \"".
    while (p_ < t_.size() && t_[p_] != '"') {
      char c = t_[p_++];
      if (c != '\\') {
        s.push_back(c);
        continue;
      }
      if (p_ >= t_.size()) Fail("bad escape");
      char e = t_[p_++];
      switch (e) {
        case 'n':
          s.push_back('\n');
          break;
        case 'r':
          s.push_back('\r');
          break;
        case 't':
          s.push_back('\t');
          break;
        case 'u': {
          uint32_t cp = static_cast<uint32_t>(std::stoul(t_.substr(p_, 4), nullptr, 16));
          p_ += 4;
          Utf8(cp, &s);
          break;
        }
        default:
          s.push_back(e);
      }
    }
    Expect('"');
    return s;
  }
  const std::string& t_;
  size_t p_ = 0;
};

}  // namespace

Json ParseJson(const std::string& text) {
  return Parser(text).Value();
}

}  // namespace vtest
