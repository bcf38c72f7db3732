/*
 * Turns a script file's Shift_JIS bytes into lines and each line into fields, builds the error
 * texts the interpreters report, and keeps one held file in ScriptText. ReadScriptFile splits the
 * data with SplitScriptLines, and SetLines sizes the per-line field cache, its filled flags and
 * the tags to match. FieldsOf splits a line through SplitFields only on first use and keeps the
 * result until SetLine or SetLines changes it. FindLabel and SplitCurrent move the cursor and the
 * current line that fields() and CheckArgCount read.
 */
#include "script/script_text.h"

#include "base/paths.h"
#include "base/sjis.h"
#include "base/sjtext.h"

namespace vorane {

// Returned by FieldsOf for any index outside the lines (including the -1 cursor a failed FindLabel
// leaves), so field 0 can always be read; it is the same single field an empty line gets.
const Fields ScriptText::kEmptyFields{"//"};

std::vector<std::string> SplitScriptLines(std::string_view data) {
  std::vector<std::string> lines;
  size_t pos = 0;
  const size_t end = data.size();
  // Byte 0x1A stops the split and nothing after it is read; for example "A\r\nB\x1AC" gives the
  // lines "A" and "B", and empty data gives no lines.
  while (pos < end && data[pos] != '\x1A') {
    size_t start = pos;
    while (pos < end && data[pos] != '\r' && data[pos] != '\x1A') ++pos;
    lines.emplace_back(data.substr(start, pos - start));
    // CR then LF counts as one line end, so a trailing "A\r\n" adds no empty line; a lone LF is
    // not tested here and stays in the line's text.
    if (pos < end && data[pos] == '\r') {
      ++pos;
      if (pos < end && data[pos] == '\n') ++pos;
    }
  }
  return lines;
}

namespace {
// Every byte from 0x01 to 0x20 counts as blank; 0x00 does not, so it stays inside a field.
inline bool IsBlank(unsigned char c) {
  return c >= 0x01 && c <= 0x20;
}
}  // namespace

void SplitFields(std::string_view line, Fields* out) {
  out->clear();
  const size_t n = line.size();
  size_t i = 0;
  auto skip_blanks = [&] {
    while (i < n && IsBlank(static_cast<unsigned char>(line[i]))) ++i;
  };
  skip_blanks();
  while (i < n) {
    std::string field;
    // Quoted field: a doubled quote gives one quote and a single quote closes the field; a lead
    // byte is copied together with its following byte; with no closing quote the field runs to the
    // line end.
    if (line[i] == '"') {
      ++i;
      while (i < n) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (IsLeadByte(c) && i + 1 < n) {
          field.append(line.substr(i, 2));
          i += 2;
        } else if (c == '"') {
          if (i + 1 < n && line[i + 1] == '"') {
            field.push_back('"');
            i += 2;
          } else {
            ++i;  // closing quote
            break;
          }
        } else {
          field.push_back(static_cast<char>(c));
          ++i;
        }
      }
    } else {
      // Unquoted field: ends at a blank or comma, stepping over a lead byte and its following byte
      // as one pair.
      size_t start = i;
      while (i < n) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (IsBlank(c) || c == ',') break;
        i += (IsLeadByte(c) && i + 1 < n) ? 2 : 1;
      }
      field.assign(line.substr(start, i - start));
    }
    out->push_back(std::move(field));
    // Blanks alone also separate fields ("A B" gives two), and one comma with blanks around it is
    // one separator; "A,,B" gives "A", "" and "B", while a trailing comma in "A," adds no empty
    // field.
    skip_blanks();
    if (i < n && line[i] == ',') {
      ++i;
      skip_blanks();
    }
  }
  // A line with no fields (empty or only blanks) gets "//", so it reads like a comment line and
  // field 0 always exists.
  if (out->empty()) out->emplace_back("//");
}

Fields SplitFields(std::string_view line) {
  Fields f;
  SplitFields(line, &f);
  return f;
}

std::string LineError(std::string_view file, int line, std::string_view message) {
  std::string s(file);
  s += '\n';
  s += std::to_string(line);
  // The line number is followed by the line word and a line break, then the message.
  s += SJ(" 行\n");
  s += message;
  return s;
}

std::string CommandError(std::string_view file, int line, std::string_view command,
                         std::string_view message) {
  std::string s(file);
  s += '\n';
  s += std::to_string(line);
  s += SJ(" 行\n");
  // The command is followed by an empty line before the message.
  s += command;
  s += "\n\n";
  s += message;
  return s;
}

std::string LabelError(std::string_view file, std::string_view label, std::string_view message) {
  std::string s(file);
  s += '\n';
  s += label;
  s += "\n\n";
  s += message;
  return s;
}

std::string SpacedLineError(std::string_view file, int line, std::string_view message) {
  std::string s(file);
  s += '\n';
  s += std::to_string(line);
  s += SJ(" 行\n\n");
  s += message;
  return s;
}

std::string FileError(std::string_view path) {
  std::string s(path);
  s += SJ("\n\nファイルが見つかりません.");
  return s;
}

// Chooses the error builder from the shape; kNone gives an empty string.
std::string LineFault::Compose(std::string_view file, int line) const {
  switch (shape) {
    case kLine:
      return LineError(file, line, message);
    case kCommand:
      return CommandError(file, line, command, message);
    case kSpacedLine:
      return SpacedLineError(file, line, message);
    case kNone:
      break;
  }
  return {};
}

ScriptText::ScriptText() : path_(kNasi) {}

size_t ScriptText::TextBytes() const {
  size_t bytes = 0;
  // Counts two bytes of line end per line whatever the file used; lines "AB" and "C" give
  // (2+2)+(1+2)=7.
  for (const std::string& line : lines_) bytes += line.size() + 2;
  return bytes;
}

// i must be from 0 to LineCount()-1. Clearing the cached flag makes FieldsOf split the new text
// again, and the tag returns to -1.
void ScriptText::SetLine(int i, std::string text) {
  size_t k = static_cast<size_t>(i);
  lines_[k] = std::move(text);
  cached_[k] = 0;
  tags_[k] = -1;
}

// Cache, flags and tags are sized to the new line count so FieldsOf and Tag can index them; the
// cursor is left as it is, so callers set it themselves.
void ScriptText::SetLines(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  cache_.assign(lines_.size(), Fields{});
  cached_.assign(lines_.size(), 0);
  tags_.assign(lines_.size(), -1);
  current_ = 0;
}

void ScriptText::Reset() {
  SetLines({});
  path_ = std::string(kNasi);
  cursor = 0;
}

bool ScriptText::ReadScriptFile(FileReader& files, std::string_view path, std::string* error) {
  SetLines({});
  cursor = 0;
  std::string data;
  // On failure the lines stay empty and the cursor 0 from the lines above.
  if (!files.Exists(path) || !files.ReadWhole(path, &data)) {
    if (error) *error = FileError(path);
    return false;
  }
  SetLines(SplitScriptLines(data));
  return true;
}

const Fields& ScriptText::FieldsOf(int i) const {
  if (i < 0 || i >= LineCount()) return kEmptyFields;
  size_t k = static_cast<size_t>(i);
  // The cache vectors are mutable, so const callers such as fields() fill them on first access.
  if (!cached_[k]) {
    SplitFields(lines_[k], &cache_[k]);
    cached_[k] = 1;
  }
  return cache_[k];
}

int ScriptText::FindLabelLine(std::string_view label) const {
  for (int i = 0; i < LineCount(); ++i)
    if (NamesMatch(FieldsOf(i)[0], label)) return i;
  return -1;
}

bool ScriptText::FindLabel(std::string_view label) {
  const int i = FindLabelLine(label);
  if (i < 0) {
    cursor = -1;
    return false;
  }
  // The label line becomes current, so fields() returns its fields until the next SplitCurrent.
  current_ = i;
  cursor = i + 1;
  return true;
}

}  // namespace vorane
