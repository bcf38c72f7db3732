/*
 * Converts between the engine's Shift_JIS (CP932) text and UTF-8, and carries raw operating-system
 * names inside engine text. WrapOsName escapes every byte of each non-plain path component into a
 * user-defined-area pair and appends the end mark. UnwrapOsName reverses this up to the mark.
 * SjisToUtf8 finds the same pairs in mixed text and shows the recovered bytes through
 * AppendOsBytes.
 */
#include "base/sjis.h"

#include "base/cp932.h"

namespace vorane {
namespace {

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// These are the lead bytes WrapOsName can emit: 0xF0 plus a byte's top two bits, so 0xF0-0xF3.
// That leaves 0xF4 free for the end mark.
bool IsEscapeLead(unsigned char c) {
  return c >= 0xF0 && c <= 0xF3;
}
bool IsEscapeTrail(unsigned char c) {
  return c >= 0x80 && c <= 0xBF;
}

bool ValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The sequence length comes from the lead byte's high bits: 0xxxxxxx gives 1, 110xxxxx gives
    // 2, 1110xxxx gives 3 and 11110xxx gives 4. A stray continuation byte, or 0xF8 and above,
    // gives 0 and fails.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Shows the bytes of one wrapped path component the way a file manager would:
// UTF-8 as it is, a Shift_JIS name kept from an archive as Japanese, anything
// else as replacement characters.
void AppendOsBytes(std::string_view raw, std::string* out) {
  if (ValidUtf8(raw)) {
    out->append(raw);
    return;
  }
  // Decoding goes into a local string so that a failed CP932 decode leaves *out untouched for the
  // fallback.
  std::string text;
  if (Cp932ToUtf8(raw, kReplacementCharacter, &text)) {
    out->append(text);
    return;
  }
  for (size_t i = 0; i < raw.size(); ++i) out->append("\xEF\xBF\xBD");
}

}  // namespace

std::string WrapOsName(std::string_view raw) {
  std::string out;
  size_t start = 0;
  // The loop runs once more after the last '/', so an empty name or a trailing slash still yields
  // an empty final component.
  while (start <= raw.size()) {
    size_t end = raw.find('/', start);
    if (end == std::string_view::npos) end = raw.size();
    std::string_view comp = raw.substr(start, end - start);
    bool plain = true;
    for (unsigned char c : comp)
      if (c >= 0x80 || c == '\\') plain = false;
    if (plain) {
      out.append(comp);
    } else {
      for (unsigned char c : comp) {
        // Each byte is split into its top two and low six bits. For example, 0x82 becomes 0xF2
        // 0x82, because 0x82 >> 6 is 2 and 0x82 & 0x3F is 2.
        out.push_back(static_cast<char>(0xF0 + (c >> 6)));
        out.push_back(static_cast<char>(0x80 + (c & 0x3F)));
      }
    }
    if (end < raw.size()) out.push_back('/');
    start = end + 1;
  }
  out.append(kOsNameEnd);
  return out;
}

bool UnwrapOsName(std::string_view text, std::string* raw, std::string_view* rest) {
  std::string bytes;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // IsLeadByte covers 0xF0-0xF4, so wrapped pairs and the end mark take this branch. A lead byte
    // in the last position falls through and fails.
    if (i + 1 < text.size() && IsLeadByte(c)) {
      unsigned char t = static_cast<unsigned char>(text[i + 1]);
      if (c == 0xF4 && t == 0x80) {
        *raw = std::move(bytes);
        *rest = text.substr(i + 2);
        return true;
      }
      if (!IsEscapeLead(c) || !IsEscapeTrail(t)) return false;
      bytes.push_back(static_cast<char>(((c - 0xF0) << 6) | (t - 0x80)));
      i += 2;
    } else if (c < 0x80) {
      bytes.push_back(static_cast<char>(c));
      ++i;
    } else {
      return false;
    }
  }
  return false;
}

std::string SjisToUtf8(std::string_view sjis) {
  // ASCII is the same in both; most paths and numbers take this shortcut.
  if (IsAscii(sjis)) return std::string(sjis);
  std::string out;
  std::string raw;  // bytes of a wrapped name, shown as one component
  size_t plain_start = 0;
  auto flush_plain = [&](size_t end) {
    if (end > plain_start) {
      std::string_view part = sjis.substr(plain_start, end - plain_start);
      if (IsAscii(part))
        out.append(part);
      else
        Cp932ToUtf8(part, kReplacementCharacter, &out);
    }
  };
  auto flush_raw = [&]() {
    if (!raw.empty()) AppendOsBytes(raw, &out);
    raw.clear();
  };
  size_t i = 0;
  while (i < sjis.size()) {
    unsigned char c = static_cast<unsigned char>(sjis[i]);
    // Ordinary double-byte characters are stepped over whole. Their trail byte, which may lie in
    // 0xF0-0xF3, is therefore never read as an escape lead.
    if (IsLeadByte(c) && i + 1 < sjis.size()) {
      unsigned char t = static_cast<unsigned char>(sjis[i + 1]);
      if ((IsEscapeLead(c) && IsEscapeTrail(t)) || (c == 0xF4 && t == 0x80)) {
        flush_plain(i);
        // The end mark adds no byte. Raw is shown at the next non-escape character or at the end
        // of the text, which keeps it ahead of the plain text that follows.
        if (c != 0xF4) raw.push_back(static_cast<char>(((c - 0xF0) << 6) | (t - 0x80)));
        i += 2;
        plain_start = i;
        continue;
      }
      flush_raw();
      i += 2;
      continue;
    }
    flush_raw();
    ++i;
  }
  flush_raw();
  flush_plain(sjis.size());
  return out;
}

std::string Utf8ToSjis(std::string_view utf8, bool* ok) {
  if (ok) *ok = true;
  if (IsAscii(utf8)) return std::string(utf8);
  std::string out;
  const bool whole = Utf8ToCp932(utf8, "?", &out);
  if (ok) *ok = whole;
  return out;
}

}  // namespace vorane
