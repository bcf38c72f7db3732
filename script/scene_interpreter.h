// The scene script interpreter, and owner of the message windows and of the
// pictures the engine shares (planes, window pictures, system pictures, font).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graphics/bmp.h"
#include "graphics/plane.h"
#include "script/message_windows.h"
#include "script/script_text.h"

namespace vorane {

class Engine;
class Expressions;

class SceneInterpreter {
 public:
  // The command number of field 0 (1-based table order), 0 when unknown.
  static int Lookup(const std::string& field0);
  // Arguments a command needs after its name.
  static int ArgumentsNeeded(int cmd);
  // The command numbers the game checker looks at.
  enum Command {
    kComment = 1,
    kWinSet,
    kWinOpen,
    kWinClose,
    kGraphLoad,
    kGraphDraw,
    kWinReset,
    kMesSpeed,
    kClose,
    kMemo,
    kBgmLoad,
    kBgmPlay,
    kBgmStop,
    kBgmFadePlay,
    kBgmFadeStop,
    kWin,
    kWait,
    kEffectLoad,
    kEffectPlay,
    kSystemPlay,
    kMakeUrl,
    kOpenUrl,
    kChangeWinGraph,
    kChangeEffect,
    kMoziClearAll,
    kMoziClear,
  };

  // The checks of @WINSET (window number, open state, type, transparency,
  // then the size against the screen and the 20-pixel grid) on its seven
  // numbers. *store tells whether the record takes the values: it does once
  // the checks before the size have passed, even when the size is refused.
  static LineFault CheckWindowSetup(const std::string& command, const int32_t v[7], bool open,
                                    bool* store);
  // The @GRAPH_DRAW arguments from field 3 on, each evaluated by `ex` (an
  // unknown value while checking), at most 31 of them.
  static LineFault EvalGraphArguments(const Fields& f, Expressions& ex,
                                      std::vector<std::optional<int32_t>>* values);
  // A shortcut name of @MAKE_URL stays a file inside url\: no separator, no "..".
  static bool IsSafeShortcutName(const std::string& name);
  // Loads a picture file (BMP, or PNG/JPEG by their signatures) as 24-bit.
  static bool ReadPicture(const std::string& path, Plane* out);

  // Creates the planes and loads the system pictures and the glyph font.
  explicit SceneInterpreter(Engine& m);

  // Lines emptied, path and label "NASI", cursor 0, window records reset.
  void Reset();
  // Reads the scene file unless it is the one held (compared byte for byte).
  void Load(const std::string& path);
  // Engine mode 300: searches the label, then mode 310.
  void SceneStart();
  // Engine mode 310: one scene line.
  void Step();

  // Window operations.
  void OpenWindow(int n);
  void CloseWindow(int n);
  // Blends every open window onto the layer as it is, then presents.
  void RedrawOpenWindows();
  // Copies one window's rectangle of the layer onto MAIN.
  void ClearWindowText(int n);
  // Copies the whole layer onto MAIN.
  void Present();

  // Reloads cofee, select, page, next, mita and the window pictures; a missing
  // file keeps the previous picture and nothing is reported.
  void ReloadSystemPictures();
  // system\title.png onto MAIN, GRAPH and the layer.
  void LoadTitlePicture();

  ScriptText script;
  std::string label{kNasi};
  int32_t wait_counter = 0;
  int32_t wait_for_key = 0;
  // Set when the text renderer wrote expanded flag values into the held
  // lines; stays set until the file is read again, whatever text blocks and
  // clears come in between, so no showing inherits another's values.
  int32_t lines_changed = 0;

  MessageWindows windows;
  Plane hozi;
  Plane graph;
  Plane layer;  // GRAPH with the open windows, no text
  std::array<Plane, 3> window_pictures;
  Plane cofee, select_tile, page, next, mita;
  IndexedImage font;  // font.bmp levels; empty when it could not be read

 private:
  void LoadSystemPictures();
  void LoadFont();
  void LineError(const std::string& message);
  void CommandError(const std::string& message);
  bool CheckWindowNumber(int n, bool command_error);
  void SetupWindow(const Fields& f);
  void GraphLoad(const Fields& f);
  void GraphDraw(const Fields& f);
  void MakeUrl(const Fields& f);
  void ChangeWindowPicture(const Fields& f);

  Engine& m_;
};

}  // namespace vorane
