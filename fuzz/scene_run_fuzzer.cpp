// Whole runs of the scene interpreter, with its message windows and text
// blocks, over fuzzed scene scripts.
#include <cstdint>

#include "fuzz/fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vfuzz::Play p;
  p.files["flow.txt"] = "#START\r\n&1 = 7\r\n$1 = x<y\r\nXFLAG,s.txt,#S,1\r\nXFLAG,s.txt,#S,2\r\nEND\r\n";
  p.files["s.txt"] = "#S\r\n" + vfuzz::Bytes(data, size);
  p.files["g.gsp"] = "#G,{\r\nDRAW_COLOR_GRAPH,10,20,30,0,0,640,480\r\nFINALIZE\r\nVIEW,2\r\n}\r\n";
  p.files["p.gll"] = "#L\r\npic.bmp,0,0,1\r\n}\r\n";
  vfuzz::PlayGame(p);
  return 0;
}
