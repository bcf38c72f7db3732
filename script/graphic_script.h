// The graphic script interpreter: pixel work on the planes with 32 integer
// variables, SIN, COS, RANDOM, blocks and VIEW pauses between frames.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/graphic_expressions.h"
#include "script/script_text.h"

namespace vorane {

class Engine;
struct Plane;
struct ClipResult;

// cos(2 pi i / 256) for i = 0..255, computed once.
const std::array<double, 256>& CosineTable();
// amplitude x sin or cos of `angle` (0..255, 1/256 of a turn), rounded to the
// nearest integer with halves going to the even neighbour.
int32_t ScaledSine(int32_t amplitude, int32_t angle);
int32_t ScaledCosine(int32_t amplitude, int32_t angle);

// The planes a drawing command names.
enum GraphicPlane { kPlaneHozi = 1, kPlaneGraph = 2, kPlaneMain = 3 };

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

class GraphicScript {
 public:
  enum Command {
    kUnknown = 0,
    kComment,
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
  struct Frame {
    int kind = -1;
    int line = -1;
  };
  static constexpr int kMaxFrames = 101;

  explicit GraphicScript(Engine& m) : m_(m) {}

  // The command of field 0 (table order, then "@..." is an assignment).
  static int Lookup(const std::string& field0);
  // Arguments needed after the command name; -1 when none are checked.
  static int ArgumentsNeeded(int cmd);
  // The field-count check of a line: an empty fault when it passes.
  static LineFault CheckFieldCount(int cmd, const Fields& f);
  // The checks of a drawing command after its field count, in the order the
  // interpreter makes them: source plane, mode, every expression (all are
  // evaluated; the last failure is shown), then the strength or colour ranges.
  static LineFault CheckDrawing(int cmd, const Fields& f, GraphicExpressions& ex,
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
  int load_error_flag = 0;
  std::string load_error_text;
  std::string calc_error;
  std::string block_error;

 private:
  bool LoadFail(const std::string& text) {
    load_error_flag = 1;
    load_error_text = text;
    return false;
  }
  void Fault(const LineFault& fault);
  void CommandError(const std::string& message);
  void CalcError();
  Plane& PlaneById(int id);
  void Draw(int cmd, const Fields& f);
  // Counts the pixels a drawing touched against the cap on a tick's passes.
  void ChargeArea(const ClipResult& r);
  void Trig(bool sine, const Fields& f);
  void RandomCommand(const Fields& f);

  // Blocks.
  bool Push(int kind, int line);
  void Pop();
  void BlockError(const std::string& message);
  void DoIf(const Fields& f);
  void DoWhile(const Fields& f);
  void CloseBlock(const Fields& f);
  void DoBreak();
  void DoContinue();

  GraphicExpressions expr_{vars};
  std::array<Frame, kMaxFrames> frames_;
  int depth_ = 0;
  Engine& m_;
};

}  // namespace vorane
