// The INI reader on what games and players keep in INI files: the game menu
// file, game.ini and the registry. Reads every key the engine reads, writes
// some back, and reads the result again.
#include <cstdint>

#include "base/ini.h"
#include "fuzz/fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorane::IniFile ini;
  ini.LoadText(vfuzz::Bytes(data, size));
  (void)ini.ReadString("GAME", "TITLE", "NONE");
  (void)ini.ReadString("GAME", "YSTART", "NONE");
  (void)ini.ReadString("MENU", "LIST", "NASI");
  (void)ini.ReadInteger("MENU", "ENTER", 0);
  (void)ini.ReadBool("MENU", "KAKUNIN", true);
  (void)ini.ReadInteger("MENU", "LOAD_WIDTH", 480);
  const int last = ini.ReadInteger("MENU", "KAZU", -1);
  for (int k = 0; k <= last && k <= 100; ++k) {
    (void)ini.ReadString("MENU", "TITLE_" + std::to_string(k), "NASI");
    (void)ini.ReadString("MENU", "PATH_" + std::to_string(k), "NASI");
  }
  for (const auto& key : ini.Keys("COMMENT")) (void)ini.ReadString("COMMENT", key, "NO COMMENT.");
  ini.WriteQuoted("COMMENT", "1", " a comment ");
  ini.WriteInteger("MENU", "KAZU", last);
  ini.DeleteKey("MENU", "TITLE_0");
  vorane::IniFile again;
  again.LoadText(ini.Text());
  if (again.ReadString("COMMENT", "1", "") != " a comment ") __builtin_trap();
  return 0;
}
