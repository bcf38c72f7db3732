/*
 * Walks every path the flow scripts allow as a depth-first search over states, each being a
 * script, a line, the open block frames and a keyword list index. Enter finds a label and pushes
 * the state after it. Run pops states from pending_ last-in first-out, charges each to
 * GameChecker::Spend and hands it to Step. Step reports the line's faults through GameChecker,
 * pushes the states that can follow, and queues named scenes and entered flows back on the game
 * checker. seen_ drops any state already reached, so loops and shared paths are walked once per
 * distinct state.
 */
#include "check/flow_checker.h"

#include "check/game_checker.h"
#include "script/flow_interpreter.h"
#include "script/keyword_list.h"
#include "script/messages.h"
#include "select/choice_menu.h"

namespace vorane {
namespace {

// A path that meets an unknown command stops there: what the line was meant
// to do is not known. A line such as //note was still meant as a comment.
bool GoesOnAfterUnknown(const std::string& f0) {
  // A field shorter than two characters compares unequal to "//", so an empty or single-slash
  // field ends the path.
  return f0.compare(0, 2, "//") == 0;
}

}  // namespace

// The label line itself is not run: the path starts on the line after it. A script that cannot be
// read was already reported by Read.
void FlowChecker::Enter(const std::string& path, const std::string& label, int keywords) {
  const ScriptText* s = game_.Read(path);
  if (!s) return;
  const int line = game_.LabelLine(*s, label);
  if (line < 0) {
    game_.Report(path, LabelError(path, label, FlowLabelNotFoundMessage()));
    return;
  }
  Push(State{s, line + 1, {}, keywords});
}

void FlowChecker::Push(State st) {
  // A path is known by where it stands, what it carries and its keywords.
  std::string key = st.script->path();
  // The '\0' keeps a path ending in digits from running into the line number. States that differ
  // only in keyword index are distinct, since a later SELECT may look up sections in a different
  // file.
  key += '\0' + std::to_string(st.line) + ':' + std::to_string(st.keywords);
  for (const auto& fr : st.stack)
    key += ':' + std::to_string(fr.kind) + '/' + std::to_string(fr.line);
  // A repeated state is dropped here, and this is what ends WHILE loops: closing the loop returns
  // to its line with the stack it first had there.
  if (!seen_.insert(std::move(key)).second) return;
  pending_.push_back(std::move(st));
}

bool FlowChecker::Run() {
  // False only when nothing was pending on entry; GameChecker::Check uses that to know the flows
  // are exhausted.
  if (pending_.empty()) return false;
  while (!pending_.empty()) {
    State st = std::move(pending_.back());
    pending_.pop_back();
    // Once the budget is spent, all pending paths are abandoned, so the next Run returns false and
    // the check ends with what was found.
    if (!game_.Spend()) {
      pending_.clear();
      break;
    }
    Step(std::move(st));
  }
  return true;
}

bool FlowChecker::OpenFrame(State& st, int kind, int frame_line, int report_line) {
  // The frame is not opened and the path is not pushed, so nothing runs under a block the engine
  // could not open.
  if (static_cast<int>(st.stack.size()) >= Blocks::kMaxFrames) {
    const ScriptText& s = *st.script;
    game_.Report(s, report_line,
                 LineFault::Command(s.FieldsOf(report_line)[0], NestTooDeepMessage()));
    return false;
  }
  st.stack.push_back(Blocks::Frame{kind, frame_line});
  return true;
}

void FlowChecker::Step(State st) {
  const ScriptText& s = *st.script;
  const int line = st.line;
  // Running past the last line without END is a fault, and the path ends there.
  if (line >= s.LineCount()) {
    game_.Report(s, line, LineFault::Spaced(FlowNoLineLeftMessage()));
    return;
  }
  const Fields& f = s.FieldsOf(line);
  const std::string& f0 = f[0];
  auto fault = [&](const std::string& message) {
    game_.Report(s, line, LineFault::Command(f0, message));
  };
  // Successors copy the whole state, so the block stack and keyword index travel to the next line.
  auto next = [&](int to) {
    State n = st;
    n.line = to;
    Push(std::move(n));
  };
  const FlowInterpreter::Command cmd = FlowInterpreter::Lookup(f0);
  if (cmd == FlowInterpreter::kUnknown) {
    fault(FlowUnknownCommandMessage());
    if (GoesOnAfterUnknown(f0)) next(line + 1);
    return;
  }
  const LineFault too_few = FlowInterpreter::CheckArguments(cmd, f);
  // A line with too few fields is still followed, so later lines get checked; the cases below read
  // indexed fields only when enough holds or after their own size test.
  const bool enough = !too_few;
  if (!enough) game_.Report(s, line, too_few);
  const std::string& folder = game_.game_folder();

  switch (cmd) {
    case FlowInterpreter::kEnd:
      return;
    case FlowInterpreter::kXflag:
      if (enough) {
        // A message flag outside 1 to FlagStore::kMessageCount is reported; -1 is the fallback
        // passed to FieldAsNumber.
        const int32_t m = FieldAsNumber(f[3], -1);
        if (m < 1 || m > FlagStore::kMessageCount) fault(FlowMessageFlagNumberMessage());
      }
      // A scene named with its label is looked at even when the line lacks
      // its message flag: the scene's own faults are there all the same.
      if (f.size() >= 3) game_.QueueScene(folder + f[1], f[2]);
      return next(line + 1);
    case FlowInterpreter::kSelect: {
      if (enough && !FlagStore::IsValidNumberIndex(FieldAsNumber(f[1], 0)))
        fault(SelectTargetRangeMessage());
      // Choice targets are not followed from here; the path resumes after the block's closing
      // brace, or ends when the block runs to the end of the file.
      const int after = CheckChoiceBlock(st);
      if (after >= 0) next(after);
      return;
    }
    case FlowInterpreter::kIf:
    case FlowInterpreter::kWhile: {
      const bool is_while = cmd == FlowInterpreter::kWhile;
      if (enough) {
        // The condition is only checked for faults, never evaluated, so both the body and the path
        // past the block are followed.
        if (blocks_.Compare(f[1], f[2], f[3]) < 0) {
          fault(blocks_.error_text);
        } else {
          std::string error;
          if (ApplyThenNotWord(f[4], 0, is_while, &error) < 0) fault(error);
        }
      }
      // Into the block, and past it.
      State in = st;
      // A WHILE frame records its own line so that its close can jump back; an IF frame needs
      // none.
      in.line = line + 1;
      if (OpenFrame(in, is_while ? Blocks::kWhile : Blocks::kIf, is_while ? line : -1, line))
        Push(std::move(in));
      const int after = blocks_.SkipBlock(s, line + 1);
      if (after < 0) return fault(blocks_.error_text);
      State past = st;
      past.line = after;
      // The line before `after` is the block's close. If it reads "} else", the path that skipped
      // the IF body enters the else branch, so it carries an else frame.
      const Fields& closing = s.FieldsOf(after - 1);
      if (!is_while && closing.size() >= 2 && PrefixMatches(closing[1], "else") &&
          !OpenFrame(past, Blocks::kElse, -1, after - 1))
        return;
      return Push(std::move(past));
    }
    case FlowInterpreter::kYflag:
      // YFLAG leaves this script: the path ends here, and the target is followed as a new entry
      // that keeps the current keywords.
      if (enough) game_.QueueFlow(folder + f[1], f[2], st.keywords);
      return;
    case FlowInterpreter::kInc:
    case FlowInterpreter::kDec:
      if (enough && !FlagStore::IsValidNumberIndex(FieldAsNumber(f[1], 0)))
        fault(FlowNumberFlagRangeMessage());
      return next(line + 1);
    case FlowInterpreter::kSave:
      // A save made here resumes at its label with whatever keywords the
      // program then holds.
      if (f.size() >= 3) game_.QueueFlow(folder + f[1], f[2], kKeywordsUnknown);
      return next(line + 1);
    case FlowInterpreter::kRandom:
      if (enough) {
        if (!FlagStore::IsValidNumberIndex(FieldAsNumber(f[1], 0)))
          fault(FlowNumberFlagRangeMessage());
        else if (FieldAsNumber(f[2], 0) < 0)
          fault(FlowRandomNegativeMessage());
      }
      return next(line + 1);
    case FlowInterpreter::kAssignString:
    case FlowInterpreter::kAssignMessage:
    case FlowInterpreter::kAssignNumber:
      if (expressions_.Assign(s.Line(line)) < 0)
        game_.Report(s, line,
                     LineFault::Command(CalculationErrorCommand(), expressions_.error_text));
      return next(line + 1);
    case FlowInterpreter::kClose: {
      // A close with no open block is reported and ends the path.
      if (st.stack.empty()) {
        game_.Report(s, line, LineFault::Line(BlockNotOpenMessage()));
        return;
      }
      const Blocks::Frame top = st.stack.back();
      // The path that ran the IF body reaches "} else" here: it drops the IF frame and skips over
      // the else branch. Else after else, or after WHILE, is reported and the path ends.
      if (f.size() >= 2 && PrefixMatches(f[1], "else")) {
        if (top.kind == Blocks::kElse) return fault(ElseTwiceMessage());
        if (top.kind == Blocks::kWhile) return fault(ElseInWhileMessage());
        st.stack.pop_back();
        const int after = blocks_.SkipBlock(s, line + 1);
        if (after < 0) return fault(blocks_.error_text);
        return next(after);
      }
      st.stack.pop_back();
      // Going back to the WHILE line with the frame popped recreates the state that first reached
      // it, so seen_ drops it unless the body changed the keywords.
      return next(top.kind == Blocks::kWhile ? top.line : line + 1);
    }
    case FlowInterpreter::kBreak: {
      while (!st.stack.empty() && st.stack.back().kind != Blocks::kWhile) st.stack.pop_back();
      if (st.stack.empty()) return fault(FlowBreakOutsideMessage());
      const int after_while = st.stack.back().line + 1;
      st.stack.pop_back();
      const int after = blocks_.SkipBlock(s, after_while);
      if (after < 0) return fault(blocks_.error_text);
      return next(after);
    }
    case FlowInterpreter::kContinue:
      while (!st.stack.empty() && st.stack.back().kind != Blocks::kWhile) st.stack.pop_back();
      if (st.stack.empty()) return fault(FlowContinueOutsideMessage());
      {
        // CONTINUE goes back to the WHILE line with the loop's frame popped, as a plain close of
        // the loop does.
        const int while_line = st.stack.back().line;
        st.stack.pop_back();
        return next(while_line);
      }
    case FlowInterpreter::kKeywordFile:
      // The new index is set before next copies the state, so only lines after this one carry it.
      if (enough) st.keywords = LoadKeywordFile(folder + f[1]);
      return next(line + 1);
    default:  // comments, CLEAR_MESSAGE_FLAG, COPYRIGHT
      return next(line + 1);
  }
}

// Each readable file gets one index, the first time it is loaded: the first file is 0, and loading
// it again returns 0. An unreadable file makes the keywords unknown, and later SELECT lines on
// this path check no sections.
int FlowChecker::LoadKeywordFile(const std::string& path) {
  if (!game_.ReadKeywords(path)) {
    game_.Report(path, KeywordFileError(path));
    return kKeywordsUnknown;  // play stops here; no more guesses about its sections
  }
  for (size_t i = 0; i < keyword_paths_.size(); ++i)
    if (keyword_paths_[i] == path) return static_cast<int>(i);
  keyword_paths_.push_back(path);
  return static_cast<int>(keyword_paths_.size()) - 1;
}

// Slots count choice lines from 1. Comment lines take no slot, and other lines get their message
// from ChoiceMenu but take no slot either.
int FlowChecker::CheckChoiceBlock(const State& st) {
  const ScriptText& s = *st.script;
  int slot = 1;
  for (int line = st.line + 1;; ++line) {
    if (line >= s.LineCount()) {
      game_.Report(s, line, LineFault::Spaced(SelectEndOfFileMessage()));
      return -1;
    }
    const Fields& f = s.FieldsOf(line);
    const std::string& f0 = f[0];
    if (!f0.empty() && f0[0] == '}') return line + 1;
    if (f0.compare(0, 2, "//") == 0) continue;
    const char kind = f0.empty() ? '\0' : f0[0];
    const bool choice = kind == '#' || kind == '!' || kind == '$';
    const std::string message = ChoiceMenu::ChoiceLineMessage(f, slot);
    if (!message.empty())
      game_.Report(s, line, LineFault::Spaced(f0 + "\n\n" + message));
    else if (kind == '$')
      CheckKeywordSection(st, f[4]);
    // A faulty choice line still takes its slot: once mended it will.
    if (choice) ++slot;
  }
}

// kKeywordsNone looks the label up in an empty list under an empty path. A known index names a
// file that was read when it was registered, and ReadKeywords returns that cached list.
void FlowChecker::CheckKeywordSection(const State& st, const std::string& label) {
  if (st.keywords == kKeywordsUnknown) return;
  static const std::vector<std::string> kNoLines;
  std::string path;
  const std::vector<std::string>* lines = &kNoLines;
  if (st.keywords >= 0) {
    path = keyword_paths_[static_cast<size_t>(st.keywords)];
    lines = game_.ReadKeywords(path);
  }
  // Keywords start at entry 3 once the choice shows with its number, the
  // stricter of its two forms: 29 keywords at most.
  int position = 3;
  std::string error;
  // The section is only checked: no output list is passed, and a fault is reported under the
  // keyword file's path.
  if (KeywordList::LoadSection(*lines, path, label, position, nullptr, &error) < 0)
    game_.Report(path, error);
}

}  // namespace vorane
