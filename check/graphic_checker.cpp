/*
 * Walks a graphic script from a label over every path its blocks allow, without running it, and
 * reports each fault the text alone decides. Check first matches the label's parameters against
 * the caller's argument count. It then runs a depth-first search over states, each a line plus a
 * stack of open IF, ELSE and WHILE frames. Step takes one state, reports that line's faults and
 * hands its successors to Push, which drops any state already followed. seen_ and bodies_ last as
 * long as the checker, so a body or state reached again from another @GRAPH_DRAW is followed once,
 * and every state taken off the stack is counted against the GameChecker's limit.
 */
#include "check/graphic_checker.h"

#include "check/game_checker.h"
#include "script/blocks.h"
#include "script/messages.h"

namespace vorane {

void GraphicChecker::Check(const std::string& path, const std::string& label, int arg_count) {
  const ScriptText* sp = game_.Read(path);
  if (!sp) return;
  const ScriptText& s = *sp;
  // More than 31 arguments were refused at the @GRAPH_DRAW line already.
  if (arg_count <= 31) {
    int label_line;
    std::vector<int32_t> params;
    std::string error;
    if (!FindGraphicLabel(s, label, arg_count, &label_line, &params, &error))
      game_.Report(path, error);
  }
  const int start = game_.LabelLine(s, label);
  // The key joins path and label line with a NUL, so no path text can run into the number. The
  // parameter check above still runs on every call, since each caller's argument count may differ,
  // but the body is walked only the first time.
  if (start < 0 || !bodies_.insert(path + '\0' + std::to_string(start)).second) return;
  std::vector<State> pending;
  Push(s, pending, State{start + 1, {}});
  while (!pending.empty()) {
    State st = std::move(pending.back());
    pending.pop_back();
    // Once the shared limit is reached, the states still pending for this body are dropped, so the
    // findings are those of the paths already followed.
    if (!game_.Spend()) return;
    Step(s, std::move(st), pending);
  }
}

void GraphicChecker::Push(const ScriptText& s, std::vector<State>& pending, State st) {
  std::string key = s.path() + '\0' + std::to_string(st.line);
  for (const auto& fr : st.stack)
    key += ':' + std::to_string(fr.kind) + '/' + std::to_string(fr.line);
  if (!seen_.insert(std::move(key)).second) return;
  pending.push_back(std::move(st));
}

bool GraphicChecker::OpenFrame(const ScriptText& s, State& st, int kind, int frame_line,
                               int report_line) {
  // kMaxFrames bounds the stack: a path that would nest deeper is reported at the line that tried
  // to open the frame, and the caller does not follow it.
  if (static_cast<int>(st.stack.size()) >= GraphicScript::kMaxFrames) {
    game_.Report(s, report_line,
                 LineFault::Command(s.FieldsOf(report_line)[0], NestTooDeepMessage()));
    return false;
  }
  st.stack.push_back(GraphicScript::Frame{kind, frame_line});
  return true;
}

void GraphicChecker::Step(const ScriptText& s, State st, std::vector<State>& pending) {
  using G = GraphicScript;
  const int line = st.line;
  if (line >= s.LineCount()) {
    game_.Report(s, line, LineFault::Spaced(GraphicEndOfFileMessage()));
    return;
  }
  const Fields& f = s.FieldsOf(line);
  auto report = [&](const LineFault& fault) { game_.Report(s, line, fault); };
  auto command_fault = [&](const std::string& message) {
    report(LineFault::Command(f[0], message));
  };
  auto next = [&](int to) {
    State n = st;
    n.line = to;
    Push(s, pending, std::move(n));
  };
  const G::Command cmd = G::Lookup(f[0]);
  if (cmd == G::kUnknown) {
    command_fault(GraphicUnknownCommandMessage());
    // What the line was meant to do is not known; a "//" run into its text
    // was still meant as a comment.
    if (f[0].compare(0, 2, "//") == 0) next(line + 1);
    return;
  }
  const LineFault count_fault = G::CheckArguments(cmd, f);
  if (count_fault) report(count_fault);
  std::string error;

  switch (cmd) {
    case G::kClose: {
      // A "}" with no open frame closes the run itself, so this path ends with no successor.
      if (st.stack.empty()) return;  // the end of the run
      const G::Frame top = st.stack.back();
      // This "} else" is reached from inside the IF body, so the ELSE body is jumped over. The IF
      // line already pushed its own path into that body.
      if (f.size() >= 2 && PrefixMatches(f[1], "else")) {
        if (top.kind == Blocks::kElse) return command_fault(ElseTwiceMessage());
        if (top.kind == Blocks::kWhile) return command_fault(ElseInWhileMessage());
        st.stack.pop_back();
        const int after = SkipGraphicBlock(s, line + 1, &error);
        if (after < 0) return command_fault(error);
        return next(after);
      }
      st.stack.pop_back();
      // Closing a WHILE goes back to its WHILE line, which tests again and pushes both the body
      // and the way past. Push's dedup is what ends that cycle.
      return next(top.kind == Blocks::kWhile ? top.line : line + 1);
    }
    case G::kIf:
    case G::kWhile: {
      const bool is_while = cmd == G::kWhile;
      if (!count_fault) {
        if (expressions_.Compare(f[1], f[2], f[3]) < 0)
          command_fault(expressions_.error_text);
        else if (ApplyThenNotWord(f[4], 0, is_while, &error) < 0)
          command_fault(error);
      }
      State in = st;
      in.line = line + 1;
      // Both ways are always taken. One goes into the body under a new frame: a WHILE frame keeps
      // its own line for looping back, while an IF frame holds -1. The other goes past the block.
      if (OpenFrame(s, in, is_while ? Blocks::kWhile : Blocks::kIf, is_while ? line : -1, line))
        Push(s, pending, std::move(in));
      const int after = SkipGraphicBlock(s, line + 1, &error);
      if (after < 0) return command_fault(error);
      State past = st;
      past.line = after;
      // SkipGraphicBlock gives the line after the block's "}", so after - 1 is that "}". When it
      // reads "} else", the way past an IF enters the ELSE body under an ELSE frame; if that frame
      // cannot open, this path stops.
      const Fields& closing = s.FieldsOf(after - 1);
      if (!is_while && closing.size() >= 2 && PrefixMatches(closing[1], "else") &&
          !OpenFrame(s, past, Blocks::kElse, -1, line))
        return;
      return Push(s, pending, std::move(past));
    }
    // IF and ELSE frames inside the loop are dropped. The nearest WHILE frame gives the loop's
    // line, and skipping its block from the line after it lands just past the loop.
    case G::kBreak: {
      while (!st.stack.empty() && st.stack.back().kind != Blocks::kWhile) st.stack.pop_back();
      if (st.stack.empty()) return command_fault(GraphicBreakOutsideMessage());
      const int after_while = st.stack.back().line + 1;
      st.stack.pop_back();
      const int after = SkipGraphicBlock(s, after_while, &error);
      if (after < 0) return command_fault(error);
      return next(after);
    }
    case G::kContinue:
      while (!st.stack.empty() && st.stack.back().kind != Blocks::kWhile) st.stack.pop_back();
      if (st.stack.empty()) return command_fault(GraphicContinueOutsideMessage());
      {
        // CONTINUE jumps back onto the WHILE line, whose own step opens a fresh frame for the next
        // round.
        const int while_line = st.stack.back().line;
        st.stack.pop_back();
        return next(while_line);
      }
    default:
      break;
  }
  // Expression and drawing checks run only when the argument count passed. Their out values are
  // thrown away, since only the fault is wanted.
  if (!count_fault) {
    LineFault fault;
    if (cmd == G::kAssign) {
      if (expressions_.AssignVariable(s.Line(line)) < 0)
        fault = LineFault::Command(CalculationErrorCommand(), expressions_.error_text);
    } else if (cmd == G::kView) {
      size_t pos = 0;
      std::optional<int32_t> v;
      if (expressions_.EvalExpr(f[1], pos, &v) < 0)
        fault = LineFault::Command(CalculationErrorCommand(), expressions_.error_text);
    } else if (cmd == G::kSin || cmd == G::kCos) {
      int32_t n;
      std::optional<int32_t> amplitude, angle;
      fault = G::CheckTrig(cmd == G::kSin, f, expressions_, &n, &amplitude, &angle);
    } else if (cmd == G::kRandom) {
      int32_t n;
      std::optional<int32_t> range;
      fault = G::CheckRandom(f, expressions_, &n, &range);
    } else if (G::RowOf(cmd).op != GraphicOp::kNone) {
      DrawArguments a;
      fault = G::CheckDrawing(cmd, f, expressions_, &a);
    }
    if (fault) report(fault);
  }
  next(line + 1);
}

}  // namespace vorane
