#include "port/host.h"

#include <cstdio>

#include "base/sjtext.h"

namespace vorane {

void Host::Log(const std::string& utf8_line) {
  std::fprintf(stderr, "%s\n", utf8_line.c_str());
}

std::string SystemFileBoxText(std::string_view path) {
  // The LF CR pairs are what the box has always shown.
  std::string s = SJ("システムファイル\n\r");
  s += path;
  s += SJ("\n\rが見つかりません.");
  return s;
}

void ReportWriteFailure(Host& host, const std::string& path) {
  host.ShowWarning(path + SJ("\n\nファイルを保存できませんでした. "
                             "前のファイルはそのまま残っています.\n"
                             "保存先のフォルダに書き込めるか確かめてください."));
}

bool WriteForPlayer(Host& host, const std::string& path, std::string_view data) {
  if (host.Files().WriteWhole(ResolvePath(path), data)) return true;
  ReportWriteFailure(host, path);
  return false;
}

}  // namespace vorane
