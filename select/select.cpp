/*
 * Keeps TSELECT's choice state and its keyword lines: Request stores the target and marks it
 * requested, Update only moves a request on to waiting and returns 1, and the edit box keeps the
 * last typed text.
 */
#include "select/select.h"

#include "base/paths.h"
#include "base/sjtext.h"
#include "engine/mainform.h"
#include "script/scripttext.h"

namespace vorane {

void TSELECT::Reset() {
  state = kIdle;
  picked = 0;
}

void TSELECT::Request(int32_t n) {
  target = n;
  state = kRequested;
}

int TSELECT::Update() {
  if (state == kRequested) state = kWaiting;
  return 1;
}

void TSELECT::TypeText(const std::string& sjis) { box_text = sjis; }

void TSELECT::PressKey(const std::string&) {}

bool TSELECT::LoadKeywordFile(const std::string& path, ErrorSlot& err) {
  keyword_lines.clear();
  keyword_path = path;
  std::string data;
  // keyword_lines is already cleared and keyword_path already set, so a failed load leaves no
  // keywords.
  if (!FileExists(path) || !ReadWholeFile(ResolvePath(path), &data)) {
    err.Set(path + SJ("\n\nファイルが見つかりません ( key_word_list ) ."));
    return false;
  }
  keyword_lines = SplitScriptLines(data);
  return true;
}

}  // namespace vorane
