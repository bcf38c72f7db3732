/*
 * Checks the raw bytes of a script for UTF-8 text or LF-only line ends, and builds a Shift_JIS
 * hint that ends in a shell command to convert the file. ScriptFileHintAt resolves an engine path,
 * reads the whole file and passes its bytes and a shell-quoted file name to ScriptFileHint.
 * ErrorFileHint takes that path from the first line of an error text. At each step the result is
 * empty when there is nothing to report or the file can't be found, read or judged.
 */
#include "script/file_hint.h"

#include "base/paths.h"
#include "base/sjis.h"
#include "base/sjtext.h"

namespace vorane {
namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int more;
    // These are the bounds for the first continuation byte, and the lead bytes E0, ED, F0 and F4
    // narrow them. E0 needs A0-BF, so the overlong E0 80 80 fails. ED needs 80-9F, so surrogates
    // fail.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      // C0, C1, F5-FF and stray continuation bytes 80-BF start no sequence.
      return false;
    }
    // The last continuation byte sits at i + more, so a sequence cut off by the end of the text
    // fails.
    if (i + static_cast<size_t>(more) >= s.size()) return false;
    for (int k = 1; k <= more; ++k) {
      const unsigned char t = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if (t < (k == 1 ? lo : 0x80) || t > (k == 1 ? hi : 0xBF)) return false;
    }
    i += static_cast<size_t>(more) + 1;
  }
  return true;
}

// The name as a shell word.
std::string ShellWord(const std::string& name) {
  bool plain = !name.empty();
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || c == '.' ||
          c == '_' || c == '-' || c == '+' || c == '@' || c == ','))
      plain = false;
  }
  // Only letters, digits and . _ - + @ , pass bare. Any other name, and the empty name, is
  // single-quoted with each ' written as '\'', so it's becomes 'it'\''s'.
  if (plain) return name;
  std::string q = "'";
  for (char c : name) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

std::string ScriptFileHint(std::string_view bytes, const std::string& file) {
  const size_t end = bytes.find('\x1A');
  if (end != std::string_view::npos) bytes = bytes.substr(0, end);
  bool high = false, lone_lf = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') return "";
    if (c >= 0x80) high = true;
    // A LF at the very start, or after anything but CR, marks lone line ends.
    if (c == '\n' && (i == 0 || bytes[i - 1] != '\r')) lone_lf = true;
  }
  // Pure ASCII is valid UTF-8 too, so UTF-8 is claimed only when some byte is above 0x7F.
  const bool utf8 = high && IsValidUtf8(bytes);
  if (!utf8 && !lone_lf) return "";

  std::string hint;
  if (utf8)
    hint +=
        SJ("このファイルは UTF-8 で書かれています. "
           "スクリプトは Shift_JIS (CP932) で読まれます.\n");
  if (lone_lf)
    hint +=
        SJ("行末が LF だけです. スクリプトの行末は CR LF です "
           "(LF だけでは行が終わりません).\n");
  if (utf8 && lone_lf)
    hint += SJ("エディタの文字コードを Shift_JIS に, 改行コードを CR LF にして保存し直すか,\n");
  else if (utf8)
    hint += SJ("エディタの文字コードを Shift_JIS にして保存し直すか,\n");
  else
    hint += SJ("エディタの改行コードを CR LF にして保存し直すか,\n");
  hint += SJ("ファイルのあるフォルダで次のように変換してください:\n  ");
  // This sed turns any run of CRs at a line end into exactly one CR, so lines that already end in
  // CR LF come out unchanged.
  const std::string fix_ends = "sed 's/\\r*$/\\r/'";
  if (utf8 && lone_lf)
    hint += "iconv -f UTF-8 -t CP932 " + file + " | " + fix_ends + " > " + file + ".new && mv " +
            file + ".new " + file;
  else if (utf8)
    hint +=
        "iconv -f UTF-8 -t CP932 " + file + " > " + file + ".new && mv " + file + ".new " + file;
  else
    hint += "sed -i 's/\\r*$/\\r/' " + file;
  return hint;
}

std::string ScriptFileHintAt(std::string_view sjis_path) {
  if (!FileExists(sjis_path)) return "";
  const std::filesystem::path p = ResolvePath(sjis_path);
  std::string bytes;
  if (!ReadWholeFile(p, &bytes)) return "";
  // The name as the shell takes it, carried in the Shift_JIS text as the
  // operating system spells it.
  const std::string word = ShellWord(p.filename().string());
  // Names with a byte above 0x7F or a backslash go through WrapOsName; the rest are used as
  // ShellWord made them.
  bool ascii = true;
  for (char c : word)
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\\') ascii = false;
  return ScriptFileHint(bytes, ascii ? word : WrapOsName(word));
}

std::string ErrorFileHint(std::string_view error_text) {
  const size_t eol = error_text.find('\n');
  if (eol == std::string_view::npos || eol == 0) return "";
  return ScriptFileHintAt(error_text.substr(0, eol));
}

}  // namespace vorane
