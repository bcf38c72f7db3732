// The list of the demo game's generated files, with their bytes.
#pragma once

#include <string>
#include <vector>

#include "graphics/plane.h"

namespace demo {

struct Asset {
  std::string path;       // relative to the game folder, with '/'
  std::string bytes;      // the file as written
  vorane::Plane picture;  // for pictures: the pixels that were encoded
};

std::vector<Asset> MakeAssets();

}  // namespace demo
