// The flow script's assignment evaluator and the graphic script's expression
// evaluator over any text.
#include <cstdint>
#include <string>

#include "base/paths.h"
#include "engine/engine.h"
#include "fuzz/fuzz_game.h"
#include "platform/headless/headless_host.h"
#include "script/expressions.h"
#include "script/flag_store.h"
#include "script/graphic_script.h"

// Each input goes through the flow script's evaluators with fixed flags, then through the graphic
// script's evaluator on an engine shared by every input in the process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = vfuzz::Bytes(data, size);
  vorane::FlagStore flags;
  // These flags are set before the copy is taken, so expressions that read them see values other
  // than the defaults.
  flags.num[1] = 5;
  flags.str[2] = "12";
  flags.msg[3] = 1;
  vorane::Expressions e(flags);
  const vorane::FlagStore before = flags;
  // A negative result means the assignment failed; every flag table must then equal the copy.
  if (e.Assign(text) < 0) {
    // A failed assignment changes no flag.
    if (flags.num != before.num || flags.str != before.str || flags.msg != before.msg)
      __builtin_trap();
  }
  size_t pos = 0;
  int32_t value = 0;
  (void)e.EvalNumber(text, pos, &value);
  // Evaluation may stop anywhere, but the position may never pass the end of the text.
  if (pos > text.size()) __builtin_trap();
  pos = 0;
  std::string s;
  (void)e.EvalString(text, pos, &s);
  pos = 0;
  (void)e.EvalMessage(text, pos);

  // The host and engine are built once per process; ResetRun is called so each input starts its
  // evaluation afresh.
  static vorane::HeadlessHost host;
  static vorane::Engine engine(host, vorane::EngineConfig{});
  engine.graphic.ResetRun();
  pos = 0;
  (void)engine.graphic.EvalExpr(text, pos, &value);
  (void)engine.graphic.AssignVariable(text);
  return 0;
}
