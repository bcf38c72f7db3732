/*
 * Runs IF, ELSE, WHILE, BREAK and CONTINUE by keeping a fixed stack of up to 101 frames, where IF
 * and ELSE frames carry no line and a WHILE frame carries its own line. DoIf and DoWhile test the
 * line's condition through Compare and ApplyThenNot, then either push a frame and step in or call
 * SkipBlock to jump past the block. Every later "}" goes to CloseBlock, which pops. Failures are
 * written to error_text, and Report turns that into the slot's error with the cursor put back on
 * the failing line.
 */
#include "script/blocks.h"

#include "base/sjtext.h"
#include "script/messages.h"

namespace vorane {

const std::string& MissingBraceMessage() {
  return SJ("解析が行の末端まで達しました.\n閉じる括弧 『 ｝ 』 が足りません(IF or WHILE ループ).");
}

const std::string& NestTooDeepMessage() {
  return SJ("IF / WHILE の入れ子が深すぎます. 同時に開けるブロックは 101 までです.");
}

// Each operator must equal the whole field, so anything else, "==" included, gives -1.
int CompareNumbers(std::string_view op, int64_t l, int64_t r) {
  if (op == ">=") return l >= r;
  if (op == "<=") return l <= r;
  if (op == "<>") return l != r;
  if (op == "<") return l < r;
  if (op == ">") return l > r;
  if (op == "=") return l == r;
  return -1;
}

void Blocks::Reset() {
  // Empty frames are kind -1 and line -1, the same as a default Frame.
  frames_.fill(Frame{});
  depth_ = 0;
}

void Blocks::SaveState(ByteWriter& w) const {
  w.I32(depth_);
  // Only the open frames are written, so a snapshot's size follows depth_.
  for (int i = 0; i < depth_; ++i) {
    w.I32(frames_[static_cast<size_t>(i)].kind);
    w.I32(frames_[static_cast<size_t>(i)].line);
  }
  w.String(error_text);
}

bool Blocks::LoadState(ByteReader& r) {
  const int32_t depth = r.I32In(0, kMaxFrames);
  // Frames past the loaded depth stay default-constructed (-1, -1), matching what Reset and Pop
  // leave behind.
  std::array<Frame, kMaxFrames> frames;
  for (int i = 0; i < depth && r.ok(); ++i) {
    // Kinds are limited to 1..3 (IF, WHILE, ELSE), and an IF or ELSE frame must carry -1 as its
    // line.
    frames[static_cast<size_t>(i)].kind = r.I32In(kIf, kElse);
    // A WHILE returns to its own line; IF and ELSE keep none.
    frames[static_cast<size_t>(i)].line =
        frames[static_cast<size_t>(i)].kind == kWhile ? r.I32In(0, INT32_MAX) : r.I32In(-1, -1);
  }
  std::string error = r.String();
  // The frames, depth and error text are committed only after every read has succeeded, so a
  // failed load leaves the stack as it was.
  if (!r.ok()) return false;
  frames_ = frames;
  depth_ = depth;
  error_text = std::move(error);
  return true;
}

bool Blocks::Push(int kind, int line) {
  if (depth_ >= kMaxFrames) {
    error_text = NestTooDeepMessage();
    return false;
  }
  frames_[static_cast<size_t>(depth_)] = Frame{kind, line};
  ++depth_;
  return true;
}

void Blocks::Pop() {
  if (depth_ <= 0) return;
  --depth_;
  // The freed slot is reset, so slots above depth_ always hold empty frames.
  frames_[static_cast<size_t>(depth_)] = Frame{};
}

// The left side must be a flag: &n (number), $n (string) or %n (message, read as 0 or 1). The
// right side may be a flag or a literal. For example, "&3 >= 10" yields 1 when number flag 3 is at
// least 10. Mixing $ with & or % is refused, while & and % may be compared with each other.
int Blocks::Compare(std::string_view left, std::string_view op, std::string_view right) {
  const std::string& out_of_range = SJ("添え字が範囲外です.");
  char l = left.empty() ? '\0' : left[0];
  char r = right.empty() ? '\0' : right[0];
  int64_t lval = 0;
  bool text_test = false;
  std::string ltext;
  if (l == '&') {
    if (r == '$') {
      error_text = SJ("文字フラグと数字フラグの比較は出来ません.");
      return -1;
    }
    int32_t i = FieldAsNumber(left.substr(1), 0);
    if (i < 1 || i > FlagStore::kNumberCount) {
      error_text = out_of_range;
      return -1;
    }
    lval = flags_.num[static_cast<size_t>(i)];
  } else if (l == '$') {
    if (r == '&') {
      error_text = SJ("文字フラグと数字フラグの比較は出来ません.");
      return -1;
    }
    if (r == '%') {
      error_text = SJ("文字フラグとメッセージフラグの比較は出来ません.");
      return -1;
    }
    int32_t i = FieldAsNumber(left.substr(1), 0);
    if (i < 1 || i > FlagStore::kStringCount) {
      error_text = out_of_range;
      return -1;
    }
    ltext = flags_.str[static_cast<size_t>(i)];
    text_test = true;
  } else if (l == '%') {
    if (r == '$') {
      error_text = SJ("メッセージフラグと文字フラグの比較は出来ません.");
      return -1;
    }
    int32_t i = FieldAsNumber(left.substr(1), 0);
    if (i < 1 || i > FlagStore::kMessageCount) {
      error_text = out_of_range;
      return -1;
    }
    lval = flags_.MessageSet(i) ? 1 : 0;
  } else {
    error_text = SJ("左辺値はフラグ No で指定してください.");
    return -1;
  }

  if (text_test) {
    std::string rtext;
    // The right flag index is checked before the operator, so "$1 < $999" reports the range error
    // and not the operator error.
    if (r == '$') {
      int32_t i = FieldAsNumber(right.substr(1), 0);
      if (i < 1 || i > FlagStore::kStringCount) {
        error_text = out_of_range;
        return -1;
      }
      rtext = flags_.str[static_cast<size_t>(i)];
    } else {
      rtext = std::string(right);
    }
    if (op != "=") {
      error_text = SJ("文字判定には ＝ を使用して下さい.");
      return -1;
    }
    // String flags compare only for equality and use the name rule, not plain byte equality.
    return NamesMatch(ltext, rtext) ? 1 : 0;
  }

  int64_t rval;
  if (r == '&') {
    int32_t i = FieldAsNumber(right.substr(1), 0);
    if (i < 1 || i > FlagStore::kNumberCount) {
      error_text = out_of_range;
      return -1;
    }
    rval = flags_.num[static_cast<size_t>(i)];
  } else if (r == '%') {
    int32_t i = FieldAsNumber(right.substr(1), 0);
    if (i < 1 || i > FlagStore::kMessageCount) {
      error_text = out_of_range;
      return -1;
    }
    rval = flags_.MessageSet(i) ? 1 : 0;
  } else {
    // A '$' cannot reach this point, because each non-string left side has already refused a '$'
    // right side.
    rval = FieldAsNumber(right, 0);
  }
  int res = CompareNumbers(op, lval, rval);
  if (res < 0) error_text = SJ("判定文字列が ＞＜＝ のどれでもありません.");
  return res;
}

int ApplyThenNotWord(std::string_view word, int test, bool is_while, std::string* error) {
  if (!is_while) {
    if (NamesMatch(word, "then")) return test;
    // "not" inverts the test, so a failed test (0) gives 1 and enters the block.
    if (NamesMatch(word, "not")) return 1 - test;
    *error = SJ("if 命令の実行には then または not を使用してください.");
    return -1;
  }
  if (NamesMatch(word, "do")) return test;
  if (NamesMatch(word, "not")) return 1 - test;
  *error = SJ("while 命令の実行には do または not を使用してください.");
  return -1;
}

int Blocks::ApplyThenNot(std::string_view word, int test, bool is_while) {
  return ApplyThenNotWord(word, test, is_while, &error_text);
}

int Blocks::SkipBlock(const ScriptText& s, int start) {
  const int count = s.LineCount();
  int line = start;
  int open = 0;
  if (line < 0 || line >= count) {
    error_text = MissingBraceMessage();
    return -1;
  }
  for (;;) {
    const Fields& f = s.FieldsOf(line);
    const std::string& f0 = f[0];
    if (open == 0 && f0 == "}") return line + 1;
    if (NamesMatch(f0, "select") || NamesMatch(f0, "if") || NamesMatch(f0, "while")) ++open;
    // "} else" closes one branch and opens another, so it leaves the count unchanged. A "select"
    // counts as an opener, so its closing "}" is balanced too.
    if (f0 == "}" && !(f.size() >= 2 && NamesMatch(f[1], "else"))) --open;
    ++line;
    if (line >= count) {
      error_text = MissingBraceMessage();
      return -1;
    }
  }
}

void Blocks::Report(ScriptText& s, ErrorSlot& err, int line, const std::string& message) {
  // The cursor is moved first, so the error and the paused script both point at the failing line.
  s.cursor = line;
  err.Set(CommandError(s.path(), line, s.fields()[0], message));
}

void Blocks::DoIf(ScriptText& s, ErrorSlot& err) {
  const Fields& f = s.fields();
  const int here = s.cursor;
  // Fields 1 to 4 are the left side, the operator, the right side and the then/not word.
  int t = Compare(f[1], f[2], f[3]);
  if (t < 0) return Report(s, err, here, error_text);
  int r = ApplyThenNot(f[4], t, false);
  if (r < 0) return Report(s, err, here, error_text);
  if (r == 1) {
    if (!Push(kIf, -1)) return Report(s, err, here, error_text);
    s.cursor = here + 1;
    return;
  }
  int next = SkipBlock(s, here + 1);
  if (next < 0) return Report(s, err, here, error_text);
  s.cursor = next;
  // After a false test the cursor is just past the "}" that ended the scan. If that line reads "}
  // else", an ELSE frame is pushed and the else branch runs.
  CheckElse(s, err);
  // On an error from CheckElse the script stays on the IF line.
  if (err.pending()) s.cursor = here;
}

void Blocks::CheckElse(ScriptText& s, ErrorSlot& err) {
  const Fields& f = s.FieldsOf(s.cursor - 1);
  if (f.size() >= 2 && PrefixMatches(f[1], "else")) {
    if (!Push(kElse, -1)) err.Set(CommandError(s.path(), s.cursor - 1, f[0], error_text));
  }
}

void Blocks::DoWhile(ScriptText& s, ErrorSlot& err) {
  const Fields& f = s.fields();
  const int here = s.cursor;
  int t = Compare(f[1], f[2], f[3]);
  if (t < 0) return Report(s, err, here, error_text);
  int r = ApplyThenNot(f[4], t, true);
  if (r < 0) return Report(s, err, here, error_text);
  if (r == 1) {
    // The frame keeps the WHILE line, so the closing "}" can send the cursor back to re-test the
    // condition.
    if (!Push(kWhile, here)) return Report(s, err, here, error_text);
    s.cursor = here + 1;
    return;
  }
  int next = SkipBlock(s, here + 1);
  if (next < 0) return Report(s, err, here, error_text);
  s.cursor = next;
}

void Blocks::CloseBlock(ScriptText& s, ErrorSlot& err) {
  const Fields& f = s.fields();
  const int here = s.cursor;
  if (depth_ == 0) {
    // With nothing open the error is a plain line error, and the cursor stays on the "}".
    err.Set(LineError(s.path(), here, BlockNotOpenMessage()));
    return;
  }
  if (f.size() >= 2 && PrefixMatches(f[1], "else")) {
    switch (Top().kind) {
      case kElse:
        return Report(s, err, here, ElseTwiceMessage());
      case kWhile:
        return Report(s, err, here, ElseInWhileMessage());
      // A "} else" ends a true IF branch: the IF frame is popped and the else branch is skipped.
      // With the example lines above, SkipBlock(13) returns 15.
      default: {
        Pop();
        int next = SkipBlock(s, here + 1);
        if (next < 0) return Report(s, err, here, error_text);
        s.cursor = next;
        return;
      }
    }
  }
  const Frame top = Top();
  Pop();
  // A WHILE returns to its own line with its frame popped, so each pass through DoWhile pushes a
  // fresh frame.
  s.cursor = top.kind == kWhile ? top.line : here + 1;
}

void Blocks::DoBreak(ScriptText& s, ErrorSlot& err) {
  const int here = s.cursor;
  while (depth_ > 0 && (Top().kind == kIf || Top().kind == kElse)) Pop();
  if (depth_ == 0) return Report(s, err, here, FlowBreakOutsideMessage());
  int after = Top().line + 1;
  Pop();
  // Scanning from the line after the WHILE counts the nested blocks, so it lands just after the
  // loop's own "}".
  int next = SkipBlock(s, after);
  if (next < 0) return Report(s, err, here, error_text);
  s.cursor = next;
}

void Blocks::DoContinue(ScriptText& s, ErrorSlot& err) {
  const int here = s.cursor;
  while (depth_ > 0) {
    if (Top().kind == kIf || Top().kind == kElse) {
      Pop();
    } else {
      // The loop's frame is popped as well, because DoWhile pushes it again when the condition is
      // re-tested.
      s.cursor = Top().line;
      Pop();
      return;
    }
  }
  Report(s, err, here, FlowContinueOutsideMessage());
}

}  // namespace vorane
