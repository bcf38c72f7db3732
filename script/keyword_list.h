// The keyword file that the flow script's KEYWORD_FILE names: its lines,
// read once, and the sections under labels that the keyword choices of a
// SELECT block take their keywords from.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/file_reader.h"

namespace vorane {

class KeywordList {
 public:
  // Reads the file; a missing one leaves no lines (false). The path is kept
  // either way: it names the list in later reports.
  bool Load(FileReader& files, const std::string& path);

  const std::string& path() const { return path_; }
  const std::vector<std::string>& lines() const { return lines_; }

  // The keywords under `label` in the keyword lines read from `path`, stored
  // into keys from `position` on (keys may be null for a check). 1, or -1
  // with the error text (label, end of file or too many keywords) in *error.
  static int LoadSection(const std::vector<std::string>& lines, const std::string& path,
                         const std::string& label, int& position, std::array<std::string, 33>* keys,
                         std::string* error);

 private:
  std::string path_;
  std::vector<std::string> lines_;
};

}  // namespace vorane
