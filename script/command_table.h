// One table per script language: each command's name as scripts write it,
// the arguments it needs after the name, how field 0 must match the name, and
// the member function that runs it. A language lists its rows once, in a
// macro (VORANE_FLOW_COMMANDS, ...), and its command enum, its name lookup,
// its argument check and its dispatch all come from that list; the game
// checker reads the same table. The lines of every language are read by the
// same prelude: the cursor inside the file, a known command, enough arguments.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/name_rule.h"
#include "script/error_slot.h"
#include "script/script_text.h"

// Helpers that turn a language's row list into its enum and its row count.
#define VORANE_COMMAND_ENUM(id, ...) id,
#define VORANE_COMMAND_COUNT(...) +1

namespace vorane {

// How field 0 must match a row's name.
enum class NameMatch {
  kWhole,   // the whole field, by the name rule
  kPrefix,  // the field starts with the name ("$1 = ..." is an assignment)
};

template <typename Handler>
struct CommandRow {
  std::string_view name;
  int needed;  // arguments needed after the name; 0 when none are checked
  NameMatch match;
  Handler handler;
  // The report of too few arguments when it is not the language's own one.
  const std::string& (*too_few)() = nullptr;
};

// The texts of the prelude's failures in one language.
struct CommandTexts {
  const std::string& (*past_end)();  // the cursor stands outside the file
  const std::string& (*unknown)();   // field 0 names no command
  const std::string& (*too_few)();   // fewer arguments than the command needs
};

// The command number of field 0: the 1-based row of the first row that
// matches, 0 when none does.
template <typename Row, size_t N>
int LookupCommand(const std::array<Row, N>& table, std::string_view field0) {
  for (size_t i = 0; i < N; ++i) {
    const Row& r = table[i];
    const bool match =
        r.match == NameMatch::kPrefix ? field0.starts_with(r.name) : NamesMatch(field0, r.name);
    if (match) return static_cast<int>(i) + 1;
  }
  return 0;
}

// True when the fields of a line hold the arguments row `r` needs.
template <typename Row>
inline bool HasArguments(const Row& r, const Fields& f) {
  return r.needed <= 0 || static_cast<int>(f.size()) > r.needed;
}

// The report of too few arguments for row `r` on a line whose field 0 is `name`.
template <typename Row>
LineFault TooFewArguments(const Row& r, const CommandTexts& texts, const std::string& name) {
  return LineFault::Command(name, r.too_few ? r.too_few() : texts.too_few());
}

// The argument check of command `cmd` (a known one) on the fields of a line:
// an empty fault when there are enough.
template <typename Row, size_t N>
LineFault CheckCommandArguments(const std::array<Row, N>& table, const CommandTexts& texts, int cmd,
                                const Fields& f) {
  const Row& r = table[static_cast<size_t>(cmd - 1)];
  if (HasArguments(r, f)) return {};
  return TooFewArguments(r, texts, f[0]);
}

// The reports of the prelude, kept out of its way: 0 after filling `err`.
int ReportOutsideFile(const ScriptText& s, const CommandTexts& texts, ErrorSlot& err);
int ReportUnknownCommand(const ScriptText& s, const Fields& f, const CommandTexts& texts,
                         ErrorSlot& err);
int ReportTooFewArguments(const ScriptText& s, const Fields& f, const std::string& message,
                          ErrorSlot& err);

// The prelude of every step: the line at the cursor as a command of `table`.
// Its command number, remembered in the line's tag, and its fields in
// *fields; or 0 with the report in `err` (the cursor stays where it is).
template <typename Row, size_t N>
inline int ReadCommandLine(ScriptText& s, const std::array<Row, N>& table,
                           const CommandTexts& texts, ErrorSlot& err, const Fields** fields) {
  if (s.cursor < 0 || s.cursor >= s.LineCount()) return ReportOutsideFile(s, texts, err);
  const Fields& f = s.SplitCurrent();
  int& tag = s.Tag(s.cursor);
  if (tag < 0) tag = LookupCommand(table, f[0]);
  const int cmd = tag;
  if (cmd == 0) return ReportUnknownCommand(s, f, texts, err);
  const Row& r = table[static_cast<size_t>(cmd - 1)];
  if (!HasArguments(r, f))
    return ReportTooFewArguments(s, f, r.too_few ? r.too_few() : texts.too_few(), err);
  *fields = &f;
  return cmd;
}

}  // namespace vorane
