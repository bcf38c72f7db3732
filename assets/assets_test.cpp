// Reads the system files written by the build back in, the way the engine
// reads them, and checks what the engine relies on: their sizes, eight
// distinct animation frames per strip, short clean sounds, and a generator
// that writes the same bytes every time.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/paths.h"
#include "graphics/plane.h"
#include "graphics/png_io.h"
#include "sound/wave_file.h"
#ifdef VORANE_HAVE_BMP_READER
#include "graphics/bmp.h"
#endif

namespace vorane {
namespace {

namespace fs = std::filesystem;

// The folder the build wrote the system files into, fixed at compile time by VORANE_SYSTEM_DIR.
const fs::path kSystemDir = VORANE_SYSTEM_DIR;

// Every file the generator writes; the generator test expects its output folder to hold exactly
// these names, no more and no fewer.
const char* const kAllFiles[] = {"cofee.bmp", "next.bmp",  "page.bmp",   "mita.bmp",  "select.bmp",
                                 "win_0.bmp", "win_1.bmp", "win_2.bmp",  "title.png", "beep.wav",
                                 "ng.wav",    "ok.wav",    "select.wav", "true.wav"};

// A failed read is recorded as a test failure but does not stop the test; the result is then
// whatever was read, often empty.
std::string Bytes(const fs::path& p) {
  std::string s;
  EXPECT_TRUE(ReadWholeFile(p, &s)) << p;
  return s;
}

// Unsigned little-endian value of n bytes (at most 4) from offset at, built from the highest byte
// down: bytes 36 00 00 00 give 54. There is no bounds check, so callers must first make sure the
// bytes exist.
uint32_t Le(const std::string& s, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i)
    v = v << 8 | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
  return v;
}

// The form the engine's pictures are promised in: a plain BITMAPINFOHEADER
// bitmap, 24 bits, uncompressed, bottom-up, rows padded to four bytes, sizes
// in the header that match the file. Anything else is reported as a failure.
testing::AssertionResult ReadPlainBmp(const std::string& s, Plane* out) {
  // 54 bytes are the 14-byte file header plus the 40-byte info header; a shorter file cannot hold
  // the fields read below.
  if (s.size() < 54 || s[0] != 'B' || s[1] != 'M')
    return testing::AssertionFailure() << "not a BMP";
  if (Le(s, 2, 4) != s.size()) return testing::AssertionFailure() << "file size field is wrong";
  const uint32_t offset = Le(s, 10, 4);
  if (Le(s, 14, 4) != 40) return testing::AssertionFailure() << "not a BITMAPINFOHEADER";
  // Width and height are read as signed, so a negative height, which would mean top-down rows, is
  // caught and refused.
  const int32_t w = static_cast<int32_t>(Le(s, 18, 4));
  const int32_t h = static_cast<int32_t>(Le(s, 22, 4));
  if (w <= 0 || h <= 0)
    return testing::AssertionFailure() << "size " << w << "x" << h << " (top-down?)";
  if (Le(s, 26, 2) != 1 || Le(s, 28, 2) != 24) return testing::AssertionFailure() << "not 24 bits";
  if (Le(s, 30, 4) != 0) return testing::AssertionFailure() << "compressed";
  // Row length rounded up to a multiple of four: a width of 5 gives 15 bytes, padded to 16.
  const size_t row = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
  // The pixels must start straight after the two headers and fill the rest of the file exactly.
  if (offset != 54 || s.size() != offset + row * static_cast<size_t>(h))
    return testing::AssertionFailure() << "pixel data does not match the header";
  if (Le(s, 34, 4) != row * static_cast<size_t>(h))
    return testing::AssertionFailure() << "image size field is wrong";
  Plane p(w, h);
  for (int y = 0; y < h; ++y) {
    // Rows are stored bottom-up, so picture row y comes from file row h-1-y; the bytes after the
    // plane's stride are the padding, which must be zero.
    const char* src = s.data() + offset + row * static_cast<size_t>(h - 1 - y);
    std::copy(src, src + p.stride(), p.Row(y));
    for (size_t pad = p.stride(); pad < row; ++pad)
      if (src[pad] != 0) return testing::AssertionFailure() << "row padding is not zero";
  }
  *out = std::move(p);
  return testing::AssertionSuccess();
}

// Reads a system bitmap with the strict reader and, where the engine's reader
// is built, checks that it sees the same pixels.
Plane LoadBmp(const char* name) {
  std::string bytes = Bytes(kSystemDir / name);
  // If the strict read fails, p stays default-constructed, and the callers' size checks then stop
  // the test.
  Plane p;
  EXPECT_TRUE(ReadPlainBmp(bytes, &p)) << name;
#ifdef VORANE_HAVE_BMP_READER
  Plane engine;
  std::string why;
  // The engine's own decoder must agree with the strict reader on size and on every pixel byte.
  EXPECT_TRUE(DecodeBmp(bytes, &engine, &why)) << name << ": " << why;
  EXPECT_EQ(engine.width, p.width) << name;
  EXPECT_EQ(engine.height, p.height) << name;
  EXPECT_TRUE(engine.px == p.px) << name << ": the engine reads other pixels";
#endif
  return p;
}

// Frame k of a strip: 20 rows of 60 bytes from x = 20k, i.e. 20 pixels of three bytes each, so
// frame 2 starts at x = 40.
std::vector<uint8_t> Frame(const Plane& strip, int k) {
  std::vector<uint8_t> f;
  for (int y = 0; y < 20; ++y) {
    const uint8_t* row = strip.At(20 * k, y);
    f.insert(f.end(), row, row + 60);
  }
  return f;
}

// Sum of the three channels, 0..765.
int Brightness(const uint8_t* px) {
  return px[0] + px[1] + px[2];
}

TEST(SystemPictures, StripsHoldEightDistinctFramesOnADarkGround) {
  for (const char* name : {"cofee.bmp", "next.bmp", "page.bmp", "mita.bmp"}) {
    Plane strip = LoadBmp(name);
    ASSERT_EQ(strip.width, 160) << name;
    ASSERT_EQ(strip.height, 20) << name;
    // All 28 pairs among the eight frames must differ.
    for (int a = 0; a < 8; ++a) {
      for (int b = a + 1; b < 8; ++b)
        EXPECT_NE(Frame(strip, a), Frame(strip, b)) << name << ": frames " << a << " and " << b;
      // Each frame shows something: some pixel stands well out of its corner.
      const uint8_t* corner = strip.At(20 * a, 0);
      // The frame's top-left corner must be dark: a channel sum under 192, a quarter of full
      // brightness.
      EXPECT_LT(Brightness(corner), 3 * 64) << name << " frame " << a;
      int standout = 0;
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
          if (Brightness(strip.At(20 * a + x, y)) > Brightness(corner) + 200) ++standout;
      EXPECT_GE(standout, 10) << name << " frame " << a;
    }
  }
}

TEST(SystemPictures, SelectTileIsADarkBlueTwentySquare) {
  Plane tile = LoadBmp("select.bmp");
  ASSERT_EQ(tile.width, 20);
  ASSERT_EQ(tile.height, 20);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const uint8_t* px = tile.At(x, y);  // blue, green, red
      // Blue must outweigh red at every pixel, and the sum must stay under half of full
      // brightness.
      EXPECT_GT(px[0], px[2]) << x << "," << y;
      EXPECT_LT(Brightness(px), 3 * 128) << x << "," << y;
    }
  }
}

TEST(SystemPictures, WindowPicturesCoverTheScreenAndDiffer) {
  std::vector<Plane> windows;
  for (const char* name : {"win_0.bmp", "win_1.bmp", "win_2.bmp"}) {
    windows.push_back(LoadBmp(name));
    const Plane& w = windows.back();
    ASSERT_EQ(w.width, 640) << name;
    ASSERT_EQ(w.height, 480) << name;
    std::set<int> shades;
    // Sampling every seventh pixel in both directions, more than 8 distinct brightness sums rule
    // out a flat fill.
    for (int y = 0; y < 480; y += 7)
      for (int x = 0; x < 640; x += 7) shades.insert(Brightness(w.At(x, y)));
    EXPECT_GT(shades.size(), 8u) << name << " is a flat colour";
  }
  // The three window pictures must differ from each other pairwise.
  EXPECT_NE(windows[0].px, windows[1].px);
  EXPECT_NE(windows[0].px, windows[2].px);
  EXPECT_NE(windows[1].px, windows[2].px);
}

TEST(SystemPictures, TitleIsAScreenWithTheNameOnIt) {
  Plane title;
  std::string why;
  ASSERT_TRUE(DecodePng(Bytes(kSystemDir / "title.png"), &title, &why)) << why;
  ASSERT_EQ(title.width, 640);
  ASSERT_EQ(title.height, 480);
  // The gold letters of the name: bright red and green, much less blue.
  int gold = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint8_t* px = title.At(x, y);
      // Red above 200, green above 140 and blue at least 40 below red counts as gold.
      if (px[2] > 200 && px[1] > 140 && px[0] < px[2] - 40) ++gold;
    }
  EXPECT_GT(gold, 5000);
}

TEST(SystemSounds, DecodeAsShortCleanMonoBlips) {
  struct Case {
    const char* name;
    int min_ms;
    int max_ms;
  };
  // Allowed length of each sound in milliseconds, lowest and highest.
  const Case cases[] = {
      {"beep.wav", 50, 120},   {"ng.wav", 150, 400},   {"ok.wav", 150, 400},
      {"select.wav", 50, 120}, {"true.wav", 250, 400},
  };
  std::vector<std::vector<int16_t>> all;
  for (const Case& c : cases) {
    std::string why;
    auto wave = DecodeWav(Bytes(kSystemDir / c.name), &why);
    ASSERT_TRUE(wave) << c.name << ": " << why;
    EXPECT_EQ(wave->channels, 1) << c.name;
    EXPECT_TRUE(wave->rate == 22050 || wave->rate == 44100) << c.name << ": " << wave->rate;
    // Duration from the sample count: 1543 samples at 22050 Hz is about 70 ms.
    const double ms = 1000.0 * static_cast<double>(wave->samples.size()) / wave->rate;
    EXPECT_GE(ms, c.min_ms) << c.name;
    EXPECT_LE(ms, c.max_ms) << c.name;
    // An empty sound must stop the test here, before the peak loop and the front() and back()
    // calls below.
    ASSERT_FALSE(wave->samples.empty()) << c.name;
    int peak = 0;
    for (int16_t s : wave->samples) peak = std::max(peak, std::abs(int{s}));
    // The peak must lie between a tenth of full scale (3276) and 95 percent of it (31128).
    EXPECT_GT(peak, 32767 / 10) << c.name << " is nearly silent";
    EXPECT_LT(peak, 32767 * 95 / 100) << c.name << " is too loud";
    // Gentle ends: starting or stopping away from zero clicks.
    EXPECT_LT(std::abs(int{wave->samples.front()}), 330) << c.name;
    EXPECT_LT(std::abs(int{wave->samples.back()}), 330) << c.name;
    all.push_back(wave->samples);
  }
  // No two sounds may have identical samples.
  for (size_t a = 0; a < all.size(); ++a)
    for (size_t b = a + 1; b < all.size(); ++b)
      EXPECT_NE(all[a], all[b]) << cases[a].name << " and " << cases[b].name;
}

// ---- the generator itself ----

// Runs make_assets with the given arguments; its exit code and what it said.
struct Outcome {
  // Stays -1 when the shell could not be run or the program did not exit normally.
  int code = -1;
  std::string err;
};

class Generator : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, which is why the string's writable buffer is passed.
    std::string templ = (fs::path(testing::TempDir()) / "make_assets_XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // The command runs through the shell with stderr sent to a file in the temporary folder; args is
  // pasted in as given, so callers quote paths themselves.
  Outcome Start(const std::string& args) {
    const fs::path err = dir_ / "stderr.txt";
    std::string cmd = "'" VORANE_MAKE_ASSETS "' " + args + " 2>'" + err.string() + "'";
    int status = std::system(cmd.c_str());
    Outcome r;
    // WEXITSTATUS is only meaningful after a normal exit, hence the WIFEXITED check.
    if (status != -1 && WIFEXITED(status)) r.code = WEXITSTATUS(status);
    ReadWholeFile(err, &r.err);
    fs::remove(err);
    return r;
  }
  fs::path dir_;
};

// A fresh run must reproduce the build's files byte for byte, so any nondeterminism in the drawing
// or the sounds fails here.
TEST_F(Generator, WritesTheSameBytesAsTheBuildDid) {
  const fs::path out = dir_ / "system";
  Outcome r = Start("'" + out.string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  std::set<std::string> written;
  for (const auto& entry : fs::directory_iterator(out))
    written.insert(entry.path().filename().string());
  // The set comparison catches both missing and extra files.
  EXPECT_EQ(written, std::set<std::string>(std::begin(kAllFiles), std::end(kAllFiles)));
  for (const char* name : kAllFiles)
    EXPECT_TRUE(Bytes(out / name) == Bytes(kSystemDir / name)) << name << " differs between runs";
}

TEST_F(Generator, RefusesBadUsageAndUnwritableFolders) {
  // No argument at all must give exit code 2 and the usage text.
  Outcome none = Start("");
  EXPECT_EQ(none.code, 2);
  EXPECT_NE(none.err.find("usage"), std::string::npos) << none.err;

  // Two arguments are refused with the same code.
  Outcome two = Start("a b");
  EXPECT_EQ(two.code, 2);

  // A folder that cannot exist: its parent is a plain file.
  const fs::path blocker = dir_ / "file";
  // A plain file where a folder is needed makes folder creation fail; the generator must then exit
  // with 1 and say it cannot.
  ASSERT_TRUE(WriteFileAtomic(blocker, "x"));
  Outcome blocked = Start("'" + (blocker / "system").string() + "'");
  EXPECT_EQ(blocked.code, 1);
  EXPECT_NE(blocked.err.find("cannot"), std::string::npos) << blocked.err;
}

}  // namespace
}  // namespace vorane
