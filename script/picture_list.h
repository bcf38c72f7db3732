// The image loading list: under a label, the picture files to place into the
// HOZI plane and where.
#pragma once

#include <string>

#include "graphics/plane.h"
#include "script/script_text.h"

namespace vorane {

class Engine;

// Places a picture into `hozi` with its top-left pixel at (x, y), clipped to
// the plane. With `keyed`, a pixel whose product blue x green x red equals
// that of the picture's own pixel (0, 0) is skipped.
void PlacePicture(const Plane& pic, Plane& hozi, int x, int y, bool keyed);

class PictureList {
 public:
  explicit PictureList(Engine& m) : m_(m) {}

  // Empties the held lines and sets the current file to "NASI".
  void Reset() {
    script.Reset();
    error_flag = 0;
  }
  // Runs the list at `path` (read only when it differs from the file held)
  // from `label`. False when error_text holds the failure.
  bool Request(const std::string& path, const std::string& label);

  ScriptText script;
  int error_flag = 0;
  std::string error_text;

 private:
  bool Fail(const std::string& text) {
    error_flag = 1;
    error_text = text;
    return false;
  }
  Plane work_;
  Engine& m_;
};

}  // namespace vorane
