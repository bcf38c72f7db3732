// The demo's committed pictures and sounds are what make_demo_assets makes,
// and they are fit for the engine: keyed pictures keep their key, tunes loop
// without a seam, the encoders write what the engine's decoders read back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "games/demo-assets/demo_assets.h"
#include "games/demo-assets/file_formats.h"
#include "games/demo-assets/music.h"
#include "games/demo-assets/pictures.h"
#include "graphics/bmp.h"
#include "graphics/picture_decoder.h"
#include "sound/wave_file.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

const std::vector<demo::Asset>& Assets() {
  static const std::vector<demo::Asset> assets = demo::MakeAssets();
  return assets;
}

vorane::Plane Decode(const std::string& bytes) {
  vorane::Plane p;
  std::string why;
  EXPECT_TRUE(vorane::DecodePicture(bytes, &p, &why)) << why;
  return p;
}

// Another build (another libm, zlib or libjpeg) may round a little
// differently; what matters is that the files show and sound the same.
TEST(DemoAssets, CommittedFilesAreWhatTheGeneratorMakes) {
  const std::string fix = "write them again: cmake --build build --target demo_assets";
  for (const demo::Asset& a : Assets()) {
    SCOPED_TRACE(a.path);
    const fs::path file = fs::path(VORANE_DEMO_DIR) / a.path;
    ASSERT_TRUE(fs::exists(file)) << "missing; " << fix;
    const std::string committed = ReadFile(file);
    if (committed == a.bytes) continue;
    if (EndsWith(a.path, ".wav")) {
      auto old_wave = vorane::DecodeWav(committed), new_wave = vorane::DecodeWav(a.bytes);
      ASSERT_TRUE(old_wave && new_wave);
      ASSERT_EQ(old_wave->samples.size(), new_wave->samples.size()) << fix;
      double diff = 0, power = 0;
      for (size_t i = 0; i < new_wave->samples.size(); ++i) {
        double d = old_wave->samples[i] - new_wave->samples[i];
        diff += d * d;
        power += static_cast<double>(new_wave->samples[i]) * new_wave->samples[i];
      }
      EXPECT_LT(diff, power * 1e-4) << fix;
    } else {
      vorane::Plane old_pic = Decode(committed), new_pic = Decode(a.bytes);
      ASSERT_EQ(old_pic.width, new_pic.width) << fix;
      ASSERT_EQ(old_pic.height, new_pic.height) << fix;
      const bool lossy = EndsWith(a.path, ".jpg");
      double sum = 0;
      int worst = 0;
      for (size_t i = 0; i < new_pic.px.size(); ++i) {
        int d = std::abs(old_pic.px[i] - new_pic.px[i]);
        sum += d;
        worst = std::max(worst, d);
      }
      if (lossy)
        EXPECT_LE(sum / static_cast<double>(new_pic.px.size()), 1.0) << fix;
      else
        EXPECT_LE(worst, 1) << fix;
    }
  }
}

TEST(DemoAssets, EveryPictureDecodesAtItsSize) {
  const std::map<std::string, std::pair<int, int>> sizes = {
      {"picture/night.png", {640, 480}}, {"picture/town.jpg", {640, 480}},
      {"picture/dawn.jpg", {640, 480}},  {"picture/window.bmp", {640, 480}},
      {"picture/hill.bmp", {640, 280}},  {"picture/hoshinoko.bmp", {512, 128}},
      {"picture/parts.png", {640, 352}}};
  int seen = 0;
  for (const demo::Asset& a : Assets()) {
    auto it = sizes.find(a.path);
    if (it == sizes.end()) continue;
    ++seen;
    SCOPED_TRACE(a.path);
    vorane::Plane p = Decode(a.bytes);
    EXPECT_EQ(p.width, it->second.first);
    EXPECT_EQ(p.height, it->second.second);
  }
  EXPECT_EQ(seen, static_cast<int>(sizes.size()));
}

// The engine's transparent colour test compares blue x green x red with the
// key pixel's product. Magenta's product is 0, so a drawn pixel with any
// channel at 0 would vanish with the background.
TEST(DemoAssets, KeyedPicturesShowEveryDrawnPixel) {
  for (const char* path : {"picture/hill.bmp", "picture/hoshinoko.bmp"}) {
    SCOPED_TRACE(path);
    const demo::Asset* asset = nullptr;
    for (const demo::Asset& a : Assets())
      if (a.path == path) asset = &a;
    ASSERT_NE(asset, nullptr);
    vorane::Plane p = Decode(asset->bytes);
    auto is_key = [](const uint8_t* c) {
      return c[0] == demo::kKeyB && c[1] == demo::kKeyG && c[2] == demo::kKeyR;
    };
    ASSERT_TRUE(is_key(p.At(0, 0)));  // the key the image loading list takes
    int keyed = 0, drawn = 0, lost = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const uint8_t* c = p.At(x, y);
        if (is_key(c)) {
          ++keyed;
        } else {
          ++drawn;
          if (c[0] * c[1] * c[2] == 0) ++lost;
        }
      }
    EXPECT_GT(keyed, 1000);
    EXPECT_GT(drawn, 1000);
    EXPECT_EQ(lost, 0);
  }
  // The graphic scripts take each face's key from its own top-left pixel.
  vorane::Plane faces = demo::StarChild();
  for (int k = 0; k < 4; ++k) {
    const uint8_t* c = faces.At(128 * k, 0);
    EXPECT_EQ(c[2], demo::kKeyR);
    EXPECT_EQ(c[1], demo::kKeyG);
    EXPECT_EQ(c[0], demo::kKeyB);
  }
}

// A looped tune must decode to exactly its loop, or the repeat would stumble.
TEST(DemoAssets, TunesDecodeToWholeLoopsCloseToTheirSource) {
  struct Case {
    const char* path;
    std::vector<int16_t> source;
  };
  const Case cases[] = {{"sound/yoru.wav", demo::NightTune()}, {"sound/asa.wav", demo::DawnTune()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string bytes;
    for (const demo::Asset& a : Assets())
      if (a.path == c.path) bytes = a.bytes;
    auto wave = vorane::DecodeWav(bytes);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->rate, demo::kTuneRate);
    EXPECT_EQ(wave->channels, 1);
    ASSERT_EQ(wave->samples.size(), c.source.size());
    EXPECT_EQ(c.source.size() % static_cast<size_t>(demo::ImaSamplesPerBlock(demo::kTuneBlock)),
              0u);
    double noise = 0, power = 0;
    for (size_t i = 0; i < c.source.size(); ++i) {
      double d = wave->samples[i] - c.source[i];
      noise += d * d;
      power += static_cast<double>(c.source[i]) * c.source[i];
    }
    // IMA ADPCM keeps a soft tune well above 30 dB over its coding noise.
    EXPECT_GT(10 * std::log10(power / noise), 30.0);
  }
}

TEST(DemoAssets, EffectsArePlainPcm) {
  for (const char* path : {"sound/kirari.wav", "sound/suzu.wav"}) {
    SCOPED_TRACE(path);
    std::string bytes;
    for (const demo::Asset& a : Assets())
      if (a.path == path) bytes = a.bytes;
    auto wave = vorane::DecodeWav(bytes);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->rate, demo::kEffectRate);
    // Faded in and out: no click at either end.
    EXPECT_EQ(wave->samples.front(), 0);
    EXPECT_EQ(wave->samples.back(), 0);
  }
}

// The RLE8 writer: few colours come back exactly; many are rounded to fit the
// table, but the exact colours (a key) never are.
TEST(DemoAssets, RunLengthBitmapsReadBackThroughTheEngine) {
  struct Case {
    const char* name;
    int colours;  // distinct colours drawn
    int tolerance;
  };
  for (const Case& c : {Case{"few colours", 5, 0}, Case{"many colours", 5000, 64}}) {
    SCOPED_TRACE(c.name);
    vorane::Plane p(300, 17);  // odd sizes: rows of runs longer than 255 and odd counts
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        uint8_t* px = p.At(x, y);
        int v = (x / 7 + y * 43) % c.colours;
        px[0] = static_cast<uint8_t>(v * 37);
        px[1] = static_cast<uint8_t>(v * 11 + 1);
        px[2] = static_cast<uint8_t>(v / 7);
      }
    uint8_t* key = p.At(0, 0);
    key[0] = 255, key[1] = 0, key[2] = 255;
    vorane::Plane back;
    std::string why;
    ASSERT_TRUE(vorane::DecodeBmp(demo::EncodeBmpRle8(p, {0xFF00FFu}), &back, &why)) << why;
    ASSERT_EQ(back.width, p.width);
    ASSERT_EQ(back.height, p.height);
    EXPECT_EQ(back.At(0, 0)[0], 255);
    EXPECT_EQ(back.At(0, 0)[1], 0);
    EXPECT_EQ(back.At(0, 0)[2], 255);
    int worst = 0;
    for (size_t i = 0; i < p.px.size(); ++i)
      worst = std::max(worst, std::abs(p.px[i] - back.px[i]));
    EXPECT_LE(worst, c.tolerance);
  }
}

}  // namespace
