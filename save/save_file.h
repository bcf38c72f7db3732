// The save file: where the story resumes and every number and string flag.
// Records of a 4-byte little-endian length L (text bytes + 1, 1..256) and the
// text with a zero byte; then 256 signed 32-bit number flags; then 256 strings.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "base/file_writer.h"

namespace vorane {

struct SaveData {
  std::string flow_file;  // relative to the game folder
  std::string label;
  std::array<int32_t, 256> numbers{};
  std::array<std::string, 256> strings;
};

inline constexpr const char* kSaveHeader = "VORANE SaveFile Version 3.1.0";

// The bytes of a save file.
std::string EncodeSaveFile(const SaveData& d);
// Parses save-file bytes; false for a record whose length is 0 or above 256, a
// text without its zero byte where it belongs, or a file that ends early.
bool DecodeSaveFile(const std::string& bytes, SaveData* d);

bool WriteSaveFile(const std::filesystem::path& p, const SaveData& d,
                   FileWriter& files = DiskWriter());
bool ReadSaveFile(const std::filesystem::path& p, SaveData* d);

}  // namespace vorane
