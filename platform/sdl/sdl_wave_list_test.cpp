// Runs with SDL_AUDIODRIVER=dummy (set by the test registration): a real
// mixer on a device that discards its output.
#include "platform/sdl/sdl_wave_list.h"

#include <gtest/gtest.h>

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace vorane {
namespace {

// A sine wave; with `eight_bit` the samples carry only 8 bits of precision,
// like a wave decoded from an 8-bit file.
Wave Sine(int channels, int rate, double seconds, double hz, bool eight_bit = false) {
  Wave w;
  w.channels = channels;
  w.rate = rate;
  // The frame count truncates: 0.2 s at 22050 Hz gives 4410 frames.
  size_t frames = static_cast<size_t>(seconds * rate);
  w.samples.resize(frames * static_cast<size_t>(channels));
  for (size_t f = 0; f < frames; ++f) {
    // The amplitude is half of full scale, so peaks land near 16384 (0.5 x 32767 = 16383.5).
    double v = 0.5 * std::sin(2 * M_PI * hz * static_cast<double>(f) / rate);
    int s = static_cast<int>(std::lround(v * 32767));
    // Truncates toward zero to a multiple of 256, leaving only the top 8 bits.
    if (eight_bit) s = s / 256 * 256;
    // Every channel gets the same sample.
    for (int c = 0; c < channels; ++c)
      w.samples[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
          static_cast<int16_t>(s);
  }
  return w;
}

// The format OpenDevice asks for, used as a conversion target without opening a device.
DeviceFormat StereoS16() {
  return DeviceFormat{44100, AUDIO_S16SYS, 2};
}

// Device bytes back to 16-bit frames (the format used here is S16 native).
std::vector<int16_t> AsSamples(const std::vector<uint8_t>& bytes) {
  // Two bytes per sample; an odd trailing byte is dropped.
  std::vector<int16_t> s(bytes.size() / 2);
  std::memcpy(s.data(), bytes.data(), s.size() * 2);
  return s;
}

// The largest absolute value over every step-th sample from first; step 2 with first 0 or 1 picks
// one stereo channel.
int Peak(const std::vector<int16_t>& s, size_t first, size_t step) {
  int peak = 0;
  for (size_t i = first; i < s.size(); i += step) peak = std::max(peak, std::abs(int{s[i]}));
  return peak;
}

// ---- Pure helpers: no device needed ----

TEST(CentibelsToMixVolume, MapsAttenuationToMixerSteps) {
  struct Case {
    int32_t centibels;
    int volume;
  };
  // Worked values: -100 gives 10^-0.05 x 128 = 114.1, so 114; -2000 gives 12.8, so 13; -4000 gives
  // 1.28, so 1; -6000 gives 0.128, so 0.
  const Case cases[] = {
      {0, 128},    {1, 128},       {2000, 128},  // nothing louder than full
      {-100, 114}, {-600, 64},     {-2000, 13},  // 10^(cb/2000) x 128, rounded
      {-4000, 1},  {-6000, 0},     {-10000, 0},  // too quiet for a mixer step
      {-20000, 0}, {INT32_MIN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CentibelsToMixVolume(c.centibels), c.volume) << c.centibels;
}

TEST(CentibelsToMixVolume, NeverGetsLouderAsAttenuationGrows) {
  // Walks one centibel at a time across the whole range down to silence.
  int previous = CentibelsToMixVolume(0);
  for (int32_t cb = 0; cb >= -10000; --cb) {
    int v = CentibelsToMixVolume(cb);
    ASSERT_LE(v, previous) << cb;
    previous = v;
  }
}

TEST(WaveItemIndex, FindsTheSevenNamesOnly) {
  struct Case {
    const char* name;
    int index;
  };
  // Empty, padded and prefix names must miss, while a difference in case alone must not.
  const Case cases[] = {
      {"beep", 0},   {"ng", 1},     {"ok", 2},  {"select", 3}, {"true", 4},
      {"effect", 5}, {"bgm", 6},    {"BGM", 6}, {"Effect", 5}, {"", -1},
      {"bgm ", -1},  {"sound", -1}, {"be", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(WaveItemIndex(c.name), c.index) << c.name;
}

TEST(ConvertWave, Mono22050EightBitBecomesStereo44100) {
  // 0.5 s at 22050 Hz is 11025 frames; at 44100 Hz that should become about 22050 frames, within
  // 1%.
  Wave w = Sine(1, 22050, 0.5, 441, /*eight_bit=*/true);
  std::vector<uint8_t> out;
  std::string why;
  ASSERT_TRUE(ConvertWave(w, StereoS16(), &out, &why)) << why;
  std::vector<int16_t> s = AsSamples(out);
  size_t frames = s.size() / 2;
  EXPECT_NEAR(static_cast<double>(frames), 22050.0, 22050 * 0.01);
  // Mono spread to stereo must give identical left and right samples in every frame.
  for (size_t f = 0; f < frames; ++f) ASSERT_EQ(s[2 * f], s[2 * f + 1]) << f;
  // The level survives resampling, up to the very end of the sound (a
  // resampling stream likes to keep its last stretch back).
  EXPECT_NEAR(Peak(s, 0, 2), 16384, 16384 * 0.1);
  // The last 441 frames (10 ms) in interleaved stereo; a tail held back by the stream would show
  // up here as a low peak.
  std::vector<int16_t> tail(s.end() - 2 * 441, s.end());
  EXPECT_NEAR(Peak(tail, 0, 2), 16384, 16384 * 0.1);
}

TEST(ConvertWave, StereoKeepsItsChannelsApart) {
  Wave w = Sine(2, 44100, 0.25, 1000);
  // Zeroes every odd-index sample, which is the right channel.
  for (size_t i = 1; i < w.samples.size(); i += 2) w.samples[i] = 0;  // right silent
  std::vector<uint8_t> out;
  std::string why;
  ASSERT_TRUE(ConvertWave(w, StereoS16(), &out, &why)) << why;
  std::vector<int16_t> s = AsSamples(out);
  // Same rate and layout, so there must be exactly as many samples out as in.
  EXPECT_EQ(s.size(), w.samples.size());
  EXPECT_GT(Peak(s, 0, 2), 15000);
  EXPECT_EQ(Peak(s, 1, 2), 0);
}

TEST(ConvertWave, DropsATrailingPartialFrameAndAcceptsEmptyWaves) {
  // 0.01 s at 44100 Hz is 441 frames, so 441 x 4 = 1764 bytes are expected out.
  Wave w = Sine(2, 44100, 0.01, 1000);
  const size_t frames = w.samples.size() / 2;
  w.samples.push_back(1234);  // half a frame
  std::vector<uint8_t> out;
  ASSERT_TRUE(ConvertWave(w, StereoS16(), &out, nullptr));
  EXPECT_EQ(out.size(), frames * 4);

  Wave empty;
  // Prefilled so the test shows that a success empties the output.
  out.assign(10, 1);
  ASSERT_TRUE(ConvertWave(empty, StereoS16(), &out, nullptr));
  EXPECT_TRUE(out.empty());
}

TEST(ConvertWave, SixChannelsFoldIntoTheDeviceLayout) {
  // 0.1 s at 48000 Hz is 4800 frames, expected to come out as about 4410 at 44100 Hz; the test
  // checks only the length and that sound survives, not how the channels were folded.
  Wave w = Sine(6, 48000, 0.1, 500);
  std::vector<uint8_t> out;
  std::string why;
  ASSERT_TRUE(ConvertWave(w, StereoS16(), &out, &why)) << why;
  std::vector<int16_t> s = AsSamples(out);
  EXPECT_NEAR(static_cast<double>(s.size() / 2), 4410.0, 4410 * 0.02);
  EXPECT_GT(Peak(s, 0, 1), 1000);
}

TEST(ConvertWave, RefusesWavesAndTargetsItCannotHandle) {
  struct Case {
    const char* what;
    int channels;
    int rate;
    DeviceFormat to;
  };
  // Each case breaks one limit: channels outside 1..8, a rate outside 1000..768000, or a target
  // with format 0 or no channels.
  const Case cases[] = {
      {"no channels", 0, 22050, StereoS16()},
      {"nine channels", 9, 22050, StereoS16()},
      {"zero rate", 1, 0, StereoS16()},
      {"negative rate", 1, -44100, StereoS16()},
      {"absurd rate", 1, 100000000, StereoS16()},
      {"no device format", 1, 22050, DeviceFormat{44100, 0, 2}},
      {"no device channels", 1, 22050, DeviceFormat{44100, AUDIO_S16SYS, 0}},
  };
  for (const Case& c : cases) {
    Wave w;
    w.channels = c.channels;
    w.rate = c.rate;
    // Non-empty samples, so each refusal comes from the checks and not from an empty wave.
    w.samples.assign(100, 1000);
    std::vector<uint8_t> out;
    std::string why;
    EXPECT_FALSE(ConvertWave(w, c.to, &out, &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
    EXPECT_TRUE(out.empty()) << c.what;
  }
}

// ---- On the dummy device ----

std::atomic<int> g_finished{0};
// The mixer's finish callback, counting each channel that stops, whether it was halted or ended.
void SDLCALL CountFinished(int) {
  ++g_finished;
}

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a fresh list on the dummy driver, and the counter is reset before the
    // callback is installed.
    list_ = SdlWaveList::Create();
    ASSERT_TRUE(list_->ok()) << "the dummy audio driver should always open";
    g_finished = 0;
    Mix_ChannelFinished(CountFinished);
  }
  void TearDown() override {
    // The callback is removed before the list closes the mixer, and only if a mixer was opened.
    if (list_ && list_->ok()) Mix_ChannelFinished(nullptr);
    list_.reset();
  }
  std::unique_ptr<SdlWaveList> list_;
};

TEST_F(DeviceTest, OpensAt44100StereoSixteenBit) {
  EXPECT_EQ(list_->format().rate, 44100);
  EXPECT_EQ(list_->format().channels, 2);
  EXPECT_EQ(list_->format().format, AUDIO_S16SYS);
}

TEST_F(DeviceTest, LoadsWavesOfDifferentFormats) {
  struct Case {
    const char* item;
    Wave wave;
    size_t device_frames;
  };
  // Every sine lasts 0.2 s, so at 44100 Hz each should give about 8820 frames whatever its source
  // rate or channels; the placeholder's count is the test's own expectation.
  const Case cases[] = {
      {"beep", Sine(1, 22050, 0.2, 440, /*eight_bit=*/true), 8820},
      {"ok", Sine(2, 44100, 0.2, 440), 8820},
      {"select", Sine(1, 11025, 0.2, 440), 8820},
      {"true", Sine(2, 48000, 0.2, 440), 8820},
      {"effect", PlaceholderWave(), 3156},
  };
  for (const Case& c : cases) {
    list_->Load(c.item, c.wave, false, "test");
    SdlWaveList::ItemState st = list_->State(c.item);
    EXPECT_TRUE(st.loaded) << c.item;
    EXPECT_FALSE(st.looped) << c.item;
    EXPECT_EQ(st.volume, 128) << c.item;
    EXPECT_NEAR(static_cast<double>(st.frames), static_cast<double>(c.device_frames),
                c.device_frames * 0.01)
        << c.item;
  }
}

TEST_F(DeviceTest, OneShotPlaysOverlapAndStopEndsThemAll) {
  // 3 s long, so both plays are still sounding when they are counted.
  list_->Load("effect", Sine(1, 22050, 3.0, 440), false, "test");
  list_->Play("effect");
  // The second one-shot takes another pool channel instead of restarting the first.
  list_->Play("effect");
  EXPECT_EQ(list_->State("effect").playing, 2);
  list_->Stop("effect");
  EXPECT_EQ(list_->State("effect").playing, 0);
}

TEST_F(DeviceTest, ManyOneShotsShareThePoolWithoutFailing) {
  list_->Load("beep", Sine(1, 22050, 3.0, 440), false, "test");
  // 48 plays for 16 pool channels: once the pool is full, each further play takes over the oldest,
  // so the count stays at 16.
  for (int i = 0; i < 3 * SdlWaveList::kPoolChannels; ++i) list_->Play("beep");
  EXPECT_EQ(list_->State("beep").playing, SdlWaveList::kPoolChannels);
  // The reserved channels stay free for looped play.
  list_->Load("bgm", Sine(2, 44100, 1.0, 220), true, "test");
  // bgm plays on its reserved channel even though the pool is full.
  list_->Play("bgm");
  EXPECT_EQ(list_->State("bgm").playing, 1);
}

TEST_F(DeviceTest, LoopedPlayWhilePlayingChangesNothing) {
  list_->Load("bgm", Sine(2, 44100, 1.0, 220), true, "test");
  list_->Play("bgm");
  ASSERT_EQ(list_->State("bgm").playing, 1);
  ASSERT_EQ(g_finished.load(), 0);
  // A restart would halt the channel and fire the callback, so the count must stay at 0.
  for (int i = 0; i < 5; ++i) list_->Play("bgm");
  EXPECT_EQ(list_->State("bgm").playing, 1);
  EXPECT_EQ(g_finished.load(), 0) << "a replay halted and restarted the music";
  // The counter does see a halt, so the check above can fail.
  list_->Stop("bgm");
  EXPECT_EQ(g_finished.load(), 1);
  EXPECT_EQ(list_->State("bgm").playing, 0);
  list_->Play("bgm");
  EXPECT_EQ(list_->State("bgm").playing, 1);
}

TEST_F(DeviceTest, ChangingTheLoopedSettingStopsTheItem) {
  // Loaded as a one-shot and switched while nothing plays, so only the flag changes.
  list_->Load("bgm", Sine(2, 44100, 1.0, 220), false, "test");
  list_->SetLooped("bgm", true);
  EXPECT_TRUE(list_->State("bgm").looped);
  list_->Play("bgm");
  list_->SetLooped("bgm", true);  // no change: goes on
  EXPECT_EQ(list_->State("bgm").playing, 1);
  // A real change halts the channel that is playing.
  list_->SetLooped("bgm", false);
  EXPECT_FALSE(list_->State("bgm").looped);
  EXPECT_EQ(list_->State("bgm").playing, 0);
}

TEST_F(DeviceTest, VolumeFollowsCentibelsLive) {
  list_->Load("bgm", Sine(2, 44100, 1.0, 220), true, "test");
  list_->Play("bgm");
  // -2000 cb is a tenth of full: 12.8, rounded to 13.
  list_->SetVolume("bgm", -2000);
  EXPECT_EQ(list_->State("bgm").volume, 13);
  list_->SetVolume("bgm", -10000);
  EXPECT_EQ(list_->State("bgm").volume, 0);
  // Volume 0 mutes the channel but does not stop it.
  EXPECT_EQ(list_->State("bgm").playing, 1) << "silent but running";
  list_->SetVolume("bgm", 0);
  EXPECT_EQ(list_->State("bgm").volume, 128);
}

TEST_F(DeviceTest, PlayerLevelsScaleTheEnginesVolumesAtTheMixer) {
  list_->Load("bgm", Sine(2, 44100, 1.0, 220), true, "test");
  list_->Load("effect", Sine(1, 22050, 1.0, 440), false, "test");
  list_->Load("ok", Sine(1, 22050, 1.0, 440), false, "test");
  list_->Play("bgm");
  // -600 cb is about half of full: 64.
  list_->SetVolume("bgm", -600);
  ASSERT_EQ(list_->State("bgm").volume, 64);
  struct Case {
    const char* what;
    SoundLevels levels;
    int bgm, effect, ok;  // mixer volumes
  };
  // bgm scales its 64, effect and ok their 128: half of 64 is 32, a quarter of 128 is 32, and mute
  // silences all three.
  const Case cases[] = {
      {"full", {100, 100, 100, false}, 64, 128, 128},
      {"BGM at half", {50, 100, 100, false}, 32, 128, 128},
      {"effects at a quarter", {100, 25, 100, false}, 64, 32, 128},
      {"system sounds off", {100, 100, 0, false}, 64, 128, 0},
      {"muted", {100, 100, 100, true}, 0, 0, 0},
      {"full again", {100, 100, 100, false}, 64, 128, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list_->SetPlayerLevels(c.levels);
    EXPECT_EQ(list_->State("bgm").volume, c.bgm);
    EXPECT_EQ(list_->State("effect").volume, c.effect);
    EXPECT_EQ(list_->State("ok").volume, c.ok);
    EXPECT_EQ(list_->State("bgm").playing, 1) << "a level never stops the music";
  }
  // The engine's volumes are kept as given and scaled as they change; a
  // sound loaded later starts at its group's level.
  list_->SetPlayerLevels({50, 25, 100, false});
  // With bgm at 50, centibels 0 give half of 128: 64.
  list_->SetVolume("bgm", 0);
  EXPECT_EQ(list_->State("bgm").volume, 64);
  // 500 cb is capped at 0 before scaling, so the volume is still 64.
  list_->SetVolume("bgm", 500);  // nothing is louder than full
  EXPECT_EQ(list_->State("bgm").volume, 64);
  // Reloading resets centibels to 0, and the effects level of 25 gives 32.
  list_->Load("effect", Sine(1, 22050, 0.5, 330), false, "test");
  EXPECT_EQ(list_->State("effect").volume, 32);
  list_->SetPlayerLevels({100, 100, 100, false});
  EXPECT_EQ(list_->State("bgm").volume, 128);
  EXPECT_EQ(list_->State("effect").volume, 128);
}

TEST_F(DeviceTest, LoadReplacesTheItemCompletely) {
  list_->Load("bgm", Sine(2, 44100, 1.0, 220), true, "test");
  list_->SetVolume("bgm", -3000);
  list_->Play("bgm");
  ASSERT_EQ(list_->State("bgm").playing, 1);
  // Reloaded as a non-looped mono sound of 0.5 s at 22050 Hz: halted, no longer looped, back to
  // full volume, about 22050 device frames.
  list_->Load("bgm", Sine(1, 22050, 0.5, 330), false, "test");
  SdlWaveList::ItemState st = list_->State("bgm");
  EXPECT_EQ(st.playing, 0);
  EXPECT_FALSE(st.looped);
  EXPECT_EQ(st.volume, 128);
  EXPECT_NEAR(static_cast<double>(st.frames), 22050.0, 22050 * 0.01);
}

TEST_F(DeviceTest, ItemsWithoutSoundAcceptEveryCall) {
  // "ng" was never loaded; "ok" gets an empty wave; "true" an unusable one.
  list_->Load("ok", Wave{}, false, "test");
  Wave broken;
  // Zero channels makes the conversion fail; the warning must name both the item and the source.
  broken.channels = 0;
  broken.samples.assign(100, 1);
  ::testing::internal::CaptureStderr();
  list_->Load("true", broken, false, "broken.wav");
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("\"true\""), std::string::npos) << err;
  EXPECT_NE(err.find("broken.wav"), std::string::npos) << err;
  // Every call on an item without a chunk must be accepted and leave it unloaded and silent.
  for (const char* item : {"ng", "ok", "true"}) {
    list_->Play(item);
    list_->SetLooped(item, true);
    list_->Play(item);
    list_->SetVolume(item, -500);
    list_->Stop(item);
    SdlWaveList::ItemState st = list_->State(item);
    EXPECT_FALSE(st.loaded) << item;
    EXPECT_EQ(st.playing, 0) << item;
  }
}

TEST_F(DeviceTest, UnknownItemsAreIgnoredWithOneWarningEach) {
  ::testing::internal::CaptureStderr();
  // Three calls on "music" warn once and "voice" warns once, so two lines are expected in all.
  list_->Play("music");
  list_->Stop("music");
  list_->Load("music", Sine(1, 22050, 0.1, 440), false, "test");
  list_->SetVolume("voice", -100);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
  EXPECT_NE(err.find("\"music\""), std::string::npos) << err;
  EXPECT_NE(err.find("\"voice\""), std::string::npos) << err;
  EXPECT_FALSE(list_->State("music").loaded);
}

TEST_F(DeviceTest, ItemNamesIgnoreLetterCase) {
  // Loaded under one spelling and played under another, both reaching the bgm slot.
  list_->Load("BGM", Sine(1, 22050, 1.0, 440), true, "test");
  list_->Play("Bgm");
  EXPECT_EQ(list_->State("bgm").playing, 1);
}

// ---- Without a device ----

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // Saves the old value, if there is one, before overwriting it.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  // Restores the old value, or removes a variable that was not set before.
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Kept as a pointer; the callers here pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

// Every operation on a silent list, for every item and a stranger.
void ExerciseEverything(SdlWaveList& list) {
  // The seven names plus an unknown "x"; only bgm is loaded as looped.
  for (std::string_view item : {"beep", "ng", "ok", "select", "true", "effect", "bgm", "x"}) {
    list.Load(item, Sine(1, 22050, 0.1, 440), item == "bgm", "test");
    list.Play(item);
    list.Play(item);
    list.SetVolume(item, -2000);
    list.SetLooped(item, true);
    list.SetLooped(item, false);
    // Includes mute, since levels are stored even on a silent list.
    list.SetPlayerLevels({10, 20, 30, true});
    list.Stop(item);
    SdlWaveList::ItemState st = list.State(item);
    EXPECT_FALSE(st.loaded) << item;
    EXPECT_EQ(st.playing, 0) << item;
  }
}

TEST(SilentList, MissingDriverGivesASilentListThatSaysSoOnce) {
  // A driver name SDL does not know is expected to make the open fail.
  ScopedEnv driver("SDL_AUDIODRIVER", "nonexistent");
  ::testing::internal::CaptureStderr();
  auto list = SdlWaveList::Create();
  ExerciseEverything(*list);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(list->ok());
  // One line in all: the constructor's notice. Calls on a silent list return before Find, so even
  // "x" prints nothing.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("without sound"), std::string::npos) << err;
}

TEST(SilentList, FailingOpenersGiveSilentLists) {
  struct Case {
    const char* what;
    SdlWaveList::Opener opener;
    const char* said;
  };
  // Three ways to fail: the opener reports failure with a reason, claims success while no mixer is
  // open, or is missing; each reason must reach the message.
  const Case cases[] = {
      {"busy device",
       [](std::string* why) {
         *why = "device busy";
         return false;
       },
       "device busy"},
      // Claims success but opened nothing: the mixer is asked, not believed.
      {"opener that lies", [](std::string*) { return true; }, "no open device"},
      {"no opener", nullptr, "no way to open"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    // Built directly with each opener instead of through Create.
    SdlWaveList list(c.opener);
    ExerciseEverything(list);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(list.ok()) << c.what;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
    EXPECT_NE(err.find(c.said), std::string::npos) << c.what << ": " << err;
  }
}

TEST(SilentList, ADeviceOpensAgainAfterASilentList) {
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "nonexistent");
    ::testing::internal::CaptureStderr();
    auto silent = SdlWaveList::Create();
    ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(silent->ok());
  }
  // The silent list and the driver override are gone by this point, so the dummy device must open
  // normally.
  auto list = SdlWaveList::Create();
  ASSERT_TRUE(list->ok());
  list->Load("beep", PlaceholderWave(), false, "placeholder");
  list->Play("beep");
  EXPECT_TRUE(list->State("beep").loaded);
}

}  // namespace
}  // namespace vorane
