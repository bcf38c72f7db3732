// The image loading list: under a label, the picture files to place into the
// holding plane and where.
#pragma once

#include <functional>
#include <string>

#include "graphics/plane.h"
#include "script/script_text.h"
#include "script/session.h"

namespace vorane {

class Stage;

// Places a picture into `holding` with its top-left pixel at (x, y), clipped to
// the plane. With `keyed`, a pixel whose product blue x green x red equals
// that of the picture's own pixel (0, 0) is skipped.
void PlacePicture(const Plane& pic, Plane& holding, int x, int y, bool keyed);

// Walks the entries under `label` of a held list (its path is list.path(), a
// picture's path is game_folder + the name written, read from `files`): each
// entry's checks in
// order (fields, file, extension, decoding into `work`), and `place` for every
// good one with its x, y and whether it is keyed. A failing entry's report goes
// to `entry_error`, whose answer says whether to go on with the next entry;
// a missing label or the end of the file ends the walk with `entry_error`
// too. True when nothing failed.
bool WalkPictureList(FileReader& files, const ScriptText& list, const std::string& label,
                     const std::string& game_folder, Plane* work,
                     const std::function<void(const Plane&, int32_t, int32_t, bool)>& place,
                     const std::function<bool(const std::string&)>& entry_error);

class PictureList {
 public:
  PictureList(Session& session, Stage& stage, FileReader& files)
      : session_(session), stage_(stage), files_(files) {}

  // Empties the held lines and sets the current file to "NASI".
  void Reset() {
    script.Reset();
    failed_ = false;
  }
  // Runs the list at `path` (read only when it differs from the file held)
  // from `label`. False when error_text holds the failure.
  bool Request(const std::string& path, const std::string& label);

  ScriptText script;
  std::string error_text;

 private:
  bool Fail(const std::string& text) {
    failed_ = true;
    error_text = text;
    return false;
  }
  // A request of the list held failed: the same list fails again at once
  // until another list is read or the engine resets.
  bool failed_ = false;
  Plane work_;
  Session& session_;
  Stage& stage_;
  FileReader& files_;
};

}  // namespace vorane
