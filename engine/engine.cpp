#include "engine/engine.h"

#include "base/paths.h"
#include "base/sjtext.h"
#include "engine/engine_sound.h"
#include "engine/game_records.h"
#include "engine/open_target.h"
#include "save/save_file.h"
#include "script/blocks.h"
#include "script/expressions.h"
#include "script/flow_interpreter.h"
#include "script/graphic_script.h"
#include "script/message_windows.h"
#include "script/picture_list.h"
#include "script/scene_interpreter.h"
#include "select/choice_menu.h"
#include "text/text_renderer.h"

namespace vorane {

Engine::Engine(Host& host, EngineConfig config) : host_(host), config_(std::move(config)) {
  caption = SJ("Vorane -起動中-");
  host_.SetCaption(caption);
  app_title = config_.exe_name;
  sound = std::make_unique<EngineSound>(*this);
  sound->CreateItems();
  records = std::make_unique<GameRecords>(*this);

  choices = std::make_unique<ChoiceMenu>(*this);
  blocks = std::make_unique<Blocks>(flags);
  expressions = std::make_unique<Expressions>(flags);
  scene = std::make_unique<SceneInterpreter>(*this);
  flow = std::make_unique<FlowInterpreter>(*this);
  pictures = std::make_unique<PictureList>(*this);
  graphic = std::make_unique<GraphicScript>(*this);
  renderer = std::make_unique<TextRenderer>(*this);

  SystemReset();
  mode = kModeTitleLoad;
  err.flag = 0;
  SetTimer(true);
  credit_text = SJ("設定されていません");
}

Engine::~Engine() {
  SetTimer(false);
  if (mode > kModeFlowStart) records->Save();
  // Freed in the reverse order of creation.
  renderer.reset();
  graphic.reset();
  pictures.reset();
  scene.reset();
  flow.reset();
  expressions.reset();
  blocks.reset();
  choices.reset();
}

void Engine::SetTimer(bool on) {
  timer_enabled_ = on;
  host_.SetTimerEnabled(on);
}

void Engine::SystemFileBox(const std::string& path) {
  host_.ShowSystemBox(SystemFileBoxText(path));
}

void Engine::ReportWriteFailure(const std::string& path) {
  host_.ShowWarning(path + SJ("\n\nファイルを保存できませんでした. "
                              "前のファイルはそのまま残っています.\n"
                              "保存先のフォルダに書き込めるか確かめてください."));
}

bool Engine::WriteForPlayer(const std::string& path, std::string_view data) {
  ChargeWrite(data.size());
  if (host_.Files().WriteWhole(ResolvePath(path), data)) return true;
  ReportWriteFailure(path);
  return false;
}

void Engine::SystemReset() {
  sound->LoadSystemSounds();
  sound->bgm_volume = 0;
  sound->bgm_fade = 0;
  flow->Reset();
  scene->Reset();
  renderer->Reset();
  menu.skip_enabled = false;
  menu.skip_on = false;
  scene->wait_counter = 0;
  scene->wait_for_key = 0;
  choices->Reset();
  ring_index = 1;
  for (auto& e : ring) e.clear();
  history_lines.clear();
  memo_lines.clear();
  seen_counter = 0;
  flow->scene_seen = -1;
  graphic->Reset();
  pictures->Reset();
}

bool Engine::AdvanceInput() {
  InputState st = host_.ReadInput();
  bool result = menu.skip_on;
  if (flow->scene_seen >= 0 && st.right) result = true;
  if (st.button1) result = true;
  if (st.button2) result = true;
  if (st.button1 || st.button2) host_.ConsumeButtons(st.button1, st.button2);
  return result;
}

void Engine::Tick() {
  if (!host_.DisplayReady() || mode == kModeHalted) return;
  yield = 0;
  tick_work_ = 0;
  while (yield == 0) {
    if (max_passes > 0 && ++tick_work_ > max_passes) {
      StopEndlessTick();
      break;
    }
    if (choices->state != ChoiceMenu::kIdle) {
      if (choices->Update() == -1) {
        err.Set(choices->error_text);
      } else {
        host_.Present(main_plane);
        return;
      }
    }
    if (err.pending()) break;
    if (graphic->wait_counter > 0) {
      --graphic->wait_counter;
      break;
    }
    if (renderer->wait_mode == 1 || renderer->wait_mode == 2) {
      if (!AdvanceInput()) break;
      renderer->EraseMark();
      if (renderer->wait_mode == 2) renderer->ClearPage();
      renderer->wait_mode = 0;
    }
    if (scene->wait_counter >= 1) {
      if (scene->wait_for_key) scene->wait_counter = AdvanceInput() ? 1 : 2;
      --scene->wait_counter;
      break;
    }
    if (choices->state != ChoiceMenu::kIdle) break;
    RunMode();
  }
  AfterLoop();
}

void Engine::RunMode() {
  switch (mode) {
    case kModeTitleLoad:
      scene->LoadTitlePicture();
      SystemReset();
      mode = kModeTitleWait;
      break;
    case kModeTitleWait:
      yield = 1;
      break;
    case kModeFlowStart:
      flow->Enter();
      mode = kModeFlowRun;
      break;
    case kModeFlowRun:
      flow->Step();
      break;
    case kModeSceneStart:
      scene->SceneStart();
      break;
    case kModeSceneRun:
      scene->Step();
      break;
    case kModeGraphicRun:
      graphic->Step();
      break;
    case kModeTextRun:
      renderer->Step();
      break;
    default:
      // An unknown mode would spin the loop forever; end the tick instead.
      yield = 1;
      break;
  }
}

void Engine::ChargeScriptRead(const ScriptText& s) {
  size_t bytes = 0;
  for (const std::string& line : s.Lines()) bytes += line.size() + 2;
  ChargeRead(bytes);
}

void Engine::StopEndlessTick() {
  pass_limit_hit = true;
  // The line the loop stands on, in the script of the running mode.
  const ScriptText& s = mode == kModeGraphicRun ? graphic->script
                        : (mode == kModeSceneStart || mode == kModeSceneRun || mode == kModeTextRun)
                            ? scene->script
                            : flow->script;
  err.Set(LineError(s.path(), s.cursor,
                    SJ("スクリプトが止まらなくなったため、ゲームを中断しました.\n"
                       "( 待ちも表示もないまま、くり返しが終わりません. "
                       "WHILE の条件を確かめてください. )")));
  // Halted as after a reset begins: no later tick runs until the player
  // restarts or leaves the game.
  mode = kModeHalted;
}

void Engine::AfterLoop() {
  sound->FadeStep();
  if (renderer->wait_mode > 0) renderer->AnimateWait();
  if (flow->scene_seen >= 0) StepSeenIndicator();
  if (err.flag >= 1) Report();
  host_.Present(main_plane);
}

void Engine::Report() {
  SetTimer(false);
  sound->PlayItem("beep");
  ++reports;
  host_.ShowWarning(err.text);
}

void Engine::StepSeenIndicator() {
  if (++seen_counter >= 80) seen_counter = 0;
  const int frame = seen_counter / 10;
  CopyPiece(scene->mita, 20 * frame, 0, 20, 20, main_plane, menu.skip_on ? 309 : 614, 454);
}

void Engine::EraseSeenIndicator() {
  CopyArea(scene->layer, main_plane, 614, 454, 20, 20);
  CopyArea(scene->layer, main_plane, 309, 454, 20, 20);
}

void Engine::StartRingEntry() {
  ring_index = ring_index >= 10 ? 1 : ring_index + 1;
  ring[static_cast<size_t>(ring_index)].clear();
}

void Engine::AppendRingText(const std::string& text) {
  ring[static_cast<size_t>(ring_index)] += text;
}

std::vector<std::string> Engine::HistoryLines() const {
  std::vector<std::string> out;
  for (int k = 1; k <= 10; ++k)
    out.push_back(ring[static_cast<size_t>((ring_index - 1 + k) % 10 + 1)]);
  return out;
}

void Engine::AppendSmartResponse() {
  memo_lines.emplace_back();
  memo_lines.push_back(SJ("▼") + host_.NowText());
  for (int k = 5; k >= 0; --k) {
    int i = ((ring_index - 1 - k) % 10 + 10) % 10 + 1;
    memo_lines.push_back("> " + ring[static_cast<size_t>(i)]);
  }
  memo_lines.emplace_back();
}

void Engine::StartGame(const std::string& title, const std::string& start_file,
                       const std::string& folder) {
  sound->PlayItem("ok");
  mode = kModeFlowStart;
  game_title = title;
  start_flow_file = start_file;
  game_folder = folder;
  app_title = title + SJ(" @ Vorane Style.");
  caption = app_title;
  host_.SetCaption(caption);
  flow->script.set_path(start_flow_file);
  flow->start_label = "#START";
  records->Load();
}

bool Engine::LoadSaveFile(const std::string& sjis_path) {
  SaveData data;
  if (!ReadSaveFile(ResolvePath(sjis_path), &data)) {
    host_.ShowWarning(sjis_path + SJ("\n\nセーブデータを読み込めません. "
                                     "ファイルが壊れているか、セーブファイルではありません."));
    return false;
  }
  sound->StopBgm();
  records->Save();
  SystemReset();
  flow->script.set_path(game_folder + data.flow_file);
  flow->start_label = data.label;
  for (int i = 1; i <= FlagStore::kNumberCount; ++i)
    flags.num[static_cast<size_t>(i)] = data.numbers[static_cast<size_t>(i - 1)];
  for (int i = 1; i <= FlagStore::kStringCount; ++i)
    flags.str[static_cast<size_t>(i)] = data.strings[static_cast<size_t>(i - 1)];
  scene->ReloadSystemPictures();
  err.flag = 0;
  if (!timer_enabled_) SetTimer(true);
  mode = kModeFlowStart;
  records->Load();
  return true;
}

void Engine::ResetGame(bool to_launcher) {
  SetTimer(false);
  host_.PauseBeforeReset();
  mode = kModeHalted;
  sound->StopBgm();
  records->Save();
  SystemReset();
  if (to_launcher) credit_text = SJ("設定されていません");
  scene->ReloadSystemPictures();
  err.flag = 0;
  if (!timer_enabled_) SetTimer(true);
  if (to_launcher) {
    mode = kModeTitleLoad;
    app_title = "VORANE";
    caption = app_title;
    host_.SetCaption(caption);
  } else {
    mode = kModeFlowStart;
    flow->script.set_path(start_flow_file);
    flow->start_label = "#START";
    records->Load();
  }
  SetTimer(true);
}

void Engine::MemoOpen(bool smart) {
  if (menu.memo_shown) return;
  sound->PlayItem("beep");
  const bool choosing = choices->state != ChoiceMenu::kIdle;
  if (!choosing) SetTimer(false);
  FillHistory();
  if (smart) AppendSmartResponse();
  menu.memo_shown = true;
}

void Engine::MemoClose() {
  if (!menu.memo_shown) return;
  sound->PlayItem("beep");
  menu.memo_shown = false;
  // While a choice waits the timer kept running and the keyword box takes the
  // focus back; otherwise the game goes on.
  if (choices->state == ChoiceMenu::kIdle) SetTimer(true);
}

bool Engine::MenuAction(const std::string& name) {
  static const char* const kClosesMemoFirst[] = {
      "mn_load",     "pop_load", "mn_title",    "pop_title", "mn_selgame",
      "pop_selgame", "mn_exit",  "pop_gameend", "G2",        "About1"};
  for (const char* n : kClosesMemoFirst)
    if (name == n) MemoClose();

  if (name == "mn_load" || name == "pop_load") {
    if (mode < kModeFlowStart) return true;
    load_request = {};
    SetTimer(false);
    sound->PlayItem("select");
    host_.RunLoadDialog(*this);
    if (load_request.requested) LoadSaveFile(load_request.path);
    SetTimer(true);
    return true;
  }
  if (name == "mn_title" || name == "pop_title") {
    if (mode < kModeFlowStart) return true;
    sound->PlayItem("beep");
    if (!host_.AskConfirm(SJ("ゲーム内容をリセットし、 「 タイトル画面 」 "
                             "にもどります.\n\n準備はよろしいでしょうか ?")))
      return true;
    ResetGame(false);
    return true;
  }
  if (name == "mn_selgame" || name == "pop_selgame") {
    if (mode < kModeFlowStart) return true;
    sound->PlayItem("beep");
    if (!host_.AskConfirm(SJ("ゲーム内容をリセットし、 「 起動ゲーム選択メニュー 」 "
                             "にもどります.\n\n準備はよろしいでしょうか ?")))
      return true;
    ResetGame(true);
    return true;
  }
  if (name == "mn_exit" || name == "pop_gameend") {
    sound->PlayItem("beep");
    // The window closes; destroying the engine writes the game records.
    if (host_.AskConfirm(SJ("[ ゲームを終了 ] します.\n\nよいでしょうか ?"))) {
      SetTimer(false);
      close_requested = true;
    }
    return true;
  }
  if (name == "mn_memoopen") return MemoOpen(false), true;
  if (name == "mn_smart") return MemoOpen(true), true;
  if (name == "mn_memoclose") return MemoClose(), true;
  if (name == "pop_smart" || name == "pop_memo") {
    if (menu.memo_shown)
      MemoClose();
    else
      MemoOpen(name == "pop_smart");
    return true;
  }
  if (name == "nm_fast" || name == "pop_seenfast") {
    sound->PlayItem("beep");
    menu.fast = !menu.fast;
    return true;
  }
  if (name == "nm_resIMEON") {
    sound->PlayItem("beep");
    menu.ime_on = !menu.ime_on;
    return true;
  }
  if (name == "nmtugisentaku" || name == "pop_tugisenntaku") {
    if (menu.skip_enabled) {
      menu.skip_on = !menu.skip_on;
      EraseSeenIndicator();
    }
    return true;
  }
  if (name == "About1") {
    if (mode < kModeFlowStart || err.pending()) return true;
    SetTimer(false);
    host_.RunAbout(*this);
    sound->PlayItem("ok");
    SetTimer(true);
    return true;
  }
  if (name == "G2") {
    if (mode >= kModeFlowStart && !err.pending()) OpenTarget(game_folder + "index.html");
    return true;
  }
  if (name == "MN_KAIZOUDO" || name == "pop_kaizoudo") {
    sound->PlayItem("beep");
    host_.ToggleFullScreen();
    return true;
  }
  if (name == "mn_32Bit" || name == "mn_24Bit" || name == "mn_16Bit") {
    const int depth = name == "mn_32Bit" ? 32 : name == "mn_24Bit" ? 24 : 16;
    if (menu.colour_depth == depth) return true;
    sound->PlayItem("beep");
    menu.colour_depth = depth;
    if (host_.FullScreen())
      host_.ShowInfo(SJ("色数の変更は、次回フルスクリーン表示を行った時に反映されます."));
    return true;
  }
  return false;
}

void Engine::SetActive(bool active) {
  active_ = active;
  caption = active ? app_title : app_title + " - PAUSE! -";
  host_.SetCaption(caption);
}

void Engine::OnKeyPress() {
  renderer->idle_ticks = 0;
}

void Engine::MainWindowKey(MainKey key) {
  OnKeyPress();
  if (key == MainKey::kAltReturn) {
    MenuAction("MN_KAIZOUDO");
    return;
  }
  if (mode == kModeTitleWait) {
    if (key != MainKey::kEscape) OpenLauncher();
    return;
  }
  if (mode >= kModeFlowStart && key == MainKey::kEscape) host_.ShowPopupMenu();
}

bool Engine::OpenTarget(const std::string& target, bool leave_full_screen) {
  const OpenDecision d = DecideOpenTarget(target, game_folder, config_.program_dir);
  if (d.kind == OpenDecision::kRefused) {
    host_.ShowWarning(d.refusal);
    return false;
  }
  // A browser cannot show over a full screen: back to the window first.
  if (leave_full_screen && host_.FullScreen()) MenuAction("MN_KAIZOUDO");
  host_.OpenTarget(d.argument);
  return true;
}

void Engine::OpenLauncher() {
  sound->PlayItem("select");
  host_.RunLauncher(*this);
}

}  // namespace vorane
