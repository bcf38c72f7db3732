// make_demo_assets GAME_DIR [--preview DIR]: draws the demo game's pictures
// and synthesises its music and sounds into GAME_DIR (picture\ and sound\).
// Every run writes the same files; the game folder keeps them committed, and
// a test checks that they still are what this program makes.
//
// --preview DIR also writes every picture as a PNG into DIR, for looking at
// the bitmaps and JPEGs with any viewer.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "games/demo-assets/demo_assets.h"
#include "graphics/png_io.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const char usage[] =
      "usage: make_demo_assets GAME_DIR [--preview DIR]\n"
      "  writes the demo's pictures and sounds into GAME_DIR (picture/ and sound/)\n"
      "  --preview DIR   also every picture as a PNG into DIR\n";
  std::string game_dir, preview_dir;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(usage, stdout);
      return 0;
    }
  }
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--preview") {
      if (i + 1 >= argc || argv[i + 1][0] == '-') {
        std::fprintf(stderr, "make_demo_assets: --preview needs a folder\n%s", usage);
        return 2;
      }
      preview_dir = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      // Never taken for a folder: a mistyped option must not leave a folder
      // of that name behind.
      std::fprintf(stderr, "make_demo_assets: unknown option %s\n%s", arg.c_str(), usage);
      return 2;
    } else if (game_dir.empty()) {
      game_dir = arg;
    } else {
      std::fputs(usage, stderr);
      return 2;
    }
  }
  if (game_dir.empty()) {
    std::fputs(usage, stderr);
    return 2;
  }
  try {
    const fs::path out = game_dir;
    for (const demo::Asset& a : demo::MakeAssets()) {
      fs::create_directories((out / a.path).parent_path());
      std::ofstream f(out / a.path, std::ios::binary | std::ios::trunc);
      f.write(a.bytes.data(), static_cast<std::streamsize>(a.bytes.size()));
      f.close();
      if (!f) throw std::runtime_error("cannot write " + (out / a.path).string());
      if (!preview_dir.empty() && !a.picture.empty()) {
        fs::path preview =
            fs::path(preview_dir) / fs::path(a.path).filename().replace_extension(".png");
        fs::create_directories(preview.parent_path());
        if (!vorane::WritePng(preview, a.picture))
          throw std::runtime_error("cannot write " + preview.string());
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_demo_assets: %s\n", e.what());
    return 1;
  }
  return 0;
}
