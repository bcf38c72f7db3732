// Game folders with menu files, and the registry file, for the launcher tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "base/ini.h"
#include "base/sjis.h"
#include "tests/support/game.h"

namespace vtest {

// Writes a game menu file (UTF-8 values stored as Shift_JIS) into `dir`;
// a null value leaves its key out. Returns the file.
inline std::filesystem::path MakeMenu(const std::filesystem::path& dir, const char* title,
                                      const char* ystart, const char* name = "game.vora3") {
  std::filesystem::create_directories(dir);
  std::string text = "[GAME]\r\n";
  if (title) text += std::string("TITLE=") + title + "\r\n";
  if (ystart) text += std::string("YSTART=") + ystart + "\r\n";
  std::ofstream(dir / name, std::ios::binary) << vorane::Utf8ToSjis(text);
  return dir / name;
}

inline std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A key of section MENU of the registry, in UTF-8.
inline std::string RegistryValue(const std::filesystem::path& file, const std::string& key) {
  vorane::IniFile ini;
  ini.Load(file);
  return vorane::SjisToUtf8(ini.ReadString("MENU", key, "(missing)"));
}

}  // namespace vtest
