// Whole runs of the flow interpreter over fuzzed flow scripts, with a scene,
// a keyword file and a save point at hand so every hand-off can be taken.
#include <cstdint>

#include "fuzz/fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vfuzz::Play p;
  p.files["flow.txt"] = vfuzz::Bytes(data, size);
  p.files["s.txt"] = "#S\r\n@WINSET,0,0,0,200,200,0,128\r\n@WINOPEN,0\r\n@WIN,0,x\r\nab&1&>\r\n}\r\n@WINCLOSE,0\r\n}\r\n";
  p.files["k.txt"] = "#K\r\nkey\r\n}\r\n";
  p.answers = {"1", "key", "\x82\xA0\x82\xA2", "2"};
  vfuzz::PlayGame(p);
  return 0;
}
