/*
 * Tests the two BMP readers, DecodeBmp (a colour Plane, three bytes per pixel) and
 * DecodeBmpIndexed (8-bit indices plus the stored palette), first on small files built byte by
 * byte by MakeBmp from a BmpSpec and then on the BMP suite under the test data directory. Handmade
 * cases trace RLE codes, bit order, row padding and bit fields to exact pixels, and a long list of
 * malformed files must be refused by both readers, with DecodeBmp giving a reason. Suite files are
 * compared with PNG renderings read through DecodePng, and counting each directory keeps every
 * suite file listed. The last test feeds many prefixes of good files, each in an exact-size
 * buffer, to both readers.
 */
#include "graphics/bmp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "graphics/png_io.h"

namespace vorane {
namespace {

// The trailing slash lets suite-relative names such as "g/pal8.bmp" be appended directly.
const std::string kSuite = std::string(VORANE_TEST_DATA_DIR) + "/bmpsuite/";

std::string ReadFile(const std::string& path) {
  // A missing file gives an empty string rather than an error, which is why the suite tests assert
  // the bytes are non-empty.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// ---- Handmade files ----

void Put16(std::string& s, uint32_t v) {
  // Little-endian, low byte first: 0x1234 appends 0x34 then 0x12. Bits above 16 are dropped.
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  // Two 16-bit halves, low half first, so 0x11223344 becomes the bytes 44 33 22 11.
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// Every header field the builder writes is taken from here as is, so a test can set one field to a
// bad value and leave the rest sane. The defaults describe a 4 x 2 uncompressed 8-bit picture.
struct BmpSpec {
  int width = 4, height = 2;
  int bpp = 8;
  uint32_t compression = 0;
  int planes = 1;
  uint32_t header_size = 40;
  std::vector<uint32_t> palette;  // 0x00RRGGBB
  std::string extra;              // between the palette and the pixels (bit fields)
  std::string pixels;
  long long data_offset = -1;  // -1: right after the palette
};

// A Windows 3 bitmap (40-byte header) from its parts, fields as given even when
// they are wrong.
std::string MakeBmp(const BmpSpec& b) {
  // Fields in header order: size, width, height, planes, bits per pixel, compression, pixel byte
  // count, two resolution fields, colour count (the palette length), important colours.
  std::string header;
  Put32(header, b.header_size);
  Put32(header, static_cast<uint32_t>(b.width));
  Put32(header, static_cast<uint32_t>(b.height));
  Put16(header, static_cast<uint32_t>(b.planes));
  Put16(header, static_cast<uint32_t>(b.bpp));
  Put32(header, b.compression);
  Put32(header, static_cast<uint32_t>(b.pixels.size()));
  Put32(header, 2835);
  Put32(header, 2835);
  Put32(header, static_cast<uint32_t>(b.palette.size()));
  Put32(header, 0);
  // A header_size above 40 pads the header with zeros up to that size; a smaller one still writes
  // all 40 bytes, so the stated size and the real length then differ.
  header.resize(std::max<size_t>(b.header_size, 40), '\0');
  // Bit-field masks come before the palette; each palette entry goes out as 0x00RRGGBB
  // little-endian, that is blue, green, red, zero.
  std::string table = b.extra;
  for (uint32_t c : b.palette) Put32(table, c);
  // Default offset is the 14-byte file header plus header and table: an 8-bit file with the
  // six-entry kPalette starts its pixels at 14 + 40 + 24 = 78.
  const uint32_t offset = b.data_offset >= 0
                              ? static_cast<uint32_t>(b.data_offset)
                              : static_cast<uint32_t>(14 + header.size() + table.size());
  // File header: signature, total size, four reserved zero bytes, pixel offset.
  std::string file = "BM";
  Put32(file, static_cast<uint32_t>(14 + header.size() + table.size() + b.pixels.size()));
  Put32(file, 0);
  Put32(file, offset);
  return file + header + table + b.pixels;
}

std::string Bytes(std::initializer_list<int> v) {
  std::string s;
  // Each int is cut to one byte, so byte values from 0 to 255 can be listed as literals.
  for (int c : v) s += static_cast<char>(c);
  return s;
}

// Six entries only; the tests use indices 6 and up to reach past the table.
const std::vector<uint32_t> kPalette = {0x102030, 0xFF0000, 0x00FF00, 0x0000FF, 0x808080, 0xFFFFFF};

std::vector<uint8_t> Bgr(uint32_t rgb) {
  // Plane pixels are compared in blue, green, red order, so red 0xFF0000 becomes {0, 0, 255}.
  return {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
          static_cast<uint8_t>(rgb >> 16)};
}
std::vector<uint8_t> PixelAt(const Plane& p, int x, int y) {
  // Only the first three bytes of the pixel are read.
  return {p.At(x, y)[0], p.At(x, y)[1], p.At(x, y)[2]};
}

// The colours the indices stand for (palette entry, or black beyond the
// table) and, for an 8-bit file, the indices as stored.
void ExpectIndices(const std::string& file, int w, int h, const std::vector<int>& want,
                   bool eight_bit) {
  IndexedImage img;
  std::string why;
  // The indexed reader must succeed exactly for 8-bit files; 4-bit input is expected to be
  // refused.
  ASSERT_EQ(DecodeBmpIndexed(file, &img, &why), eight_bit) << why;
  if (eight_bit) {
    ASSERT_EQ(img.width, w);
    ASSERT_EQ(img.height, h);
  }
  Plane p;
  ASSERT_TRUE(DecodeBmp(file, &p, &why)) << why;
  ASSERT_EQ(p.width, w);
  ASSERT_EQ(p.height, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // want is row-major from the top image row down, whatever order the file stores the rows in.
      const int index = want[static_cast<size_t>(y * w + x)];
      if (eight_bit) {
        EXPECT_EQ(img.Row(y)[x], index) << "at (" << x << ", " << y << ")";
      }
      // An index past the six-entry table is expected to show black.
      const uint32_t colour =
          static_cast<size_t>(index) < kPalette.size() ? kPalette[static_cast<size_t>(index)] : 0;
      EXPECT_EQ(PixelAt(p, x, y), Bgr(colour)) << "at (" << x << ", " << y << ")";
    }
}

TEST(Bmp, Rle8RunsLiteralsDeltaAndUndefinedPixels) {
  BmpSpec b;
  b.width = 5;
  b.height = 3;
  b.compression = 1;
  b.palette = kPalette;
  // The file stores the bottom row first. After the end of line the position is x = 0 of the
  // middle row, and the delta moves it to x = 1 of the top row, so the run fills x = 1 and 2
  // there.
  b.pixels = Bytes({2, 1,              // bottom row: 1 1
                    0, 3, 2, 0, 2, 0,  // literal 2 0 2, padded to even
                    0, 0,              // end of line
                    0, 2, 1, 1,        // delta: one right, one up: the middle row stays undefined
                    2, 2,              // top row from x = 1: 2 2
                    0, 1});            // end of picture: the rest stays undefined
  // Pixels the codes never reach come out as index 0, which shows palette entry 0 (0x102030), not
  // black.
  ExpectIndices(MakeBmp(b), 5, 3,
                {0, 2, 2, 0, 0,  //
                 0, 0, 0, 0, 0,  //
                 1, 1, 2, 0, 2},
                true);
}

TEST(Bmp, Rle4RunsAndLiterals) {
  BmpSpec b;
  b.width = 5;
  b.height = 2;
  b.bpp = 4;
  b.compression = 2;
  b.palette = kPalette;
  // A run alternates the high and low nibble of its byte, so 5 of 0x12 gives 1 2 1 2 1. A
  // three-pixel literal takes two bytes, the low nibble of 0x50 going unused.
  b.pixels = Bytes({5, 0x12,           // bottom row: 1 2 1 2 1
                    0, 0,              // end of line
                    0, 3, 0x34, 0x50,  // literal 3 4 5 (two bytes, already even)
                    0, 1});
  // The top row's x = 3 and 4 are never written and show index 0. The false flag expects
  // DecodeBmpIndexed to refuse this 4-bit file.
  ExpectIndices(MakeBmp(b), 5, 2,
                {3, 4, 5, 0, 0,  //
                 1, 2, 1, 2, 1},
                false);
}

TEST(Bmp, UncompressedBitOrderAndPadding) {
  struct Case {
    const char* name;
    int bpp, width;
    // Each stored row is padded to a multiple of four bytes: ten 1-bit pixels need two bytes and
    // get two more of padding.
    std::string row;  // one stored row, padded to four bytes
    std::vector<int> want;
  } cases[] = {
      {"1 bit, leftmost pixel in the high bit",
       1,
       10,
       Bytes({0xA0, 0x40, 0, 0}),
       {1, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
      {"2 bits", 2, 5, Bytes({0x1B, 0x40, 0, 0}), {0, 1, 2, 3, 1}},
      {"4 bits", 4, 3, Bytes({0x45, 0x30, 0, 0}), {4, 5, 3}},
      {"8 bits with three padding bytes", 8, 5, Bytes({5, 4, 3, 2, 1, 0, 0, 0}), {5, 4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpSpec b;
    b.width = c.width;
    b.height = 1;
    b.bpp = c.bpp;
    // The palette holds at most 2 to the bpp entries: two for 1 bit, four for 2 bits, all six for
    // 4 and 8 bits.
    b.palette.assign(kPalette.begin(), kPalette.begin() + std::min<int>(6, 1 << c.bpp));
    b.pixels = c.row;
    Plane p;
    std::string why;
    ASSERT_TRUE(DecodeBmp(MakeBmp(b), &p, &why)) << why;
    ASSERT_EQ(p.width, c.width);
    for (int x = 0; x < c.width; ++x)
      EXPECT_EQ(PixelAt(p, x, 0), Bgr(kPalette[static_cast<size_t>(c.want[x])])) << x;
  }
}

// An index beyond the colour table shows black; the indexed reader keeps it.
TEST(Bmp, IndexBeyondTheColourTable) {
  BmpSpec b;
  b.width = 4;
  b.height = 1;
  b.palette = {0x112233, 0x445566};
  // Index 2 is the first one past the two-entry table, 200 one far past it.
  b.pixels = Bytes({0, 1, 2, 200});
  const std::string file = MakeBmp(b);
  Plane p;
  ASSERT_TRUE(DecodeBmp(file, &p));
  EXPECT_EQ(PixelAt(p, 1, 0), Bgr(0x445566));
  EXPECT_EQ(PixelAt(p, 2, 0), Bgr(0));
  EXPECT_EQ(PixelAt(p, 3, 0), Bgr(0));
  IndexedImage img;
  ASSERT_TRUE(DecodeBmpIndexed(file, &img));
  // The indexed reader keeps the stored index and returns only the two palette entries the file
  // holds.
  EXPECT_EQ(img.Row(0)[3], 200);
  EXPECT_EQ(img.palette, (std::vector<uint32_t>{0x112233, 0x445566}));
}

// The glyph font's layout: 8 bits, bottom-up rows, a short grey table, levels
// as indices. The indexed reader turns the rows top-down and never remaps.
TEST(Bmp, IndexedKeepsStoredLevelsTopDown) {
  BmpSpec b;
  b.width = 4;
  b.height = 3;
  // Grey levels 0x000000 up to 15 * 0x111111 = 0xFFFFFF.
  for (uint32_t i = 0; i < 16; ++i) b.palette.push_back(i * 0x111111);
  b.pixels = Bytes({15, 14, 13, 12,   // bottom image row
                    0, 1, 2, 3,       //
                    9, 8, 255, 16});  // top image row
  IndexedImage img;
  std::string why;
  ASSERT_TRUE(DecodeBmpIndexed(MakeBmp(b), &img, &why)) << why;
  ASSERT_EQ(img.width, 4);
  ASSERT_EQ(img.height, 3);
  // Row(0) is the top image row, the last one stored.
  EXPECT_EQ(std::vector<uint8_t>(img.Row(0), img.Row(0) + 4),
            (std::vector<uint8_t>{9, 8, 255, 16}));
  EXPECT_EQ(std::vector<uint8_t>(img.Row(2), img.Row(2) + 4),
            (std::vector<uint8_t>{15, 14, 13, 12}));
  EXPECT_EQ(img.palette.size(), 16u);
  EXPECT_EQ(img.palette[15], 0xFFFFFFu);
}

TEST(Bmp, SixteenAndThirtyTwoBitChannels) {
  struct Case {
    const char* name;
    int bpp;
    uint32_t compression;
    std::string masks;
    std::string pixels;
    std::vector<std::vector<uint8_t>> want;  // blue, green, red per pixel
  };
  // clang-format off
  const Case cases[] = {
      {"16-bit 5-5-5 default: full fields are 255", 16, 0, "",
       Bytes({0xFF, 0x7F, 0x1F, 0x00}), {{255, 255, 255}, {255, 0, 0}}},
      {"16-bit 5-6-5 bit fields", 16, 3, Bytes({0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0}),
       Bytes({0x41, 0x08, 0x00, 0xF8}), {{8, 8, 8}, {0, 0, 255}}},
      {"32-bit default is blue, green, red, unused", 32, 0, "",
       Bytes({1, 2, 3, 99}), {{1, 2, 3}}},
      {"32-bit bit fields in an unusual order", 32, 3,
       Bytes({0xFF, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0}), Bytes({7, 8, 9, 10}), {{8, 10, 7}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpSpec b;
    // One or two pixels fill exactly four bytes at these depths, so no row padding is needed.
    b.width = static_cast<int>(c.want.size());
    b.height = 1;
    b.bpp = c.bpp;
    b.compression = c.compression;
    // The masks sit right after the 40-byte header, in red, green, blue order, and the default
    // data offset counts them.
    b.extra = c.masks;
    b.pixels = c.pixels;
    Plane p;
    std::string why;
    ASSERT_TRUE(DecodeBmp(MakeBmp(b), &p, &why)) << why;
    for (size_t x = 0; x < c.want.size(); ++x)
      EXPECT_EQ(PixelAt(p, static_cast<int>(x), 0), c.want[x]) << x;
  }
}

TEST(Bmp, RefusesMalformedFiles) {
  // An 8-bit RLE file over the six-colour palette with the given codes.
  auto rle8 = [](int w, int h, std::string codes) {
    BmpSpec b;
    b.width = w;
    b.height = h;
    b.compression = 1;
    b.palette = kPalette;
    b.pixels = std::move(codes);
    return b;
  };
  // Default 4 x 2 at 8 bits: eight bytes of index 1 fill both four-byte rows exactly.
  auto plain = [] {
    BmpSpec b;
    b.palette = kPalette;
    b.pixels = std::string(8, '\1');
    return b;
  };
  struct Case {
    const char* name;
    std::string file;
  };
  std::vector<Case> cases;
  auto with = [&](const char* name, BmpSpec b) { cases.push_back({name, MakeBmp(b)}); };
  // Each case builds one well-formed file except for the single flaw its name gives.
  with("RLE run past the end of the row", rle8(4, 2, Bytes({5, 1, 0, 1})));
  // A five-pixel literal in a four-pixel row.
  with("RLE literal past the end of the row", rle8(4, 2, Bytes({0, 5, 1, 1, 1, 1, 1, 0, 0, 1})));
  // The delta moves five to the right from x = 0 in a four-pixel row.
  with("RLE delta past the right edge", rle8(4, 2, Bytes({0, 2, 5, 0, 0, 1})));
  with("RLE delta past the top", rle8(4, 2, Bytes({0, 2, 0, 5, 0, 1})));
  // Two pixels are written and then the data stops before any end-of-picture code.
  with("RLE data ends without an end code", rle8(4, 2, Bytes({2, 1})));
  // The literal claims four bytes and only two follow.
  with("RLE literal cut short", rle8(4, 2, Bytes({0, 4, 1, 2})));
  with("RLE with a top-down height", rle8(4, -2, Bytes({0, 1})));
  {
    BmpSpec b = rle8(4, 2, Bytes({0, 1}));
    b.bpp = 4;
    with("RLE8 at 4 bits per pixel", b);
  }
  {
    BmpSpec b = rle8(30000, 30000, Bytes({0, 1}));
    // The header claims 30000 x 30000 pixels while only the two bytes of an end code follow.
    with("a few bytes claiming 30000 x 30000", b);
  }
  for (int bpp : {0, 3, 7, 64}) {
    BmpSpec b = plain();
    b.bpp = bpp;
    with("unsupported bit count", b);
  }
  {
    BmpSpec b = plain();
    b.planes = 2;
    with("two planes", b);
  }
  for (int w : {0, -4, 40000}) {
    BmpSpec b = plain();
    b.width = w;
    with("bad width", b);
  }
  {
    BmpSpec b = plain();
    b.height = 0;
    with("zero height", b);
  }
  {
    BmpSpec b = plain();
    // MakeBmp pads the header to 66 bytes, so the file is consistent apart from the size itself.
    b.header_size = 66;
    with("unknown header size", b);
  }
  {
    BmpSpec b = plain();
    b.data_offset = 100000;
    with("pixel offset beyond the file", b);
  }
  {
    BmpSpec b = plain();
    // 20 lies inside the 14 + 40 header bytes.
    b.data_offset = 20;
    with("pixel offset inside the header", b);
  }
  {
    BmpSpec b = plain();
    b.palette.clear();
    with("8 bits without a colour table", b);
  }
  {
    BmpSpec b = plain();
    // Six bytes where the two padded rows need eight.
    b.pixels.resize(6);
    with("rows cut short", b);
  }
  {
    BmpSpec b = plain();
    b.compression = 4;
    with("embedded JPEG", b);
  }
  {
    BmpSpec b;
    b.bpp = 16;
    b.compression = 3;
    // Red mask 0x0F0F has its set bits in two separate groups.
    b.extra = Bytes({0x0F, 0x0F, 0, 0, 0xF0, 0, 0, 0, 0, 0xF0, 0, 0});
    b.pixels = std::string(16, '\0');
    with("bit field with a gap", b);
  }
  {
    BmpSpec b;
    b.bpp = 16;
    b.compression = 3;
    // Red mask 0x001F0000 lies wholly above the 16 bits a pixel has.
    b.extra = Bytes({0, 0, 0x1F, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0});
    b.pixels = std::string(16, '\0');
    with("16-bit field beyond 16 bits", b);
  }
  {
    BmpSpec b;
    b.bpp = 16;
    b.compression = 3;
    b.pixels = std::string(16, '\0');
    with("bit fields missing", b);
    // Cut to 58 bytes, leaving 4 bytes after the header where 12 bytes of masks are needed.
    cases.back().file.resize(14 + 40 + 4);
  }
  cases.push_back({"empty input", ""});
  cases.push_back({"only the signature", "BM"});
  // Long enough for a header but with the "BA" signature.
  cases.push_back({"another signature", "BA" + std::string(60, '\0')});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Plane p;
    std::string why;
    EXPECT_FALSE(DecodeBmp(c.file, &p, &why));
    // Every refusal from DecodeBmp must come with a reason; the indexed reader is only checked for
    // refusal.
    EXPECT_FALSE(why.empty());
    IndexedImage img;
    EXPECT_FALSE(DecodeBmpIndexed(c.file, &img));
  }
}

// ---- The BMP Suite ----

TEST(Bmp, GoodSuiteFilesMatchTheirReferenceRenderings) {
  struct Case {
    const char* file;
    const char* reference;  // html/ rendering, the same pixels
  } cases[] = {
      {"g/pal1.bmp", "pal1.png"},           {"g/pal1wb.bmp", "pal1.png"},
      {"g/pal1bg.bmp", "pal1bg.png"},       {"g/pal4.bmp", "pal4.png"},
      {"g/pal4gs.bmp", "pal4gs.png"},       {"g/pal4rle.bmp", "pal4.png"},
      {"g/pal8-0.bmp", "pal8.png"},         {"g/pal8.bmp", "pal8.png"},
      {"g/pal8gs.bmp", "pal8gs.png"},       {"g/pal8nonsquare.bmp", "pal8nonsquare-e.png"},
      {"g/pal8os2.bmp", "pal8.png"},        {"g/pal8rle.bmp", "pal8.png"},
      {"g/pal8topdown.bmp", "pal8.png"},    {"g/pal8v4.bmp", "pal8.png"},
      {"g/pal8v5.bmp", "pal8.png"},         {"g/pal8w124.bmp", "pal8w124.png"},
      {"g/pal8w125.bmp", "pal8w125.png"},   {"g/pal8w126.bmp", "pal8w126.png"},
      {"g/rgb16-565.bmp", "rgb16-565.png"}, {"g/rgb16-565pal.bmp", "rgb16-565.png"},
      {"g/rgb16.bmp", "rgb16.png"},         {"g/rgb16bfdef.bmp", "rgb16.png"},
      {"g/rgb24.bmp", "rgb24.png"},         {"g/rgb24pal.bmp", "rgb24.png"},
      {"g/rgb32.bmp", "rgb24.png"},         {"g/rgb32bf.bmp", "rgb24.png"},
      {"g/rgb32bfdef.bmp", "rgb24.png"},
  };
  // Every file of g/ is in the table.
  size_t files = 0;
  // Counting the regular files makes a suite file missing from the table fail the test.
  for (const auto& e : std::filesystem::directory_iterator(kSuite + "g"))
    files += e.is_regular_file();
  EXPECT_EQ(files, std::size(cases));

  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Plane got, want;
    std::string why;
    ASSERT_TRUE(DecodeBmp(ReadFile(kSuite + c.file), &got, &why)) << why;
    ASSERT_TRUE(DecodePng(ReadFile(kSuite + "html/" + c.reference), &want));
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    // The whole pixel buffer must match the decoded PNG byte for byte.
    EXPECT_TRUE(got.px == want.px);
  }
}

TEST(Bmp, QuestionableAndBadSuiteFiles) {
  struct Case {
    const char* file;
    bool decodes;
    const char* reference;  // html/ rendering with the same pixels, or null
  } cases[] = {
      {"q/pal1p1.bmp", true, "pal1p1.png"},
      {"q/pal2.bmp", true, "pal2.png"},
      {"q/pal2color.bmp", true, "pal2color.png"},
      // Undefined RLE pixels show colour-table entry 0.
      {"q/pal4rletrns.bmp", true, "pal4rletrns-0.png"},
      {"q/pal4rlecut.bmp", true, "pal4rlecut-0.png"},
      {"q/pal8rletrns.bmp", true, "pal8rletrns-0.png"},
      {"q/pal8rlecut.bmp", true, "pal8rlecut-0.png"},
      {"q/pal8offs.bmp", true, "pal8.png"},
      {"q/pal8oversizepal.bmp", true, "pal8.png"},
      {"q/pal8os2-sz.bmp", true, "pal8.png"},
      {"q/pal8os2-hs.bmp", true, "pal8.png"},
      {"q/pal8os2sp.bmp", true, "pal8.png"},
      {"q/pal8os2v2.bmp", true, "pal8.png"},
      {"q/pal8os2v2-16.bmp", true, "pal8.png"},
      {"q/pal8os2v2-sz.bmp", true, "pal8.png"},
      {"q/pal8os2v2-40sz.bmp", true, "pal8.png"},
      {"q/rgb24rle24.bmp", false, nullptr},
      {"q/pal1huffmsb.bmp", false, nullptr},
      {"q/rgb16faketrns.bmp", true, "rgb16.png"},
      {"q/rgb16-231.bmp", true, "rgb16-231.png"},
      {"q/rgb16-3103.bmp", true, "rgb16-3103.png"},
      // Alpha is ignored; the renderings composite it, so only decoding is checked.
      {"q/rgba16-4444.bmp", true, nullptr},
      {"q/rgba16-5551.bmp", true, nullptr},
      {"q/rgba16-1924.bmp", true, nullptr},
      {"q/rgb24largepal.bmp", true, "rgb24.png"},
      {"q/rgb24prof.bmp", true, "rgb24.png"},
      {"q/rgb24lprof.bmp", true, "rgb24.png"},
      {"q/rgb24jpeg.bmp", false, nullptr},
      {"q/rgb24png.bmp", false, nullptr},
      {"q/rgb32h52.bmp", true, "rgb24.png"},
      {"q/rgb32-xbgr.bmp", true, "rgb24.png"},
      {"q/rgb32fakealpha.bmp", true, "rgb24.png"},
      {"q/rgb32-111110.bmp", true, nullptr},
      {"q/rgb32-7187.bmp", true, nullptr},
      {"q/rgba32-1.bmp", true, nullptr},
      {"q/rgba32-2.bmp", true, nullptr},
      {"q/rgba32-1010102.bmp", true, nullptr},
      {"q/rgba32-81284.bmp", true, nullptr},
      {"q/rgba32-61754.bmp", true, nullptr},
      {"q/rgba32abf.bmp", true, nullptr},
      {"q/rgba32h56.bmp", true, nullptr},
      {"q/rgba64.bmp", false, nullptr},
      {"x/ba-bm.bmp", false, nullptr},
      {"b/badbitcount.bmp", false, nullptr},
      {"b/badbitssize.bmp", true, nullptr},
      {"b/baddens1.bmp", true, nullptr},
      {"b/baddens2.bmp", true, nullptr},
      {"b/badfilesize.bmp", true, nullptr},
      {"b/badheadersize.bmp", false, nullptr},
      {"b/badpalettesize.bmp", true, nullptr},
      {"b/badplanes.bmp", false, nullptr},
      {"b/badrle.bmp", false, nullptr},
      {"b/badrle4.bmp", false, nullptr},
      {"b/badrle4bis.bmp", false, nullptr},
      {"b/badrle4ter.bmp", false, nullptr},
      {"b/badrlebis.bmp", false, nullptr},
      {"b/badrleter.bmp", false, nullptr},
      {"b/badwidth.bmp", false, nullptr},
      {"b/pal8badindex.bmp", true, nullptr},
      {"b/reallybig.bmp", false, nullptr},
      {"b/rgb16-880.bmp", true, nullptr},
      {"b/rletopdown.bmp", false, nullptr},
      {"b/shortfile.bmp", false, nullptr},
  };
  // The same count over q, b and x; x holds only the single file listed from it.
  size_t files = 0;
  for (const char* dir : {"q", "b", "x"})
    for (const auto& e : std::filesystem::directory_iterator(kSuite + dir))
      files += e.is_regular_file();
  EXPECT_EQ(files, std::size(cases));

  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = ReadFile(kSuite + c.file);
    ASSERT_FALSE(bytes.empty());
    Plane got;
    std::string why;
    const bool ok = DecodeBmp(bytes, &got, &why);
    ASSERT_EQ(ok, c.decodes) << why;
    if (!ok) {
      // A refused file must still come with a reason.
      EXPECT_FALSE(why.empty());
      continue;
    }
    // Decoded pixels are tightly packed, three bytes each, with no row padding.
    EXPECT_EQ(got.px.size(), static_cast<size_t>(got.width) * got.height * 3);
    if (c.reference) {
      Plane want;
      ASSERT_TRUE(DecodePng(ReadFile(kSuite + "html/" + c.reference), &want));
      EXPECT_TRUE(got.px == want.px);
    }
  }
}

TEST(Bmp, IndexedReaderOnTheSuite) {
  struct Case {
    const char* file;
    bool decodes;
    // The palette length the indexed reader is expected to return for the file.
    size_t palette;
  } cases[] = {
      {"g/pal8.bmp", true, 252},        {"g/pal8-0.bmp", true, 256},
      {"g/pal8os2.bmp", true, 256},     {"g/pal8rle.bmp", true, 252},
      {"g/pal8topdown.bmp", true, 252}, {"q/pal8os2sp.bmp", true, 252},
      {"g/pal4.bmp", false, 0},         {"g/pal4rle.bmp", false, 0},
      {"g/rgb24.bmp", false, 0},        {"g/pal1.bmp", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = ReadFile(kSuite + c.file);
    IndexedImage img;
    std::string why;
    ASSERT_EQ(DecodeBmpIndexed(bytes, &img, &why), c.decodes) << why;
    if (!c.decodes) continue;
    EXPECT_EQ(img.palette.size(), c.palette);
    // The indices looked up in the palette give the colour picture.
    Plane p;
    ASSERT_TRUE(DecodeBmp(bytes, &p));
    ASSERT_EQ(img.width, p.width);
    ASSERT_EQ(img.height, p.height);
    // Looking each index up in the returned palette must give DecodeBmp's colour for that pixel.
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        ASSERT_EQ(PixelAt(p, x, y), Bgr(img.palette[img.Row(y)[x]]))
            << "at (" << x << ", " << y << ")";
  }
}

// Every prefix of a good file is refused or, when only the padding after the
// last row is missing, gives the whole picture. Each prefix sits in a buffer
// of exactly its length, so a read past it is caught by the sanitizer build.
// RLE files are cut at every byte; uncompressed ones at every byte of the
// headers and the last row, and every 13th byte between.
TEST(Bmp, TruncatedFilesNeverReadPastTheEnd) {
  for (const char* name :
       {"g/pal1.bmp", "g/pal4rle.bmp", "g/pal8rle.bmp", "g/pal8os2.bmp", "g/pal8v5.bmp",
        "g/rgb16-565.bmp", "g/rgb32bf.bmp", "g/rgb24.bmp", "q/pal8rlecut.bmp"}) {
    SCOPED_TRACE(name);
    const std::string whole = ReadFile(kSuite + name);
    ASSERT_FALSE(whole.empty());
    // Files with "rle" in the name, including the suite's cut RLE file, are cut at every byte.
    const bool rle = std::string(name).find("rle") != std::string::npos;
    Plane full;
    ASSERT_TRUE(DecodeBmp(whole, &full));
    for (size_t len = 0; len < whole.size();
         len += (rle || len < 1200 || len + 600 > whole.size()) ? 1 : 13) {
      // A zero-length array is valid here, so the empty prefix is tried too.
      auto buf = std::make_unique<char[]>(len);
      std::copy(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(len), buf.get());
      const std::string_view prefix(buf.get(), len);
      Plane p;
      std::string why;
      if (DecodeBmp(prefix, &p, &why)) {
        ASSERT_EQ(p.width, full.width) << len;
        // A prefix may decode only to the full picture; any other accepted result fails.
        ASSERT_TRUE(p.px == full.px) << "prefix of " << len << " bytes decoded differently";
      } else {
        ASSERT_FALSE(why.empty());
      }
      IndexedImage img;
      // The result is not checked; the call runs so that the indexed reader also touches every
      // prefix inside its exact-size buffer.
      DecodeBmpIndexed(prefix, &img);
    }
  }
}

}  // namespace
}  // namespace vorane
