/*
 * Tests FontImage, a 3840 by 1200 picture of 20-pixel cells with one level byte per pixel, and
 * EncodeBmp, which writes it as an 8-bit BMP whose colour table comes from the palette. The tests
 * cover the header fields, a file size that follows the palette's colour count, rows stored
 * bottom-up, and PutCell touching only its own cell. They also check that Save replaces an
 * existing file without leaving another file behind, and fails with a message when the folder is
 * missing.
 */
#include "fontmaker/font_image.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/fontmaker/qt_print.h"

namespace zentype {
namespace {

// Reads a little-endian 32-bit value by starting from the highest byte. The bytes 76 50 46 00 give
// 0x00465076, which is 4,608,118.
std::uint32_t U32(const QByteArray& b, qsizetype at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + i]);
  return v;
}

// A little-endian 16-bit value, returned widened to 32 bits.
std::uint32_t U16(const QByteArray& b, qsizetype at) {
  return static_cast<std::uint8_t>(b[at]) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1])) << 8;
}

// The test palette; the header test expects 16 grey entries.
Palette Ramp() {
  QString error;
  auto palette = Palette::Load(QStringLiteral(ZENTYPE_PALETTE), &error);
  EXPECT_TRUE(palette) << error.toStdString();
  return *palette;
}

// A cell whose pixel (x, y) holds `level`, the rest 0.
CellLevels Marked(int x, int y, std::uint8_t level) {
  CellLevels cell{};
  // Cells are stored row by row, kCellSize to a row.
  cell[static_cast<size_t>(y * kCellSize + x)] = level;
  return cell;
}

// Offset 10 holds 118, which is 14 + 40 + 16 × 4, the start of the pixels. Offset 46 holds the 16
// colours used, and offset 28 holds 8 bits per pixel.
TEST(FontFile, HeaderFieldsDescribeA3840By1200EightBitPicture) {
  const QByteArray file = FontImage().EncodeBmp(Ramp());
  ASSERT_EQ(file.size(), 4608118);
  const struct {
    qsizetype offset;
    int width;
    std::uint32_t value;
  } fields[] = {
      {2, 4, 4608118}, {6, 2, 0},     {8, 2, 0},  {10, 4, 118}, {14, 4, 40},
      {18, 4, 3840},   {22, 4, 1200}, {26, 2, 1}, {28, 2, 8},   {30, 4, 0},
      {34, 4, 0},      {38, 4, 0},    {42, 4, 0}, {46, 4, 16},  {50, 4, 0},
  };
  EXPECT_EQ(file.left(2), QByteArray("BM"));
  for (const auto& f : fields) {
    EXPECT_EQ(f.width == 4 ? U32(file, f.offset) : U16(file, f.offset), f.value)
        << "offset " << f.offset;
  }
  // Colour table: blue, green, red, 0 for each palset.bmp entry.
  for (int i = 0; i < 16; ++i) {
    // 17 × i runs from 0 to 255 as i goes to 15.
    const auto grey = static_cast<char>(17 * i);
    const char entry[4] = {grey, grey, grey, '\0'};
    EXPECT_EQ(file.mid(54 + 4 * i, 4), QByteArray(entry, 4)) << i;
  }
}

TEST(FontFile, SizeFollowsTheColourTable) {
  // A minimal BMP: a 40-byte info header, 8 bits per pixel, a colour count of 0 and 1024 zero
  // bytes. Parse reads this as 256 black entries, so the file is 54 + 1024 + 4,608,000 = 4,609,078
  // bytes.
  QByteArray bmp(14 + 40 + 1024 + 4, '\0');
  bmp[0] = 'B';
  bmp[1] = 'M';
  bmp[14] = 40;
  bmp[28] = 8;
  const auto full = Palette::Parse(bmp, nullptr);  // 256 black entries
  ASSERT_TRUE(full);
  const QByteArray file = FontImage().EncodeBmp(*full);
  EXPECT_EQ(file.size(), 4609078);
  EXPECT_EQ(U32(file, 10), 54u + 1024u);
  EXPECT_EQ(U32(file, 46), 256u);
}

TEST(FontFile, RowsAreStoredBottomUp) {
  FontImage image;
  // Image pixel (0, 1199) is cell (0, 1180) pixel (0, 19); (3839, 0) is cell (3820, 0) pixel
  // (19, 0); (1925, 23) is inside the cell of あ.
  image.PutCell({0, 1180}, Marked(0, 19, 7));
  image.PutCell({3820, 0}, Marked(19, 0, 9));
  image.PutCell(*CellOf(0x82, 0xA0), Marked(5, 3, 11));
  const QByteArray file = image.EncodeBmp(Ramp());
  const qsizetype data = 118;
  // Rows are stored bottom-up, so the first stored row is image row 1199.
  EXPECT_EQ(file[data], 7);             // first pixel byte: (0, 1199)
  EXPECT_EQ(file[file.size() - 1], 9);  // last pixel byte: (3839, 0)
  // Pixel (5, 3) of あ lands at image (1925, 23), so あ's cell starts at (1920, 20). Image row 23 is
  // stored 1199 − 23 rows after the start.
  EXPECT_EQ(file[data + (1199 - 23) * 3840 + 1925], 11);
  qsizetype inked = 0;
  // Counting non-zero bytes shows that nothing beyond the three marked pixels was inked.
  for (qsizetype i = data; i < file.size(); ++i) inked += file[i] != 0;
  EXPECT_EQ(inked, 3);
}

TEST(FontFile, CellsLandAtTheirPlaceAndNowhereElse) {
  FontImage image;
  CellLevels full;
  full.fill(15);
  // The scan covers a 40 by 40 window around the cell, with a 10-pixel margin on each side.
  image.PutCell({1900, 140}, full);
  for (int y = 130; y < 170; ++y) {
    for (int x = 1890; x < 1930; ++x) {
      const bool inside = x >= 1900 && x < 1920 && y >= 140 && y < 160;
      EXPECT_EQ(image.Level(x, y), inside ? 15 : 0) << x << "," << y;
    }
  }
}

TEST(FontFile, SaveReplacesTheOldFileAndLeavesNoTemporaryBehind) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("font.bmp"));
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older font");
  }
  FontImage image;
  image.PutCell({0, 0}, Marked(0, 0, 15));
  QString error;
  ASSERT_TRUE(image.Save(path, Ramp(), &error)) << error.toStdString();
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), image.EncodeBmp(Ramp()));
  // Only font.bmp is left, so no temporary file remains beside it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("font.bmp")});
}

TEST(FontFile, SaveIntoAMissingFolderFailsWithAMessage) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("no such folder/font.bmp"));
  QString error;
  EXPECT_FALSE(FontImage().Save(path, Ramp(), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("font.bmp"))) << error.toStdString();
  // A failed save names the file and creates nothing.
  EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
}  // namespace zentype
