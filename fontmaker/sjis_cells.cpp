#include "fontmaker/sjis_cells.h"

#include <iconv.h>
#include <QList>

#include <cerrno>
#include <cstring>
#include <vector>

namespace zentype {
namespace {

// CP932 rather than plain Shift_JIS: game authors write on Windows, and the Windows variant
// adds the NEC and IBM rows and maps 0x815F, 0x8160 and friends the way their editors do.
constexpr const char* kCodePage = "CP932";
constexpr const char* kUtf32 = "UTF-32LE";

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // One iconv step; returns false with errno set when the input could not be taken whole.
  bool Step(const char*& in, size_t& in_left, char*& out, size_t& out_left) {
    char* src = const_cast<char*>(in);
    const size_t r = iconv(cd_, &src, &in_left, &out, &out_left);
    in = src;
    return r != static_cast<size_t>(-1);
  }

  void Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

 private:
  iconv_t cd_;
};

char32_t ReadUtf32(const unsigned char* p) {
  return static_cast<char32_t>(p[0] | (p[1] << 8) | (p[2] << 16) |
                               (static_cast<unsigned>(p[3]) << 24));
}

std::vector<char32_t> BuildTable() {
  std::vector<char32_t> table(kCellCount, 0);
  Converter conv(kUtf32, kCodePage);
  if (!conv.ok()) return table;
  for (int n = 0; n < kCellCount; ++n) {
    const SjisCode code = CodeAt(n);
    const char bytes[2] = {static_cast<char>(code.lead), static_cast<char>(code.trail)};
    unsigned char out[16];
    const char* in = bytes;
    size_t in_left = 2;
    char* o = reinterpret_cast<char*>(out);
    size_t out_left = sizeof out;
    conv.Reset();
    // Exactly one character from exactly both bytes; anything else is unassigned.
    if (conv.Step(in, in_left, o, out_left) && in_left == 0 && sizeof out - out_left == 4) {
      table[n] = ReadUtf32(out);
    }
  }
  return table;
}

}  // namespace

char32_t UnicodeOf(std::uint8_t lead, std::uint8_t trail) {
  static const std::vector<char32_t> table = BuildTable();
  const int row = RowOfLead(lead);
  if (row < 0 || trail < 0x40) return 0;
  return table[row * kColumns + (trail - 0x40)];
}

QByteArray ToCp932(const QString& text) {
  QByteArray result;
  Converter conv(kCodePage, kUtf32);
  if (!conv.ok()) return text.toLatin1();
  for (const char32_t c : text.toUcs4()) {
    const unsigned char in_bytes[4] = {
        static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
        static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 24)};
    const char* in = reinterpret_cast<const char*>(in_bytes);
    size_t in_left = 4;
    char out[8];
    char* o = out;
    size_t out_left = sizeof out;
    conv.Reset();
    if (conv.Step(in, in_left, o, out_left) && in_left == 0) {
      result.append(out, static_cast<qsizetype>(sizeof out - out_left));
    } else {
      result.append('?');
    }
  }
  return result;
}

QString FromCp932(const QByteArray& bytes) {
  QString result;
  Converter conv(kUtf32, kCodePage);
  const char* in = bytes.constData();
  size_t in_left = static_cast<size_t>(bytes.size());
  while (in_left > 0) {
    unsigned char out[64];
    char* o = reinterpret_cast<char*>(out);
    size_t out_left = sizeof out;
    const bool whole = conv.ok() && conv.Step(in, in_left, o, out_left);
    const int err = errno;
    for (size_t i = 0; i + 4 <= sizeof out - out_left; i += 4) {
      const char32_t ch = ReadUtf32(out + i);
      result.append(QString::fromUcs4(&ch, 1));
    }
    if (whole) break;
    if (conv.ok() && err == E2BIG) continue;
    // An undecodable or cut-off byte: show a replacement and go on after it.
    result.append(QChar(0xFFFD));
    ++in;
    --in_left;
    if (conv.ok()) conv.Reset();
  }
  return result;
}

}  // namespace zentype
