// The keyword list: a fuzzed keyword file read by KEYWORD_FILE and searched by
// a choice menu with hidden and shown keyword choices; the first line of the
// input is typed as the answer.
#include <cstdint>

#include "fuzz/fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = vfuzz::Bytes(data, size);
  const size_t nl = bytes.find('\n');
  vfuzz::Play p;
  p.files["flow.txt"] =
      "#START\r\n%5 = 1\r\nKEYWORD_FILE,k.txt\r\nSELECT,1,x\r\n#,1,a\r\n$,2,b,4,#A\r\n$,3,c,5,#B\r\n"
      "!,2,name,4\r\n}\r\nEND\r\n";
  p.files["k.txt"] = nl == std::string::npos ? bytes : bytes.substr(nl + 1);
  p.answers = {nl == std::string::npos ? std::string() : bytes.substr(0, nl), "1"};
  p.ticks = 6;
  vfuzz::PlayGame(p);
  return 0;
}
