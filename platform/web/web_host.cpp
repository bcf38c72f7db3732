#include "platform/web/web_host.h"

#include <cctype>
#include <string_view>

#include "base/paths.h"
#include "base/sjis.h"
#include "graphics/plane.h"
#include "platform/web/page_bridge.h"
#include "platform/web/page_texts.h"
#include "sound/wave.h"

namespace vorane {

namespace {

std::string Item(std::string_view item) {
  std::string name(item);
  for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

bool WebHost::Box(const char* kind, const std::string& sjis) {
  const std::string text = BoxTextUtf8(kind, sjis);
  // Keys held when the box opened are the box's now, and not released here.
  keyboard_.Clear();
  const bool yes = page::MessageBox(kind, text);
  keyboard_.Clear();
  return yes;
}

void WebHost::ShowWarning(const std::string& text) {
  Box("warning", text);
}
bool WebHost::AskConfirm(const std::string& text) {
  return Box("confirm", text);
}
void WebHost::ShowInfo(const std::string& text) {
  Box("info", text);
}
void WebHost::ShowSystemBox(const std::string& text) {
  Box("system", text);
}

void WebHost::ToggleFullScreen() {
  page::ToggleFullScreen();
}
bool WebHost::FullScreen() const {
  return page::FullScreen();
}
void WebHost::ShowPopupMenu() {
  page::ShowPopupMenu();
}

void WebHost::OpenTarget(const std::string& target) {
  // A page opens web addresses only: the game's files are not the player's
  // disk, and other schemes could run script in the page's name.
  const std::string url = SjisToUtf8(target);
  if (IsWebAddress(url)) page::OpenAddress(url);
}

void WebHost::Present(const Plane& frame, DisplayOffset offset) {
  presented_ = &frame;
  offset_ = offset;
}

void WebHost::PauseBeforeReset() {
  page::Sleep(150);
}

std::string WebHost::NowText() {
  return Utf8ToSjis(page::LocalDateTime());
}

void WebHost::Load(std::string_view item, const Wave& wave, bool looped, std::string_view) {
  const int channels = std::max(1, wave.channels);
  const std::string name = Item(item);
  page::LoadWave(name.c_str(), wave.samples.data(),
                 static_cast<int>(wave.samples.size() / static_cast<size_t>(channels)), channels,
                 wave.rate, looped);
  // A new item of the page plays at full gain until told: it takes the one
  // it has here (the player's levels may have come before the sound).
  page::SetWaveVolume(name.c_str(), gains_.Gain(name));
}
void WebHost::Play(std::string_view item) {
  page::PlayWave(Item(item).c_str());
}
void WebHost::Stop(std::string_view item) {
  page::StopWave(Item(item).c_str());
}
void WebHost::SetVolume(std::string_view item, int32_t centibels) {
  const std::string name = Item(item);
  page::SetWaveVolume(name.c_str(), gains_.SetVolume(name, centibels));
}
void WebHost::SetPlayerLevels(const SoundLevels& levels) {
  for (const auto& [item, gain] : gains_.SetLevels(levels)) page::SetWaveVolume(item.c_str(), gain);
}
void WebHost::SetLooped(std::string_view item, bool looped) {
  page::SetWaveLooped(Item(item).c_str(), looped);
}

bool WebHost::WriteWhole(const std::filesystem::path& p, std::string_view data) {
  if (!WriteFileAtomic(p, data)) return false;
  return page::SyncSaves();
}

}  // namespace vorane
