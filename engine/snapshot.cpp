/*
 * Takes snapshots of the whole engine, restores them, and encodes them to and from a checksummed
 * file. TakeSnapshot serialises every part's state with SaveParts and deflates each kept plane,
 * sharing a plane with the previous snapshot when its hash and size match. RestoreSnapshot
 * inflates the planes first, then reads the state with LoadParts, and goes back to a backup of the
 * current parts when that fails. EncodeSnapshot and DecodeSnapshot frame a header, the notes, the
 * deflated state and the planes behind a magic and a version, and end the bytes with a CRC-32.
 * WriteSnapshotFile and LoadSnapshotFile connect these to files and warning boxes.
 */
#include "engine/snapshot.h"

#include <cstring>

#include "base/byte_stream.h"
#include "base/deflate.h"
#include "base/paths.h"
#include "base/sjtext.h"
#include "engine/engine.h"

namespace vorane {
namespace {

constexpr char kMagic[8] = {'\x89', 'V', 'S', 'N', 'A', 'P', '\r', '\n'};
// Pixels deflate fast and well enough at the fastest level; the state, which
// is mostly script text, is small.
constexpr int kPlaneLevel = 1;
constexpr int kStateLevel = 6;
// A state larger than this is no state the engine wrote (its scripts would
// not fit in memory twice).
constexpr uint32_t kMaxStateBytes = 256u << 20;
// The picture caps of the decoders.
constexpr int64_t kMaxSide = 32768;
constexpr int64_t kMaxPixels = int64_t{1} << 26;

std::string StartName(const GameIdentity& game) {
  // The start file is kept relative to the game folder when its path begins with that folder, so
  // RestoreSnapshot still matches the game after the folder has moved.
  if (game.start_file.starts_with(game.folder)) return game.start_file.substr(game.folder.size());
  return game.start_file;
}

// A fast hash of the pixels, eight bytes at a time; it only decides whether a
// plane is shared with the snapshot before.
uint64_t HashPixels(const Plane& p) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(p.width) << 32) ^
               static_cast<uint64_t>(p.height);
  const uint8_t* d = p.px.data();
  size_t n = p.px.size();
  for (; n >= 8; n -= 8, d += 8) {
    uint64_t w;
    std::memcpy(&w, d, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
  }
  // The last bytes, fewer than eight, are mixed in one at a time.
  for (; n > 0; --n, ++d) h = (h ^ *d) * 0x100000001B3ull;
  return h;
}

// Every part's state but the planes, in a fixed order.
void SaveParts(Engine& e, ByteWriter& w) {
  // LoadParts reads these back in exactly this order; a part added or moved here must be added or
  // moved there too, or the state does not read.
  SaveSessionState(w, e.session);
  e.flow.SaveState(w);
  e.keywords.SaveState(w);
  e.choices.SaveState(w);
  e.pictures.SaveState(w);
  e.graphic.SaveState(w);
  e.scene.SaveState(w);
  e.sound.SaveState(w);
  e.stage.SaveState(w);
  w.String(e.app_title);
  w.String(e.caption);
  w.Strings(e.history_lines);
  w.Bool(e.timer_enabled());
}

// Reads what SaveParts wrote into the parts. The sound's state is read into
// *sound and the timer's into *timer, for the caller to apply once
// everything has been read. False when anything is cut short, out of range
// or left over; the parts are then partly written.
bool LoadParts(Engine& e, ByteReader& r, PlayerRecords records, EngineSound::State* sound,
               bool* timer) {
  // The session is read into a copy, so e.session is replaced only after every later check has
  // passed.
  Session loaded = e.session;
  if (!LoadSessionState(r, &loaded)) return false;
  // The player's own: read flags only grow, the memo and the options stay.
  const Session& now = e.session;
  if (records == PlayerRecords::kKeep) {
    // With kKeep the read flags are merged: each flag set in the current session stays set in the
    // loaded one, so a message read now stays read after going back.
    for (size_t i = 0; i < loaded.flags.msg.size(); ++i)
      if (now.flags.msg[i] == 1) loaded.flags.msg[i] = 1;
    loaded.memo_lines = now.memo_lines;
  }
  // These menu options belong to the player and keep their current values whichever records mode
  // is given.
  loaded.menu.ime_on = now.menu.ime_on;
  loaded.menu.fast = now.menu.fast;
  loaded.menu.memo_shown = now.menu.memo_shown;
  loaded.menu.colour_depth = now.menu.colour_depth;
  if (!e.flow.LoadState(r) || !e.keywords.LoadState(r) || !e.choices.LoadState(r) ||
      !e.pictures.LoadState(r) || !e.graphic.LoadState(r) || !e.scene.LoadState(r) ||
      !EngineSound::ReadState(r, sound) || !e.stage.LoadState(r))
    return false;
  std::string app_title = r.String();
  std::string caption = r.String();
  std::vector<std::string> history = r.Strings(SIZE_MAX);
  *timer = r.Bool();
  // Bytes left over mean the state does not match this layout, and the snapshot is refused.
  if (!r.AtEnd()) return false;
  // Text in progress stands on a line of the scene held.
  const TextState& t = loaded.text;
  if (t.line_active) {
    const ScriptText& s = e.scene.script;
    // read_pos may equal the line's length, which is the position just after its last character.
    if (s.cursor < 0 || s.cursor >= s.LineCount() ||
        static_cast<size_t>(t.read_pos) > s.Line(s.cursor).size())
      return false;
  }
  if (e.choices.state != ChoiceMenu::kIdle && e.choices.target < 1) return false;
  e.session = std::move(loaded);
  e.app_title = std::move(app_title);
  e.caption = std::move(caption);
  e.history_lines = std::move(history);
  return true;
}

std::string DoubleAmpersands(std::string_view s) {
  std::string out;
  for (char c : s) {
    out.push_back(c);
    // Each '&' is written twice: "a&b" becomes "a&&b".
    if (c == '&') out.push_back('&');
  }
  return out;
}

}  // namespace

std::string Snapshot::Note(std::string_view key) const {
  for (const auto& [k, v] : notes)
    if (k == key) return v;
  return {};
}

size_t Snapshot::Bytes() const {
  // Every plane is counted in full here; BytesBeyond counts only the planes not shared with the
  // snapshot before.
  size_t n = state.size();
  for (const auto& p : planes)
    if (p) n += p->deflated.size();
  return n;
}

size_t Snapshot::BytesBeyond(const Snapshot& previous) const {
  size_t n = state.size();
  for (size_t i = 0; i < planes.size(); ++i)
    if (planes[i] && planes[i] != previous.planes[i]) n += planes[i]->deflated.size();
  return n;
}

Snapshot TakeSnapshot(Engine& e, const Snapshot* previous) {
  Snapshot s;
  const GameIdentity& game = e.session.game;
  s.title = game.title;
  s.start_name = StartName(game);
  s.game_folder = game.folder;
  s.program_folder = e.config().program_dir;
  s.date_text = e.host().NowText();
  ByteWriter w;
  SaveParts(e, w);
  s.state = w.Take();
  const std::array<Plane*, Stage::kKeptPlanes> planes = e.stage.KeptPlanes();
  for (size_t i = 0; i < planes.size(); ++i) {
    const Plane& p = *planes[i];
    const uint64_t hash = HashPixels(p);
    if (previous) {
      const std::shared_ptr<const KeptPlane>& before = previous->planes[i];
      // Reuse needs an equal hash and an equal size; the pixels are then taken as unchanged and
      // are not deflated again.
      if (before && before->hash == hash && before->width == p.width &&
          before->height == p.height) {
        s.planes[i] = before;
        continue;
      }
    }
    auto kept = std::make_shared<KeptPlane>();
    kept->width = p.width;
    kept->height = p.height;
    kept->hash = hash;
    kept->deflated = Deflate(
        std::string_view(reinterpret_cast<const char*>(p.px.data()), p.px.size()), kPlaneLevel);
    s.planes[i] = std::move(kept);
  }
  return s;
}

SnapshotFault RestoreSnapshot(Engine& e, const Snapshot& s, PlayerRecords records) {
  const GameIdentity& game = e.session.game;
  // A snapshot of another game is refused before anything changes.
  if (s.title != game.title || s.start_name != StartName(game)) return SnapshotFault::kOtherGame;
  // The planes first, into planes of their own: a damaged one changes nothing.
  std::array<Plane, Stage::kKeptPlanes> planes;
  for (int i = 0; i < Stage::kKeptPlanes; ++i) {
    const KeptPlane* k = s.planes[static_cast<size_t>(i)].get();
    if (!k) return SnapshotFault::kDamaged;
    const auto [w, h] = Stage::KeptPlaneSize(i);
    // A plane with a fixed size must match it exactly; where KeptPlaneSize gives a width of 0, any
    // size within the caps is taken.
    if (w > 0 && (k->width != w || k->height != h)) return SnapshotFault::kDamaged;
    // The caps bound memory before Create: a 32768 by 32768 plane passes the side check, but its
    // 2^30 pixels exceed the 2^26 cap.
    if (k->width < 0 || k->height < 0 || k->width > kMaxSide || k->height > kMaxSide ||
        int64_t{k->width} * k->height > kMaxPixels)
      return SnapshotFault::kDamaged;
    Plane& p = planes[static_cast<size_t>(i)];
    // A plane with no width or no height keeps its size, gets no pixels, and nothing is inflated.
    if (k->width == 0 || k->height == 0) {
      p = Plane();
      p.width = k->width;
      p.height = k->height;
      continue;
    }
    p.Create(k->width, k->height);
    if (!InflateInto(k->deflated, p.px.data(), p.px.size())) return SnapshotFault::kDamaged;
  }
  // The parts as they are now, to go back to when the snapshot's do not read.
  ByteWriter backup;
  // The backup is taken before LoadParts, because LoadParts writes into the parts as it reads.
  SaveParts(e, backup);
  ByteReader r(s.state);
  r.Rebase(s.game_folder, game.folder);
  r.Rebase(s.program_folder, e.config().program_dir);
  EngineSound::State sound;
  bool timer = false;
  if (!LoadParts(e, r, records, &sound, &timer)) {
    ByteReader back(backup.bytes());
    // The backup is read with kTake, so the current flags and memo come back exactly as they were
    // saved.
    LoadParts(e, back, PlayerRecords::kTake, &sound, &timer);
    return SnapshotFault::kDamaged;
  }
  const std::array<Plane*, Stage::kKeptPlanes> kept = e.stage.KeptPlanes();
  // The planes are moved in only after the state has read, so a damaged state leaves the picture
  // as it was.
  for (size_t i = 0; i < kept.size(); ++i) *kept[i] = std::move(planes[i]);
  e.sound.Restore(sound);
  // What auto mode counted belongs to the page left behind.
  e.set_comfort_count({});
  e.host().SetCaption(e.caption);
  e.SetTimer(timer);
  e.stage.Present();
  return SnapshotFault::kNone;
}

std::string EncodeSnapshot(const Snapshot& s) {
  ByteWriter w;
  w.Bytes(std::string_view(kMagic, sizeof kMagic));
  // The version comes right after the magic, so DecodeSnapshot can tell a newer file before it
  // checks anything else.
  w.U32(Snapshot::kVersion);
  w.String(s.title);
  w.String(s.start_name);
  w.String(s.game_folder);
  w.String(s.program_folder);
  w.String(s.date_text);
  w.U32(static_cast<uint32_t>(s.notes.size()));
  for (const auto& [k, v] : s.notes) {
    w.String(k);
    w.String(v);
  }
  // The state's raw size is written before its deflated bytes; DecodeSnapshot uses it to cap the
  // state and to inflate it.
  w.U32(static_cast<uint32_t>(s.state.size()));
  w.String(Deflate(s.state, kStateLevel));
  w.U32(static_cast<uint32_t>(s.planes.size()));
  for (const auto& p : s.planes) {
    // A missing plane is written as 0 by 0 with no bytes. It reads back as an empty plane, or as
    // damaged where the plane has a fixed size.
    w.I32(p ? p->width : 0);
    w.I32(p ? p->height : 0);
    w.String(p ? std::string_view(p->deflated) : std::string_view());
  }
  std::string out = w.Take();
  // The CRC-32 covers every byte before it and is appended as the last four bytes.
  PutLe32(&out, Crc32(out));
  return out;
}

SnapshotFault DecodeSnapshot(std::string_view bytes, Snapshot* out) {
  if (bytes.size() < sizeof kMagic + 4 ||
      bytes.substr(0, sizeof kMagic) != std::string_view(kMagic, sizeof kMagic))
    return SnapshotFault::kNotSnapshot;
  ByteReader head(bytes.substr(sizeof kMagic, 4));
  const uint32_t version = head.U32();
  // A newer engine may have changed anything after the version, the
  // checksum too.
  if (version > Snapshot::kVersion) return SnapshotFault::kNewerVersion;
  // An older version is refused as damaged. The file must also hold the version and the checksum
  // after the magic.
  if (version != Snapshot::kVersion || bytes.size() < sizeof kMagic + 8)
    return SnapshotFault::kDamaged;
  const std::string_view body = bytes.substr(0, bytes.size() - 4);
  ByteReader tail(bytes.substr(bytes.size() - 4));
  if (tail.U32() != Crc32(body)) return SnapshotFault::kDamaged;

  ByteReader r(body.substr(sizeof kMagic + 4));
  out->title = r.String();
  out->start_name = r.String();
  out->game_folder = r.String();
  out->program_folder = r.String();
  out->date_text = r.String();
  const uint32_t notes = r.U32();
  // The count is bounded by the bytes left, at eight per note, so a huge count in a short file is
  // refused before the loop runs.
  if (notes > r.remaining() / 8) return SnapshotFault::kDamaged;
  out->notes.clear();
  for (uint32_t i = 0; i < notes && r.ok(); ++i) {
    std::string k = r.String();
    out->notes.emplace_back(std::move(k), r.String());
  }
  const uint32_t state_size = r.U32();
  const std::string state = r.String();
  // r.ok() is checked after all the reads above, so one failed read anywhere among them marks the
  // file damaged.
  if (!r.ok() || state_size > kMaxStateBytes || !Inflate(state, state_size, &out->state))
    return SnapshotFault::kDamaged;
  // The plane count must equal the engine's, since each of out->planes is filled in turn.
  if (r.U32() != Stage::kKeptPlanes) return SnapshotFault::kDamaged;
  for (auto& p : out->planes) {
    auto kept = std::make_shared<KeptPlane>();
    kept->width = r.I32();
    kept->height = r.I32();
    kept->deflated = r.String();
    p = std::move(kept);
  }
  // The plane sizes are not checked here; RestoreSnapshot checks them.
  if (!r.AtEnd()) return SnapshotFault::kDamaged;
  return SnapshotFault::kNone;
}

std::string SnapshotFaultText(SnapshotFault fault, const std::string& path,
                              const std::string& title) {
  // The path heads every message; kNone returns an empty string rather than the path alone.
  std::string text = DoubleAmpersands(path) + "\n\n";
  switch (fault) {
    case SnapshotFault::kNone:
      return {};
    case SnapshotFault::kMissing:
      return text + SJ("ファイルが見つかりません.");
    case SnapshotFault::kNotSnapshot:
      return text + SJ("どこでもセーブのデータではありません. 読み込めません.");
    case SnapshotFault::kNewerVersion:
      return text + SJ("新しい版の Vorane で作られたどこでもセーブのデータです. "
                       "この版では読み込めません.");
    case SnapshotFault::kDamaged:
      return text + SJ("どこでもセーブのデータが壊れているか、途中で切れています. "
                       "読み込めません.");
    case SnapshotFault::kOtherGame:
      return text + SJ("別のゲーム 「 ") + DoubleAmpersands(title) +
             SJ(" 」 のどこでもセーブのデータです. 読み込めません.");
  }
  return text;
}

bool WriteSnapshotFile(Engine& e, const std::string& path,
                       std::vector<std::pair<std::string, std::string>> notes) {
  // No previous snapshot is given, so every plane is deflated afresh.
  Snapshot s = TakeSnapshot(e);
  s.notes = std::move(notes);
  return WriteForPlayer(e.host(), path, EncodeSnapshot(s));
}

SnapshotFault LoadSnapshotFile(Engine& e, const std::string& path, Snapshot* read) {
  Snapshot s;
  std::string bytes;
  SnapshotFault fault = SnapshotFault::kMissing;
  // A file that cannot be read is reported as kMissing.
  if (ReadWholeFile(ResolvePath(path), &bytes)) fault = DecodeSnapshot(bytes, &s);
  if (fault == SnapshotFault::kNone) fault = RestoreSnapshot(e, s);
  // Every fault, whether from reading, decoding or restoring, is shown here, so callers need not
  // warn again.
  if (fault != SnapshotFault::kNone) e.host().ShowWarning(SnapshotFaultText(fault, path, s.title));
  // *read gets the decoded snapshot even when there is a fault, so a caller can still use what was
  // decoded, such as its title.
  if (read) *read = std::move(s);
  return fault;
}

}  // namespace vorane
