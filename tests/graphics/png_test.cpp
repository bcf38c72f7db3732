#include "graphics/png_io.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace vorane {
namespace {

const std::string kSuite = std::string(VORANE_TEST_DATA_DIR) + "/pngsuite/";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct SuiteFile {
  std::string name;
  bool decodes;
  bool interlaced_16bit;
  int width = 0, height = 0;
};

// The suite's table: file, ..., expected ("decode" or "refuse"), and libpng's
// result, "OK <w>x<h>" for the valid files.
std::vector<SuiteFile> SuiteTable() {
  std::vector<SuiteFile> files;
  std::istringstream in(ReadFile(kSuite + "EXPECTED.tsv"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line.rfind("file\t", 0) == 0) continue;
    std::vector<std::string> f;
    std::istringstream cols(line);
    for (std::string c; std::getline(cols, c, '\t');) f.push_back(c);
    if (f.size() < 7) continue;
    SuiteFile s{f[0], f[5] == "decode", f[2] == "Adam7" && f[4] == "16"};
    if (s.decodes) std::sscanf(f[6].c_str(), "OK %dx%d", &s.width, &s.height);
    files.push_back(s);
  }
  return files;
}

TEST(Png, SuiteDecodesExceptTheCorruptFiles) {
  const std::vector<SuiteFile> table = SuiteTable();
  ASSERT_EQ(table.size(), 175u);
  size_t on_disk = 0;
  for (const auto& e : std::filesystem::directory_iterator(kSuite))
    on_disk += e.path().extension() == ".png";
  EXPECT_EQ(on_disk, table.size());

  int refused = 0;
  for (const SuiteFile& f : table) {
    SCOPED_TRACE(f.name);
    // The corrupt files are exactly those whose name starts with x.
    EXPECT_EQ(f.decodes, f.name[0] != 'x');
    Plane p;
    std::string why;
    ASSERT_EQ(DecodePng(ReadFile(kSuite + f.name), &p, &why), f.decodes) << why;
    if (!f.decodes) {
      EXPECT_FALSE(why.empty());
      ++refused;
      continue;
    }
    EXPECT_EQ(p.width, f.width);
    EXPECT_EQ(p.height, f.height);
    EXPECT_EQ(p.px.size(), static_cast<size_t>(f.width) * f.height * 3);
  }
  EXPECT_EQ(refused, 14);
}

// The colours are those of libpng's simplified reader asked for 8-bit colour
// with alpha: palette expanded, gamma resolved to sRGB, alpha dropped rather
// than composited. Interlaced 16-bit files are left out: that reader garbles
// them in the libpng we build against (they are checked against their plain
// twins below).
TEST(Png, SameColoursAsLibpngSimplifiedReader) {
  int compared = 0;
  for (const SuiteFile& f : SuiteTable()) {
    if (!f.decodes || f.interlaced_16bit) continue;
    SCOPED_TRACE(f.name);
    const std::string bytes = ReadFile(kSuite + f.name);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> bgra(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, bgra.data(), 0, nullptr));
    Plane p;
    ASSERT_TRUE(DecodePng(bytes, &p));
    ASSERT_EQ(p.px.size(), bgra.size() / 4 * 3);
    for (size_t i = 0; i < bgra.size() / 4; ++i) {
      ASSERT_EQ(p.px[i * 3], bgra[i * 4]) << i;
      ASSERT_EQ(p.px[i * 3 + 1], bgra[i * 4 + 1]) << i;
      ASSERT_EQ(p.px[i * 3 + 2], bgra[i * 4 + 2]) << i;
    }
    ++compared;
  }
  EXPECT_GT(compared, 150);
}

// Interlaced and plain storage of one picture give the same pixels.
TEST(Png, InterlacedEqualsPlain) {
  for (const char* kind : {"0g01", "0g02", "0g04", "0g08", "0g16", "2c08", "2c16", "3p01", "3p02",
                           "3p04", "3p08", "4a08", "4a16", "6a08", "6a16"}) {
    SCOPED_TRACE(kind);
    Plane plain, interlaced;
    ASSERT_TRUE(DecodePng(ReadFile(kSuite + "basn" + kind + ".png"), &plain));
    ASSERT_TRUE(DecodePng(ReadFile(kSuite + "basi" + kind + ".png"), &interlaced));
    EXPECT_TRUE(plain.px == interlaced.px);
  }
}

// Every prefix is refused, except one that lacks only the end chunk: the
// pixels are all there and come out whole. Each prefix sits in a buffer of
// exactly its length, so the sanitizer build catches a read past it.
TEST(Png, TruncatedFiles) {
  for (const char* name : {"basn2c08.png", "basi6a16.png", "basn3p04.png"}) {
    SCOPED_TRACE(name);
    const std::string whole = ReadFile(kSuite + name);
    ASSERT_FALSE(whole.empty());
    Plane full;
    ASSERT_TRUE(DecodePng(whole, &full));
    for (size_t len = 0; len < whole.size(); ++len) {
      auto buf = std::make_unique<char[]>(len);
      std::copy(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(len), buf.get());
      Plane p;
      std::string why;
      if (DecodePng(std::string_view(buf.get(), len), &p, &why)) {
        ASSERT_GE(len, whole.size() - 12) << "decoded a prefix of " << len << " bytes";
        ASSERT_TRUE(p.px == full.px);
      } else {
        ASSERT_FALSE(why.empty());
      }
    }
  }
}

TEST(Png, WrittenPlaneReadsBack) {
  Plane p(7, 5);
  for (size_t i = 0; i < p.px.size(); ++i) p.px[i] = static_cast<uint8_t>(i * 37);
  const auto path = std::filesystem::temp_directory_path() / "vorane-png-test.png";
  ASSERT_TRUE(WritePng(path, p));
  Plane back;
  ASSERT_TRUE(DecodePng(ReadFile(path.string()), &back));
  std::filesystem::remove(path);
  EXPECT_EQ(back.width, 7);
  EXPECT_EQ(back.height, 5);
  EXPECT_TRUE(back.px == p.px);
}

}  // namespace
}  // namespace vorane
