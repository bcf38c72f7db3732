// The graphic script interpreter: pixel work on the planes with 32 integer
// variables, SIN, COS, RANDOM, blocks and VIEW pauses between frames.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "script/script_text.h"

namespace vorane {

class Engine;
struct Plane;

// cos(2 pi i / 256) for i = 0..255, computed once.
const std::array<double, 256>& CosineTable();
// amplitude x sin or cos of `angle` (0..255, 1/256 of a turn), rounded to the
// nearest integer with halves going to the even neighbour.
int32_t ScaledSine(int32_t amplitude, int32_t angle);
int32_t ScaledCosine(int32_t amplitude, int32_t angle);

class GraphicScript {
 public:
  struct Frame {
    int kind = -1;
    int line = -1;
  };
  static constexpr int kMaxFrames = 101;

  explicit GraphicScript(Engine& m) : m_(m) {}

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
  bool FindLabelWithParameters(const std::string& label, int* label_line);
  void CommandError(const std::string& message);
  void LineError(const std::string& message);
  void CalcError();
  Plane* PlaneByKeyword(const std::string& word, int* id);
  Plane& Destination(int id, int* bounds_w, int* bounds_h);
  void Draw(int cmd, const Fields& f);
  void Trig(bool sine, const Fields& f);
  void RandomCommand(const Fields& f);

  // Blocks.
  int Compare(const std::string& left, const std::string& op, const std::string& right);
  int SkipBlock(int start);
  bool Push(int kind, int line);
  void Pop();
  void BlockError(const std::string& message);
  void DoIf(const Fields& f);
  void DoWhile(const Fields& f);
  void CloseBlock(const Fields& f);
  void DoBreak();
  void DoContinue();

  std::array<Frame, kMaxFrames> frames_;
  int depth_ = 0;
  Engine& m_;
};

}  // namespace vorane
