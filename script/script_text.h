// One script file held as lines, with a cursor and the current line split into
// comma fields. Shared by the flow, scene and graphic interpreters, the image
// loading list and the keyword list. Everything works on Shift_JIS bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_reader.h"
#include "base/name_rule.h"
#include "base/number_rule.h"

namespace vorane {

using Fields = std::vector<std::string>;

// The sentinel held in place of a path or label: no real path can equal it.
inline constexpr std::string_view kNasi = "NASI";

// Splits the bytes of a file into lines: a line ends at CR (one LF right after
// it is skipped; a lone LF stays in the line), the byte 0x1A ends the text, and a
// last line without a line end still counts.
std::vector<std::string> SplitScriptLines(std::string_view data);

// The comma-text rule followed by the empty-line rule (no field gives "//").
void SplitFields(std::string_view line, Fields* out);
Fields SplitFields(std::string_view line);

// Error-text shapes. "\n" is the single byte LF.
std::string LineError(std::string_view file, int line, std::string_view message);
std::string CommandError(std::string_view file, int line, std::string_view command,
                         std::string_view message);
std::string LabelError(std::string_view file, std::string_view label, std::string_view message);
std::string SpacedLineError(std::string_view file, int line, std::string_view message);
std::string FileError(std::string_view path);

// A failure found on a line before its file and line number are put in: the
// shape of its report and the message. The interpreters report it, the game
// checker finds the same one ahead of play.
struct LineFault {
  enum Shape { kNone, kLine, kCommand, kSpacedLine };
  Shape shape = kNone;
  std::string command;  // kCommand: what stands in the command's place
  std::string message;

  static LineFault Line(std::string message) { return {kLine, {}, std::move(message)}; }
  static LineFault Command(std::string command, std::string message) {
    return {kCommand, std::move(command), std::move(message)};
  }
  static LineFault Spaced(std::string message) { return {kSpacedLine, {}, std::move(message)}; }
  explicit operator bool() const { return shape != kNone; }
  // The error text for `line` of `file` in this fault's shape.
  std::string Compose(std::string_view file, int line) const;
};

class ScriptText {
 public:
  ScriptText();

  // Path of the file held; "NASI" after a reset.
  const std::string& path() const { return path_; }
  void set_path(std::string p) { path_ = std::move(p); }

  int cursor = 0;

  int LineCount() const { return static_cast<int>(lines_.size()); }
  // The bytes of the lines held with their line ends, as read.
  size_t TextBytes() const;
  const std::string& Line(int i) const { return lines_[static_cast<size_t>(i)]; }
  const std::vector<std::string>& Lines() const { return lines_; }
  // Replaces one held line (the text renderer writes flag values into lines).
  void SetLine(int i, std::string text);
  void SetLines(std::vector<std::string> lines);

  // Empties the lines, path "NASI", cursor 0.
  void Reset();
  // Clears the lines and sets the cursor to 0, then reads the file at `path`
  // (Shift_JIS) from `files`. False when the file does not exist; *error then
  // holds the file error text. The path is not changed here: callers decide
  // what they hold.
  bool ReadScriptFile(FileReader& files, std::string_view path, std::string* error);

  // The fields of line i (split once and cached until the line changes).
  const Fields& FieldsOf(int i) const;
  // Makes line `cursor` the current line and returns its fields.
  const Fields& SplitCurrent() {
    current_ = cursor;
    return FieldsOf(cursor);
  }
  // Fields of the line last made current.
  const Fields& fields() const { return FieldsOf(current_); }
  // There must be at least needed + 1 fields including the command.
  bool CheckArgCount(int needed) const { return static_cast<int>(fields().size()) > needed; }

  // Searches the label from line 0 by field 0; on success cursor = label line + 1.
  // On failure cursor = -1 and false.
  bool FindLabel(std::string_view label);
  // The index of the first line whose field 0 matches `label`, or -1.
  int FindLabelLine(std::string_view label) const;

  // A small per-line slot that an interpreter may use to remember what it found
  // on a line (its command number); -1 until set, and again after the line changes.
  int& Tag(int i) const { return tags_[static_cast<size_t>(i)]; }

 private:
  std::string path_;
  std::vector<std::string> lines_;
  mutable std::vector<Fields> cache_;
  mutable std::vector<uint8_t> cached_;
  mutable std::vector<int> tags_;
  int current_ = 0;
  static const Fields kEmptyFields;
};

}  // namespace vorane
