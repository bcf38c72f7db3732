/*
 * Drives the engine: it owns the sound, stage, records and the flow, choice, picture, graphic,
 * scene and text runners, and moves play between them by session.mode. Each timer tick calls Tick,
 * which loops passes of RunMode for the current mode. The loop stops when a runner yields, a wait
 * holds, an error is set or the pass limit is hit; AfterLoop then presents the frame and shows any
 * error. Runners signal the engine through the session (a choice request, a save offer, an error),
 * and TakeHandOffs acts on these between passes. The menu, keys and launcher start, load, reset
 * and leave games, stopping the timer around modal dialogs.
 */
#include "engine/engine.h"

#include <algorithm>
#include <climits>

#include "base/paths.h"
#include "base/sjis.h"
#include "base/sjtext.h"
#include "launcher/launcher_model.h"
#include "save/load_dialog_model.h"
#include "save/save_dialog_model.h"
#include "save/save_file.h"
#include "save/storage_place.h"
#include "script/open_target.h"

namespace vorane {

// The subsystems share session and stage. choices reads flow.script, scene is given graphic and
// pictures, and renderer is given scene.
Engine::Engine(Host& host, EngineConfig config)
    : host_(host),
      config_(std::move(config)),
      sound(host, config_.program_dir, session.work),
      records(session, host),
      stage(host, config_.program_dir),
      flow(session, stage, sound, host, keywords),
      choices(session, stage, sound, host, flow.script, keywords),
      pictures(session, stage, host.Reader()),
      graphic(session, stage, host.Reader()),
      scene(session, stage, sound, host, graphic, pictures, config_.program_dir),
      renderer(session, stage, sound, scene) {
  caption = SJ("Vorane -起動中-");
  host_.SetCaption(caption);
  app_title = config_.exe_name;
  // The engine opens in kModeTitleLoad, so the first tick loads the title picture.
  SystemReset();
  session.mode = kModeTitleLoad;
  session.err.Clear();
  SetTimer(true);
  // This is the credit text the About box shows until it is replaced. Returning to the launcher
  // sets it back.
  session.credit_text = SJ("設定されていません");
}

Engine::~Engine() {
  SetTimer(false);
  // Records are written only once the mode is past kModeFlowStart. At kModeFlowStart itself, a
  // game started or loaded but not yet entered, nothing is written here.
  if (session.mode > kModeFlowStart) records.Save();
}

void Engine::SetTimer(bool on) {
  // timer_enabled_ mirrors the host timer, so the load and reset paths can tell whether a Report
  // left it off.
  timer_enabled_ = on;
  host_.SetTimerEnabled(on);
}

// Clears the state of the current play so a load or reset starts fresh: system sounds, BGM volume
// and fade, waits, skip, choices, ring, history, memo, the seen counter, the graphic and picture
// runners and the renderer's page. Flag values are not set here.
void Engine::SystemReset() {
  sound.LoadSystemSounds();
  sound.bgm_volume = 0;
  sound.bgm_fade = EngineSound::Fade::kNone;
  flow.Reset();
  scene.Reset();
  session.text.Reset();
  session.menu.skip_enabled = false;
  session.menu.skip_on = false;
  scene.wait_counter = 0;
  scene.wait_for_key = false;
  choices.Reset();
  session.ring.Clear();
  history_lines.clear();
  session.memo_lines.clear();
  stage.seen_counter = 0;
  session.scene_read = false;
  session.choice_request.reset();
  session.save_offered = false;
  graphic.Reset();
  pictures.Reset();
  renderer.ForgetPage();
}

bool Engine::AdvanceInput() {
  InputState st = host_.ReadInput();
  // Skip-to-choice advances every wait. The right and skip keys advance only on a scene already
  // read.
  bool result = session.menu.skip_on;
  if (session.scene_read && (st.right || st.skip)) result = true;
  // An advance key of the player's own ends auto mode.
  if (st.button1 || st.button2) auto_mode_ = false;
  if (st.button1) result = true;
  if (st.button2) result = true;
  // Both pressed buttons are consumed, so one press advances one wait.
  if (st.button1 || st.button2) host_.ConsumeButtons(st.button1, st.button2);
  return result;
}

bool Engine::WaitInput() {
  // Precedence is the player's input first, then read skip, then auto mode; any advance restarts
  // the auto delay.
  if (AdvanceInput()) {
    auto_wait_ticks_ = 0;
    return true;
  }
  if (read_skip_) {
    // Read skip holds only while the scene is read. The first unread wait turns it off until it is
    // set again.
    if (session.scene_read) return true;
    read_skip_ = false;
  }
  if (!auto_mode_) return false;
  // The delay counts from the end of the page's effect (a voice, say).
  if (sound.effect_ticks_left() > 0) return false;
  // The wait counts only once the effect has ended. For example, with a delay of 188 ticks, the
  // page advances on the 188th tick after that, and auto_advanced_ marks that this tick's advance
  // came from auto mode.
  if (++auto_wait_ticks_ < AutoDelayTicks()) return false;
  auto_wait_ticks_ = 0;
  auto_advanced_ = true;
  return true;
}

int32_t Engine::AutoDelayTicks() const {
  // Characters count only while a text wait is open. For example, a base of 1000 ms plus 50 ms per
  // character with 40 characters gives 3000 ms, and (3000 + 15) / 16 gives 188 ticks.
  const int64_t chars = session.text.wait != TextWait::kNone ? renderer.chars_since_wait() : 0;
  const int64_t ms =
      int64_t{player_settings_.auto_base_ms} + int64_t{player_settings_.auto_per_char_ms} * chars;
  // Whole 16 ms ticks, rounded up; at least one.
  return static_cast<int32_t>(std::clamp<int64_t>((ms + 15) / 16, 1, INT32_MAX));
}

Engine::ComfortCount Engine::comfort_count() const {
  // A snapshot of the auto-advance state: ticks waited, effect ticks left, characters since the
  // last wait and the page text.
  return {auto_wait_ticks_, sound.effect_ticks_left(), renderer.chars_since_wait(),
          renderer.page_text()};
}

void Engine::set_comfort_count(const ComfortCount& c) {
  // Negative counts in a restored snapshot are clamped to 0.
  auto_wait_ticks_ = std::max(c.auto_wait, 0);
  sound.set_effect_ticks_left(std::max(c.effect_left, 0));
  renderer.RestorePage(std::max(c.chars, 0), c.page);
}

void Engine::SetAutoMode(bool on) {
  auto_mode_ = on;
  auto_wait_ticks_ = 0;
}

void Engine::ApplyPlayerSettings(const PlayerSettings& s) {
  // The levels are compared before the settings are replaced, so the host's wave levels are set
  // only when they change.
  const bool levels_changed = s.levels != player_settings_.levels;
  player_settings_ = s;
  renderer.set_text_speed(s.text_speed);
  if (levels_changed) host_.Waves().SetPlayerLevels(s.levels);
}

void Engine::Tick() {
  // A halted engine does nothing until a load or reset sets a new mode.
  if (!host_.DisplayReady() || session.mode == kModeHalted) return;
  session.yield = false;
  auto_advanced_ = false;
  TickWork& work = session.work;
  // The per-tick work counters, including the pass count the limit checks, start again at zero.
  work = {};
  while (!session.yield) {
    // A max_passes of 0 or less turns the limit off. Otherwise a tick that runs more passes
    // without yielding is stopped as an endless loop.
    if (max_passes > 0 && ++work.passes > max_passes) {
      StopEndlessTick();
      break;
    }
    if (choices.state != ChoiceMenu::kIdle) {
      // While a choice is open, its update takes the whole tick: it is presented at once, and the
      // rest of the loop and AfterLoop are skipped. Only when the update fails does it become a
      // pending error.
      if (choices.Update() == -1) {
        session.err.Set(choices.error_text);
      } else {
        stage.Present();
        return;
      }
    }
    if (session.err.pending()) break;
    // A graphic wait uses up one count per tick.
    if (graphic.wait_counter > 0) {
      --graphic.wait_counter;
      break;
    }
    if (session.text.wait != TextWait::kNone) {
      if (!WaitInput()) break;
      renderer.EndWait();
    }
    if (scene.wait_counter >= 1) {
      // On input, a key wait sets the counter to 1 so the decrement ends the wait. Without input
      // it sets 2, so the counter stays at 1 for another tick.
      if (scene.wait_for_key) scene.wait_counter = WaitInput() ? 1 : 2;
      --scene.wait_counter;
      break;
    }
    if (choices.state != ChoiceMenu::kIdle) break;
    RunMode();
    // Requests a runner left in the session are acted on right after its pass, before the next
    // pass.
    TakeHandOffs();
  }
  AfterLoop();
}

void Engine::RunMode() {
  switch (session.mode) {
    case kModeTitleLoad:
      stage.LoadTitlePicture();
      SystemReset();
      session.mode = kModeTitleWait;
      break;
    // The title screen waits for a key, and MainWindowKey opens the launcher from there.
    case kModeTitleWait:
      session.yield = true;
      break;
    case kModeFlowStart:
      flow.Enter();
      session.mode = kModeFlowRun;
      break;
    case kModeFlowRun:
      flow.Step();
      break;
    case kModeSceneStart:
      scene.SceneStart();
      break;
    case kModeSceneRun:
      scene.Step();
      break;
    case kModeGraphicRun:
      graphic.Step();
      break;
    case kModeTextRun:
      renderer.Step();
      break;
    default:
      // An unknown mode would spin the loop forever; end the tick instead.
      session.yield = true;
      break;
  }
}

void Engine::TakeHandOffs() {
  // The request is handed to the choice menu and cleared, so it is acted on once.
  if (session.choice_request) {
    choices.Request(*session.choice_request);
    session.choice_request.reset();
    // A choice is the player's to make: auto mode and read skip end here.
    auto_mode_ = read_skip_ = false;
  }
  if (session.save_offered) {
    session.save_offered = false;
    OfferSave();
  }
}

void Engine::OfferSave() {
  // The timer stays off while the modal save dialog runs, so no tick runs behind it.
  SetTimer(false);
  sound.PlayItem("select");
  SaveDialogModel dialog(session, sound, host_);
  host_.RunSaveDialog(dialog);
  SetTimer(true);
}

void Engine::StopEndlessTick() {
  pass_limit_hit = true;
  // The error points at the cursor of the script whose mode was running: the graphic script, the
  // scene script for the scene and text modes, and otherwise the flow script.
  const int32_t mode = session.mode;
  // The line the loop stands on, in the script of the running mode.
  const ScriptText& s = mode == kModeGraphicRun ? graphic.script
                        : (mode == kModeSceneStart || mode == kModeSceneRun || mode == kModeTextRun)
                            ? scene.script
                            : flow.script;
  session.err.Set(LineError(s.path(), s.cursor,
                            SJ("スクリプトが止まらなくなったため、ゲームを中断しました.\n"
                               "( 待ちも表示もないまま、くり返しが終わりません. "
                               "WHILE の条件を確かめてください. )")));
  // Halted as after a reset begins: no later tick runs until the player
  // restarts or leaves the game.
  session.mode = kModeHalted;
}

void Engine::AfterLoop() {
  // Runs once per tick after the passes: finished pages go to the host, the fade steps once, the
  // wait mark animates and the seen mark steps.
  for (const std::string& page : renderer.TakeFinishedPages()) host_.PageText(page);
  sound.FadeStep();
  if (session.text.wait != TextWait::kNone) renderer.AnimateWait();
  if (session.scene_read) stage.StepSeenIndicator(session.menu.skip_on);
  if (session.err.pending()) Report();
  stage.Present();
}

void Engine::Report() {
  // The timer is left off, so play stops at the error until a load or reset turns it back on.
  SetTimer(false);
  sound.PlayItem("beep");
  ++reports;
  host_.ShowWarning(session.err.text);
}

void Engine::AppendSmartResponse() {
  std::vector<std::string>& memo = session.memo_lines;
  memo.emplace_back();
  // The memo gets a blank line, a marker with the current time, the six most recent ring lines
  // each prefixed with "> ", and a closing blank line.
  memo.push_back(SJ("▼") + host_.NowText());
  for (const std::string& line : session.ring.Recent(6)) memo.push_back("> " + line);
  memo.emplace_back();
}

void Engine::StartGame(const std::string& title, const std::string& start_file,
                       const std::string& folder) {
  sound.PlayItem("ok");
  session.mode = kModeFlowStart;
  GameIdentity& game = session.game;
  game.title = title;
  game.start_file = start_file;
  game.folder = folder;
  // Saves, read flags and memo go to the game folder when it can be written, and otherwise to a
  // folder the storage place names under save_root.
  const StoragePlace place = StoragePlaceFor(folder, config_.save_root);
  game.save_folder = place.save_folder;
  game.url_folder = place.url_folder;
  if (!place.in_game)
    host_.Log("vorane: the game folder " + SjisToUtf8(folder) +
              " cannot be written; its saves, read flags and memo are kept in " +
              SjisToUtf8(place.save_folder));
  app_title = title + SJ(" @ Vorane Style.");
  caption = app_title;
  host_.SetCaption(caption);
  flow.script.set_path(start_file);
  flow.start_label = "#START";
  // The records are loaded last, after save_folder is set, so they come from this game's place.
  records.Load();
}

bool Engine::LoadSaveFile(const std::string& sjis_path) {
  SaveData data;
  // A file that cannot be read leaves the running game as it was.
  if (!ReadSaveFile(ResolvePath(sjis_path), &data)) {
    host_.ShowWarning(sjis_path + SJ("\n\nセーブデータを読み込めません. "
                                     "ファイルが壊れているか、セーブファイルではありません."));
    return false;
  }
  sound.StopBgm();
  // The current game's records are written before the reset clears its state.
  records.Save();
  SystemReset();
  // The saved flow file is relative to the game folder, and play resumes at the saved label.
  flow.script.set_path(session.game.folder + data.flow_file);
  flow.start_label = data.label;
  FlagStore& flags = session.flags;
  // Flags are 1-based and the save arrays 0-based: numbers[0] goes to num[1], and so on up to
  // num[kNumberCount].
  for (int i = 1; i <= FlagStore::kNumberCount; ++i)
    flags.num[static_cast<size_t>(i)] = data.numbers[static_cast<size_t>(i - 1)];
  for (int i = 1; i <= FlagStore::kStringCount; ++i)
    flags.str[static_cast<size_t>(i)] = data.strings[static_cast<size_t>(i - 1)];
  stage.ReloadSystemPictures();
  session.err.Clear();
  // A Report leaves the timer off; loading turns it back on.
  if (!timer_enabled_) SetTimer(true);
  session.mode = kModeFlowStart;
  records.Load();
  return true;
}

void Engine::ResetGame(bool to_launcher) {
  SetTimer(false);
  host_.PauseBeforeReset();
  // The mode is halted first, so any tick that comes while the reset runs does nothing.
  session.mode = kModeHalted;
  sound.StopBgm();
  records.Save();
  SystemReset();
  // Only leaving the game drops its credit text.
  if (to_launcher) session.credit_text = SJ("設定されていません");
  stage.ReloadSystemPictures();
  session.err.Clear();
  if (!timer_enabled_) SetTimer(true);
  if (to_launcher) {
    session.mode = kModeTitleLoad;
    app_title = "VORANE";
    caption = app_title;
    host_.SetCaption(caption);
  } else {
    session.mode = kModeFlowStart;
    flow.script.set_path(session.game.start_file);
    flow.start_label = "#START";
    records.Load();
  }
  SetTimer(true);
}

void Engine::MemoOpen(bool smart) {
  MenuState& menu = session.menu;
  if (menu.memo_shown) return;
  sound.PlayItem("beep");
  const bool choosing = choices.state != ChoiceMenu::kIdle;
  // While a choice is open the timer keeps running, so the choice stays live behind the memo.
  if (!choosing) SetTimer(false);
  FillHistory();
  if (smart) AppendSmartResponse();
  menu.memo_shown = true;
}

void Engine::MemoClose() {
  MenuState& menu = session.menu;
  if (!menu.memo_shown) return;
  sound.PlayItem("beep");
  menu.memo_shown = false;
  // While a choice waits the timer kept running and the keyword box takes the
  // focus back; otherwise the game goes on.
  if (choices.state == ChoiceMenu::kIdle) SetTimer(true);
}

void Engine::RunMenuAction(MenuAction action) {
  using A = MenuAction;
  MenuState& menu = session.menu;
  const int32_t mode = session.mode;
  switch (action) {
    case A::kLoad:
    case A::kResetToTitle:
    case A::kReturnToLauncher:
    case A::kExit:
    case A::kGameManual:
    case A::kAbout:
      // These leave the memo first, whatever follows.
      MemoClose();
      break;
    default:
      break;
  }

  switch (action) {
    case A::kLoad: {
      // Load, both resets, About and the manual act only from kModeFlowStart on; the modes below
      // it are the title screens.
      if (mode < kModeFlowStart) return;
      // The request is cleared before the dialog, so only a choice made in this dialog loads a
      // file.
      session.load_request = {};
      SetTimer(false);
      sound.PlayItem("select");
      LoadDialogModel dialog(session, sound, host_);
      host_.RunLoadDialog(dialog);
      if (session.load_request.requested) LoadSaveFile(session.load_request.path);
      SetTimer(true);
      return;
    }
    case A::kResetToTitle:
      if (mode < kModeFlowStart) return;
      sound.PlayItem("beep");
      if (!host_.AskConfirm(SJ("ゲーム内容をリセットし、 「 タイトル画面 」 "
                               "にもどります.\n\n準備はよろしいでしょうか ?")))
        return;
      return ResetGame(false);
    case A::kReturnToLauncher:
      if (mode < kModeFlowStart) return;
      sound.PlayItem("beep");
      if (!host_.AskConfirm(SJ("ゲーム内容をリセットし、 「 起動ゲーム選択メニュー 」 "
                               "にもどります.\n\n準備はよろしいでしょうか ?")))
        return;
      return ResetGame(true);
    case A::kExit:
      sound.PlayItem("beep");
      // The window closes; destroying the engine writes the game records.
      if (host_.AskConfirm(SJ("[ ゲームを終了 ] します.\n\nよいでしょうか ?"))) {
        SetTimer(false);
        close_requested = true;
      }
      return;
    case A::kOpenMemo:
      return MemoOpen(false);
    case A::kSmartResponse:
      return MemoOpen(true);
    case A::kCloseMemo:
      return MemoClose();
    case A::kToggleMemo:
    case A::kToggleSmartResponse:
      if (menu.memo_shown) return MemoClose();
      return MemoOpen(action == A::kToggleSmartResponse);
    case A::kToggleFastDisplay:
      sound.PlayItem("beep");
      menu.fast = !menu.fast;
      return;
    case A::kToggleInputMethod:
      sound.PlayItem("beep");
      menu.ime_on = !menu.ime_on;
      return;
    case A::kToggleSkipToChoice:
      if (menu.skip_enabled) {
        menu.skip_on = !menu.skip_on;
        stage.EraseSeenIndicator();
      }
      return;
    case A::kAbout:
      if (mode < kModeFlowStart || session.err.pending()) return;
      SetTimer(false);
      host_.RunAbout(session.credit_text);
      sound.PlayItem("ok");
      SetTimer(true);
      return;
    case A::kGameManual:
      // The game's own manual, a file the game names so.
      if (mode >= kModeFlowStart && !session.err.pending())
        OpenTarget(session.game.folder + "index.html");
      return;
    case A::kToggleFullScreen:
      sound.PlayItem("beep");
      host_.ToggleFullScreen();
      return;
    case A::kColourDepth32:
    case A::kColourDepth24:
    case A::kColourDepth16: {
      const int depth = action == A::kColourDepth32 ? 32 : action == A::kColourDepth24 ? 24 : 16;
      // Choosing the depth already set does nothing, not even a sound.
      if (menu.colour_depth == depth) return;
      sound.PlayItem("beep");
      menu.colour_depth = depth;
      // The depth is only stored here and takes effect the next time full screen is entered.
      if (host_.FullScreen())
        host_.ShowInfo(SJ("色数の変更は、次回フルスクリーン表示を行った時に反映されます."));
      return;
    }
  }
}

void Engine::SetActive(bool active) {
  active_ = active;
  // The caption shows " - PAUSE! -" while the window is inactive, and app_title keeps the plain
  // form.
  caption = active ? app_title : app_title + " - PAUSE! -";
  host_.SetCaption(caption);
}

void Engine::OnKeyPress() {
  stage.KeyPressed();
}

void Engine::MainWindowKey(MainKey key) {
  // Every key reaches the stage first, in any mode.
  OnKeyPress();
  if (key == MainKey::kAltReturn) {
    RunMenuAction(MenuAction::kToggleFullScreen);
    return;
  }
  if (session.mode == kModeTitleWait) {
    // On the title screen any key but Escape opens the launcher.
    if (key != MainKey::kEscape) OpenLauncher();
    return;
  }
  // Escape opens the popup menu only once a game has been started.
  if (session.mode >= kModeFlowStart && key == MainKey::kEscape) host_.ShowPopupMenu();
}

bool Engine::OpenTarget(const std::string& target, bool leave_full_screen) {
  return OpenForGame(host_, sound, target, session.game.folder, config_.program_dir,
                     leave_full_screen);
}

void Engine::OpenLauncher() {
  sound.PlayItem("select");
  // Picking a game in the launcher calls StartGame through this callback.
  LauncherModel launcher(
      sound, host_, config_.registry_file,
      [this](const GameRegistry::Start& s) { StartGame(s.title, s.start_file, s.folder); },
      config_.save_root);
  host_.RunLauncher(launcher);
}

}  // namespace vorane
