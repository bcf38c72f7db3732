// The wave list of the desktop window, whose sound device opens only once
// the first picture is on the screen: opening a device can take a tenth of a
// second or more, and the player should see the window first. Until then it
// keeps what the engine asks of every item and hands it all over when the
// device is there; nothing can be heard before the first picture anyway.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "port/host.h"
#include "sound/wave.h"

namespace vorane {

class DeferredWaveList : public WaveList {
 public:
  using Factory = std::function<std::unique_ptr<WaveList>()>;
  explicit DeferredWaveList(Factory factory) : factory_(std::move(factory)) {}

  // Opens the real list (once) and gives it every item as it stands now.
  void Open();
  bool opened() const { return real_ != nullptr; }

  void Load(std::string_view item, const Wave& wave, bool looped, std::string_view source) override;
  void Play(std::string_view item) override;
  void Stop(std::string_view item) override;
  void SetVolume(std::string_view item, int32_t centibels) override;
  void SetLooped(std::string_view item, bool looped) override;
  // Kept until the device opens, then handed over before the items.
  void SetPlayerLevels(const SoundLevels& levels) override;

 private:
  struct Item {
    std::string name;
    std::optional<Wave> wave;
    std::string source;
    bool looped = false;
    std::optional<int32_t> volume;
  };
  Item* Find(std::string_view item);

  Factory factory_;
  std::unique_ptr<WaveList> real_;
  std::optional<SoundLevels> levels_;
  std::array<Item, 7> items_{};
};

}  // namespace vorane
