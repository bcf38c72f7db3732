#include "graphics/png_io.h"

#include <png.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdio>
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
  bool sixteen_bit;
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
    SuiteFile s{f[0], f[5] == "decode", f[4] == "16"};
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

// A PNG written byte by byte: IHDR, the given chunks in order, one IDAT of
// unfiltered rows, IEND. Samples are given per row, 8 or 16 bits each.
struct Chunk {
  std::string type;
  std::string data;
};

void PutU32(std::string* out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>(v >> shift));
}

void PutChunk(std::string* out, const std::string& type, const std::string& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  const std::string body = type + data;
  *out += body;
  PutU32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                          static_cast<uInt>(body.size()))));
}

std::string Deflate(const std::string& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string out(size, '\0');
  EXPECT_EQ(compress(reinterpret_cast<Bytef*>(out.data()), &size,
                     reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size())),
            Z_OK);
  out.resize(size);
  return out;
}

std::string MakePng(int width, int depth, int colour_type, const std::vector<uint16_t>& samples,
                    const std::vector<Chunk>& chunks) {
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  PutU32(&ihdr, static_cast<uint32_t>(width));
  PutU32(&ihdr, 1);
  ihdr += {static_cast<char>(depth), static_cast<char>(colour_type), 0, 0, 0};
  PutChunk(&png, "IHDR", ihdr);
  for (const Chunk& c : chunks) PutChunk(&png, c.type, c.data);
  std::string row(1, '\0');  // filter: none
  for (uint16_t v : samples) {
    if (depth == 16) row.push_back(static_cast<char>(v >> 8));
    row.push_back(static_cast<char>(v & 0xFF));
  }
  PutChunk(&png, "IDAT", Deflate(row));
  PutChunk(&png, "IEND", "");
  return png;
}

std::string U32(uint32_t v) {
  std::string s;
  PutU32(&s, v);
  return s;
}

// An ICC profile's place taken by 200 bytes that are no profile at all.
const Chunk kIccp{"iCCP", std::string("junk\0\0", 6) + Deflate(std::string(200, '\x5a'))};
const Chunk kGamma1{"gAMA", U32(100000)};  // linear light
const Chunk kGamma22{"gAMA", U32(45455)};
const Chunk kSrgb{"sRGB", std::string(1, '\0')};
const Chunk kChrm{"cHRM", U32(31270) + U32(32900) + U32(64000) + U32(33000) + U32(30000) +
                              U32(60000) + U32(15000) + U32(6000)};

// Every picture shows the samples it stores: no gamma, sRGB, ICC or
// chromaticity chunk changes a value, and a 16-bit sample becomes the
// nearest 8-bit value, round(v * 255 / 65535).
TEST(Png, StoredSamplesWithoutColourConversion) {
  const struct Case {
    const char* name;
    int width, depth, colour_type;
    std::vector<uint16_t> samples;
    std::vector<Chunk> chunks;
    std::vector<uint8_t> bgr;  // per pixel: blue, green, red
  } cases[] = {
      {"16-bit RGB", 1, 16, 2, {0x1234, 0x5678, 0x9ABC}, {}, {154, 86, 18}},
      {"16-bit RGB, gAMA 1.0", 1, 16, 2, {0x1234, 0x5678, 0x9ABC}, {kGamma1}, {154, 86, 18}},
      {"16-bit RGB with alpha", 1, 16, 6, {0x1234, 0x5678, 0x9ABC, 0x4000}, {}, {154, 86, 18}},
      {"16-bit grey",
       4,
       16,
       0,
       {0x8080, 0x00FF, 0xFF00, 0xFFFF},
       {},
       {128, 128, 128, 1, 1, 1, 254, 254, 254, 255, 255, 255}},
      {"16-bit grey with alpha",
       2,
       16,
       4,
       {0x8080, 0x0000, 0x2000, 0xFFFF},
       {},
       {128, 128, 128, 32, 32, 32}},
      {"16-bit grey, gAMA 1.0", 1, 16, 0, {0x8080}, {kGamma1}, {128, 128, 128}},
      {"8-bit RGB, gAMA 1.0", 1, 8, 2, {18, 52, 86}, {kGamma1}, {86, 52, 18}},
      {"8-bit RGB, gAMA 1/2.2", 1, 8, 2, {18, 52, 86}, {kGamma22}, {86, 52, 18}},
      {"8-bit RGB, sRGB", 1, 8, 2, {18, 52, 86}, {kSrgb}, {86, 52, 18}},
      {"8-bit RGB, iCCP", 1, 8, 2, {18, 52, 86}, {kIccp}, {86, 52, 18}},
      {"8-bit RGB, cHRM and gAMA 1.0", 1, 8, 2, {18, 52, 86}, {kChrm, kGamma1}, {86, 52, 18}},
      {"8-bit grey, gAMA 1.0", 1, 8, 0, {18}, {kGamma1}, {18, 18, 18}},
      {"palette, gAMA 1.0",
       2,
       8,
       3,
       {1, 0},
       {kGamma1, {"PLTE", std::string("\x01\x02\x03\x12\x34\x56", 6)}},
       {0x56, 0x34, 0x12, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Plane p;
    std::string why;
    ASSERT_TRUE(DecodePng(MakePng(c.width, c.depth, c.colour_type, c.samples, c.chunks), &p, &why))
        << why;
    ASSERT_EQ(p.width, c.width);
    ASSERT_EQ(p.height, 1);
    EXPECT_EQ(p.px, c.bgr);
  }
}

// The file without its colour-space chunks.
std::string WithoutColourSpace(const std::string& png) {
  std::string out = png.substr(0, 8);
  size_t at = 8;
  while (at + 12 <= png.size()) {
    const uint32_t n = (static_cast<uint32_t>(static_cast<uint8_t>(png[at])) << 24) |
                       (static_cast<uint32_t>(static_cast<uint8_t>(png[at + 1])) << 16) |
                       (static_cast<uint32_t>(static_cast<uint8_t>(png[at + 2])) << 8) |
                       static_cast<uint8_t>(png[at + 3]);
    const std::string type = png.substr(at + 4, 4);
    if (type != "gAMA" && type != "sRGB" && type != "iCCP" && type != "cHRM")
      out += png.substr(at, 12 + n);
    at += 12 + n;
  }
  return out;
}

// Reads the rows as stored into `rows` (16-bit samples, alpha dropped, blue
// first); owns nothing, so libpng may jump out of it.
bool ReadStoredRows(png_structp png, png_infop info, std::vector<uint8_t>* rows,
                    std::vector<png_bytep>* row_ptrs) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  png_set_expand(png);
  if (!(png_get_color_type(png, info) & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  png_set_strip_alpha(png);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t stride = png_get_rowbytes(png, info);
  const png_uint_32 h = png_get_image_height(png, info);
  rows->resize(stride * h);
  for (png_uint_32 y = 0; y < h; ++y) row_ptrs->push_back(rows->data() + y * stride);
  png_read_image(png, row_ptrs->data());
  return true;
}

// The 16-bit samples as stored, alpha dropped, each scaled to 8 bits.
std::vector<uint8_t> SixteenBitSamplesScaled(const std::string& bytes) {
  FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  std::vector<uint8_t> rows;
  std::vector<png_bytep> row_ptrs;
  EXPECT_TRUE(ReadStoredRows(png, info, &rows, &row_ptrs));
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < rows.size(); i += 2) {
    const uint32_t v = (static_cast<uint32_t>(rows[i]) << 8) | rows[i + 1];
    out.push_back(static_cast<uint8_t>((v * 255 + 32767) / 65535));
  }
  return out;
}

// Up to 8 bits the colours are those of libpng's simplified reader given the
// file without its colour-space chunks (it then takes the samples as sRGB and
// converts nothing): palette and low bit depths expanded, grey spread,
// alpha dropped rather than composited, as the engine has always decoded them.
// 16-bit files give their stored samples scaled to 8 bits.
TEST(Png, SuiteColoursAreTheStoredSamples) {
  int eight = 0, sixteen = 0;
  for (const SuiteFile& f : SuiteTable()) {
    if (!f.decodes) continue;
    SCOPED_TRACE(f.name);
    const std::string bytes = ReadFile(kSuite + f.name);
    Plane p;
    ASSERT_TRUE(DecodePng(bytes, &p));
    if (f.sixteen_bit) {
      EXPECT_TRUE(p.px == SixteenBitSamplesScaled(bytes));
      ++sixteen;
      continue;
    }
    const std::string plain = WithoutColourSpace(bytes);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, plain.data(), plain.size()));
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> bgra(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, bgra.data(), 0, nullptr));
    ASSERT_EQ(p.px.size(), bgra.size() / 4 * 3);
    for (size_t i = 0; i < bgra.size() / 4; ++i) {
      ASSERT_EQ(p.px[i * 3], bgra[i * 4]) << i;
      ASSERT_EQ(p.px[i * 3 + 1], bgra[i * 4 + 1]) << i;
      ASSERT_EQ(p.px[i * 3 + 2], bgra[i * 4 + 2]) << i;
    }
    ++eight;
  }
  EXPECT_EQ(eight, 128);
  EXPECT_EQ(sixteen, 33);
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
