/*
 * Turns SaveData into the save-file byte layout and back. Encoding writes the header, flow file,
 * label, 256 numbers and 256 strings in that order. Decoding reads the same order through Reader
 * into a local SaveData and copies it out only after every field has been read. WriteSaveFile and
 * ReadSaveFile only add the file I/O around these.
 */
#include "save/save_file.h"

#include <cstring>

#include "base/paths.h"

namespace vorane {
namespace {

void PutU32(std::string* out, uint32_t v) {
  // Least significant byte first: 0x01020304 gives 04 03 02 01.
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutString(std::string* out, const std::string& text) {
  // Only up to the first zero byte, and at most 255 bytes.
  std::string t = text.substr(0, text.find('\0'));
  // The cap keeps the stored length at 256 at most, the largest the reader accepts; e.g. 300 bytes
  // of text are stored as 255 plus the zero byte.
  if (t.size() > 255) t.resize(255);
  // The length counts the closing zero, so an empty string is stored as length 1 and a single zero
  // byte.
  PutU32(out, static_cast<uint32_t>(t.size() + 1));
  out->append(t);
  out->push_back('\0');
}

class Reader {
 public:
  explicit Reader(const std::string& b) : b_(b) {}
  bool U32(uint32_t* v) {
    // The position moves only after a full read; a short tail fails without consuming anything.
    if (pos_ + 4 > b_.size()) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(b_.data() + pos_);
    *v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    pos_ += 4;
    return true;
  }
  bool String(std::string* s) {
    uint32_t len;
    // Lengths 1..256 are the only ones PutString produces.
    if (!U32(&len) || len < 1 || len > 256 || pos_ + len > b_.size()) return false;
    std::string raw = b_.substr(pos_, len);
    pos_ += len;
    size_t zero = raw.find('\0');
    // The text ends at the first zero in the record, and any bytes after it inside the record are
    // dropped.
    if (zero == std::string::npos) return false;
    *s = raw.substr(0, zero);
    return true;
  }

 private:
  // Holds a reference, so the Reader must not outlive the bytes it reads.
  const std::string& b_;
  size_t pos_ = 0;
};

}  // namespace

std::string EncodeSaveFile(const SaveData& d) {
  std::string out;
  PutString(&out, kSaveHeader);
  PutString(&out, d.flow_file);
  PutString(&out, d.label);
  // Negative values survive through the unsigned cast, e.g. -1 is stored as FF FF FF FF.
  for (int32_t v : d.numbers) PutU32(&out, static_cast<uint32_t>(v));
  for (const auto& s : d.strings) PutString(&out, s);
  return out;
}

bool DecodeSaveFile(const std::string& bytes, SaveData* d) {
  Reader r(bytes);
  SaveData out;
  std::string header;
  // The header record is read only to move past it.
  if (!r.String(&header) || !r.String(&out.flow_file) || !r.String(&out.label)) return false;
  for (auto& v : out.numbers) {
    uint32_t u;
    if (!r.U32(&u)) return false;
    v = static_cast<int32_t>(u);
  }
  for (auto& s : out.strings)
    if (!r.String(&s)) return false;
  *d = std::move(out);
  return true;
}

bool WriteSaveFile(const std::filesystem::path& p, const SaveData& d, FileWriter& files) {
  return files.WriteWhole(p, EncodeSaveFile(d));
}

bool ReadSaveFile(const std::filesystem::path& p, SaveData* d) {
  std::string bytes;
  return ReadWholeFile(p, &bytes) && DecodeSaveFile(bytes, d);
}

}  // namespace vorane
