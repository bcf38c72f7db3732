/*
 * Reads a keyword file once into lines and collects the keywords of one labelled section into a
 * slot array. LoadSection is static and takes the lines and path as arguments, so a check can run
 * it on any held lines with keys null.
 */
#include "script/keyword_list.h"

#include "base/sjtext.h"
#include "script/messages.h"
#include "script/script_text.h"

namespace vorane {

bool KeywordList::Load(FileReader& files, const std::string& path) {
  lines_.clear();
  path_ = path;
  std::string data;
  // On failure lines_ stays empty from the clear above, while path_ already holds the new path.
  if (!files.Exists(path) || !files.ReadWhole(path, &data)) return false;
  lines_ = SplitScriptLines(data);
  return true;
}

int KeywordList::LoadSection(const std::vector<std::string>& lines, const std::string& path,
                             const std::string& label, int& position,
                             std::array<std::string, 33>* keys, std::string* error) {
  const int count = static_cast<int>(lines.size());
  int line = -1;
  for (int i = 0; i < count; ++i) {
    if (NamesMatch(SplitFields(lines[static_cast<size_t>(i)])[0], label)) {
      line = i;
      break;
    }
  }
  if (line < 0) {
    *error = LabelError(path, label, SJ("True Keyword List のラベルが見つかりません( SELECT ) ."));
    return -1;
  }
  for (;;) {
    ++line;
    if (line >= count) {
      *error = SpacedLineError(path, line, SelectEndOfFileMessage());
      return -1;
    }
    const std::string f0 = SplitFields(lines[static_cast<size_t>(line)])[0];
    if (!f0.empty() && f0[0] == '}') return 1;
    if (f0.compare(0, 2, "//") == 0) continue;
    if (keys) (*keys)[static_cast<size_t>(position)] = f0;
    ++position;
    // The store comes before this check: a keyword arriving at position 32 lands in the array's
    // last slot, position becomes 33, and the section fails.
    if (position > 32) {
      *error = SpacedLineError(path, line, SJ("キーワードに定義できる数の上限をこえています."));
      return -1;
    }
  }
}

}  // namespace vorane
