// JSON texts for the page: the state and dialog descriptions the host sends.
// Strings given here are UTF-8.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vorane {

inline std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (unsigned char c : utf8) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  return out + "\"";
}

// Builds one object: add fields in order, then take the text.
class JsonObject {
 public:
  JsonObject& Text(std::string_view key, std::string_view utf8) {
    return Raw(key, JsonString(utf8));
  }
  JsonObject& Number(std::string_view key, long long v) { return Raw(key, std::to_string(v)); }
  JsonObject& Bool(std::string_view key, bool v) { return Raw(key, v ? "true" : "false"); }
  JsonObject& Texts(std::string_view key, const std::vector<std::string>& utf8) {
    std::string list = "[";
    for (size_t i = 0; i < utf8.size(); ++i) list += (i ? "," : "") + JsonString(utf8[i]);
    return Raw(key, list + "]");
  }
  JsonObject& Raw(std::string_view key, std::string_view json) {
    body_ += body_.empty() ? "{" : ",";
    body_ += JsonString(key);
    body_ += ":";
    body_ += json;
    return *this;
  }
  std::string str() const { return body_.empty() ? "{}" : body_ + "}"; }

 private:
  std::string body_;
};

}  // namespace vorane
