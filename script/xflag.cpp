/*
 * Runs a scene file. Load reads it only when its path differs from the one held, SceneStart finds
 * the label the flow script left and switches to mode 310, and Step walks one line per pass until
 * "}".
 */
#include "script/xflag.h"

#include "base/sjtext.h"
#include "engine/mainform.h"
#include "script/yflag.h"

namespace vorane {

TXFLAG::TXFLAG(Tmainform& m) : m_(m) {
  hozi.Create(1280, 960);
  graph.Create(640, 480);
  layer.Create(640, 480);
}

void TXFLAG::Reset() {
  script.Reset();
  label = std::string(kNasi);
}

void TXFLAG::Load(const std::string& path) {
  if (path == script.path()) return;
  script.set_path(path);
  std::string error;
  if (!script.ReadScriptFile(path, &error)) m_.err.Set(error);
}

void TXFLAG::SceneStart() {
  if (!script.FindLabel(label))
    m_.err.Set(LabelError(script.path(), label, SJ("XFLAG のラベルが見つかりません( XFLAG ) .")));
  m_.mode = kModeSceneRun;
}

void TXFLAG::Step() {
  const Fields& f = script.SplitCurrent();
  if (f[0] == "}") {
    // The closing "}" marks the scene as read through the message flag the flow interpreter chose,
    // then hands control back to the flow run.
    m_.flags.msg[static_cast<size_t>(m_.yflag->scene_message_flag)] = 1;
    m_.mode = kModeFlowRun;
    return;
  }
  ++script.cursor;
  m_.yield = 1;
}

}  // namespace vorane
