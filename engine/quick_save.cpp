/*
 * Lists, picks and writes the quick-save slot files of a game's save folder, and takes one up
 * again. ListQuickSlots reads each of the kQuickSlots files, decodes it, and gathers its serial
 * note, title, date and a thumbnail. NextQuickSlot picks a slot from that list, and QuickSave
 * writes a snapshot there with a serial one above the highest found. QuickLoad searches the same
 * list by slot number, or for the newest readable file. Each entry point first asks its refusal
 * function whether the session allows it, and shows the refusal text in a warning box.
 */
#include "engine/quick_save.h"

#include <algorithm>
#include <cstdint>

#include "base/deflate.h"
#include "base/paths.h"
#include "base/sjtext.h"
#include "engine/engine.h"

namespace vorane {
namespace {

constexpr char kSerialNote[] = "quick";
constexpr int kThumbnailScale = 4;

// The main plane of a snapshot at a quarter of its size, each pixel the
// average of the four by four it stands for.
Plane Thumbnail(const Snapshot& s) {
  const KeptPlane* k = s.planes[0].get();
  // A missing main plane, or one narrower or lower than four pixels, gives an empty thumbnail; so
  // does a plane whose pixels do not inflate.
  if (!k || k->width < kThumbnailScale || k->height < kThumbnailScale) return {};
  Plane full(k->width, k->height);
  if (!InflateInto(k->deflated, full.px.data(), full.px.size())) return {};
  // Integer division drops right and bottom edges that do not fill a whole block: a 642 by 481
  // plane gives 160 by 120, averaged from its first 640 by 480 pixels.
  Plane small(k->width / kThumbnailScale, k->height / kThumbnailScale);
  for (int y = 0; y < small.height; ++y)
    for (int x = 0; x < small.width; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = 0; dy < kThumbnailScale; ++dy)
          for (int dx = 0; dx < kThumbnailScale; ++dx)
            sum += full.At(x * kThumbnailScale + dx, y * kThumbnailScale + dy)[c];
        // Three channels are averaged per pixel; sixteen bytes sum to at most 4080, and dividing
        // by 16 gives at most 255, which fits the byte.
        small.At(x, y)[c] = static_cast<uint8_t>(sum / (kThumbnailScale * kThumbnailScale));
      }
  return small;
}

int64_t Serial(const Snapshot& s) {
  const std::string v = s.Note(kSerialNote);
  int64_t n = 0;
  for (char c : v) {
    // Any non-digit, or a value that could overflow int64_t on the next step, gives 0, the serial
    // of an unreadable file. A missing note reads as empty and also gives 0.
    if (c < '0' || c > '9' || n > (INT64_MAX - 9) / 10) return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

std::string QuickSlotPath(const std::string& save_folder, int number) {
  // save_folder is joined with no separator, so it must already end in one.
  return save_folder + "quick" + std::to_string(number) + ".vsnap";
}

std::vector<QuickSlot> ListQuickSlots(const std::string& save_folder) {
  std::vector<QuickSlot> out;
  if (save_folder.empty()) return out;
  for (int n = 1; n <= kQuickSlots; ++n) {
    QuickSlot slot;
    slot.number = n;
    slot.path = QuickSlotPath(save_folder, n);
    std::string bytes;
    // A slot whose file cannot be read at all is left out of the list, so NextQuickSlot counts it
    // as empty.
    if (!ReadWholeFile(ResolvePath(slot.path), &bytes)) continue;
    Snapshot s;
    slot.fault = DecodeSnapshot(bytes, &s);
    if (slot.fault == SnapshotFault::kNone) {
      slot.serial = Serial(s);
      slot.title = s.title;
      slot.date_text = s.date_text;
      slot.thumbnail = Thumbnail(s);
    }
    out.push_back(std::move(slot));
  }
  // Readable ones newest first; the others after them by number.
  std::stable_sort(out.begin(), out.end(), [](const QuickSlot& a, const QuickSlot& b) {
    const bool ra = a.fault == SnapshotFault::kNone, rb = b.fault == SnapshotFault::kNone;
    if (ra != rb) return ra;
    // Among readable files the higher serial comes first. Between two unreadable files neither is
    // less, so stable_sort keeps them in slot order.
    return ra && a.serial > b.serial;
  });
  return out;
}

int NextQuickSlot(const std::vector<QuickSlot>& slots) {
  std::vector<bool> used(kQuickSlots + 1, false);
  // Slot numbers from ListQuickSlots lie in 1 to kQuickSlots, so they index used directly; index 0
  // stays unused.
  for (const QuickSlot& s : slots) used[static_cast<size_t>(s.number)] = true;
  for (int n = 1; n <= kQuickSlots; ++n)
    if (!used[static_cast<size_t>(n)]) return n;
  // This takes the first unreadable file in list order, which is the lowest-numbered one since the
  // list keeps unreadable files in slot order.
  for (const QuickSlot& s : slots)
    if (s.fault != SnapshotFault::kNone) return s.number;
  // Every slot holds a readable one: the last listed is the oldest.
  return slots.back().number;
}

QuickRefusal QuickSaveRefusal(const Session& session) {
  // A pending error is checked before the game checks, so it gets its own message.
  if (session.err.pending()) return QuickRefusal::kErrorPending;
  if (session.game.save_folder.empty() || session.mode < kModeFlowStart ||
      session.mode == kModeHalted || session.game_ended)
    return QuickRefusal::kNoGame;
  return QuickRefusal::kNone;
}

QuickRefusal QuickLoadRefusal(const Session& session) {
  // Taking up a quick save is also the way out of a game stopped by an
  // error, so only a game must be known.
  if (session.game.save_folder.empty() || session.mode < kModeFlowStart)
    return QuickRefusal::kNoGame;
  return QuickRefusal::kNone;
}

std::string QuickRefusalText(QuickRefusal refusal) {
  switch (refusal) {
    case QuickRefusal::kNone:
      return {};
    case QuickRefusal::kNoGame:
      return SJ("ゲームの途中でなければ、どこでもセーブとどこでもロードは使えません.");
    case QuickRefusal::kErrorPending:
      return SJ("エラーで止まっているため、どこでもセーブできません.");
    case QuickRefusal::kNoSlot:
      return SJ("どこでもセーブのデータがありません.");
  }
  return {};
}

bool QuickSave(Engine& e, int* number) {
  const QuickRefusal refusal = QuickSaveRefusal(e.session);
  if (refusal != QuickRefusal::kNone) {
    e.host().ShowWarning(QuickRefusalText(refusal));
    return false;
  }
  const std::string& folder = e.session.game.save_folder;
  const std::vector<QuickSlot> slots = ListQuickSlots(folder);
  int64_t serial = 0;
  // Unreadable slots have serial 0 and do not raise the maximum; with no readable slot the new
  // save gets serial 1.
  for (const QuickSlot& s : slots) serial = std::max(serial, s.serial);
  const int n = NextQuickSlot(slots);
  const std::string path = QuickSlotPath(folder, n);
  // The folder is created before the write, so a first quick save also works when the save folder
  // does not yet exist on disk.
  if (!e.host().Files().CreateFolders(ResolvePath(folder))) {
    ReportWriteFailure(e.host(), path);
    return false;
  }
  // The serial note is stored as decimal digits, which Serial reads back when the slots are next
  // listed.
  if (!WriteSnapshotFile(e, path, {{kSerialNote, std::to_string(serial + 1)}})) return false;
  if (number) *number = n;
  return true;
}

bool QuickLoad(Engine& e, int number) {
  QuickRefusal refusal = QuickLoadRefusal(e.session);
  std::string path;
  if (refusal == QuickRefusal::kNone) {
    const std::vector<QuickSlot> slots = ListQuickSlots(e.session.game.save_folder);
    for (const QuickSlot& s : slots)
      if (number == 0 ? s.fault == SnapshotFault::kNone : s.number == number) {
        path = s.path;
        break;
      }
    // With no readable one, F9 names the damaged file rather than none.
    if (path.empty() && number == 0 && !slots.empty()) path = slots.front().path;
    if (path.empty()) refusal = QuickRefusal::kNoSlot;
  }
  if (refusal != QuickRefusal::kNone) {
    e.host().ShowWarning(QuickRefusalText(refusal));
    return false;
  }
  // LoadSnapshotFile shows its own warning for any fault, so none is shown here.
  return LoadSnapshotFile(e, path) == SnapshotFault::kNone;
}

}  // namespace vorane
