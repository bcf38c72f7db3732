/*
 * Runs an image loading list. WalkPictureList finds the label line, then checks each entry up to
 * the closing "}" in a fixed order: field count, file existence, extension, and decoding into one
 * shared work plane. It hands each good picture to a placing callback. PictureList::Request reads
 * the list file only when the path changes, charges read and decode work to the session, and
 * places pictures into the stage's holding plane through PlacePicture. Every failure goes through
 * Fail, which records error_text and latches failed_, so the same list keeps failing until another
 * is read.
 */
#include "script/picture_list.h"

#include <algorithm>

#include "base/paths.h"
#include "base/sjtext.h"
#include "graphics/picture_decoder.h"
#include "stage/stage.h"

namespace vorane {
namespace {

// The list names the picture kind by the file's extension (any letter case);
// other extensions are refused.
bool KindOf(const std::string& name, PictureKind* kind) {
  // The extension is everything from the last dot, dot included: "bg.PNG" gives ".PNG", which the
  // case-blind match still takes; a name with no dot is refused.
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

// The colour key compares products, not colours: 255*255*255 still fits in 32 bits. Different
// colours with equal products, such as (1,2,3) and (6,1,1), both give 6 and are skipped alike.
inline uint32_t Product(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) * p[1] * p[2];
}

}  // namespace

void PlacePicture(const Plane& pic, Plane& holding, int x, int y, bool keyed) {
  // 64-bit values keep x + width from overflowing when x is near the int limit.
  const int64_t pw = pic.width, ph = pic.height;
  if (pw <= 0 || ph <= 0) return;
  const int64_t W = holding.width, H = holding.height;
  // first_col and first_row are the source columns and rows cut off at the left and top.
  const int64_t first_col = x < 0 ? -int64_t{x} : 0;
  const int64_t first_row = y < 0 ? -int64_t{y} : 0;
  // Right and bottom clipping, e.g. W=640, x=600, pw=100: 600+99 > 639, so last_col = 639-600 =
  // 39, giving 40 columns.
  const int64_t last_col = int64_t{x} + pw - 1 > W - 1 ? W - 1 - x : pw - 1;
  const int64_t last_row = int64_t{y} + ph - 1 > H - 1 ? H - 1 - y : ph - 1;
  // The picture lies wholly beyond one edge of the plane, so nothing is drawn.
  if (first_col > pw - 1 || first_row > ph - 1 || x > W - 1 || y > H - 1) return;
  if (last_col < first_col || last_row < first_row) return;
  const int64_t dx = std::max<int64_t>(x, 0), dy = std::max<int64_t>(y, 0);
  // The key comes from source pixel (0,0) even when that pixel is clipped away.
  const uint32_t key = Product(pic.At(0, 0));  // taken before any clipping
  // Pixels are three bytes each, so a row copy covers cols*3 bytes.
  const size_t cols = static_cast<size_t>(last_col - first_col + 1);
  for (int64_t r = first_row; r <= last_row; ++r) {
    const uint8_t* s = pic.At(static_cast<int>(first_col), static_cast<int>(r));
    uint8_t* d = holding.At(static_cast<int>(dx), static_cast<int>(dy + r - first_row));
    if (!keyed) {
      std::copy(s, s + cols * 3, d);
      continue;
    }
    for (size_t c = 0; c < cols; ++c, s += 3, d += 3)
      if (Product(s) != key) std::copy(s, s + 3, d);
  }
}

bool WalkPictureList(FileReader& files, const ScriptText& list, const std::string& label,
                     const std::string& game_folder, Plane* work,
                     const std::function<void(const Plane&, int32_t, int32_t, bool)>& place,
                     const std::function<bool(const std::string&)>& entry_error) {
  const std::string& path = list.path();
  const int count = list.LineCount();
  int line = -1;
  for (int i = 0; i < count; ++i) {
    // The first line whose field 0 matches the label wins.
    if (NamesMatch(list.FieldsOf(i)[0], label)) {
      line = i;
      break;
    }
  }
  if (line < 0) {
    entry_error(LabelError(path, label, SJ("GLL のラベルが見つかりません( GLL ) .")));
    return false;
  }
  bool ok = true;
  for (++line;; ++line) {
    // Running out of lines before a "}" is an error reported at line number count.
    if (line >= count) {
      entry_error(SpacedLineError(path, line,
                                  SJ("解析がファイルの末端まで達しました. ( GLL ) .\n"
                                     "ラベルのあと文を書いていないか、｝ を定義し忘れています.")));
      return false;
    }
    const Fields& f = list.FieldsOf(line);
    // The "}" ends the walk with ok, which is false when an earlier entry failed and entry_error
    // chose to go on.
    if (!f[0].empty() && f[0][0] == '}') return ok;
    if (f[0].compare(0, 2, "//") == 0) continue;
    // Each entry report holds the list path, the label and the entry's name, then a blank line and
    // the message. It returns entry_error's answer on going on.
    auto fail = [&](const std::string& message) {
      ok = false;
      return entry_error(path + "\n" + label + "\n" + f[0] + "\n\n" + message);
    };
    if (f.size() < 4) {
      if (fail(SJ("引数が足りません( GLL )."))) continue;
      return false;
    }
    // The written name is appended directly to game_folder with no separator added.
    const std::string file = game_folder + f[0];
    if (!files.Exists(file)) {
      if (fail(SJ("グラフィックファイルが見つかりません( GLL )."))) continue;
      return false;
    }
    PictureKind kind;
    // The extension is checked after existence, so a missing file with an unknown extension is
    // reported as missing.
    if (!KindOf(f[0], &kind)) {
      if (fail(SJ("その拡張子のファイルには対応していません( GLL )."))) continue;
      return false;
    }
    std::shared_ptr<const FileBuffer> bytes = files.Read(file);
    // A null buffer counts as a decoding failure; every entry decodes into the same work plane.
    const bool read = bytes && DecodePictureAs(kind, bytes->bytes(), work);
    if (!read) {
      if (fail(kind == PictureKind::kPng ? SJ("PNG ファイルの読み込みに失敗しました ( GLL ).")
               : kind == PictureKind::kJpeg ? SJ("JPEG ファイルの読み込みに失敗しました ( GLL ).")
                                            : SJ("BMP ファイルの読み込みに失敗しました ( GLL ).")))
        continue;
      return false;
    }
    // Missing or non-numeric numbers become -1; the entry is keyed only when field 3 is exactly 1.
    place(*work, FieldAsNumber(f[1], -1), FieldAsNumber(f[2], -1), FieldAsNumber(f[3], -1) == 1);
  }
}

bool PictureList::Request(const std::string& path, const std::string& label) {
  // The path is set before reading, so a list that fails to read is not read again on the next
  // request with the same path. It fails at once through failed_ instead.
  if (path != script.path()) {
    script.set_path(path);
    failed_ = false;
    std::string error;
    const bool read = script.ReadScriptFile(files_, path, &error);
    // The read is charged even when reading failed.
    session_.work.ChargeRead(script.TextBytes());
    if (!read) return Fail(error);
  }
  if (failed_) return false;
  return WalkPictureList(
      files_, script, label, session_.game.folder, &work_,
      [&](const Plane& pic, int32_t x, int32_t y, bool keyed) {
        // Each placed picture is charged as one read plus width*height decoded pixels.
        session_.work.ChargeRead(0);
        session_.work.ChargeDecode(int64_t{pic.width} * pic.height);
        PlacePicture(pic, stage_.holding, x, y, keyed);
      },
      [&](const std::string& text) { return Fail(text); });
}

}  // namespace vorane
