// Whole runs of the image loading list over fuzzed lists, with real pictures
// of every kind at hand.
#include <cstdint>

#include "fuzz/fuzz_game.h"
#include "tests/support/test_program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string bmp = vtest::Bmp24(3, 2, std::vector<uint8_t>(18, 200));
  vfuzz::Play p;
  p.files["flow.txt"] = "#START\r\nXFLAG,s.txt,#S,1\r\nEND\r\n";
  p.files["s.txt"] = "#S\r\n@GRAPH_LOAD,p.gll,#L\r\n@GRAPH_LOAD,P.GLL,#M\r\n}\r\n";
  p.files["p.gll"] = "#L\r\n" + vfuzz::Bytes(data, size);
  p.files["a.bmp"] = bmp;
  p.files["Sub/B.BMP"] = bmp;
  p.ticks = 5;
  vfuzz::PlayGame(p);
  return 0;
}
