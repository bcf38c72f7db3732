#include "script/picture_list.h"

#include <algorithm>

#include "base/paths.h"
#include "base/sjtext.h"
#include "engine/engine.h"
#include "graphics/picture_decoder.h"
#include "script/scene_interpreter.h"

namespace vorane {
namespace {

// The list names the picture kind by the file's extension (any letter case);
// other extensions are refused.
bool KindOf(const std::string& name, PictureKind* kind) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = name.substr(dot);
  if (NamesMatch(ext, ".png"))
    *kind = PictureKind::kPng;
  else if (NamesMatch(ext, ".jpg") || NamesMatch(ext, ".jpeg"))
    *kind = PictureKind::kJpeg;
  else if (NamesMatch(ext, ".bmp"))
    *kind = PictureKind::kBmp;
  else
    return false;
  return true;
}

inline uint32_t Product(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) * p[1] * p[2];
}

}  // namespace

void PlacePicture(const Plane& pic, Plane& hozi, int x, int y, bool keyed) {
  const int64_t pw = pic.width, ph = pic.height;
  if (pw <= 0 || ph <= 0) return;
  const int64_t W = hozi.width, H = hozi.height;
  const int64_t first_col = x < 0 ? -int64_t{x} : 0;
  const int64_t first_row = y < 0 ? -int64_t{y} : 0;
  const int64_t last_col = int64_t{x} + pw - 1 > W - 1 ? W - 1 - x : pw - 1;
  const int64_t last_row = int64_t{y} + ph - 1 > H - 1 ? H - 1 - y : ph - 1;
  if (first_col > pw - 1 || first_row > ph - 1 || x > W - 1 || y > H - 1) return;
  if (last_col < first_col || last_row < first_row) return;
  const int64_t dx = std::max<int64_t>(x, 0), dy = std::max<int64_t>(y, 0);
  const uint32_t key = Product(pic.At(0, 0));  // taken before any clipping
  const size_t cols = static_cast<size_t>(last_col - first_col + 1);
  for (int64_t r = first_row; r <= last_row; ++r) {
    const uint8_t* s = pic.At(static_cast<int>(first_col), static_cast<int>(r));
    uint8_t* d = hozi.At(static_cast<int>(dx), static_cast<int>(dy + r - first_row));
    if (!keyed) {
      std::copy(s, s + cols * 3, d);
      continue;
    }
    for (size_t c = 0; c < cols; ++c, s += 3, d += 3)
      if (Product(s) != key) std::copy(s, s + 3, d);
  }
}

bool PictureList::Request(const std::string& path, const std::string& label) {
  if (path != script.path()) {
    script.set_path(path);
    error_flag = 0;
    std::string error;
    if (!script.ReadScriptFile(path, &error)) return Fail(error);
  }
  if (error_flag) return false;

  const int count = script.LineCount();
  int line = -1;
  for (int i = 0; i < count; ++i) {
    if (NamesMatch(script.FieldsOf(i)[0], label)) {
      line = i;
      break;
    }
  }
  if (line < 0) return Fail(LabelError(path, label, SJ("GLL のラベルが見つかりません( GLL ) .")));

  for (++line;; ++line) {
    if (line >= count)
      return Fail(SpacedLineError(path, line,
                                  SJ("解析がファイルの末端まで達しました. ( GLL ) .\n"
                                     "ラベルのあと文を書いていないか、｝ を定義し忘れています.")));
    const Fields& f = script.FieldsOf(line);
    if (!f[0].empty() && f[0][0] == '}') return true;
    if (f[0].compare(0, 2, "//") == 0) continue;
    auto entry_error = [&](const std::string& message) {
      return Fail(path + "\n" + label + "\n" + f[0] + "\n\n" + message);
    };
    if (f.size() < 4) return entry_error(SJ("引数が足りません( GLL )."));
    const std::string file = m_.game_folder + f[0];
    if (!FileExists(file)) return entry_error(SJ("グラフィックファイルが見つかりません( GLL )."));
    PictureKind kind;
    if (!KindOf(f[0], &kind))
      return entry_error(SJ("その拡張子のファイルには対応していません( GLL )."));
    std::string bytes;
    bool ok = ReadWholeFile(ResolvePath(file), &bytes);
    if (ok) ok = DecodePictureAs(kind, bytes, &work_);
    if (!ok) {
      return entry_error(
          kind == PictureKind::kPng ? SJ("PNG ファイルの読み込みに失敗しました ( GLL ).")
          : kind == PictureKind::kJpeg ? SJ("JPEG ファイルの読み込みに失敗しました ( GLL ).")
                                       : SJ("BMP ファイルの読み込みに失敗しました ( GLL )."));
    }
    const int32_t x = FieldAsNumber(f[1], -1), y = FieldAsNumber(f[2], -1);
    const int32_t mode = FieldAsNumber(f[3], -1);
    PlacePicture(work_, m_.scene->hozi, x, y, mode == 1);
  }
}

}  // namespace vorane
