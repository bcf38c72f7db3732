// The graphic script interpreter: pixel work on the planes with 32 integer
// variables, SIN, COS, RANDOM, blocks and VIEW pauses between frames.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/command_table.h"
#include "script/graphic_expressions.h"
#include "script/messages.h"
#include "script/script_text.h"
#include "script/session.h"

namespace vorane {

class FileReader;
struct ClipResult;
class Stage;
struct Plane;

// cos(2 pi i / 256) for i = 0..255, computed once.
const std::array<double, 256>& CosineTable();
// amplitude x sin or cos of `angle` (0..255, 1/256 of a turn), rounded to the
// nearest integer with halves going to the even neighbour.
int32_t ScaledSine(int32_t amplitude, int32_t angle);
int32_t ScaledCosine(int32_t amplitude, int32_t angle);

// The planes a drawing command names: the holding plane ("HOZI" in scripts),
// GRAPH and MAIN.
enum GraphicPlane { kPlaneNone = 0, kPlaneHolding = 1, kPlaneGraph = 2, kPlaneMain = 3 };

// What a drawing command does to its destination.
enum class GraphicOp {
  kNone,      // not a drawing command
  kCopy,      // DRAW_*: copy, or with TRANS skip the key colour
  kAlpha,     // DRAW_ALPHA_*: blend by a strength
  kAdd,       // DRAW_ADD_*: add
  kSubtract,  // DRAW_SUP_*: subtract
  kFill,      // DRAW_COLOR_*: fill with a colour
};

// A drawing command's arguments once its checks have passed.
struct DrawArguments {
  int source = 0;      // a GraphicPlane; 0 for the fills
  bool trans = false;  // mode TRANS
  // The numbers after the keywords in field order (strength first for the
  // blends); unknown when the script is checked ahead of play.
  std::array<std::optional<int32_t>, 7> values;
};

// The label line of a run and its parameters: the first line whose field 0
// matches `label`, its parameter fields up to "{" (the variable number of
// each in *params) and the count against `arg_count`. False with the label
// error text in *error.
bool FindGraphicLabel(const ScriptText& s, std::string_view label, int arg_count, int* label_line,
                      std::vector<int32_t>* params, std::string* error);
// The line after the "}" that closes the block starting at `start`, or -1
// with the message in *error.
int SkipGraphicBlock(const ScriptText& s, int start, std::string* error);

// The graphic script's commands in table order (the first match wins): the
// command, its name, the arguments it needs after the name (0: none
// checked), how field 0 matches the name, the member that runs it, what a
// drawing command does and to which plane, and the report of too few
// arguments where it is not the usual one.
#define VORANE_GRAPHIC_COMMANDS(X)                                                              \
  X(kComment, "//", 0, kWhole, Comment, kNone, kPlaneNone, nullptr)                             \
  X(kClose, "}", 0, kWhole, CloseBlock, kNone, kPlaneNone, nullptr)                             \
  X(kIf, "IF", 5, kWhole, DoIf, kNone, kPlaneNone, GraphicBlockTooFewArgumentsMessage)          \
  X(kWhile, "WHILE", 5, kWhole, DoWhile, kNone, kPlaneNone, GraphicBlockTooFewArgumentsMessage) \
  X(kBreak, "BREAK", 0, kWhole, DoBreak, kNone, kPlaneNone, nullptr)                            \
  X(kContinue, "CONTINUE", 0, kWhole, DoContinue, kNone, kPlaneNone, nullptr)                   \
  X(kAssign, "@", 0, kPrefix, Assign, kNone, kPlaneNone, nullptr)                               \
  X(kRefresh, "REFRESH", 0, kWhole, ShowGraph, kNone, kPlaneNone, nullptr)                      \
  X(kView, "VIEW", 1, kWhole, View, kNone, kPlaneNone, nullptr)                                 \
  X(kInitialize, "INITIALIZE", 0, kWhole, ShowGraph, kNone, kPlaneNone, nullptr)                \
  X(kFinalize, "FINALIZE", 0, kWhole, Finalize, kNone, kPlaneNone, nullptr)                     \
  X(kSin, "SIN", 3, kWhole, Trig, kNone, kPlaneNone, nullptr)                                   \
  X(kCos, "COS", 3, kWhole, Trig, kNone, kPlaneNone, nullptr)                                   \
  X(kDrawMain, "DRAW_MAIN", 8, kWhole, Draw, kCopy, kPlaneMain, nullptr)                        \
  X(kDrawGraph, "DRAW_GRAPH", 8, kWhole, Draw, kCopy, kPlaneGraph, nullptr)                     \
  X(kDrawHolding, "DRAW_HOZI", 8, kWhole, Draw, kCopy, kPlaneHolding, nullptr)                  \
  X(kAlphaMain, "DRAW_ALPHA_MAIN", 9, kWhole, Draw, kAlpha, kPlaneMain, nullptr)                \
  X(kAlphaGraph, "DRAW_ALPHA_GRAPH", 9, kWhole, Draw, kAlpha, kPlaneGraph, nullptr)             \
  X(kAlphaHolding, "DRAW_ALPHA_HOZI", 9, kWhole, Draw, kAlpha, kPlaneHolding, nullptr)          \
  X(kAddMain, "DRAW_ADD_MAIN", 9, kWhole, Draw, kAdd, kPlaneMain, nullptr)                      \
  X(kAddGraph, "DRAW_ADD_GRAPH", 9, kWhole, Draw, kAdd, kPlaneGraph, nullptr)                   \
  X(kAddHolding, "DRAW_ADD_HOZI", 9, kWhole, Draw, kAdd, kPlaneHolding, nullptr)                \
  X(kSubtractMain, "DRAW_SUP_MAIN", 9, kWhole, Draw, kSubtract, kPlaneMain, nullptr)            \
  X(kSubtractGraph, "DRAW_SUP_GRAPH", 9, kWhole, Draw, kSubtract, kPlaneGraph, nullptr)         \
  X(kSubtractHolding, "DRAW_SUP_HOZI", 9, kWhole, Draw, kSubtract, kPlaneHolding, nullptr)      \
  X(kFillMain, "DRAW_COLOR_MAIN", 7, kWhole, Draw, kFill, kPlaneMain, nullptr)                  \
  X(kFillGraph, "DRAW_COLOR_GRAPH", 7, kWhole, Draw, kFill, kPlaneGraph, nullptr)               \
  X(kFillHolding, "DRAW_COLOR_HOZI", 7, kWhole, Draw, kFill, kPlaneHolding, nullptr)            \
  X(kRandom, "RANDOM", 2, kWhole, RandomCommand, kNone, kPlaneNone, nullptr)

class GraphicScript {
 public:
  enum Command { kUnknown = 0, VORANE_GRAPHIC_COMMANDS(VORANE_COMMAND_ENUM) };
  // A row of the table; the handlers are given the command they run.
  struct Row : CommandRow<void (GraphicScript::*)(Command, const Fields&)> {
    GraphicOp op;     // kNone unless a drawing command
    int destination;  // the GraphicPlane a drawing command draws on
  };
  static constexpr size_t kCommandCount = 0 VORANE_GRAPHIC_COMMANDS(VORANE_COMMAND_COUNT);
  // The table, in the order of the Command values from 1.
  static const std::array<Row, kCommandCount>& Commands();
  static const CommandTexts& Texts();
  static const Row& RowOf(Command cmd) { return Commands()[static_cast<size_t>(cmd - 1)]; }
  struct Frame {
    int kind = -1;
    int line = -1;
  };
  static constexpr int kMaxFrames = 101;

  GraphicScript(Session& session, Stage& stage, FileReader& files)
      : session_(session), stage_(stage), files_(files) {}

  // The command of field 0, kUnknown when none matches.
  static Command Lookup(const std::string& field0);
  // The field-count check of a known command: an empty fault when it passes.
  static LineFault CheckArguments(Command cmd, const Fields& f);
  // The checks of a drawing command (one whose row has an operation) after
  // its field count, in the order the interpreter makes them: source plane,
  // mode, every expression (all are evaluated; the last failure is shown),
  // then the strength or colour ranges.
  static LineFault CheckDrawing(Command cmd, const Fields& f, GraphicExpressions& ex,
                                DrawArguments* out);
  // SIN and COS: the target variable, the amplitude, the angle and its range.
  static LineFault CheckTrig(bool sine, const Fields& f, GraphicExpressions& ex, int32_t* target,
                             std::optional<int32_t>* amplitude, std::optional<int32_t>* angle);
  // RANDOM: the target variable, the range and its sign.
  static LineFault CheckRandom(const Fields& f, GraphicExpressions& ex, int32_t* target,
                               std::optional<int32_t>* range);

  // Empties the held lines and sets the path to "NASI" (system reset).
  void Reset() { script.Reset(); }
  // A new run: no open blocks, every variable 0, no wait, no arguments.
  void ResetRun();
  // Starts a run of `path` at `label` with the arguments already stored.
  // False with load_error_text set when the file or label check fails.
  bool StartRun(const std::string& path, const std::string& label);
  // Engine mode 320: one line.
  void Step();

  // An expression evaluated left to right: 1 with the value, or -1 with
  // calc_error set.
  int EvalExpr(std::string_view text, size_t& pos, int32_t* value);
  // "@n = expression" on the raw line text.
  int AssignVariable(std::string_view line);

  ScriptText script;
  std::array<int32_t, 32> args{};
  int32_t arg_count = 0;
  std::array<int32_t, 32> vars{};
  int32_t wait_counter = 0;  // ticks still to wait after a VIEW
  std::string load_error_text;
  std::string calc_error;
  std::string block_error;

 private:
  bool LoadFail(const std::string& text) {
    load_error_text = text;
    return false;
  }
  void Fault(const LineFault& fault);
  void CommandError(const std::string& message);
  void CalcError();
  Plane& PlaneById(int id);
  // Counts the pixels a drawing touched against the cap on a tick's passes.
  void ChargeArea(const ClipResult& r);
  // The commands.
  void Comment(Command, const Fields& f);
  void Assign(Command, const Fields& f);
  void ShowGraph(Command, const Fields& f);
  void View(Command, const Fields& f);
  void Finalize(Command, const Fields& f);
  void Draw(Command cmd, const Fields& f);
  void Trig(Command cmd, const Fields& f);
  void RandomCommand(Command, const Fields& f);

  // Blocks.
  bool Push(int kind, int line);
  void Pop();
  void BlockError(const std::string& message);
  void DoIf(Command, const Fields& f);
  void DoWhile(Command, const Fields& f);
  void CloseBlock(Command, const Fields& f);
  void DoBreak(Command, const Fields& f);
  void DoContinue(Command, const Fields& f);

  GraphicExpressions expr_{vars};
  std::array<Frame, kMaxFrames> frames_;
  int depth_ = 0;
  Session& session_;
  Stage& stage_;
  FileReader& files_;
};

}  // namespace vorane
