#include "script/graphic_script.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "base/sjtext.h"
#include "engine/engine.h"
#include "graphics/blend.h"
#include "graphics/clip.h"
#include "script/blocks.h"
#include "script/flow_interpreter.h"
#include "script/messages.h"
#include "script/scene_interpreter.h"
#include "script/token_scan.h"

namespace vorane {
namespace {

constexpr std::string_view kNames[] = {"//",
                                       "}",
                                       "IF",
                                       "WHILE",
                                       "BREAK",
                                       "CONTINUE",
                                       "@",
                                       "REFRESH",
                                       "VIEW",
                                       "INITIALIZE",
                                       "FINALIZE",
                                       "SIN",
                                       "COS",
                                       "DRAW_MAIN",
                                       "DRAW_GRAPH",
                                       "DRAW_HOZI",
                                       "DRAW_ALPHA_MAIN",
                                       "DRAW_ALPHA_GRAPH",
                                       "DRAW_ALPHA_HOZI",
                                       "DRAW_ADD_MAIN",
                                       "DRAW_ADD_GRAPH",
                                       "DRAW_ADD_HOZI",
                                       "DRAW_SUP_MAIN",
                                       "DRAW_SUP_GRAPH",
                                       "DRAW_SUP_HOZI",
                                       "DRAW_COLOR_MAIN",
                                       "DRAW_COLOR_GRAPH",
                                       "DRAW_COLOR_HOZI",
                                       "RANDOM"};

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
  if (std::fegetround() != FE_TONEAREST) {
    double f = std::floor(v);
    double d = v - f;
    r = d < 0.5 ? f : d > 0.5 ? f + 1 : (std::fmod(f, 2.0) == 0 ? f : f + 1);
  }
  return ClampToInt(static_cast<int64_t>(r));
}
}  // namespace

int32_t ScaledSine(int32_t amplitude, int32_t angle) {
  return RoundHalfEven(CosineTable()[static_cast<size_t>((angle + 192) % 256)] * amplitude);
}

int32_t ScaledCosine(int32_t amplitude, int32_t angle) {
  return RoundHalfEven(CosineTable()[static_cast<size_t>(angle)] * amplitude);
}

int GraphicScript::Lookup(const std::string& f0) {
  int cmd = kUnknown;
  for (size_t i = 0; i < std::size(kNames); ++i) {
    if (NamesMatch(f0, kNames[i])) {
      cmd = static_cast<int>(i) + 1;
      break;
    }
  }
  if (!f0.empty() && f0[0] == '@') cmd = kAssign;
  return cmd;
}

int GraphicScript::ArgumentsNeeded(int cmd) {
  switch (cmd) {
    case kView:
      return 1;
    case kSin:
    case kCos:
      return 3;
    case kRandom:
      return 2;
    case kDrawMain:
    case kDrawGraph:
    case kDrawHozi:
      return 8;
    case kAlphaMain:
    case kAlphaGraph:
    case kAlphaHozi:
    case kAddMain:
    case kAddGraph:
    case kAddHozi:
    case kSupMain:
    case kSupGraph:
    case kSupHozi:
      return 9;
    case kColorMain:
    case kColorGraph:
    case kColorHozi:
      return 7;
    default:
      return -1;
  }
}

LineFault GraphicScript::CheckFieldCount(int cmd, const Fields& f) {
  const int needed = ArgumentsNeeded(cmd);
  if (needed > 0 && static_cast<int>(f.size()) <= needed)
    return LineFault::Command(f[0], GraphicTooFewArgumentsMessage());
  if ((cmd == kIf || cmd == kWhile) && f.size() < 6)
    return LineFault::Command(f[0], GraphicBlockTooFewArgumentsMessage());
  return {};
}

LineFault GraphicScript::CheckDrawing(int cmd, const Fields& f, GraphicExpressions& ex,
                                      DrawArguments* out) {
  auto& v = out->values;
  bool failed = false;
  if (cmd >= kColorMain && cmd <= kColorHozi) {
    out->source = 0;
    for (size_t i = 0; i < 7; ++i) {
      size_t pos = 0;
      if (ex.EvalExpr(f[i + 1], pos, &v[i]) < 0) failed = true;
    }
    if (failed) return CalculationFault(ex);
    if (OutOfByteRange(v[0])) return LineFault::Line(SJ("赤の指定は 0-255 です."));
    if (OutOfByteRange(v[1])) return LineFault::Line(SJ("緑の指定は 0-255 です."));
    if (OutOfByteRange(v[2])) return LineFault::Line(SJ("青の指定は 0-255 です."));
    return {};
  }
  if (NamesMatch(f[1], "MAIN"))
    out->source = kPlaneMain;
  else if (NamesMatch(f[1], "GRAPH"))
    out->source = kPlaneGraph;
  else if (NamesMatch(f[1], "HOZI"))
    out->source = kPlaneHozi;
  else
    return LineFault::Command(f[0], SJ("描画元の指示が違います( GSP ) ."));
  if (NamesMatch(f[2], "COPY"))
    out->trans = false;
  else if (NamesMatch(f[2], "TRANS"))
    out->trans = true;
  else
    return LineFault::Command(f[0], SJ("透明色の指示が違います( GSP ) ."));
  const bool copy = cmd >= kDrawMain && cmd <= kDrawHozi;
  const size_t count = copy ? 6 : 7;
  for (size_t i = 0; i < count; ++i) {
    size_t pos = 0;
    if (ex.EvalExpr(f[i + 3], pos, &v[i]) < 0) failed = true;
  }
  if (failed) return CalculationFault(ex);
  if (!copy && OutOfByteRange(v[0])) {
    return LineFault::Line(cmd >= kSupMain   ? SJ("減算度の指定は 0-255 です.")
                           : cmd >= kAddMain ? SJ("加算度の指定は 0-255 です.")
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
  frames_.fill(Frame{});
  depth_ = 0;
  vars.fill(0);
  wait_counter = 0;
  arg_count = 0;
}

bool GraphicScript::StartRun(const std::string& path, const std::string& label) {
  load_error_flag = 0;
  if (path != script.path()) {
    script.set_path(path);
    std::string error;
    const bool read = script.ReadScriptFile(path, &error);
    m_.ChargeScriptRead(script);
    if (!read) return LoadFail(error);
  }
  int line;
  std::vector<int32_t> params;
  std::string error;
  if (!FindGraphicLabel(script, label, arg_count, &line, &params, &error)) return LoadFail(error);
  // A variable named twice keeps the later value.
  for (size_t k = 0; k < params.size(); ++k) vars[static_cast<size_t>(params[k])] = args[k];
  m_.mode = kModeGraphicRun;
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
  m_.err.Set(fault.Compose(script.path(), script.cursor));
}

void GraphicScript::CommandError(const std::string& message) {
  m_.err.Set(vorane::CommandError(script.path(), script.cursor, script.fields()[0], message));
}

void GraphicScript::CalcError() {
  m_.err.Set(
      vorane::CommandError(script.path(), script.cursor, CalculationErrorCommand(), calc_error));
}

Plane& GraphicScript::PlaneById(int id) {
  return id == kPlaneMain ? m_.main_plane : id == kPlaneGraph ? m_.scene->graph : m_.scene->hozi;
}

void GraphicScript::ChargeArea(const ClipResult& r) {
  m_.ChargeDraw(int64_t{r.dx2 - r.dx + 1} * (r.dy2 - r.dy + 1));
}

void GraphicScript::Draw(int cmd, const Fields& f) {
  DrawArguments a;
  if (LineFault fault = CheckDrawing(cmd, f, expr_, &a)) return Fault(fault);
  int32_t v[7];
  for (size_t i = 0; i < 7; ++i) v[i] = a.values[i].value_or(0);
  if (cmd >= kColorMain && cmd <= kColorHozi) {
    const int dst_id = cmd == kColorMain    ? kPlaneMain
                       : cmd == kColorGraph ? kPlaneGraph
                                            : kPlaneHozi;
    // Bounds come from the plane's role, not its buffer: MAIN and GRAPH are the
    // 640 x 480 screen, HOZI the 1280 x 960 holding plane.
    const int dw = dst_id == kPlaneHozi ? 1280 : 640, dh = dst_id == kPlaneHozi ? 960 : 480;
    ClipResult r;
    if (ClipRect(0, 0, ClampToInt(int64_t{v[5]} - 1), ClampToInt(int64_t{v[6]} - 1), v[3], v[4],
                 640, 480, dw, dh, &r)) {
      FillRect(PlaneById(dst_id), r.dx, r.dy, r.dx2, r.dy2, static_cast<uint8_t>(v[2]),
               static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[0]));
      ChargeArea(r);
    }
    ++script.cursor;
    return;
  }
  const bool copy = cmd >= kDrawMain && cmd <= kDrawHozi;
  const int base = copy              ? kDrawMain
                   : cmd >= kSupMain ? kSupMain
                   : cmd >= kAddMain ? kAddMain
                                     : kAlphaMain;
  const int which = cmd - base;  // 0 MAIN, 1 GRAPH, 2 HOZI
  const int dst_id = which == 0 ? kPlaneMain : which == 1 ? kPlaneGraph : kPlaneHozi;
  const BlendMode mode = a.trans ? BlendMode::kTrans : BlendMode::kCopy;
  const int k = copy ? 0 : v[0];
  const int32_t* geo = copy ? v : v + 1;
  const int32_t dx = geo[0], dy = geo[1], sx = geo[2], sy = geo[3], w = geo[4], h = geo[5];
  const int dw = dst_id == kPlaneHozi ? 1280 : 640, dh = dst_id == kPlaneHozi ? 960 : 480;
  const int sw = a.source == kPlaneHozi ? 1280 : 640, sh = a.source == kPlaneHozi ? 960 : 480;
  const Plane& src = PlaneById(a.source);
  Plane& dst = PlaneById(dst_id);
  ClipResult r;
  if (ClipRect(sx, sy, ClampToInt(int64_t{sx} + w - 1), ClampToInt(int64_t{sy} + h - 1), dx, dy, sw,
               sh, dw, dh, &r)) {
    if (copy)
      CopyRect(src, dst, r, mode);
    else if (base == kAlphaMain)
      AlphaRect(src, dst, r, mode, k);
    else if (base == kAddMain)
      AddRect(src, dst, r, mode, k, a.source == kPlaneHozi && dst_id == kPlaneHozi);
    else
      SupRect(src, dst, r, mode, k);
    ChargeArea(r);
  }
  ++script.cursor;
}

void GraphicScript::Trig(bool sine, const Fields& f) {
  int32_t n;
  std::optional<int32_t> amplitude, angle;
  if (LineFault fault = CheckTrig(sine, f, expr_, &n, &amplitude, &angle)) return Fault(fault);
  vars[static_cast<size_t>(n)] =
      sine ? ScaledSine(*amplitude, *angle) : ScaledCosine(*amplitude, *angle);
  ++script.cursor;
}

void GraphicScript::RandomCommand(const Fields& f) {
  int32_t n;
  std::optional<int32_t> range;
  if (LineFault fault = CheckRandom(f, expr_, &n, &range)) return Fault(fault);
  vars[static_cast<size_t>(n)] = m_.Random(*range);
  ++script.cursor;
}

void GraphicScript::Step() {
  ScriptText& s = script;
  if (s.cursor < 0 || s.cursor >= s.LineCount()) {
    m_.err.Set(SpacedLineError(s.path(), s.cursor, GraphicEndOfFileMessage()));
    return;
  }
  const Fields& f = s.SplitCurrent();
  int& tag = s.Tag(s.cursor);
  if (tag < 0) tag = Lookup(f[0]);
  const int cmd = tag;
  if (cmd == kUnknown) return CommandError(GraphicUnknownCommandMessage());
  if (LineFault fault = CheckFieldCount(cmd, f)) return Fault(fault);

  switch (cmd) {
    case kComment:
      ++s.cursor;
      return;
    case kClose:
      if (depth_ == 0) {
        m_.mode = kModeSceneRun;
        m_.yield = 1;
        return;
      }
      return CloseBlock(f);
    case kIf:
      return DoIf(f);
    case kWhile:
      return DoWhile(f);
    case kBreak:
      return DoBreak();
    case kContinue:
      return DoContinue();
    case kAssign:
      if (AssignVariable(s.Line(s.cursor)) < 0) return CalcError();
      ++s.cursor;
      return;
    case kRefresh:
    case kInitialize:
      CopyPlane(m_.scene->graph, m_.main_plane);
      m_.ChargeDraw(640 * 480);
      ++s.cursor;
      return;
    case kView: {
      size_t pos = 0;
      int32_t v;
      if (EvalExpr(f[1], pos, &v) < 0) return CalcError();
      wait_counter = v;
      if (m_.menu.fast && m_.flow->scene_seen == 1) wait_counter = 1;
      ++s.cursor;
      return;
    }
    case kFinalize:
      CopyPlane(m_.scene->graph, m_.main_plane);
      CopyPlane(m_.scene->graph, m_.scene->layer);
      m_.ChargeDraw(2 * 640 * 480);
      m_.scene->RedrawOpenWindows();
      ++s.cursor;
      return;
    case kSin:
    case kCos:
      return Trig(cmd == kSin, f);
    case kRandom:
      return RandomCommand(f);
    default:
      return Draw(cmd, f);
  }
}

// --- Blocks ---

bool GraphicScript::Push(int kind, int line) {
  if (depth_ >= kMaxFrames) {
    BlockError(NestTooDeepMessage());
    return false;
  }
  frames_[static_cast<size_t>(depth_++)] = Frame{kind, line};
  return true;
}

void GraphicScript::Pop() {
  if (depth_ <= 0) return;
  frames_[static_cast<size_t>(--depth_)] = Frame{};
}

void GraphicScript::BlockError(const std::string& message) {
  CommandError(message);
}

void GraphicScript::DoIf(const Fields& f) {
  int t = expr_.Compare(f[1], f[2], f[3]);
  if (t < 0) return BlockError(expr_.error_text);
  const int r = ApplyThenNotWord(f[4], t, false, &block_error);
  if (r < 0) return BlockError(block_error);
  if (r == 1) {
    if (Push(Blocks::kIf, -1)) ++script.cursor;
    return;
  }
  const int here = script.cursor;
  int next = SkipGraphicBlock(script, here + 1, &block_error);
  if (next < 0) return BlockError(block_error);
  const Fields& closing = script.FieldsOf(next - 1);
  if (closing.size() >= 2 && PrefixMatches(closing[1], "else") && !Push(Blocks::kElse, -1)) return;
  script.cursor = next;
}

void GraphicScript::DoWhile(const Fields& f) {
  int t = expr_.Compare(f[1], f[2], f[3]);
  if (t < 0) return BlockError(expr_.error_text);
  const int r = ApplyThenNotWord(f[4], t, true, &block_error);
  if (r < 0) return BlockError(block_error);
  if (r == 1) {
    if (Push(Blocks::kWhile, script.cursor)) ++script.cursor;
    return;
  }
  int next = SkipGraphicBlock(script, script.cursor + 1, &block_error);
  if (next < 0) return BlockError(block_error);
  script.cursor = next;
}

void GraphicScript::CloseBlock(const Fields& f) {
  const Frame top = frames_[static_cast<size_t>(depth_ - 1)];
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
  script.cursor = top.kind == Blocks::kWhile ? top.line : script.cursor + 1;
}

void GraphicScript::DoBreak() {
  while (depth_ > 0 && frames_[static_cast<size_t>(depth_ - 1)].kind != Blocks::kWhile) Pop();
  if (depth_ == 0) return BlockError(GraphicBreakOutsideMessage());
  const int after = frames_[static_cast<size_t>(depth_ - 1)].line + 1;
  Pop();
  int next = SkipGraphicBlock(script, after, &block_error);
  if (next < 0) return BlockError(block_error);
  script.cursor = next;
}

void GraphicScript::DoContinue() {
  while (depth_ > 0) {
    const Frame top = frames_[static_cast<size_t>(depth_ - 1)];
    Pop();
    if (top.kind == Blocks::kWhile) {
      script.cursor = top.line;
      return;
    }
  }
  BlockError(GraphicContinueOutsideMessage());
}

}  // namespace vorane
