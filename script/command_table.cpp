/*
 * Fills the error slot with each of the command prelude's three failures and returns 0, so
 * ReadCommandLine can return that result directly.
 */
#include "script/command_table.h"

namespace vorane {

int ReportOutsideFile(const ScriptText& s, const CommandTexts& texts, ErrorSlot& err) {
  err.Set(SpacedLineError(s.path(), s.cursor, texts.past_end()));
  return 0;
}

int ReportUnknownCommand(const ScriptText& s, const Fields& f, const CommandTexts& texts,
                         ErrorSlot& err) {
  err.Set(CommandError(s.path(), s.cursor, f[0], texts.unknown()));
  return 0;
}

int ReportTooFewArguments(const ScriptText& s, const Fields& f, const std::string& message,
                          ErrorSlot& err) {
  err.Set(LineFault::Command(f[0], message).Compose(s.path(), s.cursor));
  return 0;
}

}  // namespace vorane
