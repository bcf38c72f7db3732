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
#include "script/scene_interpreter.h"
#include "script/token_scan.h"

namespace vorane {
namespace {

enum Command {
  kComment = 1,
  kClose,
  kIf,
  kWhile,
  kBreak,
  kContinue,
  kAssign,
  kRefresh,
  kView,
  kInitialize,
  kFinalize,
  kSin,
  kCos,
  kDrawMain,
  kDrawGraph,
  kDrawHozi,
  kAlphaMain,
  kAlphaGraph,
  kAlphaHozi,
  kAddMain,
  kAddGraph,
  kAddHozi,
  kSupMain,
  kSupGraph,
  kSupHozi,
  kColorMain,
  kColorGraph,
  kColorHozi,
  kRandom,
};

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

// Arguments needed after the command name (-1: none checked here).
int Needed(int cmd) {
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

enum PlaneId { kHozi = 1, kGraph = 2, kMain = 3 };

inline bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

const std::string& MsgNotNumberDot() {
  return SJ("数字、または演算子ではありません.");
}

int32_t ClampToInt(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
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
    if (!script.ReadScriptFile(path, &error)) return LoadFail(error);
  }
  int line;
  if (!FindLabelWithParameters(label, &line)) return false;
  m_.mode = kModeGraphicRun;
  script.cursor = line + 1;
  return true;
}

bool GraphicScript::FindLabelWithParameters(const std::string& label, int* label_line) {
  const std::string& path = script.path();
  int line = -1;
  for (int i = 0; i < script.LineCount(); ++i) {
    if (NamesMatch(script.FieldsOf(i)[0], label)) {
      line = i;
      break;
    }
  }
  if (line < 0)
    return LoadFail(LabelError(path, label, SJ("Gsp のラベルが見つかりません( Gsp ) .")));
  const Fields& f = script.FieldsOf(line);
  bool brace = false;
  int params = 0;
  for (size_t i = 1; i < f.size(); ++i) {
    if (NamesMatch(f[i], "{")) {
      brace = true;
      break;
    }
    size_t pos = 0;
    std::string p = ScanTokens(f[i], pos, [](char c, size_t) { return IsDigit(c) || c == '@'; });
    if (p.empty())
      return LoadFail(LabelError(path, label, SJ("引数が数字、または @ ではありません")));
    // "@n" names variable n; a bare number n names variable n as well.
    int32_t var =
        p[0] == '@' ? FieldAsNumber(std::string_view(p).substr(1), 1) : FieldAsNumber(p, 1);
    if (var < 0 || var > 31)
      return LoadFail(LabelError(path, label, SJ("引数の @ の範囲が、定義を越えています.")));
    if (params < arg_count) vars[static_cast<size_t>(var)] = args[static_cast<size_t>(params)];
    ++params;
  }
  if (!brace && params == 0)
    return LoadFail(LabelError(path, label, SJ("開始 「 ｛ 」が見つかりません( Gsp ) .")));
  if (!brace || params != arg_count)
    return LoadFail(
        LabelError(path, label,
                   SJ("XFLAG で指定した引数と, GSP で指定している引数の数が合いません.\n"
                      "開始の「 ｛ 」が足りないか, 引数の指定が間違っています.")));
  *label_line = line;
  return true;
}

int GraphicScript::EvalExpr(std::string_view text, size_t& pos, int32_t* value) {
  auto operand_value = [&](const std::string& tok, int32_t* v) {
    if (tok[0] == '@') {
      int32_t n = FieldAsNumber(std::string_view(tok).substr(1), 1);
      if (n < 0 || n > 31) {
        calc_error = SJ("添え字の範囲が定義より大きくなっています.");
        return false;
      }
      *v = vars[static_cast<size_t>(n)];
      return true;
    }
    *v = FieldAsNumber(tok, 0);
    return true;
  };
  std::string tok = ScanTokens(
      text, pos, [](char c, size_t n) { return IsDigit(c) || c == '@' || (c == '-' && n == 0); });
  if (tok.empty()) {
    calc_error = MsgNotNumberDot();
    return -1;
  }
  int32_t acc;
  if (!operand_value(tok, &acc)) return -1;
  while (pos < text.size()) {
    std::string op = ScanTokens(
        text, pos, [](char c, size_t) { return c == '*' || c == '+' || c == '-' || c == '/'; });
    if (op.empty()) {
      calc_error = SJ("演算子を「 *, +, -, / 」のいずれかにして下さい.");
      return -1;
    }
    tok = ScanTokens(text, pos, [](char c, size_t) { return IsDigit(c) || c == '@'; });
    if (tok.empty()) {
      calc_error = MsgNotNumberDot();
      return -1;
    }
    int32_t v;
    if (!operand_value(tok, &v)) return -1;
    int64_t r;
    switch (op[0]) {
      case '*':
        r = int64_t{acc} * v;
        break;
      case '+':
        r = int64_t{acc} + v;
        break;
      case '-':
        r = int64_t{acc} - v;
        break;
      default:
        if (v == 0) {
          calc_error = SJ("0 で割ることはできません.");
          return -1;
        }
        r = int64_t{acc} / v;
        break;
    }
    if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max()) {
      calc_error = SJ("計算結果が範囲を越えています.");
      return -1;
    }
    acc = static_cast<int32_t>(r);
  }
  *value = acc;
  return 1;
}

int GraphicScript::AssignVariable(std::string_view line) {
  size_t pos = 0;
  std::string left = ScanTokens(line, pos, [](char c, size_t) { return IsDigit(c) || c == '@'; });
  if (left.empty()) {
    calc_error = SJ("数字、または演算子ではありません");
    return -1;
  }
  if (left[0] != '@') {
    calc_error = SJ("左辺の文字は演算書式( ＃ )にしてください.");
    return -1;
  }
  int32_t n = FieldAsNumber(std::string_view(left).substr(1), 1);
  if (n < 0 || n > 31) {
    calc_error = SJ("添え字の範囲が定義外です.");
    return -1;
  }
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  size_t eq = pos;
  while (pos < line.size() && line[pos] == '=') ++pos;
  if (pos == eq) {
    calc_error = SJ("= がありません.");
    return -1;
  }
  int32_t v;
  if (EvalExpr(line, pos, &v) < 0) return -1;
  vars[static_cast<size_t>(n)] = v;
  return 1;
}

void GraphicScript::CommandError(const std::string& message) {
  m_.err.Set(vorane::CommandError(script.path(), script.cursor, script.fields()[0], message));
}

void GraphicScript::LineError(const std::string& message) {
  m_.err.Set(vorane::LineError(script.path(), script.cursor, message));
}

void GraphicScript::CalcError() {
  m_.err.Set(vorane::CommandError(script.path(), script.cursor, SJ("演算エラー"), calc_error));
}

Plane* GraphicScript::PlaneByKeyword(const std::string& word, int* id) {
  if (NamesMatch(word, "MAIN")) {
    *id = kMain;
    return &m_.main_plane;
  }
  if (NamesMatch(word, "GRAPH")) {
    *id = kGraph;
    return &m_.scene->graph;
  }
  if (NamesMatch(word, "HOZI")) {
    *id = kHozi;
    return &m_.scene->hozi;
  }
  return nullptr;
}

Plane& GraphicScript::Destination(int id, int* w, int* h) {
  Plane& p = id == kMain ? m_.main_plane : id == kGraph ? m_.scene->graph : m_.scene->hozi;
  // Bounds come from the plane's role, not its buffer: MAIN and GRAPH are the
  // 640 x 480 screen, HOZI the 1280 x 960 holding plane.
  *w = id == kHozi ? 1280 : 640;
  *h = id == kHozi ? 960 : 480;
  return p;
}

void GraphicScript::Draw(int cmd, const Fields& f) {
  int dst_id;
  if (cmd >= kColorMain && cmd <= kColorHozi) {
    dst_id = cmd == kColorMain ? kMain : cmd == kColorGraph ? kGraph : kHozi;
    int32_t v[7];
    bool failed = false;
    for (int i = 0; i < 7; ++i) {
      size_t pos = 0;
      if (EvalExpr(f[static_cast<size_t>(i + 1)], pos, &v[i]) < 0) failed = true;
    }
    if (failed) return CalcError();
    if (v[0] < 0 || v[0] > 255) return LineError(SJ("赤の指定は 0-255 です."));
    if (v[1] < 0 || v[1] > 255) return LineError(SJ("緑の指定は 0-255 です."));
    if (v[2] < 0 || v[2] > 255) return LineError(SJ("青の指定は 0-255 です."));
    int dw, dh;
    Plane& dst = Destination(dst_id, &dw, &dh);
    ClipResult r;
    if (ClipRect(0, 0, ClampToInt(int64_t{v[5]} - 1), ClampToInt(int64_t{v[6]} - 1), v[3], v[4],
                 640, 480, dw, dh, &r))
      FillRect(dst, r.dx, r.dy, r.dx2, r.dy2, static_cast<uint8_t>(v[2]),
               static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[0]));
    ++script.cursor;
    return;
  }
  const bool copy = cmd >= kDrawMain && cmd <= kDrawHozi;
  const int base = copy              ? kDrawMain
                   : cmd >= kSupMain ? kSupMain
                   : cmd >= kAddMain ? kAddMain
                                     : kAlphaMain;
  const int which = cmd - base;  // 0 MAIN, 1 GRAPH, 2 HOZI
  dst_id = which == 0 ? kMain : which == 1 ? kGraph : kHozi;
  int src_id;
  Plane* src = PlaneByKeyword(f[1], &src_id);
  if (!src) return CommandError(SJ("描画元の指示が違います( GSP ) ."));
  BlendMode mode;
  if (NamesMatch(f[2], "COPY"))
    mode = BlendMode::kCopy;
  else if (NamesMatch(f[2], "TRANS"))
    mode = BlendMode::kTrans;
  else
    return CommandError(SJ("透明色の指示が違います( GSP ) ."));
  const int count = copy ? 6 : 7;
  int32_t v[7];
  bool failed = false;
  for (int i = 0; i < count; ++i) {
    size_t pos = 0;
    if (EvalExpr(f[static_cast<size_t>(i + 3)], pos, &v[i]) < 0) failed = true;
  }
  if (failed) return CalcError();
  int k = 0;
  const int32_t* geo = v;
  if (!copy) {
    k = v[0];
    geo = v + 1;
    if (k < 0 || k > 255) {
      return LineError(base == kAlphaMain ? SJ("透明度の指定は 0-255 です.")
                       : base == kAddMain ? SJ("加算度の指定は 0-255 です.")
                                          : SJ("減算度の指定は 0-255 です."));
    }
  }
  const int32_t dx = geo[0], dy = geo[1], sx = geo[2], sy = geo[3], w = geo[4], h = geo[5];
  int dw, dh;
  Plane& dst = Destination(dst_id, &dw, &dh);
  const int sw = src_id == kHozi ? 1280 : 640, sh = src_id == kHozi ? 960 : 480;
  ClipResult r;
  if (ClipRect(sx, sy, ClampToInt(int64_t{sx} + w - 1), ClampToInt(int64_t{sy} + h - 1), dx, dy, sw,
               sh, dw, dh, &r)) {
    if (copy)
      CopyRect(*src, dst, r, mode);
    else if (base == kAlphaMain)
      AlphaRect(*src, dst, r, mode, k);
    else if (base == kAddMain)
      AddRect(*src, dst, r, mode, k, src_id == kHozi && dst_id == kHozi);
    else
      SupRect(*src, dst, r, mode, k);
  }
  ++script.cursor;
}

void GraphicScript::Trig(bool sine, const Fields& f) {
  int32_t n = FieldAsNumber(f[1], -1);
  if (n < 0 || n > 31) return LineError(SJ("代入先 ( @ ) の範囲を越えています."));
  int32_t amplitude, angle;
  size_t pos = 0;
  if (EvalExpr(f[2], pos, &amplitude) < 0) return CalcError();
  pos = 0;
  if (EvalExpr(f[3], pos, &angle) < 0) return CalcError();
  if (angle < 0 || angle > 255)
    return LineError(sine ? SJ("SIN は 0-255 の範囲で計算して下さい.")
                          : SJ("COS は 0-255 の範囲で計算して下さい."));
  vars[static_cast<size_t>(n)] =
      sine ? ScaledSine(amplitude, angle) : ScaledCosine(amplitude, angle);
  ++script.cursor;
}

void GraphicScript::RandomCommand(const Fields& f) {
  int32_t n = FieldAsNumber(f[1], -1);
  if (n < 0 || n > 31) return LineError(SJ("代入先 ( @ ) の範囲を越えています."));
  int32_t range;
  size_t pos = 0;
  if (EvalExpr(f[2], pos, &range) < 0) return CalcError();
  if (range < 0) return LineError(SJ("RANDOM の範囲には 0 以上の数を指定してください."));
  vars[static_cast<size_t>(n)] = m_.Random(range);
  ++script.cursor;
}

void GraphicScript::Step() {
  ScriptText& s = script;
  if (s.cursor < 0 || s.cursor >= s.LineCount()) {
    m_.err.Set(SpacedLineError(s.path(), s.cursor,
                               SJ("解析がファイルの末端まで達しました. ( GSPFILE ) .\n"
                                  "ラベルのあと文を書いていないか、} を定義し忘れています.")));
    return;
  }
  const Fields& f = s.SplitCurrent();
  int& tag = s.Tag(s.cursor);
  if (tag < 0) {
    tag = 0;
    for (size_t i = 0; i < std::size(kNames); ++i) {
      if (NamesMatch(f[0], kNames[i])) {
        tag = static_cast<int>(i) + 1;
        break;
      }
    }
    if (!f[0].empty() && f[0][0] == '@') tag = kAssign;
  }
  const int cmd = tag;
  if (cmd == 0) return CommandError(SJ("定義されていない命令です ( GSPLIST ) ."));
  const int needed = Needed(cmd);
  if (needed > 0 && !s.CheckArgCount(needed)) return CommandError(SJ("引数が足りません( GSP ) ."));
  if ((cmd == kIf || cmd == kWhile) && f.size() < 6)
    return CommandError(SJ("引数が足りません( GSPFLAG ) ."));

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

int GraphicScript::Compare(const std::string& left, const std::string& op,
                           const std::string& right) {
  if (left.empty() || left[0] != '@') {
    block_error = SJ("左辺値はフラグ No で指定してください.");
    return -1;
  }
  int32_t l = FieldAsNumber(std::string_view(left).substr(1), 0);
  if (l < 0 || l > 31) {
    block_error = SJ("添え字が範囲外です.");
    return -1;
  }
  int64_t rv;
  if (!right.empty() && right[0] == '@') {
    int32_t r = FieldAsNumber(std::string_view(right).substr(1), 0);
    if (r < 0 || r > 31) {
      block_error = SJ("添え字が範囲外です.");
      return -1;
    }
    rv = vars[static_cast<size_t>(r)];
  } else {
    rv = FieldAsNumber(right, 0);
  }
  int res = CompareNumbers(op, vars[static_cast<size_t>(l)], rv);
  if (res < 0) block_error = SJ("判定文字列が ＞＜＝ のどれでもありません.");
  return res;
}

int GraphicScript::SkipBlock(int start) {
  const int count = script.LineCount();
  int line = start;
  int open = 0;
  if (line < 0 || line >= count) {
    block_error = MissingBraceMessage();
    return -1;
  }
  for (;;) {
    const Fields& f = script.FieldsOf(line);
    const std::string& f0 = f[0];
    const bool close = !f0.empty() && f0[0] == '}';
    if (open == 0 && close) return line + 1;
    if (PrefixMatches(f0, "if")) ++open;
    if (PrefixMatches(f0, "while")) ++open;
    if (close && !(f.size() >= 2 && PrefixMatches(f[1], "else"))) --open;
    if (++line >= count) {
      block_error = MissingBraceMessage();
      return -1;
    }
  }
}

void GraphicScript::DoIf(const Fields& f) {
  int t = Compare(f[1], f[2], f[3]);
  if (t < 0) return BlockError(block_error);
  const int r = ApplyThenNotWord(f[4], t, false, &block_error);
  if (r < 0) return BlockError(block_error);
  if (r == 1) {
    if (Push(Blocks::kIf, -1)) ++script.cursor;
    return;
  }
  const int here = script.cursor;
  int next = SkipBlock(here + 1);
  if (next < 0) return BlockError(block_error);
  const Fields& closing = script.FieldsOf(next - 1);
  if (closing.size() >= 2 && PrefixMatches(closing[1], "else") && !Push(Blocks::kElse, -1)) return;
  script.cursor = next;
}

void GraphicScript::DoWhile(const Fields& f) {
  int t = Compare(f[1], f[2], f[3]);
  if (t < 0) return BlockError(block_error);
  const int r = ApplyThenNotWord(f[4], t, true, &block_error);
  if (r < 0) return BlockError(block_error);
  if (r == 1) {
    if (Push(Blocks::kWhile, script.cursor)) ++script.cursor;
    return;
  }
  int next = SkipBlock(script.cursor + 1);
  if (next < 0) return BlockError(block_error);
  script.cursor = next;
}

void GraphicScript::CloseBlock(const Fields& f) {
  const Frame top = frames_[static_cast<size_t>(depth_ - 1)];
  if (f.size() >= 2 && PrefixMatches(f[1], "else")) {
    if (top.kind == Blocks::kElse) return BlockError(SJ("すでに else 文が定義されています."));
    if (top.kind == Blocks::kWhile) return BlockError(SJ("While 文で else は使用できません."));
    Pop();
    int next = SkipBlock(script.cursor + 1);
    if (next < 0) return BlockError(block_error);
    script.cursor = next;
    return;
  }
  Pop();
  script.cursor = top.kind == Blocks::kWhile ? top.line : script.cursor + 1;
}

void GraphicScript::DoBreak() {
  while (depth_ > 0 && frames_[static_cast<size_t>(depth_ - 1)].kind != Blocks::kWhile) Pop();
  if (depth_ == 0) return BlockError(SJ("WHILE 文が定義されていません(GSP_BREAKエラー)"));
  const int after = frames_[static_cast<size_t>(depth_ - 1)].line + 1;
  Pop();
  int next = SkipBlock(after);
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
  BlockError(SJ("WHILE 文が定義されていません(GSP_CONTINUE エラー)"));
}

}  // namespace vorane
