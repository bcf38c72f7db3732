#include "script/open_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

#include "base/ini.h"
#include "base/paths.h"
#include "base/sjis.h"
#include "base/sjtext.h"
#include "port/host.h"
#include "sound/engine_sound.h"

namespace vorane {
namespace fs = std::filesystem;

namespace {

char Lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

// The scheme of an address ("http" of "http://..."), or empty when the text
// does not begin like one. A single letter before the colon is a Windows drive,
// not a scheme.
std::string SchemeOf(std::string_view target) {
  size_t i = 0;
  while (i < target.size()) {
    const unsigned char c = static_cast<unsigned char>(target[i]);
    const bool letter = std::isalpha(c) != 0;
    if (!(letter || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.')))) break;
    ++i;
  }
  if (i < 2 || i >= target.size() || target[i] != ':') return {};
  return LowerAscii(target.substr(0, i));
}

bool IsDriveLetterPath(std::string_view target) {
  return target.size() >= 2 && std::isalpha(static_cast<unsigned char>(target[0])) &&
         target[1] == ':';
}

enum class Reason {
  kScheme,
  kBadAddress,
  kOutside,
  kMissing,
  kFolder,
  kNotAFile,
  kProgram,
  kShortcut
};

std::string RefusalText(std::string_view shown, Reason why) {
  // A warning box takes "&" for the mark of an access key; doubled, it shows.
  std::string text;
  for (char c : shown) {
    text.push_back(c);
    if (c == '&') text.push_back('&');
  }
  text += "\n\n";
  switch (why) {
    case Reason::kMissing:
      return text + SJ("ファイルが見つかりません.");
    case Reason::kScheme:
      text += SJ("開けるアドレスは http:// と https:// と mailto: で始まるものだけです.");
      break;
    case Reason::kBadAddress:
      text += SJ("アドレスに使えない文字が含まれているため、開きません.");
      break;
    case Reason::kOutside:
      text += SJ("ゲームのフォルダの外にあるため、開きません.");
      break;
    case Reason::kFolder:
      text += SJ("フォルダのため、開きません.");
      break;
    case Reason::kNotAFile:
      text += SJ("文書のファイルではないため、開きません.");
      break;
    case Reason::kProgram:
      text += SJ("プログラムとして動くファイルのため、開きません.");
      break;
    case Reason::kShortcut:
      text += SJ("ショートカットの開き先が Web やメールのアドレスではないため、開きません.");
      break;
  }
  return text + SJ("\n( ゲームから開けるのは、Web やメールのアドレスと、"
                   "ゲームのフォルダにある文書だけです. )");
}

OpenDecision Refuse(std::string_view shown, Reason why) {
  OpenDecision d;
  d.refusal = RefusalText(shown, why);
  return d;
}

// An address under the address rule: the argument when it may be opened, else
// the reason.
bool CheckAddress(std::string_view address, std::string* utf8, Reason* why) {
  const std::string scheme = SchemeOf(address);
  const size_t after = scheme.size() + 1;
  const bool web = (scheme == "http" || scheme == "https") && address.substr(after, 2) == "//" &&
                   address.size() > after + 2;
  const bool mail = scheme == "mailto" && address.size() > after;
  if (!web && !mail) {
    *why = Reason::kScheme;
    return false;
  }
  for (char c : address) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      *why = Reason::kBadAddress;
      return false;
    }
  }
  *utf8 = SjisToUtf8(address);
  return true;
}

// True when `p` is `root` or lies below it (both canonical).
bool IsAtOrBelow(const fs::path& p, const fs::path& root) {
  auto r = root.begin(), q = p.begin();
  for (; r != root.end(); ++r, ++q) {
    if (q == p.end() || *q != *r) return false;
  }
  return true;
}

bool CanonicalFolder(std::string_view engine_folder, fs::path* out) {
  if (engine_folder.empty()) return false;
  std::error_code ec;
  *out = fs::canonical(ResolvePath(engine_folder), ec);
  return !ec;
}

// Names that desktops start as programs or launchers whatever their content.
bool HasProgramName(const fs::path& p) {
  static const std::array<std::string_view, 13> kExtensions = {
      ".desktop", ".exe", ".com", ".bat", ".cmd",      ".msi", ".lnk",
      ".scr",     ".pif", ".jar", ".sh",  ".appimage", ".run"};
  const std::string ext = LowerAscii(p.extension().string());
  return std::find(kExtensions.begin(), kExtensions.end(), ext) != kExtensions.end();
}

// The start of a file says it is a program: a script ("#!"), an ELF or a
// Windows program (which Wine would run), or a desktop launcher whatever its
// name.
bool HasProgramContent(std::string_view head) {
  if (head.substr(0, 2) == "#!" ||
      head.substr(0, 4) ==
          "\x7F"
          "ELF" ||
      head.substr(0, 2) == "MZ")
    return true;
  if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
  // A launcher may begin with comments and blank lines before its group.
  while (!head.empty()) {
    const size_t end = std::min(head.find('\n'), head.size());
    std::string_view line = head.substr(0, end);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front())))
      line.remove_prefix(1);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
      line.remove_suffix(1);
    if (!line.empty() && line[0] != '#') return line == "[Desktop Entry]";
    head.remove_prefix(std::min(end + 1, head.size()));
  }
  return false;
}

// The first bytes of a regular file (never blocks on a FIFO).
std::string ReadHead(const fs::path& p, size_t n) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  std::string head(n, '\0');
  size_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(fd, head.data() + got, n - got);
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  ::close(fd);
  head.resize(got);
  return head;
}

}  // namespace

OpenDecision DecideOpenTarget(std::string_view target, std::string_view game_folder,
                              std::string_view program_folder) {
  std::string raw;
  std::string_view rest;
  const bool wrapped = UnwrapOsName(target, &raw, &rest);
  if (!wrapped && !SchemeOf(target).empty()) {
    OpenDecision d;
    Reason why;
    if (!CheckAddress(target, &d.argument, &why)) return Refuse(target, why);
    d.kind = OpenDecision::kAddress;
    return d;
  }

  // A file. A path from the root (or a Windows drive) is taken as written; any
  // other is the game's.
  const bool absolute = wrapped || (!target.empty() && (target[0] == '/' || target[0] == '\\'));
  std::string engine_path;
  if (absolute || IsDriveLetterPath(target) || game_folder.empty())
    engine_path = std::string(target);
  else
    engine_path = std::string(game_folder) + std::string(target);
  if (IsDriveLetterPath(target) || (!absolute && game_folder.empty()))
    return Refuse(engine_path, Reason::kOutside);

  // Where the path leads, links followed, even when it leads nowhere: a path
  // out of the game is refused as such, whether or not something is there.
  std::error_code ec;
  const fs::path file = fs::weakly_canonical(ResolvePath(engine_path), ec);
  if (ec) return Refuse(engine_path, Reason::kMissing);
  fs::path game_root, program_root;
  const bool inside =
      (CanonicalFolder(game_folder, &game_root) && IsAtOrBelow(file, game_root)) ||
      (CanonicalFolder(program_folder, &program_root) && IsAtOrBelow(file, program_root));
  if (!inside) return Refuse(engine_path, Reason::kOutside);

  struct stat st;
  if (::stat(file.c_str(), &st) != 0) return Refuse(engine_path, Reason::kMissing);
  if (S_ISDIR(st.st_mode)) return Refuse(engine_path, Reason::kFolder);
  if (!S_ISREG(st.st_mode)) return Refuse(engine_path, Reason::kNotAFile);
  if ((st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0 || HasProgramName(file) ||
      HasProgramContent(ReadHead(file, 4096)))
    return Refuse(engine_path, Reason::kProgram);

  OpenDecision d;
  if (LowerAscii(file.extension().string()) == ".url") {
    // What a desktop does with a Windows shortcut varies; the address it holds
    // is opened instead, and only when it is one a game may open.
    std::string text;
    if (!ReadWholeFile(file, &text)) return Refuse(engine_path, Reason::kMissing);
    IniFile ini;
    ini.LoadText(text);
    Reason why;
    if (!CheckAddress(ini.ReadString("InternetShortcut", "URL", ""), &d.argument, &why))
      return Refuse(engine_path, Reason::kShortcut);
    d.kind = OpenDecision::kAddress;
    return d;
  }
  d.kind = OpenDecision::kDocument;
  d.argument = file.string();
  return d;
}

bool OpenForGame(Host& host, EngineSound& sound, std::string_view target,
                 std::string_view game_folder, std::string_view program_folder,
                 bool leave_full_screen) {
  const OpenDecision d = DecideOpenTarget(target, game_folder, program_folder);
  if (d.kind == OpenDecision::kRefused) {
    host.ShowWarning(d.refusal);
    return false;
  }
  if (leave_full_screen && host.FullScreen()) {
    sound.PlayItem("beep");
    host.ToggleFullScreen();
  }
  host.OpenTarget(d.argument);
  return true;
}

}  // namespace vorane
