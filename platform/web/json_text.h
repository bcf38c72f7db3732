// JSON texts for the page: the state and dialog descriptions the host sends.
// Strings given here are UTF-8.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_quote.h"

namespace vorane {

// Builds one object: add fields in order, then take the text.
class JsonObject {
 public:
  JsonObject& Text(std::string_view key, std::string_view utf8) {
    return Raw(key, JsonQuote(utf8));
  }
  JsonObject& Number(std::string_view key, long long v) { return Raw(key, std::to_string(v)); }
  JsonObject& Bool(std::string_view key, bool v) { return Raw(key, v ? "true" : "false"); }
  JsonObject& Texts(std::string_view key, const std::vector<std::string>& utf8) {
    std::string list = "[";
    for (size_t i = 0; i < utf8.size(); ++i) list += (i ? "," : "") + JsonQuote(utf8[i]);
    return Raw(key, list + "]");
  }
  JsonObject& Raw(std::string_view key, std::string_view json) {
    body_ += body_.empty() ? "{" : ",";
    body_ += JsonQuote(key);
    body_ += ":";
    body_ += json;
    return *this;
  }
  std::string str() const { return body_.empty() ? "{}" : body_ + "}"; }

 private:
  std::string body_;
};

}  // namespace vorane
