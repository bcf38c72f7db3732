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
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--preview")) {
    std::fprintf(stderr, "usage: make_demo_assets GAME_DIR [--preview DIR]\n");
    return 2;
  }
  try {
    const fs::path out = argv[1];
    for (const demo::Asset& a : demo::MakeAssets()) {
      fs::create_directories((out / a.path).parent_path());
      std::ofstream f(out / a.path, std::ios::binary | std::ios::trunc);
      f.write(a.bytes.data(), static_cast<std::streamsize>(a.bytes.size()));
      f.close();
      if (!f) throw std::runtime_error("cannot write " + (out / a.path).string());
      if (argc == 4 && !a.picture.empty()) {
        fs::path preview =
            fs::path(argv[3]) / fs::path(a.path).filename().replace_extension(".png");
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
