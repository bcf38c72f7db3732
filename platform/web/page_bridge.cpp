/*
 * Wraps each call into the page's script in a C++ function of vorane::page. EM_JS bodies run
 * straight through in the page's script, while EM_ASYNC_JS bodies await a promise and suspend the
 * C++ stack (Asyncify) until it settles. Strings going out are passed as pointers and read with
 * UTF8ToString during the call. Strings coming back are made by allocateUTF8 in the module's heap,
 * and Take copies and frees them. The waits for the player, the browser's storage or Sleep go
 * through Waiting, which adds their time to one file-level counter that WaitedMs reports.
 */
#include "platform/web/page_bridge.h"

#include <emscripten.h>

#include <cstdlib>

// The page object is made by page/vorane-page.js before the program starts.
// clang-format off
EM_ASYNC_JS(double, vorane_next_frame, (), {
  return await new Promise(function(resolve) { requestAnimationFrame(resolve); });
});
EM_JS(double, vorane_now, (), { return performance.now(); });
// Hands the page a view into the module's heap, not a copy: w*h*4 bytes from rgba, e.g. 640x480
// gives 1,228,800 bytes.
EM_JS(void, vorane_present, (const uint8_t* rgba, int w, int h), {
  Module.page.present(HEAPU8.subarray(rgba, rgba + w * h * 4), w, h);
});
EM_JS(void, vorane_show_state, (const char* json), {
  Module.page.showState(JSON.parse(UTF8ToString(json)));
});
// Gives a null pointer when the page's queue is empty, which Take turns into an empty string.
EM_JS(char*, vorane_take_event, (), {
  var e = Module.page.takeEvent();
  return e === null ? 0 : allocateUTF8(e);
});
EM_ASYNC_JS(int, vorane_message_box, (const char* kind, const char* text), {
  return (await Module.page.messageBox(UTF8ToString(kind), UTF8ToString(text))) ? 1 : 0;
});
EM_JS(void, vorane_open_dialog, (const char* kind, const char* json), {
  Module.page.openDialog(UTF8ToString(kind), JSON.parse(UTF8ToString(json)));
});
EM_JS(void, vorane_update_dialog, (const char* json), {
  Module.page.updateDialog(JSON.parse(UTF8ToString(json)));
});
EM_ASYNC_JS(char*, vorane_next_dialog_event, (), {
  return allocateUTF8(await Module.page.nextDialogEvent());
});
EM_JS(void, vorane_close_dialog, (), { Module.page.closeDialog(); });
// A cancelled choice comes back falsy and crosses as an empty string, the sign of cancel for the
// host.
EM_ASYNC_JS(char*, vorane_choose_game_files, (), {
  return allocateUTF8((await Module.page.chooseGameFiles()) || "");
});
EM_ASYNC_JS(int, vorane_mount_saves, (const char* folder), {
  return (await Module.page.mountSaves(UTF8ToString(folder))) ? 1 : 0;
});
EM_ASYNC_JS(int, vorane_sync_saves, (), {
  return (await Module.page.syncSaves()) ? 1 : 0;
});
// samples is a byte address; shifting it right by one gives its index in the 16-bit heap view, so
// it must be 2-byte aligned, and the view spans frames*channels values, e.g. 1000 stereo frames
// are 2000 values.
EM_JS(void, vorane_load_wave, (const char* item, const int16_t* samples, int frames, int channels,
                               int rate, int looped), {
  Module.page.audio.load(UTF8ToString(item), HEAP16.subarray(samples >> 1, (samples >> 1) + frames * channels),
                         frames, channels, rate, !!looped);
});
EM_JS(void, vorane_play_wave, (const char* item), { Module.page.audio.play(UTF8ToString(item)); });
EM_JS(void, vorane_stop_wave, (const char* item), { Module.page.audio.stop(UTF8ToString(item)); });
EM_JS(void, vorane_set_wave_volume, (const char* item, double gain), {
  Module.page.audio.setGain(UTF8ToString(item), gain);
});
EM_JS(void, vorane_set_wave_looped, (const char* item, int looped), {
  Module.page.audio.setLooped(UTF8ToString(item), !!looped);
});
// A missing value from the page crosses as the empty string.
EM_JS(char*, vorane_load_settings, (), {
  return allocateUTF8(Module.page.loadSettings() || "");
});
EM_JS(int, vorane_store_settings, (const char* text), {
  return Module.page.storeSettings(UTF8ToString(text)) ? 1 : 0;
});
EM_JS(void, vorane_toggle_full_screen, (), { Module.page.toggleFullScreen(); });
EM_JS(int, vorane_full_screen, (), { return Module.page.fullScreen() ? 1 : 0; });
EM_JS(void, vorane_show_popup_menu, (), { Module.page.showPopupMenu(); });
EM_JS(void, vorane_open_address, (const char* url), { Module.page.openAddress(UTF8ToString(url)); });
EM_ASYNC_JS(void, vorane_sleep, (int ms), {
  await new Promise(function(resolve) { setTimeout(resolve, ms); });
});
EM_JS(char*, vorane_local_date_time, (), {
  var now = new Date();
  return allocateUTF8(now.toLocaleDateString() + " " + now.toLocaleTimeString());
});
// The tick crosses as a double, which holds it exactly up to 2^53.
EM_JS(void, vorane_tick_done, (double tick, double micros), { Module.page.tickDone(tick, micros); });
EM_JS(void, vorane_mark, (const char* step), { Module.page.mark(UTF8ToString(step)); });
EM_JS(int, vorane_test_tick_budget, (), { return Module.page.testTickBudget(); });
// clang-format on

namespace vorane::page {
namespace {

// Total milliseconds spent inside Waiting calls since start; it only grows.
double waited_ms = 0;

// Runs a call that waits for the page, adding the time to waited_ms.
template <typename F>
auto Waiting(F call) {
  // Timed with the page's own clock around the call, so a call that suspends counts its whole
  // wait.
  const double start = vorane_now();
  auto result = call();
  waited_ms += vorane_now() - start;
  return result;
}

// A string the page made with allocateUTF8, taken over and freed.
std::string Take(char* s) {
  if (!s) return {};
  std::string out(s);
  // allocateUTF8 takes its memory from the module's malloc, so std::free is the matching release.
  std::free(s);
  return out;
}

}  // namespace

// Frame waits are not added to waited_ms; only the calls wrapped in Waiting are.
double NextFrame() {
  return vorane_next_frame();
}
double Now() {
  return vorane_now();
}
void Present(const uint8_t* rgba, int width, int height) {
  vorane_present(rgba, width, height);
}
void ShowState(const std::string& json) {
  vorane_show_state(json.c_str());
}
std::string TakeEvent() {
  return Take(vorane_take_event());
}
bool MessageBox(const char* kind, const std::string& text) {
  return Waiting([&] { return vorane_message_box(kind, text.c_str()) != 0; });
}
void OpenDialog(const char* kind, const std::string& json) {
  vorane_open_dialog(kind, json.c_str());
}
void UpdateDialog(const std::string& json) {
  vorane_update_dialog(json.c_str());
}
std::string NextDialogEvent() {
  // The text is copied and freed only after the wait has ended and the page has answered.
  return Take(Waiting([] { return vorane_next_dialog_event(); }));
}
void CloseDialog() {
  vorane_close_dialog();
}
std::string ChooseGameFiles() {
  return Take(Waiting([] { return vorane_choose_game_files(); }));
}
bool MountSaves(const std::string& save_folder) {
  return Waiting([&] { return vorane_mount_saves(save_folder.c_str()) != 0; });
}
bool SyncSaves() {
  return Waiting([] { return vorane_sync_saves() != 0; });
}
void LoadWave(const char* item, const int16_t* samples, int frames, int channels, int rate,
              bool looped) {
  vorane_load_wave(item, samples, frames, channels, rate, looped ? 1 : 0);
}
void PlayWave(const char* item) {
  vorane_play_wave(item);
}
void StopWave(const char* item) {
  vorane_stop_wave(item);
}
void SetWaveVolume(const char* item, double gain) {
  vorane_set_wave_volume(item, gain);
}
void SetWaveLooped(const char* item, bool looped) {
  vorane_set_wave_looped(item, looped ? 1 : 0);
}
std::string LoadSettings() {
  return Take(vorane_load_settings());
}
bool StoreSettings(const std::string& text) {
  return vorane_store_settings(text.c_str()) != 0;
}
void ToggleFullScreen() {
  vorane_toggle_full_screen();
}
bool FullScreen() {
  return vorane_full_screen() != 0;
}
void ShowPopupMenu() {
  vorane_show_popup_menu();
}
void OpenAddress(const std::string& url) {
  vorane_open_address(url.c_str());
}
void Sleep(int ms) {
  // Waiting has to return a value, so the lambda returns a dummy 0.
  Waiting([&] {
    vorane_sleep(ms);
    return 0;
  });
}
void Mark(const char* step) {
  vorane_mark(step);
}
double WaitedMs() {
  return waited_ms;
}
std::string LocalDateTime() {
  return Take(vorane_local_date_time());
}
void TickDone(int64_t tick, double micros) {
  vorane_tick_done(static_cast<double>(tick), micros);
}
int TestTickBudget() {
  return vorane_test_tick_budget();
}

}  // namespace vorane::page
