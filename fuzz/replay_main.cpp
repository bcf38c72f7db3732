// fuzz_replay TARGET PATH...: runs a fuzz target over the files given on the
// command line, and over every file below the folders given: the seed corpora
// and the inputs that once crashed. Built with any compiler, so the normal
// test suite replays them.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// Every target's entry point, renamed (see fuzz/CMakeLists.txt).
#define REPLAY_TARGET(name) extern "C" int ReplayEntry_##name(const uint8_t* data, size_t size);
#include "replay_targets.inc"
#undef REPLAY_TARGET

namespace {

using Entry = int (*)(const uint8_t*, size_t);

struct Target {
  std::string_view name;
  Entry entry;
};

#define REPLAY_TARGET(name) {#name, ReplayEntry_##name},
const Target kTargets[] = {
#include "replay_targets.inc"
};
#undef REPLAY_TARGET

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  Entry entry = nullptr;
  for (const Target& t : kTargets)
    if (argc > 1 && t.name == argv[1]) entry = t.entry;
  if (!entry) {
    std::fprintf(stderr, "usage: fuzz_replay TARGET PATH...\n  targets:");
    for (const Target& t : kTargets)
      std::fprintf(stderr, " %.*s", int(t.name.size()), t.name.data());
    std::fprintf(stderr, "\n");
    return 2;
  }
  std::vector<fs::path> files;
  for (int i = 2; i < argc; ++i) {
    std::error_code ec;
    fs::path p(argv[i]);
    if (fs::is_directory(p, ec)) {
      for (const auto& e : fs::recursive_directory_iterator(p, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    } else if (fs::is_regular_file(p, ec)) {
      files.push_back(p);
    }
  }
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  std::printf("replayed %zu inputs\n", files.size());
  return 0;
}
