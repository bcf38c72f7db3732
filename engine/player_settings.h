// The player's own settings, kept per user beside no game: how fast text
// types, the pace of auto mode, the sound levels, and whether each page goes
// to the clipboard. They change nothing a game's scripts decide: a script's
// message speed and volumes stay as written, the settings scale them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "port/host.h"
#include "text/text_speed.h"

namespace vorane {

// The names of the settings file and of vorane-run --text-speed: "instant",
// "0.5", "1", "2".
std::string_view TextSpeedName(TextSpeed speed);
bool TextSpeedNamed(std::string_view name, TextSpeed* speed);

struct PlayerSettings {
  TextSpeed text_speed = TextSpeed::kNormal;
  // Auto mode waits this long after a page has typed (and its effect has
  // ended), plus this long per character of the page.
  int32_t auto_base_ms = 1500;
  int32_t auto_per_char_ms = 60;
  SoundLevels levels;
  // Each new page's text goes to the clipboard.
  bool copy_pages = false;
  bool operator==(const PlayerSettings&) const = default;
};

// The settings file's text (UTF-8, an INI file with one section [player]).
std::string FormatPlayerSettings(const PlayerSettings& s);
// Reads the text of a settings file over the defaults. A text that is no
// settings file of ours (no [player] section, or bytes that are not text)
// gives false, the defaults and a note; a key with a bad value is left at
// its default with a note, the others are taken.
bool ParsePlayerSettings(std::string_view text, PlayerSettings* s, std::vector<std::string>* notes);

// The settings file of this user: $XDG_CONFIG_HOME/vorane/settings.ini, or
// ~/.config/vorane/settings.ini.
std::filesystem::path DefaultPlayerSettingsPath();

// The settings file: read once at start, written whole (atomically) on each
// change. A file that is not ours is set aside as settings.ini.foreign before
// the first write, so nothing of the player's is lost.
class PlayerSettingsFile {
 public:
  explicit PlayerSettingsFile(std::filesystem::path path) : path_(std::move(path)) {}
  // The settings in the file, or the defaults when there is none. What was
  // ignored is told in log lines (UTF-8).
  PlayerSettings Load(std::vector<std::string>* log);
  // False, with the reason in *why, when the file cannot be written.
  bool Save(const PlayerSettings& s, std::string* why);
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  bool foreign_ = false;
};

}  // namespace vorane
