// The game checker: reads a whole game ahead of play, from its start file
// through every flow script, scene script, graphic script, loading list and
// keyword file that can be reached, and finds every fault the engine would
// report that the text of the game alone decides. Nothing is run. Each finding
// is the engine's own error text for that fault.
//
// Reachability is taken wide: both ways of every IF and WHILE, every choice,
// every SAVE point's resume label. Faults that hang on values known only in
// play (a flag that may be 0 as a divisor, a window that may be open when a
// scene starts, an INC& that may overflow) are not reported.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphics/plane.h"
#include "script/script_text.h"

namespace vorane {

class FlowChecker;
class SceneChecker;
class GraphicChecker;

struct Finding {
  std::string file;  // the path the report names first (Shift_JIS, as the engine built it)
  int line = -1;     // zero-based line the report names; -1 when it names none
  std::string text;  // the engine's error text (Shift_JIS)
  // A note on how the file is written (UTF-8, LF line ends), not an engine
  // message: it comes before the file's own findings, which it explains.
  bool file_note = false;
};

class GameChecker {
 public:
  // `game_folder` as the engine holds it (EngineFolder, ending with a
  // separator); the game's files are read from `files`.
  explicit GameChecker(std::string game_folder, FileReader& files = DiskReader());
  ~GameChecker();

  // Checks the game whose start flow file is `start_file` (the game folder
  // followed by YSTART). Findings come sorted by file and line.
  std::vector<Finding> Check(const std::string& start_file);

  // How many script, list and keyword files were read.
  int files_read() const { return files_read_; }
  // True when a script's paths were too many to follow to the end (the
  // findings are then those of the paths followed).
  bool incomplete() const { return incomplete_; }

  // --- Shared by the checkers of the four languages ---
  const std::string& game_folder() const { return game_folder_; }
  FileReader& files() { return files_; }
  // The script file at `path`, read once; null when it does not exist (the
  // file error is then reported, once).
  const ScriptText* Read(const std::string& path);
  // The first line of `s` whose field 0 matches `label` by the name rule, or
  // -1 (as ScriptText::FindLabelLine, from an index built once per file).
  int LabelLine(const ScriptText& s, const std::string& label);
  // The lines of a keyword file, read once; null when it does not exist.
  const std::vector<std::string>* ReadKeywords(const std::string& path);
  // Records a finding: `text` is an engine error text naming `file` first.
  void Report(const std::string& file, const std::string& text);
  void Report(const ScriptText& s, int line, const LineFault& fault);
  // Counts explored states against the limit; false once it is reached.
  bool Spend();

  // Work found on the way, each checked once.
  void QueueFlow(const std::string& path, const std::string& label, int keywords);
  void QueueScene(const std::string& path, const std::string& label);
  void QueueGraphic(const std::string& path, const std::string& label, int arg_count);
  void QueuePictureList(const std::string& path, const std::string& label);

  // A WAV file that decodes; a picture file the engine can read (both cached).
  bool WaveReadable(const std::string& path);
  bool PictureReadable(const std::string& path);

 private:
  void CheckPictureList(const std::string& path, const std::string& label);
  // Notes a script file written as UTF-8 or with LF line ends.
  void NoteHowWritten(const std::string& path);

  std::string game_folder_;
  FileReader& files_;
  std::map<std::string, std::unique_ptr<ScriptText>> scripts_;
  std::map<const ScriptText*, std::unordered_map<std::string, int>> labels_;
  std::map<std::string, std::unique_ptr<std::vector<std::string>>> keywords_;
  std::map<std::string, bool> waves_, pictures_;
  std::vector<Finding> findings_;
  std::set<std::string> reported_;
  std::set<std::string> queued_;
  std::vector<std::array<std::string, 2>> scene_queue_, list_queue_;
  std::vector<std::pair<std::array<std::string, 2>, int>> graphic_queue_;
  std::unique_ptr<FlowChecker> flow_;
  std::unique_ptr<SceneChecker> scene_;
  std::unique_ptr<GraphicChecker> graphic_;
  Plane work_;
  int files_read_ = 0;
  int64_t spent_ = 0;
  bool incomplete_ = false;
};

// Checks a game and prints every finding's text in UTF-8, each followed by a
// line "--", on `out`, then a one-line summary on `summary`. Returns the exit
// status: 0 with no finding, 1 with findings.
int CheckGameAndPrint(const std::string& game_folder, const std::string& start_file,
                      std::ostream& out, std::ostream& summary);

}  // namespace vorane
