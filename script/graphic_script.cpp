/*
 * Runs the graphic script that a scene calls. StartRun loads the file if its path changed and
 * finds the label line, whose @n or numbers name the variables that receive the caller's
 * arguments. Step then executes one line at a time through the X-macro command table. Drawing
 * commands evaluate their arguments with GraphicExpressions, clip against the planes' nominal
 * sizes and blend between the MAIN, GRAPH and holding planes, charging the touched pixels to the
 * session's work counter. IF, WHILE, BREAK and CONTINUE keep their own frame stack, and a "}" at
 * depth 0 hands control back to the scene.
 */
#include "script/graphic_script.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "base/sjtext.h"
#include "graphics/blend.h"
#include "graphics/clip.h"
#include "script/blocks.h"
#include "script/messages.h"
#include "script/token_scan.h"
#include "stage/stage.h"

namespace vorane {
namespace {

// The keywords of the source plane of a drawing command; the holding plane
// is "HOZI" to scripts.
constexpr std::string_view kMainKeyword = "MAIN";
constexpr std::string_view kGraphKeyword = "GRAPH";
constexpr std::string_view kHoldingKeyword = "HOZI";

inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int32_t ClampToInt(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

bool OutOfByteRange(const std::optional<int32_t>& v) {
  return v && (*v < 0 || *v > 255);
}

LineFault CalculationFault(const GraphicExpressions& ex) {
  return LineFault::Command(CalculationErrorCommand(), ex.error_text);
}

}  // namespace

// The table holds cos(2πi/256) for i in 0..255, so 256 angle units make one full turn; it is
// filled once, on first use.
const std::array<double, 256>& CosineTable() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = std::cos(2.0 * M_PI * i / 256.0);
    return t;
  }();
  return table;
}

namespace {
int32_t RoundHalfEven(double v) {
  double r = std::nearbyint(v);  // the default rounding mode sends halves to even
  // Under any other rounding mode, halves are settled by hand as to-nearest-even would: 2.5 goes
  // to 2 and 3.5 to 4.
  if (std::fegetround() != FE_TONEAREST) {
    double f = std::floor(v);
    double d = v - f;
    r = d < 0.5 ? f : d > 0.5 ? f + 1 : (std::fmod(f, 2.0) == 0 ? f : f + 1);
  }
  return ClampToInt(static_cast<int64_t>(r));
}
}  // namespace

int32_t ScaledSine(int32_t amplitude, int32_t angle) {
  // Since sin θ equals cos(θ + 3/4 turn), the index is shifted by 192: angle 64 gives index 0 and
  // returns the amplitude itself. The angle must lie in 0..255, as CheckTrig requires.
  return RoundHalfEven(CosineTable()[static_cast<size_t>((angle + 192) % 256)] * amplitude);
}

int32_t ScaledCosine(int32_t amplitude, int32_t angle) {
  // The angle indexes the table directly, so it too must be 0..255. For example, amplitude 100 at
  // angle 32 gives 100·cos(π/4) = 70.71, rounded to 71.
  return RoundHalfEven(CosineTable()[static_cast<size_t>(angle)] * amplitude);
}

const std::array<GraphicScript::Row, GraphicScript::kCommandCount>& GraphicScript::Commands() {
// Each row adds the graphic op and the destination plane to the common command row; rows follow
// the Command enum from 1.
#define VORANE_ROW(id, name, needed, match, handler, op, destination, too_few) \
  Row{{name, needed, NameMatch::match, &GraphicScript::handler, too_few},      \
      GraphicOp::op,                                                           \
      destination},
  static constexpr std::array<Row, kCommandCount> kRows = {{VORANE_GRAPHIC_COMMANDS(VORANE_ROW)}};
#undef VORANE_ROW
  return kRows;
}

const CommandTexts& GraphicScript::Texts() {
  static constexpr CommandTexts kTexts = {GraphicEndOfFileMessage, GraphicUnknownCommandMessage,
                                          GraphicTooFewArgumentsMessage};
  return kTexts;
}

GraphicScript::Command GraphicScript::Lookup(const std::string& f0) {
  return static_cast<Command>(LookupCommand(Commands(), f0));
}

LineFault GraphicScript::CheckArguments(Command cmd, const Fields& f) {
  return CheckCommandArguments(Commands(), Texts(), cmd, f);
}

LineFault GraphicScript::CheckDrawing(Command cmd, const Fields& f, GraphicExpressions& ex,
                                      DrawArguments* out) {
  auto& v = out->values;
  bool failed = false;
  const GraphicOp op = RowOf(cmd).op;
  // FILL takes seven values: red, green and blue, then the x, y, width and height of the area.
  if (op == GraphicOp::kFill) {
    out->source = 0;
    for (size_t i = 0; i < 7; ++i) {
      size_t pos = 0;
      // All arguments are evaluated even after one fails, so error_text holds the message of the
      // last failing one.
      if (ex.EvalExpr(f[i + 1], pos, &v[i]) < 0) failed = true;
    }
    if (failed) return CalculationFault(ex);
    // Unknown values pass the byte range checks; only known values outside 0-255 are refused.
    if (OutOfByteRange(v[0])) return LineFault::Line(SJ("赤の指定は 0-255 です."));
    if (OutOfByteRange(v[1])) return LineFault::Line(SJ("緑の指定は 0-255 です."));
    if (OutOfByteRange(v[2])) return LineFault::Line(SJ("青の指定は 0-255 です."));
    return {};
  }
  if (NamesMatch(f[1], kMainKeyword))
    out->source = kPlaneMain;
  else if (NamesMatch(f[1], kGraphKeyword))
    out->source = kPlaneGraph;
  else if (NamesMatch(f[1], kHoldingKeyword))
    out->source = kPlaneHolding;
  else
    return LineFault::Command(f[0], SJ("描画元の指示が違います( GSP ) ."));
  if (NamesMatch(f[2], "COPY"))
    out->trans = false;
  else if (NamesMatch(f[2], "TRANS"))
    out->trans = true;
  else
    return LineFault::Command(f[0], SJ("透明色の指示が違います( GSP ) ."));
  const bool copy = op == GraphicOp::kCopy;
  // COPY has six geometry values; the other drawing ops put a strength before them, for seven in
  // all.
  const size_t count = copy ? 6 : 7;
  for (size_t i = 0; i < count; ++i) {
    size_t pos = 0;
    if (ex.EvalExpr(f[i + 3], pos, &v[i]) < 0) failed = true;
  }
  if (failed) return CalculationFault(ex);
  if (!copy && OutOfByteRange(v[0])) {
    return LineFault::Line(op == GraphicOp::kSubtract ? SJ("減算度の指定は 0-255 です.")
                           : op == GraphicOp::kAdd    ? SJ("加算度の指定は 0-255 です.")
                                                      : SJ("透明度の指定は 0-255 です."));
  }
  return {};
}

LineFault GraphicScript::CheckTrig(bool sine, const Fields& f, GraphicExpressions& ex,
                                   int32_t* target, std::optional<int32_t>* amplitude,
                                   std::optional<int32_t>* angle) {
  *target = FieldAsNumber(f[1], -1);
  if (*target < 0 || *target > 31) return LineFault::Line(SJ("代入先 ( @ ) の範囲を越えています."));
  size_t pos = 0;
  if (ex.EvalExpr(f[2], pos, amplitude) < 0) return CalculationFault(ex);
  pos = 0;
  if (ex.EvalExpr(f[3], pos, angle) < 0) return CalculationFault(ex);
  // The angle range is checked only when the angle is known.
  if (*angle && (**angle < 0 || **angle > 255))
    return LineFault::Line(sine ? SJ("SIN は 0-255 の範囲で計算して下さい.")
                                : SJ("COS は 0-255 の範囲で計算して下さい."));
  return {};
}

LineFault GraphicScript::CheckRandom(const Fields& f, GraphicExpressions& ex, int32_t* target,
                                     std::optional<int32_t>* range) {
  *target = FieldAsNumber(f[1], -1);
  if (*target < 0 || *target > 31) return LineFault::Line(SJ("代入先 ( @ ) の範囲を越えています."));
  size_t pos = 0;
  if (ex.EvalExpr(f[2], pos, range) < 0) return CalculationFault(ex);
  if (*range && **range < 0)
    return LineFault::Line(SJ("RANDOM の範囲には 0 以上の数を指定してください."));
  return {};
}

bool FindGraphicLabel(const ScriptText& s, std::string_view label, int arg_count, int* label_line,
                      std::vector<int32_t>* params, std::string* error) {
  const std::string& path = s.path();
  int line = -1;
  for (int i = 0; i < s.LineCount(); ++i) {
    if (NamesMatch(s.FieldsOf(i)[0], label)) {
      line = i;
      break;
    }
  }
  auto fail = [&](const std::string& message) {
    *error = LabelError(path, label, message);
    return false;
  };
  if (line < 0) return fail(SJ("Gsp のラベルが見つかりません( Gsp ) ."));
  const Fields& f = s.FieldsOf(line);
  bool brace = false;
  params->clear();
  // Fields after the label up to "{" name the receiving variables, and fields after the "{" are
  // not looked at. For example, "LBL @3 5 {" gives variables 3 and 5.
  for (size_t i = 1; i < f.size(); ++i) {
    if (NamesMatch(f[i], "{")) {
      brace = true;
      break;
    }
    size_t pos = 0;
    std::string p = ScanTokens(f[i], pos, [](char c, size_t) { return IsDigit(c) || c == '@'; });
    if (p.empty()) return fail(SJ("引数が数字、または @ ではありません"));
    // "@n" names variable n; a bare number n names variable n as well.
    int32_t var =
        p[0] == '@' ? FieldAsNumber(std::string_view(p).substr(1), 1) : FieldAsNumber(p, 1);
    if (var < 0 || var > 31) return fail(SJ("引数の @ の範囲が、定義を越えています."));
    params->push_back(var);
  }
  const int count = static_cast<int>(params->size());
  if (!brace && count == 0) return fail(SJ("開始 「 ｛ 」が見つかりません( Gsp ) ."));
  // A label with parameters but no "{" gets the mismatch message, and so does one whose count
  // differs from arg_count.
  if (!brace || count != arg_count)
    return fail(
        SJ("XFLAG で指定した引数と, GSP で指定している引数の数が合いません.\n"
           "開始の「 ｛ 」が足りないか, 引数の指定が間違っています."));
  *label_line = line;
  return true;
}

int SkipGraphicBlock(const ScriptText& s, int start, std::string* error) {
  const int count = s.LineCount();
  int line = start;
  int open = 0;
  if (line < 0 || line >= count) {
    *error = MissingBraceMessage();
    return -1;
  }
  // The scan starts inside a block, and open counts the nested if and while lines. A "}" at open 0
  // ends the block and the line after it is returned. A "} else" does not lower open, since it
  // closes one branch and opens another. Example: "if" at L makes open 1, "}" at L+1 lowers it to
  // 0, and "}" at L+2 returns L+3.
  for (;;) {
    const Fields& f = s.FieldsOf(line);
    const std::string& f0 = f[0];
    const bool close = !f0.empty() && f0[0] == '}';
    if (open == 0 && close) return line + 1;
    if (PrefixMatches(f0, "if")) ++open;
    if (PrefixMatches(f0, "while")) ++open;
    if (close && !(f.size() >= 2 && PrefixMatches(f[1], "else"))) --open;
    if (++line >= count) {
      *error = MissingBraceMessage();
      return -1;
    }
  }
}

void GraphicScript::ResetRun() {
  // arg_count returns to 0 here, so a label with parameters won't match until the caller sets the
  // count again.
  frames_.fill(Frame{});
  depth_ = 0;
  vars.fill(0);
  wait_counter = 0;
  arg_count = 0;
}

bool GraphicScript::StartRun(const std::string& path, const std::string& label) {
  // The file is read again only when the path changes, and the read is charged even when it fails.
  if (path != script.path()) {
    script.set_path(path);
    std::string error;
    const bool read = script.ReadScriptFile(files_, path, &error);
    session_.work.ChargeRead(script.TextBytes());
    if (!read) return LoadFail(error);
  }
  int line;
  std::vector<int32_t> params;
  std::string error;
  // On success params has exactly arg_count entries, so args must hold at least that many values.
  if (!FindGraphicLabel(script, label, arg_count, &line, &params, &error)) return LoadFail(error);
  // A variable named twice keeps the later value.
  for (size_t k = 0; k < params.size(); ++k) vars[static_cast<size_t>(params[k])] = args[k];
  session_.mode = kModeGraphicRun;
  // Execution starts on the line after the label line, which carries the "{".
  script.cursor = line + 1;
  return true;
}

int GraphicScript::EvalExpr(std::string_view text, size_t& pos, int32_t* value) {
  if (expr_.EvalExpr(text, pos, value) < 0) {
    calc_error = expr_.error_text;
    return -1;
  }
  return 1;
}

int GraphicScript::AssignVariable(std::string_view line) {
  if (expr_.AssignVariable(line) < 0) {
    calc_error = expr_.error_text;
    return -1;
  }
  return 1;
}

void GraphicScript::Fault(const LineFault& fault) {
  session_.err.Set(fault.Compose(script.path(), script.cursor));
}

void GraphicScript::CommandError(const std::string& message) {
  session_.err.Set(vorane::CommandError(script.path(), script.cursor, script.fields()[0], message));
}

void GraphicScript::CalcError() {
  session_.err.Set(
      vorane::CommandError(script.path(), script.cursor, CalculationErrorCommand(), calc_error));
}

Plane& GraphicScript::PlaneById(int id) {
  // Any id other than MAIN or GRAPH selects the holding plane.
  return id == kPlaneMain ? stage_.main : id == kPlaneGraph ? stage_.graph : stage_.holding;
}

void GraphicScript::ChargeArea(const ClipResult& r) {
  // A clip result of 0..639 by 0..479 charges 640 × 480 = 307200; the product is taken in 64 bits.
  session_.work.ChargeDraw(int64_t{r.dx2 - r.dx + 1} * (r.dy2 - r.dy + 1));
}

void GraphicScript::Draw(Command cmd, const Fields& f) {
  DrawArguments a;
  if (LineFault fault = CheckDrawing(cmd, f, expr_, &a)) return Fault(fault);
  int32_t v[7];
  for (size_t i = 0; i < 7; ++i) v[i] = a.values[i].value_or(0);
  const Row& row = RowOf(cmd);
  const int dst_id = row.destination;
  // Bounds come from the plane's role, not its buffer: MAIN and GRAPH are the
  // 640 x 480 screen, the holding plane 1280 x 960.
  auto width = [](int id) {
    return id == kPlaneHolding ? Stage::kHoldingWidth : Stage::kScreenWidth;
  };
  auto height = [](int id) {
    return id == kPlaneHolding ? Stage::kHoldingHeight : Stage::kScreenHeight;
  };
  ClipResult r;
  if (row.op == GraphicOp::kFill) {
    // The fill area is given as an inclusive source rectangle at (x, y), so width 100 becomes
    // 0..99 and is clipped the same way as a copy.
    if (ClipRect(0, 0, ClampToInt(int64_t{v[5]} - 1), ClampToInt(int64_t{v[6]} - 1), v[3], v[4],
                 Stage::kScreenWidth, Stage::kScreenHeight, width(dst_id), height(dst_id), &r)) {
      // The channels go to FillRect in blue, green, red order.
      FillRect(PlaneById(dst_id), r.dx, r.dy, r.dx2, r.dy2, static_cast<uint8_t>(v[2]),
               static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[0]));
      ChargeArea(r);
    }
    ++script.cursor;
    return;
  }
  const bool copy = row.op == GraphicOp::kCopy;
  // For the blended ops v[0] is the strength and the geometry starts at v[1]; COPY has no strength
  // and uses 0.
  const int k = copy ? 0 : v[0];
  const int32_t* geo = copy ? v : v + 1;
  const int32_t dx = geo[0], dy = geo[1], sx = geo[2], sy = geo[3], w = geo[4], h = geo[5];
  BlendOp op = BlendOp::kCopy;
  if (row.op == GraphicOp::kAlpha) op = BlendOp::kAlpha;
  if (row.op == GraphicOp::kSubtract) op = BlendOp::kSubtract;
  // Adding within the holding plane scales the source by the strength;
  // everywhere else the strength is added as it is.
  if (row.op == GraphicOp::kAdd)
    op = a.source == kPlaneHolding && dst_id == kPlaneHolding ? BlendOp::kAddScaled
                                                              : BlendOp::kAddOffset;
  // The source rectangle is inclusive, so sx 10 with width 100 spans 10..109. ClampToInt keeps the
  // end from wrapping when sx + w overflows.
  if (ClipRect(sx, sy, ClampToInt(int64_t{sx} + w - 1), ClampToInt(int64_t{sy} + h - 1), dx, dy,
               width(a.source), height(a.source), width(dst_id), height(dst_id), &r)) {
    BlendRect(op, PlaneById(a.source), PlaneById(dst_id), r,
              a.trans ? BlendMode::kTrans : BlendMode::kCopy, k);
    ChargeArea(r);
  }
  ++script.cursor;
}

void GraphicScript::Trig(Command cmd, const Fields& f) {
  const bool sine = cmd == kSin;
  int32_t n;
  std::optional<int32_t> amplitude, angle;
  if (LineFault fault = CheckTrig(sine, f, expr_, &n, &amplitude, &angle)) return Fault(fault);
  vars[static_cast<size_t>(n)] =
      sine ? ScaledSine(*amplitude, *angle) : ScaledCosine(*amplitude, *angle);
  ++script.cursor;
}

void GraphicScript::RandomCommand(Command, const Fields& f) {
  int32_t n;
  std::optional<int32_t> range;
  if (LineFault fault = CheckRandom(f, expr_, &n, &range)) return Fault(fault);
  vars[static_cast<size_t>(n)] = session_.random.Next(*range);
  ++script.cursor;
}

void GraphicScript::Step() {
  const Fields* f = nullptr;
  const Command cmd =
      static_cast<Command>(ReadCommandLine(script, Commands(), Texts(), session_.err, &f));
  if (cmd == kUnknown) return;
  (this->*RowOf(cmd).handler)(cmd, *f);
}

void GraphicScript::Comment(Command, const Fields&) {
  ++script.cursor;
}

void GraphicScript::Assign(Command, const Fields&) {
  if (AssignVariable(script.Line(script.cursor)) < 0) return CalcError();
  ++script.cursor;
}

void GraphicScript::ShowGraph(Command, const Fields&) {
  CopyPlane(stage_.graph, stage_.main);
  session_.work.ChargeDraw(int64_t{Stage::kScreenWidth} * Stage::kScreenHeight);
  ++script.cursor;
}

void GraphicScript::View(Command, const Fields& f) {
  size_t pos = 0;
  int32_t v;
  if (EvalExpr(f[1], pos, &v) < 0) return CalcError();
  wait_counter = v;
  // In fast mode, on a scene already read, every wait shrinks to 1.
  if (session_.menu.fast && session_.scene_read) wait_counter = 1;
  ++script.cursor;
}

void GraphicScript::Finalize(Command, const Fields&) {
  CopyPlane(stage_.graph, stage_.main);
  CopyPlane(stage_.graph, stage_.layer);
  // Two full-screen copies charge 2 × 640 × 480 = 614400 pixels.
  session_.work.ChargeDraw(2 * int64_t{Stage::kScreenWidth} * Stage::kScreenHeight);
  stage_.RedrawOpenWindows();
  ++script.cursor;
}

// --- Blocks ---

bool GraphicScript::Push(int kind, int line) {
  // Nesting beyond kMaxFrames is a block error, and the cursor stays on the line.
  if (depth_ >= kMaxFrames) {
    BlockError(NestTooDeepMessage());
    return false;
  }
  frames_[static_cast<size_t>(depth_++)] = Frame{kind, line};
  return true;
}

void GraphicScript::Pop() {
  // Popping an empty stack does nothing, and a popped frame is reset to Frame{}.
  if (depth_ <= 0) return;
  frames_[static_cast<size_t>(--depth_)] = Frame{};
}

void GraphicScript::BlockError(const std::string& message) {
  CommandError(message);
}

void GraphicScript::DoIf(Command, const Fields& f) {
  int t = expr_.Compare(f[1], f[2], f[3]);
  if (t < 0) return BlockError(expr_.error_text);
  const int r = ApplyThenNotWord(f[4], t, false, &block_error);
  if (r < 0) return BlockError(block_error);
  if (r == 1) {
    // IF frames need no line; only WHILE frames remember where to return.
    if (Push(Blocks::kIf, -1)) ++script.cursor;
    return;
  }
  const int here = script.cursor;
  int next = SkipGraphicBlock(script, here + 1, &block_error);
  if (next < 0) return BlockError(block_error);
  // next - 1 is the line that closed the skipped branch. When it is "} else", an ELSE frame is
  // pushed so that the else branch's own "}" pops it.
  const Fields& closing = script.FieldsOf(next - 1);
  if (closing.size() >= 2 && PrefixMatches(closing[1], "else") && !Push(Blocks::kElse, -1)) return;
  script.cursor = next;
}

void GraphicScript::DoWhile(Command, const Fields& f) {
  int t = expr_.Compare(f[1], f[2], f[3]);
  if (t < 0) return BlockError(expr_.error_text);
  const int r = ApplyThenNotWord(f[4], t, true, &block_error);
  if (r < 0) return BlockError(block_error);
  if (r == 1) {
    // The frame keeps the WHILE line, so its "}" jumps back there and the condition is tested
    // again.
    if (Push(Blocks::kWhile, script.cursor)) ++script.cursor;
    return;
  }
  int next = SkipGraphicBlock(script, script.cursor + 1, &block_error);
  if (next < 0) return BlockError(block_error);
  script.cursor = next;
}

void GraphicScript::CloseBlock(Command, const Fields& f) {
  // The "}" of the run itself hands back to the scene.
  if (depth_ == 0) {
    session_.mode = kModeSceneRun;
    session_.yield = true;
    return;
  }
  const Frame top = frames_[static_cast<size_t>(depth_ - 1)];
  // A "} else" reached at the end of a taken IF branch pops that IF and skips the else branch.
  // After an ELSE, or inside a WHILE, it is an error.
  if (f.size() >= 2 && PrefixMatches(f[1], "else")) {
    if (top.kind == Blocks::kElse) return BlockError(ElseTwiceMessage());
    if (top.kind == Blocks::kWhile) return BlockError(ElseInWhileMessage());
    Pop();
    int next = SkipGraphicBlock(script, script.cursor + 1, &block_error);
    if (next < 0) return BlockError(block_error);
    script.cursor = next;
    return;
  }
  Pop();
  // Closing a WHILE returns to its header, which pushes a new frame if the condition still holds.
  script.cursor = top.kind == Blocks::kWhile ? top.line : script.cursor + 1;
}

void GraphicScript::DoBreak(Command, const Fields&) {
  while (depth_ > 0 && frames_[static_cast<size_t>(depth_ - 1)].kind != Blocks::kWhile) Pop();
  if (depth_ == 0) return BlockError(GraphicBreakOutsideMessage());
  // The WHILE line is read before Pop, which clears the frame.
  const int after = frames_[static_cast<size_t>(depth_ - 1)].line + 1;
  Pop();
  // Skipping from the line after the WHILE header lands just past the loop's closing "}".
  int next = SkipGraphicBlock(script, after, &block_error);
  if (next < 0) return BlockError(block_error);
  script.cursor = next;
}

void GraphicScript::DoContinue(Command, const Fields&) {
  while (depth_ > 0) {
    const Frame top = frames_[static_cast<size_t>(depth_ - 1)];
    // The WHILE frame is popped too, because jumping to its header pushes it again; keeping it
    // would grow the stack on each pass.
    Pop();
    if (top.kind == Blocks::kWhile) {
      script.cursor = top.line;
      return;
    }
  }
  BlockError(GraphicContinueOutsideMessage());
}

}  // namespace vorane
