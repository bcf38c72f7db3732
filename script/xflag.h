// The scene script interpreter, and owner of the message windows and of the
// pictures the engine shares (planes, window pictures, system pictures, font).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "graphics/plane.h"
#include "script/scripttext.h"

namespace vorane {

class Tmainform;

class TXFLAG {
 public:
  explicit TXFLAG(Tmainform& m);

  // Lines emptied, path and label "NASI", cursor 0.
  void Reset();
  // Reads the scene file unless it is the one held (compared byte for byte).
  void Load(const std::string& path);
  // Engine mode 300: searches the label, then mode 310.
  void SceneStart();
  // Engine mode 310: one scene line.
  void Step();

  TScriptText script;
  std::string label{kNasi};
  int32_t wait_counter = 0;
  int32_t wait_for_key = 0;
  int32_t lines_changed = 0;

  // Planes and pictures.
  Plane hozi;
  Plane graph;
  Plane layer;  // GRAPH with the open windows, no text

 private:
  Tmainform& m_;
};

}  // namespace vorane
