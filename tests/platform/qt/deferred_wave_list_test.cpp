// The desktop's wave list opens its device only after the first picture:
// what the engine asked before is handed over whole, and nothing is lost.
#include "platform/qt/deferred_wave_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorane {
namespace {

// Records what reaches the real list.
class RecordingWaveList : public WaveList {
 public:
  // The log belongs to the test; the recorder only appends to it through this pointer.
  explicit RecordingWaveList(std::vector<std::string>* log) : log_(log) {}
  void Load(std::string_view item, const Wave& wave, bool looped,
            std::string_view source) override {
    // Each load is logged as item, sample count, once or looped, and source, so the expectations
    // can tell which of two loads of one item arrived: Samples(5) for beep gives "load beep 5 once
    // system/beep.wav".
    log_->push_back("load " + std::string(item) + " " + std::to_string(wave.samples.size()) +
                    (looped ? " looped " : " once ") + std::string(source));
  }
  void Play(std::string_view item) override { log_->push_back("play " + std::string(item)); }
  void Stop(std::string_view item) override { log_->push_back("stop " + std::string(item)); }
  void SetVolume(std::string_view item, int32_t v) override {
    log_->push_back("volume " + std::string(item) + " " + std::to_string(v));
  }
  void SetLooped(std::string_view item, bool looped) override {
    log_->push_back("looped " + std::string(item) + (looped ? " on" : " off"));
  }
  void SetPlayerLevels(const SoundLevels& l) override {
    log_->push_back("levels " + std::to_string(l.bgm) + " " + std::to_string(l.effects) + " " +
                    std::to_string(l.system) + (l.muted ? " muted" : ""));
  }

 private:
  std::vector<std::string>* log_;
};

// Only the sample count matters to the recorder; the value 7 is never checked.
Wave Samples(size_t n) {
  Wave w;
  w.samples.assign(n, 7);
  return w;
}

// Nothing reaches the factory or the log before Open. Then the kept state is handed over as loads
// followed by volumes: the later beep load replaces the earlier one, SetLooped(false) is folded
// into bgm's load as "once", and Play and Stop given before opening leave no entry.
TEST(DeferredWaveList, KeepsEveryItemUntilTheDeviceOpensThenForwards) {
  std::vector<std::string> log;
  int opened = 0;
  // The factory counts its calls, which proves the second Open makes no second device.
  DeferredWaveList waves([&] {
    ++opened;
    return std::make_unique<RecordingWaveList>(&log);
  });
  waves.Load("beep", Samples(3), false, "placeholder");
  waves.Load("bgm", Samples(4), true, "placeholder");
  waves.Load("beep", Samples(5), false, "system/beep.wav");  // replaced before opening
  waves.SetVolume("bgm", -2000);
  waves.SetLooped("bgm", false);
  waves.Play("beep");  // before the first picture nothing sounds
  waves.Stop("bgm");
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(waves.opened());

  waves.Open();
  waves.Open();  // once only
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"load beep 5 once system/beep.wav",
                                           "load bgm 4 once placeholder", "volume bgm -2000"}));

  log.clear();
  // Once open, each call goes through to the device at once, in the order made.
  waves.Play("ok");
  waves.SetVolume("bgm", 0);
  EXPECT_EQ(log, (std::vector<std::string>{"play ok", "volume bgm 0"}));
}

// Loading bgm again drops the -4000 volume set on the earlier load: the log has the six-sample
// load and no volume entry.
TEST(DeferredWaveList, ANewSoundAfterAVolumeHasFullVolume) {
  std::vector<std::string> log;
  DeferredWaveList waves([&] { return std::make_unique<RecordingWaveList>(&log); });
  waves.Load("bgm", Samples(2), true, "a.wav");
  waves.SetVolume("bgm", -4000);
  waves.Load("bgm", Samples(6), false, "b.wav");  // replacing resets the volume
  waves.Open();
  EXPECT_EQ(log, (std::vector<std::string>{"load bgm 6 once b.wav"}));
}

// Only the last levels given are kept, and they go to the device before any load; after opening,
// levels pass straight through, with "muted" logged only when muted is set.
TEST(DeferredWaveList, ThePlayersLevelsReachTheDeviceBeforeItsSounds) {
  std::vector<std::string> log;
  DeferredWaveList waves([&] { return std::make_unique<RecordingWaveList>(&log); });
  waves.Load("bgm", Samples(2), true, "a.wav");
  waves.SetPlayerLevels({10, 20, 30, false});
  waves.SetPlayerLevels({40, 50, 60, true});  // the last given counts
  waves.Open();
  EXPECT_EQ(log, (std::vector<std::string>{"levels 40 50 60 muted", "load bgm 2 looped a.wav"}));
  log.clear();
  waves.SetPlayerLevels({100, 100, 100, false});
  EXPECT_EQ(log, (std::vector<std::string>{"levels 100 100 100"}));

  // None given: none handed over.
  log.clear();
  // A list given no levels before Open hands none over, so no default levels are sent.
  DeferredWaveList quiet([&] { return std::make_unique<RecordingWaveList>(&log); });
  quiet.Open();
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace vorane
