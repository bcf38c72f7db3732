#include "platform/headless/headless_host.h"

#include <cctype>
#include <cstdio>

#include "engine/engine.h"
#include "save/save_list.h"

namespace vorane {

std::string JsonQuote(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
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
  out += '"';
  return out;
}

void HeadlessHost::Log(std::string_view item, const char* op, std::string arg) {
  std::string name(item);
  for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  sounds.push_back({tick, name, op, std::move(arg)});
}

void HeadlessHost::Load(std::string_view item, const Wave&, bool, std::string_view source) {
  // The placeholders made when the wave list is created are not operations.
  if (source == "placeholder") return;
  Log(item, "replace", JsonQuote(std::string(source)));
}

void HeadlessHost::RunSaveDialog(Engine& m) {
  if (save_prompt == SavePrompt::kNew) NewSave(m, m.save_point.comment, 0, true, nullptr);
}

InputState HeadlessHost::ReadInput() {
  InputState st;
  st.right = hold_right;
  st.button1 = auto_advance || (advance_pressed && !button1_consumed_);
  return st;
}

void HeadlessHost::ConsumeButtons(bool button1, bool) {
  // A scheduled advance is one press: once counted it is gone for this tick.
  if (button1 && !auto_advance) button1_consumed_ = true;
}

}  // namespace vorane
