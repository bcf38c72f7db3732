/*
 * The screen is built from three planes: GRAPH holds the scene, the layer holds GRAPH plus every
 * open window, and MAIN shows the layer plus text and marks. Opening or closing a window either
 * touches one rectangle or rebuilds the layer from GRAPH, then copies the whole layer onto MAIN.
 * Clearing text and erasing marks copy small areas of the layer back onto MAIN. A missing or
 * unreadable system file is reported through the host, and the engine goes on.
 */
#include "stage/stage.h"

#include "base/paths.h"
#include "base/sjtext.h"
#include "graphics/blend.h"
#include "graphics/picture_decoder.h"
#include "graphics/png_io.h"

namespace vorane {
namespace {

// The system files as the program folder names them.
constexpr const char* kIdleStripFile = "system\\cofee.bmp";
constexpr const char* kChoiceTileFile = "system\\select.bmp";
constexpr const char* kPageStripFile = "system\\page.bmp";
constexpr const char* kLineStripFile = "system\\next.bmp";
constexpr const char* kSeenStripFile = "system\\mita.bmp";
constexpr const char* kTitleFile = "system\\title.png";
constexpr const char* kFontFile = "font.bmp";

// For example, i 2 gives system\win_2.bmp, which is appended to the program folder.
std::string WindowPictureFile(int i) {
  return "system\\win_" + std::to_string(i) + ".bmp";
}

}  // namespace

// The window pictures are created before loading, so one that fails to load keeps the plane made
// here.
Stage::Stage(Host& host, std::string program_dir)
    : host_(host), program_dir_(std::move(program_dir)) {
  holding.Create(kHoldingWidth, kHoldingHeight);
  graph.Create(kScreenWidth, kScreenHeight);
  layer.Create(kScreenWidth, kScreenHeight);
  for (auto& p : window_pictures) p.Create(kScreenWidth, kScreenHeight);
  LoadSystemPictures();
}

bool Stage::ReadPicture(FileReader& files, const std::string& path, Plane* out) {
  std::shared_ptr<const FileBuffer> file = files.Read(path);
  return file && DecodePicture(file->bytes(), out);
}

void Stage::LoadSystemPictures() {
  FileReader& files = host_.Reader();
  struct Item {
    const char* name;
    Plane* plane;
  };
  const Item strips[] = {{kIdleStripFile, &idle_strip},
                         {kChoiceTileFile, &choice_tile},
                         {kPageStripFile, &page_strip},
                         {kLineStripFile, &line_strip},
                         {kSeenStripFile, &seen_strip}};
  // A missing strip gets the system-file box and an unreadable one a warning; either way its plane
  // is set empty.
  for (const auto& it : strips) {
    std::string path = program_dir_ + it.name;
    if (!files.Exists(path)) {
      host_.ShowSystemBox(SystemFileBoxText(path));
      *it.plane = Plane();
    } else if (!ReadPicture(files, path, it.plane)) {
      host_.ShowWarning(path + SJ("\n\nシステムファイルを画像として読み込めません."));
      *it.plane = Plane();
    }
  }
  LoadFont();
  for (int i = 0; i < 3; ++i) {
    std::string path = program_dir_ + WindowPictureFile(i);
    if (!files.Exists(path)) {
      host_.ShowSystemBox(SystemFileBoxText(path));
    } else if (!ReadPicture(files, path, &window_pictures[static_cast<size_t>(i)])) {
      host_.ShowWarning(path + SJ("\n\nシステムファイルを画像として読み込めません."));
    }
  }
}

void Stage::LoadFont() {
  // Emptied first, so every early return leaves font empty.
  font = IndexedImage();
  std::string path = program_dir_ + kFontFile;
  FileReader& files = host_.Reader();
  if (!files.Exists(path)) {
    // The line breaks of this box are LF CR, as it has always shown them.
    host_.ShowWarning(
        SJ("フォントファイル 「 FONT.BMP 」 が見つかりません\n\r「 ZENTYPE.EXE "
           "」を実行し、フォントを作成してください.\n\r\n\r( VORANE.EXE "
           "と同じフォルダに、同ファイルは設置して下さい )"));
    return;
  }
  // The 4.6 MB of levels stay in the file's buffer instead of being copied.
  std::shared_ptr<const FileBuffer> file = files.Read(path);
  // Decoding into a local image means a rejected file never replaces font.
  IndexedImage img;
  if (!file || !DecodeBmpIndexedInPlace(file->bytes(), file, &img) || img.width != 3840 ||
      img.height != 1200) {
    // A file of another size or depth would have the glyphs in the wrong
    // places; the engine goes on without text rather than draw garbage.
    host_.ShowWarning(path + SJ("\n\nフォントファイル 「 FONT.BMP 」 を読み込めません.\n"
                                "3840 × 1200 の 8 ビット BMP ではありません.\n"
                                "「 ZENTYPE 」 でフォントを作成し直してください."));
    return;
  }
  font = std::move(img);
}

void Stage::ReloadSystemPictures() {
  const std::pair<std::string, Plane*> items[] = {{kIdleStripFile, &idle_strip},
                                                  {kChoiceTileFile, &choice_tile},
                                                  {kPageStripFile, &page_strip},
                                                  {kLineStripFile, &line_strip},
                                                  {kSeenStripFile, &seen_strip},
                                                  {WindowPictureFile(0), &window_pictures[0]},
                                                  {WindowPictureFile(1), &window_pictures[1]},
                                                  {WindowPictureFile(2), &window_pictures[2]}};
  for (const auto& [name, plane] : items) {
    // A fresh plane per file means a failed read leaves the previous picture in place.
    Plane p;
    if (ReadPicture(host_.Reader(), program_dir_ + name, &p)) *plane = std::move(p);
  }
}

void Stage::LoadTitlePicture() {
  std::string path = program_dir_ + kTitleFile;
  FileReader& files = host_.Reader();
  if (!files.Exists(path)) {
    host_.ShowSystemBox(SystemFileBoxText(path));
    return;
  }
  std::shared_ptr<const FileBuffer> bytes = files.Read(path);
  Plane pic;
  if (!bytes || !DecodePng(bytes->bytes(), &pic)) {
    host_.ShowWarning(path + SJ("\n\nシステムファイルを画像として読み込めません."));
    return;
  }
  // The screen stays 640 x 480: a larger picture is cut, a smaller one leaves
  // black around it.
  main.Create(kScreenWidth, kScreenHeight);
  CopyPiece(pic, 0, 0, kScreenWidth, kScreenHeight, main, 0, 0);
  CopyArea(main, graph, 0, 0, kScreenWidth, kScreenHeight);
  CopyArea(main, layer, 0, 0, kScreenWidth, kScreenHeight);
}

void Stage::ShowLayer() {
  CopyArea(layer, main, 0, 0, kScreenWidth, kScreenHeight);
}

void Stage::OpenWindow(int n) {
  windows.rec[static_cast<size_t>(n)].open = true;
  // windows.FindOverlap skips window n itself, so the order of these two
  // lines does not matter for the search.
  if (windows.FindOverlap(n) < 0) {
    // With no other open window overlapping, blending window n alone gives the same layer as a
    // rebuild. Otherwise the layer is rebuilt from GRAPH with all open windows in number order, so
    // a higher number stays on top.
    windows.Blend(n, layer, window_pictures);
  } else {
    CopyArea(graph, layer, 0, 0, kScreenWidth, kScreenHeight);
    windows.BlendAllOpen(layer, window_pictures);
  }
  ShowLayer();
}

void Stage::CloseWindow(int n) {
  WindowRecord& w = windows.rec[static_cast<size_t>(n)];
  // An already closed window returns before anything is copied, so MAIN keeps its text.
  if (!w.open) return;
  w.open = false;
  // With no overlap, copying the rectangle back from GRAPH removes the window. Otherwise an
  // overlapped window must be blended again, so the whole layer is rebuilt.
  if (windows.FindOverlap(n) < 0) {
    CopyArea(graph, layer, w.x, w.y, w.width, w.height);
  } else {
    CopyArea(graph, layer, 0, 0, kScreenWidth, kScreenHeight);
    windows.BlendAllOpen(layer, window_pictures);
  }
  ShowLayer();
}

void Stage::RedrawOpenWindows() {
  // The layer is not restored from GRAPH first, so each window is blended over what the layer
  // already holds.
  windows.BlendAllOpen(layer, window_pictures);
  ShowLayer();
}

void Stage::ClearWindowText(int n) {
  const WindowRecord& w = windows.rec[static_cast<size_t>(n)];
  // The layer holds windows without text, so this brings back the bare window and leaves the rest
  // of MAIN untouched.
  CopyArea(layer, main, w.x, w.y, w.width, w.height);
}

void Stage::StepSeenIndicator(bool skip_on) {
  // The counter is raised before the wrap. For example, 79 becomes 80, wraps to 0 and shows frame
  // 0, while 45 becomes 46, giving frame 4 read from x 80 of the strip.
  if (++seen_counter >= 80) seen_counter = 0;
  const int frame = seen_counter / 10;
  CopyPiece(seen_strip, 20 * frame, 0, 20, 20, main, skip_on ? 309 : 614, 454);
}

void Stage::EraseSeenIndicator() {
  // Both places are cleared because skip_on may have changed since the last step.
  CopyArea(layer, main, 614, 454, 20, 20);
  CopyArea(layer, main, 309, 454, 20, 20);
}

void Stage::StartWaitMark() {
  wait_mark_counter = 0;
  idle_ticks = 0;
}

void Stage::StepWaitMark(int x, int y, bool page_end) {
  // Each mode shows eight frames. The line mark changes every 4 steps, the page mark every 10 and
  // the idle picture every 30. The 1801st step is the first idle one, and its counter is not reset
  // then: for example, a count of 32 starts the idle picture at frame 1.
  ++idle_ticks;
  const Plane* strip;
  int frame;
  ++wait_mark_counter;
  if (idle_ticks <= 1800) {
    if (!page_end) {
      if (wait_mark_counter > 31) wait_mark_counter = 0;
      frame = wait_mark_counter / 4;
      strip = &line_strip;
    } else {
      if (wait_mark_counter > 79) wait_mark_counter = 0;
      frame = wait_mark_counter / 10;
      strip = &page_strip;
    }
  } else {
    if (wait_mark_counter > 239) wait_mark_counter = 0;
    frame = wait_mark_counter / 30;
    strip = &idle_strip;
  }
  // Each frame is the 20 x 20 piece at x 20 * frame of the chosen strip.
  CopyPiece(*strip, 20 * frame, 0, 20, 20, main, x, y);
}

void Stage::EraseWaitMark(int x, int y) {
  CopyArea(layer, main, x, y, 20, 20);
}

void Stage::Present() {
  host_.Present(main, offset);
}

}  // namespace vorane
