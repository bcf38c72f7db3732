#include "script/scene_interpreter.h"

#include <array>
#include <filesystem>
#include <string_view>

#include "base/ini.h"
#include "base/paths.h"
#include "base/sjis.h"
#include "base/sjtext.h"
#include "engine/engine.h"
#include "engine/engine_sound.h"
#include "graphics/picture_decoder.h"
#include "graphics/png_io.h"
#include "script/expressions.h"
#include "script/flow_interpreter.h"
#include "script/graphic_script.h"
#include "script/messages.h"
#include "script/picture_list.h"
#include "text/text_renderer.h"

namespace vorane {
namespace {

struct Entry {
  std::string_view name;
  int needed;
};

// Table order matters: the first match wins.
constexpr std::array<Entry, 26> kTable = {{
    {"//", 0},
    {"@WINSET", 7},
    {"@WINOPEN", 1},
    {"@WINCLOSE", 1},
    {"@GRAPH_LOAD", 2},
    {"@GRAPH_DRAW", 2},
    {"@WINRESET", 0},
    {"@MES_SPEED", 1},
    {"}", 0},
    {"@MEMO", 1},
    {"@BGM_WAV_LOAD", 1},
    {"@BGM_WAV_PLAY", 1},
    {"@BGM_WAV_STOP", 0},
    {"@BGM_WAV_FADEPLAY", 0},
    {"@BGM_WAV_FADESTOP", 0},
    {"@WIN", 2},
    {"@WAIT", 1},
    {"@EFFECT_WAV_LOAD", 1},
    {"@EFFECT_WAV_PLAY", 0},
    {"@EFFECT_SYSTEM_PLAY", 1},
    {"@MAKE_URL", 2},
    {"@OPEN_URL", 1},
    {"@CHANGE_SYSTEM_WINGRAPH", 2},
    {"@CHANGE_SYSTEM_EFFECT", 2},
    {"@MOZI_CLEAR_ALL", 0},
    {"@MOZI_CLEAR", 1},
}};

std::string WindowNo(int n) {
  return SJ("ウインドウ No ") + std::to_string(n);
}

}  // namespace

int SceneInterpreter::Lookup(const std::string& f0) {
  for (size_t i = 0; i < kTable.size(); ++i)
    if (NamesMatch(f0, kTable[i].name)) return static_cast<int>(i) + 1;
  return 0;
}

int SceneInterpreter::ArgumentsNeeded(int cmd) {
  return kTable[static_cast<size_t>(cmd - 1)].needed;
}

LineFault SceneInterpreter::CheckWindowSetup(const std::string& command, const int32_t v[7],
                                             bool open, bool* store) {
  *store = false;
  const int32_t n = v[0];
  if (n < 0 || n >= MessageWindows::kCount)
    return LineFault::Command(command, WindowRangeMessage());
  if (open) return LineFault::Command(command, WindowOpenMessage(n));
  if (v[5] < 0 || v[5] > 2)
    return LineFault::Command(command, WindowNo(n) + SJ(" の設定種類が範囲を越えています."));
  if (v[6] < -255 || v[6] > 255)
    return LineFault::Command(command, WindowNo(n) + SJ(" の透明設定が範囲を越えています."));
  *store = true;
  const int64_t x = v[1], y = v[2], w = v[3], h = v[4];
  if (x < 0 || y < 0 || x + w > 640 || y + h > 480)
    return LineFault::Command(command,
                              WindowNo(n) + SJ(" の設定サイズが、画面サイズを越えています."));
  if (x % 20 != 0 || y % 20 != 0 || w % 20 != 0 || h % 20 != 0)
    return LineFault::Command(command, WindowNo(n) + SJ(" の設定サイズは、20で割り切れません."));
  return {};
}

LineFault SceneInterpreter::EvalGraphArguments(const Fields& f, Expressions& ex,
                                               std::vector<std::optional<int32_t>>* values) {
  values->clear();
  for (size_t i = 3; i < f.size(); ++i) {
    size_t pos = 0;
    std::optional<int32_t> value;
    if (ex.EvalNumber(f[i], pos, &value) < 0)
      return LineFault::Line(GraphDrawArgumentMessage() + "\n\n" + ex.error_text);
    values->push_back(value);
    if (values->size() >= 32) return LineFault::Line(GraphDrawTooManyMessage());
  }
  return {};
}

bool SceneInterpreter::IsSafeShortcutName(const std::string& name) {
  if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (IsLeadByte(c))
      ++i;
    else if (c == '\\' || c == '/' || c == ':' || c == '\0')
      return false;
  }
  return true;
}

SceneInterpreter::SceneInterpreter(Engine& m) : m_(m) {
  hozi.Create(1280, 960);
  graph.Create(640, 480);
  layer.Create(640, 480);
  for (auto& p : window_pictures) p.Create(640, 480);
  LoadSystemPictures();
}

bool SceneInterpreter::ReadPicture(const std::string& path, Plane* out) {
  std::shared_ptr<const FileBuffer> file = FileBuffer::Read(ResolvePath(path));
  return file && DecodePicture(file->bytes(), out);
}

void SceneInterpreter::LoadSystemPictures() {
  const std::string& dir = m_.config().program_dir;
  struct Item {
    const char* name;
    Plane* plane;
  };
  const Item strips[] = {{"system\\cofee.bmp", &cofee},
                         {"system\\select.bmp", &select_tile},
                         {"system\\page.bmp", &page},
                         {"system\\next.bmp", &next},
                         {"system\\mita.bmp", &mita}};
  for (const auto& it : strips) {
    std::string path = dir + it.name;
    if (!FileExists(path)) {
      m_.SystemFileBox(path);
      *it.plane = Plane();
    } else if (!ReadPicture(path, it.plane)) {
      m_.host().ShowWarning(path + SJ("\n\nシステムファイルを画像として読み込めません."));
      *it.plane = Plane();
    }
  }
  LoadFont();
  for (int i = 0; i < 3; ++i) {
    std::string path = dir + "system\\win_" + std::to_string(i) + ".bmp";
    if (!FileExists(path)) {
      m_.SystemFileBox(path);
    } else if (!ReadPicture(path, &window_pictures[static_cast<size_t>(i)])) {
      m_.host().ShowWarning(path + SJ("\n\nシステムファイルを画像として読み込めません."));
    }
  }
}

void SceneInterpreter::LoadFont() {
  font = IndexedImage();
  std::string path = m_.config().program_dir + "font.bmp";
  if (!FileExists(path)) {
    // The line breaks of this box are LF CR, as it has always shown them.
    m_.host().ShowWarning(
        SJ("フォントファイル 「 FONT.BMP 」 が見つかりません\n\r「 ZENTYPE.EXE "
           "」を実行し、フォントを作成してください.\n\r\n\r( VORANE.EXE "
           "と同じフォルダに、同ファイルは設置して下さい )"));
    return;
  }
  // The 4.6 MB of levels stay in the file's buffer instead of being copied.
  std::shared_ptr<const FileBuffer> file = FileBuffer::Read(ResolvePath(path));
  IndexedImage img;
  if (!file || !DecodeBmpIndexedInPlace(file->bytes(), file, &img) || img.width != 3840 ||
      img.height != 1200) {
    // A file of another size or depth would have the glyphs in the wrong
    // places; the engine goes on without text rather than draw garbage.
    m_.host().ShowWarning(path + SJ("\n\nフォントファイル 「 FONT.BMP 」 を読み込めません.\n"
                                    "3840 × 1200 の 8 ビット BMP ではありません.\n"
                                    "「 ZENTYPE 」 でフォントを作成し直してください."));
    return;
  }
  font = std::move(img);
}

void SceneInterpreter::ReloadSystemPictures() {
  const std::string& dir = m_.config().program_dir;
  const std::pair<const char*, Plane*> items[] = {{"system\\cofee.bmp", &cofee},
                                                  {"system\\select.bmp", &select_tile},
                                                  {"system\\page.bmp", &page},
                                                  {"system\\next.bmp", &next},
                                                  {"system\\mita.bmp", &mita},
                                                  {"system\\win_0.bmp", &window_pictures[0]},
                                                  {"system\\win_1.bmp", &window_pictures[1]},
                                                  {"system\\win_2.bmp", &window_pictures[2]}};
  for (const auto& [name, plane] : items) {
    Plane p;
    if (ReadPicture(dir + name, &p)) *plane = std::move(p);
  }
}

void SceneInterpreter::LoadTitlePicture() {
  std::string path = m_.config().program_dir + "system\\title.png";
  if (!FileExists(path)) {
    m_.SystemFileBox(path);
    return;
  }
  std::shared_ptr<const FileBuffer> bytes = FileBuffer::Read(ResolvePath(path));
  Plane pic;
  if (!bytes || !DecodePng(bytes->bytes(), &pic)) {
    m_.host().ShowWarning(path + SJ("\n\nシステムファイルを画像として読み込めません."));
    return;
  }
  // The screen stays 640 x 480: a larger picture is cut, a smaller one leaves
  // black around it.
  m_.main_plane.Create(640, 480);
  CopyPiece(pic, 0, 0, 640, 480, m_.main_plane, 0, 0);
  CopyArea(m_.main_plane, graph, 0, 0, 640, 480);
  CopyArea(m_.main_plane, layer, 0, 0, 640, 480);
}

void SceneInterpreter::Reset() {
  script.Reset();
  lines_changed = 0;
  label = std::string(kNasi);
  windows.Reset();
}

void SceneInterpreter::Load(const std::string& path) {
  if (path == script.path()) return;
  script.set_path(path);
  lines_changed = 0;
  std::string error;
  if (!script.ReadScriptFile(path, &error)) m_.err.Set(error);
  m_.ChargeScriptRead(script);
}

void SceneInterpreter::SceneStart() {
  if (!script.FindLabel(label))
    m_.err.Set(LabelError(script.path(), label, SceneLabelNotFoundMessage()));
  m_.mode = kModeSceneRun;
}

void SceneInterpreter::LineError(const std::string& message) {
  m_.err.Set(vorane::LineError(script.path(), script.cursor, message));
}

void SceneInterpreter::CommandError(const std::string& message) {
  m_.err.Set(vorane::CommandError(script.path(), script.cursor, script.fields()[0], message));
}

bool SceneInterpreter::CheckWindowNumber(int n, bool command_error) {
  if (n >= 0 && n < MessageWindows::kCount) return true;
  if (command_error)
    CommandError(WindowRangeMessage());
  else
    LineError(WindowRangeMessage());
  return false;
}

void SceneInterpreter::Present() {
  CopyArea(layer, m_.main_plane, 0, 0, 640, 480);
}

void SceneInterpreter::OpenWindow(int n) {
  windows.rec[static_cast<size_t>(n)].open = 1;
  // windows.FindOverlap skips window n itself, so the order of these two
  // lines does not matter for the search.
  if (windows.FindOverlap(n) < 0) {
    windows.Blend(n, layer, window_pictures);
  } else {
    CopyArea(graph, layer, 0, 0, 640, 480);
    windows.BlendAllOpen(layer, window_pictures);
  }
  Present();
}

void SceneInterpreter::CloseWindow(int n) {
  WindowRecord& w = windows.rec[static_cast<size_t>(n)];
  if (w.open != 1) return;
  w.open = 0;
  if (windows.FindOverlap(n) < 0) {
    CopyArea(graph, layer, w.x, w.y, w.width, w.height);
  } else {
    CopyArea(graph, layer, 0, 0, 640, 480);
    windows.BlendAllOpen(layer, window_pictures);
  }
  Present();
}

void SceneInterpreter::RedrawOpenWindows() {
  windows.BlendAllOpen(layer, window_pictures);
  Present();
}

void SceneInterpreter::ClearWindowText(int n) {
  const WindowRecord& w = windows.rec[static_cast<size_t>(n)];
  CopyArea(layer, m_.main_plane, w.x, w.y, w.width, w.height);
}

void SceneInterpreter::SetupWindow(const Fields& f) {
  int32_t v[7];
  for (int i = 0; i < 7; ++i) v[i] = FieldAsNumber(f[static_cast<size_t>(i + 1)], -1);
  const int n = v[0];
  const bool open =
      n >= 0 && n < MessageWindows::kCount && windows.rec[static_cast<size_t>(n)].open == 1;
  bool store;
  LineFault fault = CheckWindowSetup(f[0], v, open, &store);
  if (store) {
    WindowRecord& w = windows.rec[static_cast<size_t>(n)];
    w.x = v[1];
    w.y = v[2];
    w.width = v[3];
    w.height = v[4];
    w.type = v[5];
    w.transparency = v[6];
  }
  if (fault) return m_.err.Set(fault.Compose(script.path(), script.cursor));
  ++script.cursor;
}

void SceneInterpreter::GraphLoad(const Fields& f) {
  if (!m_.pictures->Request(m_.game_folder + f[1], f[2])) {
    m_.err.Set(m_.pictures->error_text);
    return;
  }
  ++script.cursor;
}

void SceneInterpreter::GraphDraw(const Fields& f) {
  GraphicScript& gsp = *m_.graphic;
  gsp.ResetRun();
  std::vector<std::optional<int32_t>> values;
  LineFault fault = EvalGraphArguments(f, *m_.expressions, &values);
  for (const auto& v : values) gsp.args[static_cast<size_t>(gsp.arg_count++)] = v.value_or(0);
  if (fault) return m_.err.Set(fault.Compose(script.path(), script.cursor));
  if (!gsp.StartRun(m_.game_folder + f[1], f[2])) {
    m_.err.Set(gsp.load_error_text);
    return;
  }
  ++script.cursor;
}

void SceneInterpreter::MakeUrl(const Fields& f) {
  const std::string& name = f[1];
  // The name becomes a file inside url\ and nothing else: a separator or ".."
  // in it could write anywhere on the player's disk.
  if (!IsSafeShortcutName(name)) return LineError(ShortcutNameMessage());
  std::string folder = m_.game_folder + "url\\";
  std::error_code ec;
  if (!FolderExists(folder)) std::filesystem::create_directory(ResolvePath(folder), ec);
  std::filesystem::path file = ResolvePath(folder + name + ".url");
  IniFile ini;
  ini.Load(file);
  ini.WriteString("InternetShortcut", "URL", f[2]);
  // A shortcut that cannot be written is told, and the scene goes on.
  m_.WriteForPlayer(folder + name + ".url", ini.Text());
  ++script.cursor;
}

void SceneInterpreter::ChangeWindowPicture(const Fields& f) {
  std::string path = m_.game_folder + f[2];
  if (!FileExists(path)) return LineError(WindowFileMissingMessage());
  int32_t n = FieldAsNumber(f[1], -1);
  if (n < 0 || n > 2) return LineError(WindowPictureTargetMessage());
  Plane p;
  if (!ReadPicture(path, &p)) return LineError(WindowPictureUnreadableMessage());
  m_.ChargeRead(0);
  m_.ChargeDecode(int64_t{p.width} * p.height);
  window_pictures[static_cast<size_t>(n)] = std::move(p);
  ++script.cursor;
}

void SceneInterpreter::Step() {
  ScriptText& s = script;
  if (s.cursor < 0 || s.cursor >= s.LineCount()) {
    m_.err.Set(SpacedLineError(s.path(), s.cursor, SceneEndOfTextMessage()));
    return;
  }
  const Fields& f = s.SplitCurrent();
  int& tag = s.Tag(s.cursor);
  if (tag < 0) tag = Lookup(f[0]);
  const int cmd = tag;
  if (cmd == 0) return CommandError(SceneUnknownCommandMessage());
  if (!s.CheckArgCount(ArgumentsNeeded(cmd))) return CommandError(SceneTooFewArgumentsMessage());
  EngineSound& snd = *m_.sound;

  switch (cmd) {
    case kComment:
      ++s.cursor;
      return;
    case kWinSet:
      return SetupWindow(f);
    case kWinOpen: {
      int32_t n = FieldAsNumber(f[1], -1);
      if (!CheckWindowNumber(n, true)) return;
      if (windows.rec[static_cast<size_t>(n)].open == 1) return CommandError(WindowOpenMessage(n));
      OpenWindow(n);
      m_.yield = 1;
      ++s.cursor;
      return;
    }
    case kWinClose: {
      int32_t n = FieldAsNumber(f[1], -1);
      if (!CheckWindowNumber(n, true)) return;
      CloseWindow(n);
      m_.yield = 1;
      ++s.cursor;
      return;
    }
    case kGraphLoad:
      return GraphLoad(f);
    case kGraphDraw:
      return GraphDraw(f);
    case kWinReset:
      RedrawOpenWindows();
      m_.renderer->Reset();
      m_.yield = 1;
      ++s.cursor;
      return;
    case kMesSpeed:
      m_.renderer->message_speed = PrefixMatches(f[1], "DEFAULT") ? 0 : FieldAsNumber(f[1], 0);
      m_.renderer->tick_count = 0;
      ++s.cursor;
      return;
    case kClose:
      // Lines that carry expanded flag values are dropped, so the next
      // showing of a scene of this file lays out the text the file holds.
      if (lines_changed == 1) {
        s.set_path(std::string(kNasi));
        lines_changed = 0;
      }
      m_.flags.msg[static_cast<size_t>(m_.flow->scene_message_flag)] = 1;
      m_.mode = kModeFlowRun;
      return;
    case kMemo:
      m_.memo_lines.push_back(f[1]);
      ++s.cursor;
      return;
    case kBgmLoad:
      if (snd.LoadBgm(f[1])) ++s.cursor;
      return;
    case kBgmPlay:
      if (snd.PlayBgm(FieldAsNumber(f[1], 1))) ++s.cursor;
      return;
    case kBgmStop:
      snd.StopBgm();
      ++s.cursor;
      return;
    case kBgmFadePlay:
      snd.FadePlayBgm();
      ++s.cursor;
      return;
    case kBgmFadeStop:
      snd.FadeStopBgm();
      ++s.cursor;
      return;
    case kWin: {
      int32_t n = FieldAsNumber(f[1], 0);
      if (!CheckWindowNumber(n, false)) return;
      m_.renderer->window = n;
      m_.renderer->Reset();
      m_.mode = kModeTextRun;
      m_.StartRingEntry();
      return;
    }
    case kWait:
      if (m_.flow->scene_seen >= 0 && m_.menu.fast) {
        ++s.cursor;
        return;
      }
      wait_counter = FieldAsNumber(f[1], 10);
      wait_for_key = (f.size() > 2 && f[2] == "*") ? 1 : 0;
      ++s.cursor;
      return;
    case kEffectLoad:
      if (snd.LoadEffect(f[1])) ++s.cursor;
      return;
    case kEffectPlay:
      snd.PlayEffect();
      ++s.cursor;
      return;
    case kSystemPlay:
      if (snd.PlaySystemSound(f[1])) ++s.cursor;
      return;
    case kMakeUrl:
      return MakeUrl(f);
    case kOpenUrl:
      // A target the game may not open is told in a box; the scene goes on.
      m_.OpenTarget(f[1], true);
      ++s.cursor;
      return;
    case kChangeWinGraph:
      return ChangeWindowPicture(f);
    case kChangeEffect:
      if (snd.ReplaceSystemSound(f[1], f[2])) ++s.cursor;
      return;
    case kMoziClearAll:
      Present();
      m_.renderer->Reset();
      m_.yield = 1;
      ++s.cursor;
      return;
    case kMoziClear: {
      int32_t n = FieldAsNumber(f[1], 0);
      if (!CheckWindowNumber(n, false)) return;
      ClearWindowText(n);
      m_.renderer->Reset();
      m_.yield = 1;
      ++s.cursor;
      return;
    }
    default:
      return;
  }
}

}  // namespace vorane
