/*
 * Each step sets the engine's mode to scene-run and its yield flag.
 */
#include "graphics/gsp.h"

#include "engine/mainform.h"

namespace vorane {

void TGsp::Step() {
  m_.mode = kModeSceneRun;
  m_.yield = 1;
}

}  // namespace vorane
