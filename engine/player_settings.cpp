/*
 * Turns the player's settings into an INI text and back, and keeps them in one file per user.
 * FormatPlayerSettings writes a single [player] section with one key per field.
 * ParsePlayerSettings reads a text line by line over the defaults and adds a note for each line it
 * ignores. PlayerSettingsFile::Load reads and parses the file, and sets foreign_ when the text is
 * not one of ours. Save checks that flag and renames the old file aside before its first write, so
 * the file is only set aside when Load has run before Save.
 */
#include "engine/player_settings.h"

#include <charconv>
#include <cstdlib>
#include <sstream>
#include <system_error>

#include "base/paths.h"

namespace vorane {
namespace fs = std::filesystem;

namespace {

struct SpeedName {
  TextSpeed speed;
  std::string_view name;
};
// Each speed is paired with its name in the file; TextSpeedName and TextSpeedNamed both search
// this table, so a name added here is both written and read.
constexpr SpeedName kSpeedNames[] = {{TextSpeed::kInstant, "instant"},
                                     {TextSpeed::kHalf, "0.5"},
                                     {TextSpeed::kNormal, "1"},
                                     {TextSpeed::kDouble, "2"}};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // '\r' is trimmed only at the end, so a file with CRLF line ends reads the same as one with LF
  // ends.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

bool WholeNumber(std::string_view v, int32_t lo, int32_t hi, int32_t* out) {
  int32_t n = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // from_chars takes no leading '+' or space and stops at the first non-digit; requiring it to
  // reach the end rejects "12ms", and an empty value fails. Example: "150" for a range of 0 to 100
  // parses but is out of range, so *out keeps its default.
  if (ec != std::errc() || end != v.data() + v.size() || n < lo || n > hi) return false;
  *out = n;
  return true;
}

bool LooksLikeText(std::string_view text) {
  for (unsigned char c : text)
    if (c == 0 || (c < 0x20 && c != '\n' && c != '\r' && c != '\t')) return false;
  return true;
}

}  // namespace

std::string_view TextSpeedName(TextSpeed speed) {
  for (const SpeedName& s : kSpeedNames)
    if (s.speed == speed) return s.name;
  // A speed that is not in the table is written with the normal speed's name.
  return "1";
}

bool TextSpeedNamed(std::string_view name, TextSpeed* speed) {
  for (const SpeedName& s : kSpeedNames)
    if (s.name == name) {
      *speed = s.speed;
      return true;
    }
  return false;
}

std::string FormatPlayerSettings(const PlayerSettings& s) {
  std::ostringstream o;
  o << "; Vorane's player settings, written by the program on each change.\n"
    << "[player]\n"
    << "text_speed=" << TextSpeedName(s.text_speed) << "\n"
    << "auto_base_ms=" << s.auto_base_ms << "\n"
    << "auto_per_char_ms=" << s.auto_per_char_ms << "\n"
    << "bgm_level=" << s.levels.bgm << "\n"
    << "effects_level=" << s.levels.effects << "\n"
    << "system_level=" << s.levels.system << "\n"
    << "muted=" << (s.levels.muted ? 1 : 0) << "\n"
    << "copy_pages=" << (s.copy_pages ? 1 : 0) << "\n";
  return o.str();
}

bool ParsePlayerSettings(std::string_view text, PlayerSettings* s,
                         std::vector<std::string>* notes) {
  *s = PlayerSettings{};
  if (!LooksLikeText(text)) {
    notes->push_back("it is not a text file");
    return false;
  }
  // Values go into a separate copy, so *s changes only once a [player] section has been seen.
  PlayerSettings read;
  bool in_player = false, seen_player = false;
  int line_number = 0;
  size_t pos = 0;
  // The <= lets the loop read the text after the last newline (an empty line when the text ends in
  // one); pos = end + 1 then passes size() and the loop ends.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    ++line_number;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    const std::string where = "line " + std::to_string(line_number) + ": ";
    if (line.front() == '[') {
      // Any other section header ends the [player] section, and keys under it are skipped without
      // a note. A second [player] header starts reading again, and its values override earlier
      // ones.
      in_player = line == "[player]";
      seen_player = seen_player || in_player;
      continue;
    }
    if (!in_player) continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      notes->push_back(where + "no key=value, ignored");
      continue;
    }
    const std::string_view key = Trim(line.substr(0, eq));
    const std::string_view v = Trim(line.substr(eq + 1));
    bool ok = true;
    int32_t flag = 0;
    if (key == "text_speed") {
      ok = TextSpeedNamed(v, &read.text_speed);
    } else if (key == "auto_base_ms") {
      ok = WholeNumber(v, 0, 60000, &read.auto_base_ms);
    } else if (key == "auto_per_char_ms") {
      ok = WholeNumber(v, 0, 10000, &read.auto_per_char_ms);
    } else if (key == "bgm_level") {
      ok = WholeNumber(v, 0, 100, &read.levels.bgm);
    } else if (key == "effects_level") {
      ok = WholeNumber(v, 0, 100, &read.levels.effects);
    } else if (key == "system_level") {
      ok = WholeNumber(v, 0, 100, &read.levels.system);
    } else if (key == "muted" || key == "copy_pages") {
      ok = WholeNumber(v, 0, 1, &flag);
      // For "muted" and "copy_pages" only 0 or 1 is accepted; the conditional picks which field
      // receives the value.
      if (ok) (key == "muted" ? read.levels.muted : read.copy_pages) = flag == 1;
    } else {
      // A key of a newer version: kept out, but not a fault.
      continue;
    }
    if (!ok)
      notes->push_back(where + "the value of " + std::string(key) + " is out of range, ignored");
  }
  // Without a [player] section even an empty or comment-only text is refused, and Load then treats
  // the file as foreign.
  if (!seen_player) {
    notes->push_back("it has no [player] section");
    return false;
  }
  *s = read;
  return true;
}

fs::path DefaultPlayerSettingsPath() {
  return XdgFolder("XDG_CONFIG_HOME", ".config") / "vorane" / "settings.ini";
}

PlayerSettings PlayerSettingsFile::Load(std::vector<std::string>* log) {
  PlayerSettings s;
  foreign_ = false;
  std::error_code ec;
  // A missing file is not foreign: the defaults come back, and the next Save simply creates the
  // file.
  if (!fs::exists(path_, ec)) return s;
  std::string text;
  if (!ReadWholeFile(path_, &text)) {
    log->push_back("vorane: cannot read the settings file " + path_.string() +
                   "; the default settings are used");
    return s;
  }
  std::vector<std::string> notes;
  if (!ParsePlayerSettings(text, &s, &notes)) {
    foreign_ = true;
    // notes holds at least one entry here, because every false return of ParsePlayerSettings
    // pushes a note first.
    log->push_back("vorane: the settings file " + path_.string() + " is not one of ours (" +
                   notes.front() + "); the default settings are used, and it is kept as " +
                   path_.filename().string() + ".foreign when the settings change");
    return s;
  }
  for (const std::string& n : notes)
    log->push_back("vorane: the settings file " + path_.string() + ", " + n);
  return s;
}

bool PlayerSettingsFile::Save(const PlayerSettings& s, std::string* why) {
  std::error_code ec;
  fs::create_directories(path_.parent_path(), ec);
  if (foreign_) {
    fs::path aside = path_;
    aside += ".foreign";
    // The rename's error counts only if the file still exists: a file that has vanished meanwhile
    // needs no setting aside, and the write goes on.
    fs::rename(path_, aside, ec);
    if (ec && fs::exists(path_)) {
      *why = "cannot set aside " + path_.string() + ": " + ec.message();
      return false;
    }
    // Cleared once the file is set aside, so later saves overwrite our own file in place.
    foreign_ = false;
  }
  if (!WriteFileAtomic(path_, FormatPlayerSettings(s))) {
    *why = "cannot write " + path_.string();
    return false;
  }
  return true;
}

}  // namespace vorane
