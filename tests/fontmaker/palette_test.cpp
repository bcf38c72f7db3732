/*
 * Tests palette loading from BMP colour tables: parsing each accepted header layout, refusing
 * unusable files with a descriptive message, where palset.bmp is searched for, and the 256-entry
 * preview table. MakeBmp builds each file in memory byte by byte, so every layout and failure
 * comes from one builder tweaked with Put.
 */
#include "fontmaker/palette.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

#include "tests/fontmaker/qt_print.h"

namespace zentype {
namespace {

// Writes v little-endian in width bytes at offset at; b must already be that long.
void Put(QByteArray& b, qsizetype at, std::uint32_t v, int width) {
  for (int i = 0; i < width; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A BMP with a BITMAPINFOHEADER (or a 12-byte core header) and `entries` table entries whose
// first entry is `first`, the rest grey; 1x1 pixels.
QByteArray MakeBmp(int bits, int entries, QRgb first, std::uint32_t colours_used = 0,
                   bool core = false) {
  // A 40-byte info header has 4-byte table entries; a 12-byte core header has 3-byte ones.
  const int header = core ? 12 : 40;
  const int entry = core ? 3 : 4;
  // 14-byte file header, info header, table, then 4 bytes for the single pixel row. For example, 8
  // bits with 16 entries gives 14 + 40 + 64 + 4 = 122 bytes.
  QByteArray b(14 + header + entry * entries + 4, '\0');
  b[0] = 'B';
  b[1] = 'M';
  Put(b, 2, static_cast<std::uint32_t>(b.size()), 4);
  // The pixel data offset points just past the table.
  Put(b, 10, static_cast<std::uint32_t>(14 + header + entry * entries), 4);
  Put(b, 14, static_cast<std::uint32_t>(header), 4);
  if (core) {
    // The core header holds width, height, planes and bit count as 16-bit fields.
    Put(b, 18, 1, 2);
    Put(b, 20, 1, 2);
    Put(b, 22, 1, 2);
    Put(b, 24, static_cast<std::uint32_t>(bits), 2);
  } else {
    // The info header holds width and height as 32-bit fields, planes at 26, bit count at 28 and
    // colours used at 46.
    Put(b, 18, 1, 4);
    Put(b, 22, 1, 4);
    Put(b, 26, 1, 2);
    Put(b, 28, static_cast<std::uint32_t>(bits), 2);
    Put(b, 46, colours_used, 4);
  }
  for (int i = 0; i < entries; ++i) {
    // Entries are stored blue, green, red; the fourth byte of an info-header entry stays zero.
    const QRgb c = i == 0 ? first : qRgb(128, 128, 128);
    const qsizetype at = 14 + header + entry * i;
    b[at] = static_cast<char>(qBlue(c));
    b[at + 1] = static_cast<char>(qGreen(c));
    b[at + 2] = static_cast<char>(qRed(c));
  }
  return b;
}

TEST(Palette, ShippedPalsetIsAGreyRampFromBlackToWhite) {
  QString error;
  const auto palette = Palette::Load(QStringLiteral(ZENTYPE_PALETTE), &error);
  ASSERT_TRUE(palette) << error.toStdString();
  ASSERT_EQ(palette->colours().size(), 16u);
  // Level i is grey 17 * i, so level 15 is 255.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(palette->colours()[i], qRgb(17 * i, 17 * i, 17 * i)) << i;
}

TEST(Palette, ReadsTheTableOfEveryAcceptedLayout) {
  const QRgb red = qRgb(200, 10, 20);
  const struct {
    const char* name;
    QByteArray file;
    size_t entries;
  } cases[] = {
      {"8 bits, full table", MakeBmp(8, 256, red), 256},
      {"8 bits, colours used 16", MakeBmp(8, 16, red, 16), 16},
      {"4 bits", MakeBmp(4, 16, red), 16},
      {"1 bit", MakeBmp(1, 2, red), 2},
      {"core header, 3-byte entries", MakeBmp(8, 256, red, 0, true), 256},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString error;
    const auto palette = Palette::Parse(c.file, &error);
    ASSERT_TRUE(palette) << error.toStdString();
    EXPECT_EQ(palette->colours().size(), c.entries);
    EXPECT_EQ(palette->colours()[0], red);
    EXPECT_EQ(palette->colours()[1], qRgb(128, 128, 128));
  }
}

TEST(Palette, RefusesFilesWithoutAUsableTable) {
  QByteArray not_bmp = MakeBmp(8, 16, qRgb(0, 0, 0), 16);
  not_bmp[0] = 'X';
  QByteArray cut = MakeBmp(8, 256, qRgb(0, 0, 0));
  // Keeps 100 of the 256 entries the header implies.
  cut.truncate(14 + 40 + 4 * 100);
  QByteArray odd_header = MakeBmp(8, 16, qRgb(0, 0, 0), 16);
  // 200 is neither 40 nor 12.
  Put(odd_header, 14, 200, 4);
  const struct {
    const char* name;
    QByteArray file;
    const char* message_part;
  } cases[] = {
      {"empty", QByteArray(), "not a BMP"},
      {"no signature", not_bmp, "not a BMP"},
      {"24 bits, no table", MakeBmp(24, 0, qRgb(0, 0, 0)), "24 bits per pixel"},
      {"table cut short", cut, "runs past the end"},
      {"more colours than the depth holds", MakeBmp(4, 32, qRgb(0, 0, 0), 32), "too large"},
      {"unknown header", odd_header, "header size"},
      {"white ink", MakeBmp(8, 16, qRgb(255, 255, 255), 16), "entry 0 is white"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString error;
    EXPECT_FALSE(Palette::Parse(c.file, &error));
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.message_part))) << error.toStdString();
  }
}

TEST(Palette, MissingFileIsNamedInTheMessage) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("palset.bmp"));
  QString error;
  EXPECT_FALSE(Palette::Load(path, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("palset.bmp"))) << error.toStdString();
}

// The working folder wins over the program's folder. With neither present, the path in the working
// folder is returned so the error names it.
TEST(Palette, PalsetIsLookedForInTheWorkingFolderThenBesideTheProgram) {
  QTemporaryDir work, program;
  const QString here = QDir(work.path()).absoluteFilePath(QStringLiteral("palset.bmp"));
  const QString beside = QDir(program.path()).absoluteFilePath(QStringLiteral("palset.bmp"));
  const QString saved = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(work.path()));
  const struct {
    bool in_work, in_program;
    QString expected;
  } cases[] = {
      {false, false, here},  // neither: the message names the working folder
      {false, true, beside},
      {true, true, here},
      {true, false, here},
  };
  for (const auto& c : cases) {
    // Both copies are removed before each case so earlier cases leave nothing behind.
    QFile::remove(here);
    QFile::remove(beside);
    if (c.in_work) QFile::copy(QStringLiteral(ZENTYPE_PALETTE), here);
    if (c.in_program) QFile::copy(QStringLiteral(ZENTYPE_PALETTE), beside);
    EXPECT_EQ(FindPalset(program.path()), c.expected) << c.in_work << c.in_program;
  }
  QDir::setCurrent(saved);
}

// With the program in prefix/bin, the shared copy is found under prefix/share/vorane.
TEST(Palette, AnInstalledZentypeFindsPalsetInTheSharedDataFolder) {
  QTemporaryDir work, prefix;
  QDir root(prefix.path());
  ASSERT_TRUE(root.mkpath(QStringLiteral("bin")));
  ASSERT_TRUE(root.mkpath(QStringLiteral("share/vorane")));
  const QString shared = root.absoluteFilePath(QStringLiteral("share/vorane/palset.bmp"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZENTYPE_PALETTE), shared));
  const QString saved = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(work.path()));
  EXPECT_EQ(FindPalset(root.absoluteFilePath(QStringLiteral("bin"))), shared);
  QDir::setCurrent(saved);
}

// Levels beyond the file's table still get a colour, here black for level 15.
TEST(Palette, PreviewTableCoversEveryLevelEvenForATwoColourFile) {
  const auto palette = Palette::Parse(MakeBmp(1, 2, qRgb(0, 0, 255)), nullptr);
  ASSERT_TRUE(palette);
  const QList<QRgb> table = palette->PreviewTable();
  ASSERT_EQ(table.size(), 256);
  EXPECT_EQ(table[0], qRgb(0, 0, 255));
  EXPECT_EQ(table[1], qRgb(128, 128, 128));
  EXPECT_EQ(table[15], qRgb(0, 0, 0));
}

}  // namespace
}  // namespace zentype
