/*
 * Serves files by path from two sources behind the FileReader interface. One is the disk, through
 * the shared DiskReader instance. The other is MemoryFiles, which holds added byte buffers under a
 * case-folded key.
 */
#include "base/file_reader.h"

#include "base/sjis.h"

namespace vorane {

bool FileReader::Exists(std::string_view path) {
  // The path is checked as given, whereas Read and ReadWhole pass it through ResolvePath first.
  return FileExists(path);
}

std::shared_ptr<const FileBuffer> FileReader::Read(std::string_view path) {
  return FileBuffer::Read(ResolvePath(path));
}

bool FileReader::ReadWhole(std::string_view path, std::string* out) {
  return ReadWholeFile(ResolvePath(path), out);
}

FileReader& DiskReader() {
  // A function-local static, built on the first call and shared by every caller.
  static FileReader disk;
  return disk;
}

std::string MemoryFiles::Key(std::string_view path) {
  std::string key = NormalizeSeparators(path);
  // Folded the way NamesMatch folds, never inside a double-byte character:
  // the trail byte of a character may be a letter.
  for (size_t i = 0; i < key.size(); ++i) {
    const auto c = static_cast<unsigned char>(key[i]);
    if (IsLeadByte(c)) {
      ++i;
      continue;
    }
    // Only ASCII a to z are raised, so paths that differ just in that case share one key.
    if (c >= 'a' && c <= 'z') key[i] = static_cast<char>(c - 32);
  }
  return key;
}

void MemoryFiles::Add(std::string_view path, std::string bytes) {
  // Adding under a key already present replaces its buffer.
  files_[Key(path)] = FileBuffer::Hold(std::move(bytes));
}

bool MemoryFiles::Exists(std::string_view path) {
  return files_.count(Key(path)) > 0;
}

std::shared_ptr<const FileBuffer> MemoryFiles::Read(std::string_view path) {
  auto it = files_.find(Key(path));
  return it == files_.end() ? nullptr : it->second;
}

bool MemoryFiles::ReadWhole(std::string_view path, std::string* out) {
  std::shared_ptr<const FileBuffer> file = Read(path);
  if (!file) return false;
  out->assign(file->bytes());
  return true;
}

}  // namespace vorane
