/*
 * Runs a whole-game check. The flow starts at #START, and each Run of the flow checker is followed
 * by draining the scene, graphic script and picture list queues it filled, until a Run finds
 * nothing pending; the findings are then sorted. Scripts, label tables, keyword files and the
 * readability of waves and pictures are cached per path, failures included, so each file is read
 * once and its read error is reported once. Report drops repeated texts, Spend caps the number of
 * flow states followed, and the Queue methods let each scene, graphic script and list in only
 * once.
 */
#include "check/game_checker.h"

#include <algorithm>

#include "base/paths.h"
#include "base/sjis.h"
#include "base/sjtext.h"
#include "check/flow_checker.h"
#include "check/graphic_checker.h"
#include "check/scene_checker.h"
#include "script/file_hint.h"
#include "script/picture_list.h"
#include "sound/wave_file.h"
#include "stage/stage.h"

namespace vorane {
namespace {

// Paths a game may open: enough for any game written by hand, a stop for a
// script whose blocks would multiply them without end.
constexpr int64_t kStateLimit = 2'000'000;

// The line an engine error text names right after its file ("file LF 12 行"),
// or -1 for the shapes that name none (label and file errors).
int LineOf(const std::string& file, const std::string& text) {
  // For file "a.txt" and text "a.txt\n12 行 ...", this returns 12. Texts not starting with the file
  // and a newline, or without digits followed by " 行", give -1. At most 10 digits are read.
  if (text.compare(0, file.size(), file) != 0 || text.size() <= file.size() + 1 ||
      text[file.size()] != '\n')
    return -1;
  size_t i = file.size() + 1;
  int64_t n = 0;
  size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 10) {
    n = n * 10 + (text[i] - '0');
    ++i;
    ++digits;
  }
  if (digits == 0 || text.compare(i, SJ(" 行").size(), SJ(" 行")) != 0) return -1;
  return static_cast<int>(n);
}

}  // namespace

GameChecker::GameChecker(std::string game_folder, FileReader& files)
    : game_folder_(std::move(game_folder)),
      files_(files),
      flow_(std::make_unique<FlowChecker>(*this)),
      scene_(std::make_unique<SceneChecker>(*this)),
      graphic_(std::make_unique<GraphicChecker>(*this)) {}

GameChecker::~GameChecker() = default;

std::vector<Finding> GameChecker::Check(const std::string& start_file) {
  flow_->Enter(start_file, "#START", FlowChecker::kKeywordsNone);
  // Flows name scenes; scenes name lists and graphic scripts. Nothing found
  // later names a flow, but the loop does not rely on it.
  for (bool work = flow_->Run(); work; work = flow_->Run()) {
    // Indexing and copying each item keep the loop valid if a check appends to the same queue, and
    // anything appended is checked in this same pass.
    for (size_t i = 0; i < scene_queue_.size(); ++i) {
      const auto item = scene_queue_[i];
      scene_->Check(item[0], item[1]);
    }
    scene_queue_.clear();
    for (size_t i = 0; i < graphic_queue_.size(); ++i) {
      const auto item = graphic_queue_[i];
      graphic_->Check(item.first[0], item.first[1], item.second);
    }
    graphic_queue_.clear();
    for (size_t i = 0; i < list_queue_.size(); ++i) {
      const auto item = list_queue_[i];
      CheckPictureList(item[0], item[1]);
    }
    list_queue_.clear();
  }
  // Within a file, notes on how it was written come first, then faults by line; notes and label or
  // file errors carry line -1. The stable sort keeps the order of discovery among equal lines.
  std::stable_sort(findings_.begin(), findings_.end(), [](const Finding& a, const Finding& b) {
    if (a.file != b.file) return a.file < b.file;
    if (a.file_note != b.file_note) return a.file_note;
    return a.line < b.line;
  });
  return findings_;
}

// A failed read is stored as null, so its error is reported once and every later call returns null
// without reading again.
const ScriptText* GameChecker::Read(const std::string& path) {
  auto it = scripts_.find(path);
  if (it == scripts_.end()) {
    auto s = std::make_unique<ScriptText>();
    std::string error;
    if (s->ReadScriptFile(files_, path, &error)) {
      s->set_path(path);
      ++files_read_;
      NoteHowWritten(path);
    } else {
      Report(path, error);
      s.reset();
    }
    it = scripts_.emplace(path, std::move(s)).first;
  }
  return it->second.get();
}

// The table is built once per script and holds field 0 of every line. try_emplace keeps the first
// line when a name repeats, so the earliest occurrence wins.
int GameChecker::LabelLine(const ScriptText& s, const std::string& label) {
  // Keys are field 0 with a-z folded to A-Z, the only folding of the name rule.
  auto fold = [](std::string t) {
    for (char& c : t)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
    return t;
  };
  auto [it, fresh] = labels_.try_emplace(&s);
  if (fresh)
    for (int i = 0; i < s.LineCount(); ++i) it->second.try_emplace(fold(s.FieldsOf(i)[0]), i);
  auto found = it->second.find(fold(label));
  return found == it->second.end() ? -1 : found->second;
}

// A missing or unreadable file is cached as null without a report; callers decide whether to
// report it.
const std::vector<std::string>* GameChecker::ReadKeywords(const std::string& path) {
  auto it = keywords_.find(path);
  if (it == keywords_.end()) {
    std::unique_ptr<std::vector<std::string>> lines;
    std::string data;
    if (files_.Exists(path) && files_.ReadWhole(path, &data)) {
      lines = std::make_unique<std::vector<std::string>>(SplitScriptLines(data));
      ++files_read_;
      NoteHowWritten(path);
    }
    it = keywords_.emplace(path, std::move(lines)).first;
  }
  return it->second.get();
}

void GameChecker::Report(const std::string& file, const std::string& text) {
  // Findings are told apart only by their text, so the same fault reached along two paths is
  // listed once.
  if (!reported_.insert(text).second) return;
  findings_.push_back(Finding{file, LineOf(file, text), text});
}

void GameChecker::Report(const ScriptText& s, int line, const LineFault& fault) {
  Report(s.path(), fault.Compose(s.path(), line));
}

void GameChecker::NoteHowWritten(const std::string& path) {
  const std::string hint = ScriptFileHintAt(path);
  // Notes go straight into findings, not through Report, and are marked as file notes for the
  // sort.
  if (!hint.empty()) findings_.push_back(Finding{path, -1, path + "\n\n" + hint, true});
}

bool GameChecker::Spend() {
  // Every state costs one. Past kStateLimit, this call and every later one return false, and the
  // check is marked incomplete.
  if (++spent_ <= kStateLimit) return true;
  incomplete_ = true;
  return false;
}

void GameChecker::QueueFlow(const std::string& path, const std::string& label, int keywords) {
  flow_->Enter(path, label, keywords);
}

void GameChecker::QueueScene(const std::string& path, const std::string& label) {
  // The kind prefix keeps scene, graphic and list keys apart, and '\0' separates the path from the
  // label.
  if (queued_.insert("scene\n" + path + '\0' + label).second) scene_queue_.push_back({path, label});
}

void GameChecker::QueueGraphic(const std::string& path, const std::string& label, int arg_count) {
  if (queued_.insert("graphic\n" + path + '\0' + label + '\0' + std::to_string(arg_count)).second)
    graphic_queue_.push_back({{path, label}, arg_count});
}

void GameChecker::QueuePictureList(const std::string& path, const std::string& label) {
  if (queued_.insert("list\n" + path + '\0' + label).second) list_queue_.push_back({path, label});
}

void GameChecker::CheckPictureList(const std::string& path, const std::string& label) {
  const ScriptText* s = Read(path);
  if (!s) return;
  // Every entry is looked at, not only those before the first fault.
  WalkPictureList(
      files_, *s, label, game_folder_, &work_, [](const Plane&, int32_t, int32_t, bool) {},
      [&](const std::string& text) {
        Report(path, text);
        return true;
      });
}

bool GameChecker::WaveReadable(const std::string& path) {
  auto it = waves_.find(path);
  if (it != waves_.end()) return it->second;
  std::string bytes;
  // A file that cannot be read or does not decode as WAV counts as unreadable, and that result is
  // cached too.
  const bool ok = files_.ReadWhole(path, &bytes) && DecodeWav(bytes).has_value();
  waves_.emplace(path, ok);
  return ok;
}

bool GameChecker::PictureReadable(const std::string& path) {
  auto it = pictures_.find(path);
  if (it != pictures_.end()) return it->second;
  Plane p;
  const bool ok = Stage::ReadPicture(files_, path, &p);
  pictures_.emplace(path, ok);
  return ok;
}

int CheckGameAndPrint(const std::string& game_folder, const std::string& start_file,
                      std::ostream& out, std::ostream& summary) {
  GameChecker checker(game_folder);
  const std::vector<Finding> findings = checker.Check(start_file);
  for (const Finding& f : findings) out << SjisToUtf8(f.text) << "\n--\n";
  summary << "vorane-run --check: " << findings.size()
          << (findings.size() == 1 ? " finding" : " findings") << " in " << checker.files_read()
          << (checker.files_read() == 1 ? " file" : " files") << "\n";
  if (checker.incomplete())
    summary << "vorane-run --check: the scripts open too many paths to follow them all; "
               "the findings are those of the paths followed\n";
  // The exit status is 1 whenever anything was found, and 0 otherwise; an incomplete check with no
  // findings still returns 0.
  return findings.empty() ? 0 : 1;
}

}  // namespace vorane
