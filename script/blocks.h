// IF / ELSE / WHILE / BREAK / CONTINUE of the flow script: the block stack, the
// condition test and the forward scan to a block's closing "}". Blocks are not
// parsed ahead: entering pushes a frame, skipping scans, every "}" pops.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/byte_stream.h"
#include "script/error_slot.h"
#include "script/flag_store.h"
#include "script/script_text.h"

namespace vorane {

class Blocks {
 public:
  enum Kind { kNone = -1, kIf = 1, kWhile = 2, kElse = 3 };
  struct Frame {
    int kind = -1;
    int line = -1;
  };
  static constexpr int kMaxFrames = 101;

  explicit Blocks(FlagStore& flags) : flags_(flags) { Reset(); }

  void Reset();
  // False (error_text set) when all frames are in use.
  bool Push(int kind, int line);
  void Pop();
  const Frame& Top() const { return frames_[static_cast<size_t>(depth_ - 1)]; }
  int depth() const { return depth_; }

  // 1 holds, 0 fails, -1 error_text set.
  int Compare(std::string_view left, std::string_view op, std::string_view right);
  // 1 enter, 0 skip, -1 error_text set. `is_while` picks the word pair.
  int ApplyThenNot(std::string_view word, int test, bool is_while);
  // Index of the line after the matching "}", or -1 with error_text set.
  int SkipBlock(const ScriptText& s, int start);

  // Handlers of the flow interpreter; failures go to `err` as command errors
  // naming the script's file, the line and its field 0.
  void DoIf(ScriptText& s, ErrorSlot& err);
  void DoWhile(ScriptText& s, ErrorSlot& err);
  void CloseBlock(ScriptText& s, ErrorSlot& err);
  void DoBreak(ScriptText& s, ErrorSlot& err);
  void DoContinue(ScriptText& s, ErrorSlot& err);

  std::string error_text;

  // The open frames, for a snapshot; LoadState changes nothing when the
  // reader fails.
  void SaveState(ByteWriter& w) const;
  bool LoadState(ByteReader& r);

 private:
  void CheckElse(ScriptText& s, ErrorSlot& err);
  void Report(ScriptText& s, ErrorSlot& err, int line, const std::string& message);

  FlagStore& flags_;
  std::array<Frame, kMaxFrames> frames_;
  int depth_ = 0;
};

// Shared by the flow and graphic block logic.
const std::string& MissingBraceMessage();
const std::string& NestTooDeepMessage();
// The then/not (IF) or do/not (WHILE) word applied to a test result: 1 enter,
// 0 skip, -1 with *error set for any other word.
int ApplyThenNotWord(std::string_view word, int test, bool is_while, std::string* error);
// Evaluates a comparison operator field; -1 for an unknown operator.
int CompareNumbers(std::string_view op, int64_t left, int64_t right);

}  // namespace vorane
