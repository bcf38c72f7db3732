// Whole runs of the graphic script interpreter over fuzzed graphic scripts,
// started with three arguments.
#include <cstdint>

#include "fuzz/fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vfuzz::Play p;
  p.files["flow.txt"] = "#START\r\nXFLAG,s.txt,#S,1\r\nEND\r\n";
  p.files["s.txt"] =
      "#S\r\n@WINSET,0,0,0,200,200,1,-128\r\n@WINOPEN,0\r\n@GRAPH_DRAW,g.gsp,#G,1,-2,&1\r\n}\r\n";
  p.files["g.gsp"] = "#G,@1,@2,@3,{\r\n" + vfuzz::Bytes(data, size);
  vfuzz::PlayGame(p);
  return 0;
}
