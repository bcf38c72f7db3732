/*
 * Wraps a SimpleIni document held behind a pointer to its implementation. Load and LoadText first
 * reset it and then parse. Reads ask SimpleIni with a null default, so a missing key can be told
 * from an empty one. ReadInteger and ReadBool build on ReadString and the shared FieldAsNumber
 * rule. Writes change only the document in memory, and nothing reaches the disk until Save writes
 * the rendered Text in one step.
 */
#include "base/ini.h"

#define SI_NO_CONVERSION
// Debian's SimpleIni header keeps its method bodies behind SI_IMPLEMENTATION
// (its library holds them compiled). This unit compiles them, so every build,
// the WebAssembly one too, needs the header alone.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include "base/number_rule.h"
#include "base/paths.h"

namespace vorane {

struct IniFile::Impl {
  // Not UTF-8, so bytes pass unconverted. Not multi-key, so writing a key replaces its value
  // instead of adding a second one.
  CSimpleIniA ini{/*isUtf8=*/false, /*multiKey=*/false, /*multiLine=*/false};
};

IniFile::IniFile() : impl_(std::make_unique<Impl>()) {
  // Writes "key=value" with no blanks around the equals sign.
  impl_->ini.SetSpaces(false);
}
IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

bool IniFile::Load(const std::filesystem::path& p) {
  // Reset before reading, so a file that cannot be read leaves an empty INI and not the earlier
  // contents.
  impl_->ini.Reset();
  std::string data;
  if (!ReadWholeFile(p, &data)) return false;
  LoadText(data);
  return true;
}

void IniFile::LoadText(std::string_view text) {
  impl_->ini.Reset();
  impl_->ini.LoadData(text.data(), text.size());
}

bool IniFile::HasKey(std::string_view section, std::string_view key) const {
  return impl_->ini.GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr) !=
         nullptr;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
  const char* v =
      impl_->ini.GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr);
  if (!v) return std::string(def);
  std::string s(v);
  // Only one pair is removed, and only when the value both starts and ends with a quote. For
  // example, ""a"" gives "a", and a lone quote (size 1) stays as it is.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
  if (!HasKey(section, key)) return def;
  std::string s = ReadString(section, key, "");
  // Surrounding blanks are not part of the number.
  size_t a = s.find_first_not_of(" \t");
  size_t b = s.find_last_not_of(" \t");
  // An empty or all-blank value gives def. Trimming matters because FieldAsNumber skips only
  // leading spaces: " 12\t" becomes "12", which gives 12.
  if (a == std::string::npos) return def;
  return FieldAsNumber(s.substr(a, b - a + 1), def);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  // For example, "2" gives true, while "abc" or a missing key gives def.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
  CSimpleIniA::TNamesDepend keys;
  impl_->ini.GetAllKeys(std::string(section).c_str(), keys);
  // GetAllKeys does not return keys in file order; sorting by load order restores it.
  keys.sort(CSimpleIniA::Entry::LoadOrder());
  std::vector<std::string> out;
  for (const auto& k : keys) out.emplace_back(k.pItem);
  return out;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  impl_->ini.SetValue(std::string(section).c_str(), std::string(key).c_str(),
                      std::string(value).c_str());
}

void IniFile::WriteQuoted(std::string_view section, std::string_view key, std::string_view value) {
  // ReadString strips these quotes again, so " a " reads back with its blanks.
  WriteString(section, key, "\"" + std::string(value) + "\"");
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  // True also removes the section once its last key is gone.
  impl_->ini.Delete(std::string(section).c_str(), std::string(key).c_str(), true);
}

std::string IniFile::Text() const {
  std::string out;
  impl_->ini.Save(out);
  return out;
}

bool IniFile::Save(const std::filesystem::path& p) const {
  // The whole text is rendered first, then written through a temporary file and a rename.
  return WriteFileAtomic(p, Text());
}

}  // namespace vorane
