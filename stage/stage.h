// What is shown: the picture planes, the window layer with the message
// windows, the window pictures and the system pictures, the glyph font, the
// indicators that animate on the screen, and presenting the screen. Scripts
// draw into the planes; only the stage puts windows together and hands the
// screen to the platform.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "graphics/bmp.h"
#include "graphics/plane.h"
#include "port/host.h"
#include "stage/message_windows.h"

namespace vorane {

class Stage {
 public:
  // The screen (MAIN, GRAPH, the window layer) and the holding plane.
  static constexpr int kScreenWidth = 640, kScreenHeight = 480;
  static constexpr int kHoldingWidth = 1280, kHoldingHeight = 960;

  // Creates the planes and loads the system pictures and the glyph font from
  // `program_dir` (Shift_JIS, ending with a separator) through the host's
  // reader; a missing or unreadable one is told in a box and stays empty.
  Stage(Host& host, std::string program_dir);
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // Loads a picture file (BMP, or PNG/JPEG by their signatures) as 24-bit.
  static bool ReadPicture(FileReader& files, const std::string& path, Plane* out);

  // --- Window composition ---
  // Opens window n and blends it onto the layer, then shows the layer.
  void OpenWindow(int n);
  // Closes window n (nothing when it is closed) and shows the layer.
  void CloseWindow(int n);
  // Blends every open window onto the layer as it is, then shows the layer.
  void RedrawOpenWindows();
  // Copies one window's rectangle of the layer onto MAIN: its text is gone.
  void ClearWindowText(int n);
  // Copies the whole layer onto MAIN.
  void ShowLayer();

  // --- Indicators ---
  // The seen indicator: one step of its turning frames, at the bottom right
  // (at the middle while the skip-to-choice switch is on).
  void StepSeenIndicator(bool skip_on);
  // Erases the seen indicator at both of its places.
  void EraseSeenIndicator();
  // A text wait begins: its mark starts from its first frame.
  void StartWaitMark();
  // One step of the wait mark at (x, y): the line or page mark, or after
  // 1800 idle ticks the idle picture.
  void StepWaitMark(int x, int y, bool page_end);
  // Removes the wait mark at (x, y).
  void EraseWaitMark(int x, int y);
  // A key was pressed: the idle picture waits its full time again.
  void KeyPressed() { idle_ticks = 0; }

  // --- System pictures ---
  // Reloads the strips, the choice tile and the window pictures; a missing
  // file keeps the previous picture and nothing is reported.
  void ReloadSystemPictures();
  // system\title.png onto MAIN, GRAPH and the layer.
  void LoadTitlePicture();

  // Hands MAIN to the platform, moved by `offset`.
  void Present();

  // --- The planes ---
  Plane main{kScreenWidth, kScreenHeight};  // MAIN: the screen
  Plane graph;                              // GRAPH: the scene picture
  Plane holding;                            // where loading lists put pictures ("HOZI" in scripts)
  Plane layer;                              // GRAPH with the open windows, no text
  MessageWindows windows;
  std::array<Plane, 3> window_pictures;
  // The system pictures. The strips hold 20 x 20 frames side by side.
  Plane idle_strip;   // the mark after a long idle
  Plane choice_tile;  // under the choices
  Plane page_strip;   // the wait mark at the end of a page
  Plane line_strip;   // the wait mark within a page
  Plane seen_strip;   // the seen indicator
  IndexedImage font;  // font.bmp levels; empty when it could not be read

  // Where the shown frame stands; the game's pixels are not moved.
  DisplayOffset offset;

  int32_t seen_counter = 0;       // 0-79: the seen indicator's frame times 10
  int32_t wait_mark_counter = 0;  // the wait mark's frame counter
  int32_t idle_ticks = 0;         // ticks of the current wait without a key

 private:
  void LoadSystemPictures();
  void LoadFont();

  Host& host_;
  std::string program_dir_;
};

}  // namespace vorane
