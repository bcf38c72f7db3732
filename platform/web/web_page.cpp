#include "platform/web/web_page.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>

#include "base/paths.h"
#include "base/sjis.h"
#include "engine/engine.h"
#include "engine/game_records.h"
#include "engine/menu_action.h"
#include "launcher/game_registry.h"
#include "platform/web/game_folders.h"
#include "platform/web/json_text.h"
#include "platform/web/page_bridge.h"
#include "select/choice_menu.h"

namespace vorane {
namespace fs = std::filesystem;

namespace {

// The folders of the page's memory: the program's system files and font,
// the games packed with the page, and the games as they are played.
constexpr char kProgramFolder[] = "/vorane/";
// The game registry the launcher works on.
constexpr char kRegistryFile[] = "/vorane/vorane.ini";
constexpr char kPackedGames[] = "/packed";
constexpr char kGames[] = "/games";

constexpr double kTickMs = 16;
// A frame late by more than this many ticks drops the rest: the game slows
// down rather than running a burst of ticks the player cannot see.
constexpr int kMaxTicksPerFrame = 4;

std::vector<std::string> EventFields(const std::string& event) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t end = event.find('\x1F', start);
    out.push_back(event.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

std::string JoinLines(const std::vector<std::string>& sjis_lines) {
  std::string out;
  for (size_t i = 0; i < sjis_lines.size(); ++i) out += (i ? "\n" : "") + SjisToUtf8(sjis_lines[i]);
  return out;
}

std::vector<std::string> SplitLines(const std::string& utf8) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t end = utf8.find('\n', start);
    std::string line = utf8.substr(start, end == std::string::npos ? end : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(Utf8ToSjis(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // An empty box holds no line.
  if (out.size() == 1 && out[0].empty()) out.clear();
  return out;
}

bool IsModifier(const std::string& code) {
  return code.starts_with("Shift") || code.starts_with("Control") || code.starts_with("Alt") ||
         code.starts_with("Meta") || code == "CapsLock" || code == "NumLock" ||
         code == "ScrollLock" || code == "OSLeft" || code == "OSRight";
}

}  // namespace

bool MountGameSaves(const fs::path& game_folder) {
  const fs::path saves = ResolvePath(EngineFolder(game_folder) + "save\\");
  std::error_code ec;
  fs::create_directories(saves, ec);
  return page::MountSaves(saves.string());
}

WebPage::WebPage() : host_(std::make_unique<WebHost>()) {}

WebPage::~WebPage() = default;

void WebPage::StartEngine() {
  EngineConfig cfg;
  cfg.program_dir = kProgramFolder;
  cfg.exe_name = "vorane";
  cfg.registry_file = kRegistryFile;
  // Made with `new`: the engine may wait for the page while it is made (a
  // missing system file's box), and no frame of the C++ library may be on
  // the stack then (see the Asyncify notes in CMakeLists.txt).
  engine_.reset(new Engine(*host_, cfg));
  engine_->ApplyPlayerSettings(settings_);
  last_mode_ = engine_->session.mode;
}

void WebPage::PlaceGames() {
  // The games packed with the page move to their own folders, keep their
  // saves in the browser's storage, and are listed by the launcher in the
  // order they were packed (the demo first).
  std::error_code ec;
  std::vector<fs::path> packed;
  for (fs::directory_iterator it(kPackedGames, ec), end; !ec && it != end; it.increment(ec))
    packed.push_back(it->path());
  std::sort(packed.begin(), packed.end());
  GameRegistry registry(kRegistryFile, *host_);
  registry.Load();
  for (const fs::path& p : packed) {
    fs::path menu;
    std::string why;
    if (!PlaceGame(p, kGames, &menu, &why)) continue;
    MountGameSaves(menu.parent_path());
    registry.Add(menu);
  }
  page::Mark("games");
}

void WebPage::LoadSettings() {
  const std::string text = page::LoadSettings();
  if (text.empty()) return;
  std::vector<std::string> notes;
  PlayerSettings s;
  ParsePlayerSettings(text, &s, &notes);
  // What was not taken is told on the console; the rest holds.
  for (const std::string& note : notes)
    std::fprintf(stderr, "the kept settings (localStorage \"vorane.settings\"): %s\n",
                 note.c_str());
  settings_ = s;
}

void WebPage::Run() {
  LoadSettings();
  StartEngine();
  page::Mark("engine");
  // The title shows first; the games are made ready behind it, before the
  // player's first key can open the launcher.
  bool games_placed = false;
  for (;;) {
    const double now = page::NextFrame();
    if (games_placed) {
      for (std::string e; !(e = page::TakeEvent()).empty();) HandleEvent(e);
    }
    RunTicks(now);
    KeepRecords();
    ShowPicture();
    ShowState();
    if (!games_placed && engine_->session.mode == kModeTitleWait) {
      PlaceGames();
      games_placed = true;
    }
  }
}

void WebPage::RunTicks(double now) {
  int ticks = 0;
  const int budget = page::TestTickBudget();
  if (budget >= 0) {
    // Under test the page hands out the ticks; the clock plays no part.
    ticks = std::min(budget, kMaxTicksPerFrame);
  } else {
    if (last_frame_ >= 0) owed_ms_ += now - last_frame_;
    last_frame_ = now;
    ticks = static_cast<int>(owed_ms_ / kTickMs);
    if (ticks > kMaxTicksPerFrame) {
      ticks = kMaxTicksPerFrame;
      owed_ms_ = 0;
    } else {
      owed_ms_ -= ticks * kTickMs;
    }
  }
  for (int i = 0; i < ticks; ++i) {
    ++game_tick_;
    double micros = 0;
    if (host_->timer() && host_->DisplayReady()) {
      // The time the tick computed: what it spent waiting for the player
      // or the browser's storage does not count.
      const double start = emscripten_get_now() - page::WaitedMs();
      engine_->Tick();
      micros = (emscripten_get_now() - page::WaitedMs() - start) * 1000;
      AfterEngineCall();
    } else {
      micros = -1;
    }
    page::TickDone(game_tick_, micros);
  }
}

void WebPage::KeepRecords() {
  Engine& m = *engine_;
  if (m.session.mode <= kModeFlowStart) return;
  if (m.session.flags.msg == kept_flags_ && m.session.memo_lines == kept_memo_) return;
  kept_flags_ = m.session.flags.msg;
  kept_memo_ = m.session.memo_lines;
  m.records.Save();
}

void WebPage::AfterEngineCall() {
  if (engine_->close_requested) {
    // "終了": the engine writes the game's records as it goes; the page
    // starts it afresh at its title.
    // Deleted by hand: its destructor stores the records and waits for the
    // browser's storage, which must not happen below std::unique_ptr.
    delete engine_.release();
    StartEngine();
  }
  // A game the player opened waits for the title screen's launcher.
  if (engine_->session.mode == kModeTitleWait && !host_->pending_game.empty())
    engine_->OpenLauncher();
  // A game that started counts its ticks from here, as vorane-run does.
  if (engine_->session.mode >= kModeFlowStart && last_mode_ < kModeFlowStart) game_tick_ = 0;
  last_mode_ = engine_->session.mode;
}

void WebPage::HandleEvent(const std::string& event) {
  const std::vector<std::string> f = EventFields(event);
  const std::string& kind = f[0];
  auto arg = [&](size_t i) { return i < f.size() ? f[i] : std::string(); };
  Engine& m = *engine_;
  if (kind == "keydown") {
    MainWindowKey(arg(1), arg(2) == "1", arg(3) == "1");
  } else if (kind == "keyup") {
    host_->keyboard().Release(arg(1));
  } else if (kind == "pointerdown") {
    host_->keyboard().Press("pointer");
    m.OnKeyPress();
  } else if (kind == "pointerup") {
    host_->keyboard().Release("pointer");
  } else if (kind == "blur") {
    host_->keyboard().Clear();
  } else if (kind == "active") {
    const bool active = arg(1) == "1";
    if (!active) host_->keyboard().Clear();
    m.SetActive(active);
  } else if (kind == "menu") {
    // Items the engine does not know are the page's own.
    if (const std::optional<MenuAction> action = MenuActionNamed(arg(1))) m.RunMenuAction(*action);
  } else if (kind == "keyword_text") {
    m.choices.TypeText(Utf8ToSjis(arg(1)));
  } else if (kind == "keyword_key") {
    // The box's own selection decides whether Enter empties it.
    if (arg(1) == "enter") m.choices.box_all_selected = arg(2) == "1";
    m.choices.PressKey(arg(1));
  } else if (kind == "memo") {
    m.session.memo_lines = SplitLines(arg(1));
  } else if (kind == "open_game") {
    // A game the player opened from the page: the launcher lists it. During
    // a game the player is asked first, as for the launcher menu item.
    host_->pending_game = arg(1);
    if (m.session.mode >= kModeFlowStart) m.RunMenuAction(MenuAction::kReturnToLauncher);
  }
  AfterEngineCall();
}

void WebPage::MainWindowKey(const std::string& code, bool alt, bool repeat) {
  if (IsModifier(code)) {
    // Ctrl held alone is the skip; the other modifiers only end it.
    if (!repeat) host_->keyboard().Press(code);
    return;
  }
  Engine& m = *engine_;
  // Keys of our own that the game system does not use, on the title screen
  // too: A turns auto mode on or off, M mutes the sound or brings it back.
  if ((code == "KeyA" || code == "KeyM") && !alt && !host_->keyboard().ctrl_held()) {
    if (repeat) return;
    // Held, the key still makes a chord of a Ctrl pressed after it.
    host_->keyboard().Press(code);
    if (code == "KeyA") {
      m.SetAutoMode(!m.auto_mode());
    } else {
      PlayerSettings s = settings_;
      s.levels.muted = !s.levels.muted;
      ChangeSettings(s);
    }
    return;
  }
  if (repeat) {
    m.OnKeyPress();
    return;
  }
  if (alt && (code == "Enter" || code == "NumpadEnter")) {
    m.MainWindowKey(Engine::MainKey::kAltReturn);
    return;
  }
  host_->keyboard().Press(code);
  const bool on_title = m.session.mode == kModeTitleWait;
  m.MainWindowKey(code == "Escape" ? Engine::MainKey::kEscape : Engine::MainKey::kOther);
  // A key on the title screen opened the launcher; it is not the game's.
  if (on_title) host_->keyboard().Clear();
}

void WebPage::ChangeSettings(const PlayerSettings& s) {
  if (s == settings_) return;
  settings_ = s;
  engine_->ApplyPlayerSettings(s);
  if (!page::StoreSettings(FormatPlayerSettings(s)))
    std::fprintf(stderr, "the settings could not be kept in the browser\n");
}

void WebPage::ShowPicture() {
  DisplayOffset offset;
  const Plane* p = host_->TakePresented(&offset);
  if (!p) return;
  const size_t n = static_cast<size_t>(p->width) * static_cast<size_t>(p->height);
  rgba_.resize(n * 4);
  if (offset != DisplayOffset{}) {
    // What the move uncovers is black.
    for (size_t i = 0; i < rgba_.size(); i += 4) {
      rgba_[i] = rgba_[i + 1] = rgba_[i + 2] = 0;
      rgba_[i + 3] = 255;
    }
  }
  // The game's pixels, moved by the offset and clipped to the canvas.
  const int x0 = std::max(0, offset.x), x1 = std::min(p->width, p->width + offset.x);
  const int y0 = std::max(0, offset.y), y1 = std::min(p->height, p->height + offset.y);
  for (int y = y0; y < y1; ++y) {
    const uint8_t* in = p->Row(y - offset.y) + static_cast<size_t>(x0 - offset.x) * 3;
    uint8_t* out = rgba_.data() + (static_cast<size_t>(y) * p->width + x0) * 4;
    for (int x = x0; x < x1; ++x, in += 3, out += 4) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      out[3] = 255;
    }
  }
  page::Present(rgba_.data(), p->width, p->height);
}

void WebPage::ShowState() {
  const Engine& m = *engine_;
  const ChoiceMenu& c = m.choices;
  const std::string keyword = JsonObject()
                                  .Bool("visible", c.box_visible)
                                  .Text("text", SjisToUtf8(c.box_text))
                                  .Bool("all_selected", c.box_all_selected)
                                  .Bool("ime", c.ime_request != 0)
                                  .str();
  const std::string menu = JsonObject()
                               .Bool("fast", m.session.menu.fast)
                               .Bool("ime_on", m.session.menu.ime_on)
                               .Bool("skip_enabled", m.session.menu.skip_enabled)
                               .Bool("skip_on", m.session.menu.skip_on)
                               .Bool("game", m.session.mode >= kModeFlowStart)
                               .str();
  const std::string state = JsonObject()
                                .Text("caption", SjisToUtf8(host_->caption()))
                                .Raw("menu", menu)
                                .Bool("memo_shown", m.session.menu.memo_shown)
                                .Text("memo", JoinLines(m.session.memo_lines))
                                .Text("history", JoinLines(m.history_lines))
                                .Raw("keyword", keyword)
                                .Bool("choosing", c.state != ChoiceMenu::kIdle)
                                .Bool("auto", m.auto_mode())
                                .str();
  if (state == state_shown_) return;
  state_shown_ = state;
  page::ShowState(state);
}

}  // namespace vorane

// A file name kept in Shift_JIS (in a .zip), as the engine's converter shows
// it: the page names the file so, and scripts find it. The caller frees the
// result.
extern "C" EMSCRIPTEN_KEEPALIVE char* vorane_cp932_name(const char* bytes, int size) {
  const std::string utf8 = vorane::SjisToUtf8(std::string_view(bytes, static_cast<size_t>(size)));
  char* out = static_cast<char*>(std::malloc(utf8.size() + 1));
  if (out) std::memcpy(out, utf8.c_str(), utf8.size() + 1);
  return out;
}
