// INI files under the rules that Windows game files rely on: section and key
// names without letter case, a value between double quotes read without them,
// other sections and keys kept when the file is written back, and Shift_JIS
// bytes passed through untouched.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorane {

class IniFile {
 public:
  IniFile();
  ~IniFile();
  IniFile(IniFile&&) noexcept;
  IniFile& operator=(IniFile&&) noexcept;

  // Loads a file; a missing or unreadable file gives an empty INI and false.
  bool Load(const std::filesystem::path& p);
  // Loads from text already in memory.
  void LoadText(std::string_view text);

  bool HasKey(std::string_view section, std::string_view key) const;
  // The value with one surrounding pair of double quotes removed, or `def`.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;
  // A decimal (or $hex) integer; anything else gives `def`.
  int ReadInteger(std::string_view section, std::string_view key, int def) const;
  // 0 is false, any other integer true; a missing or non-numeric value gives `def`.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  // Keys of a section in file order.
  std::vector<std::string> Keys(std::string_view section) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  // Writes the value between double quotes, so blanks at either end survive.
  void WriteQuoted(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  void DeleteKey(std::string_view section, std::string_view key);

  std::string Text() const;
  // Writes through a temporary file and a rename. False on failure.
  bool Save(const std::filesystem::path& p) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vorane
