// Every call from the browser host into the page's script (page/vorane-page.js,
// the object Module.page). Texts cross as UTF-8. The calls marked "waits"
// suspend the program (Asyncify) until the page answers; the page keeps the
// game's input to itself meanwhile.
#pragma once

#include <cstdint>
#include <string>

namespace vorane::page {

// Waits for the next animation frame; returns its time stamp in milliseconds.
double NextFrame();
// Milliseconds since the page started (performance.now()).
double Now();

// The MAIN plane's pixels, converted to RGBA, onto the canvas.
void Present(const uint8_t* rgba, int width, int height);

// The page's state: a JSON object the page applies (menus, memo, keyword
// box, caption, full screen). Sent only when it changed.
void ShowState(const std::string& json);

// The next queued input event as "kind\x1F" fields joined by 0x1F, or empty
// when none is waiting.
std::string TakeEvent();

// Message boxes (waits). Kinds: "warning", "confirm", "info", "system".
// True for Yes (confirm) or OK.
bool MessageBox(const char* kind, const std::string& text);

// A dialog: opened with its kind and first state (JSON), updated with
// further states, and closed. NextDialogEvent waits for the player's next
// action in it, as "action\x1F" fields joined by 0x1F.
void OpenDialog(const char* kind, const std::string& json);
void UpdateDialog(const std::string& json);
std::string NextDialogEvent();
void CloseDialog();

// Lets the player pick a game folder or a .zip of one (waits); its files are
// put into memory by the page. Returns the staging folder the files went to,
// or empty when the player cancelled.
std::string ChooseGameFiles();
// Keeps a save folder in the browser's storage (IndexedDB, one database per
// folder path) and fills it with what was stored there before (waits).
bool MountSaves(const std::string& save_folder);
// Writes what changed in the mounted save folders to the browser's storage
// (waits until it is stored).
bool SyncSaves();

// Sound: the named wave items of the page's Web Audio graph.
void LoadWave(const char* item, const int16_t* samples, int frames, int channels, int rate,
              bool looped);
void PlayWave(const char* item);
void StopWave(const char* item);
void SetWaveVolume(const char* item, double gain);
void SetWaveLooped(const char* item, bool looped);

// The player's settings file text kept in the browser (localStorage), or
// empty when none is kept or the browser keeps nothing for the page.
std::string LoadSettings();
// Keeps the text; false when the browser refused it.
bool StoreSettings(const std::string& text);

// Full screen through the browser.
void ToggleFullScreen();
bool FullScreen();
// The pop-up menu over the picture.
void ShowPopupMenu();
// Opens an http(s) address in a new tab or window.
void OpenAddress(const std::string& url);
// Waits `ms` milliseconds.
void Sleep(int ms);
// The local date and time as the page's locale writes them: short date, one
// blank, long time.
std::string LocalDateTime();
// Notes the time of a step of starting (for the figures).
void Mark(const char* step);
// Milliseconds the program has spent waiting for the page (the player in a
// box or dialog, the browser's storage, the reset pause) since it started.
double WaitedMs();
// Tells the page a tick ran (for the test hooks and the timing figures).
void TickDone(int64_t tick, double micros);
// Under test the page hands out ticks one budget at a time: the number it
// allows now, or -1 when ticks follow the clock.
int TestTickBudget();

}  // namespace vorane::page
