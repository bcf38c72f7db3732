#include "base/sjis.h"

#include <errno.h>
#include <iconv.h>

#include <mutex>

namespace vorane {
namespace {

// iconv descriptors are costly to open; keep one per direction. iconv state is not
// thread-safe, so every use holds the lock (conversion happens only at the edges).
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `in`; on an invalid or unconvertible sequence appends `replacement`
  // and skips `skip` input bytes (1, or the whole UTF-8 sequence).
  std::string Run(std::string_view in, std::string_view replacement, bool utf8_input, bool* ok) {
    std::lock_guard<std::mutex> lock(mu_);
    std::string out;
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      if (ok) *ok = false;
      return std::string(in);
    }
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.reserve(in.size() * 2 + 8);
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    char buf[1024];
    while (src_left > 0) {
      char* dst = buf;
      size_t dst_left = sizeof buf;
      size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
      out.append(buf, static_cast<size_t>(dst - buf));
      if (r != static_cast<size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: replace one character and go on.
      if (ok) *ok = false;
      out.append(replacement);
      size_t skip = 1;
      if (utf8_input) {
        unsigned char c = static_cast<unsigned char>(*src);
        if (c >= 0xF0)
          skip = 4;
        else if (c >= 0xE0)
          skip = 3;
        else if (c >= 0xC0)
          skip = 2;
        // Only skip continuation bytes that are really there.
        size_t n = 1;
        while (n < skip && n < src_left && (static_cast<unsigned char>(src[n]) & 0xC0) == 0x80) ++n;
        skip = n;
      }
      if (skip > src_left) skip = src_left;
      src += skip;
      src_left -= skip;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

 private:
  iconv_t cd_;
  std::mutex mu_;
};

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

std::string SjisToUtf8(std::string_view sjis) {
  // ASCII is the same in both; most paths and numbers take this shortcut.
  if (IsAscii(sjis)) return std::string(sjis);
  static Converter conv("UTF-8", "CP932");
  return conv.Run(sjis, "\xEF\xBF\xBD", false, nullptr);
}

std::string Utf8ToSjis(std::string_view utf8, bool* ok) {
  if (ok) *ok = true;
  if (IsAscii(utf8)) return std::string(utf8);
  static Converter conv("CP932", "UTF-8");
  return conv.Run(utf8, "?", true, ok);
}

}  // namespace vorane
