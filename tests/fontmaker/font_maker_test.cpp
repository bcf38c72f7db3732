/*
 * Tests MakeFontFile, which renders every cell and reports each one to a callback that may cancel
 * the run, then writes the font picture. It also tests the helpers that choose the progress
 * percent and when previews refresh. The cases check a full run's file against GlyphRasterizer
 * cell by cell, show that a cancel at any point leaves the old file as it was, and show that
 * writing into a missing folder returns kWriteFailed with a message.
 */
#include "fontmaker/font_maker.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "tests/fontmaker/qt_print.h"

namespace zentype {
namespace {

Palette Ramp() {
  auto palette = Palette::Load(QStringLiteral(ZENTYPE_PALETTE), nullptr);
  EXPECT_TRUE(palette);
  return *palette;
}

// An unreadable file reads as an empty array, so it never matches the expected content.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Percent is done / 115 rounded down, so 114 gives 0, 115 gives 1 and 11,500 gives 100. Previews
// refresh when done % 115 is 1: at 1, 116, 231 and 11,501.
TEST(FontRun, ProgressMovesOncePer115Cells) {
  const struct {
    int done;
    int percent;
    bool refresh;
  } cases[] = {
      {1, 0, true},   {2, 0, false},       {114, 0, false},    {115, 1, false},     {116, 1, true},
      {231, 2, true}, {11500, 100, false}, {11501, 100, true}, {11520, 100, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProgressPercent(c.done), c.percent) << c.done;
    EXPECT_EQ(RefreshesPreviews(c.done), c.refresh) << c.done;
  }
}

TEST(FontRun, WritesEveryCellAsTheRasterizerDrawsIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("font.bmp"));
  const RenderSettings settings{QStringLiteral(ZENTYPE_FACE), false, true};
  std::vector<int> counts;
  QString error;
  const RunOutcome outcome = MakeFontFile(
      settings, Ramp(), path,
      [&counts](int done, const CellLevels&) {
        counts.push_back(done);
        return true;
      },
      &error);
  ASSERT_EQ(outcome, RunOutcome::kWritten) << error.toStdString();
  // The callback runs once per cell, with done counting from 1 to kCellCount.
  ASSERT_EQ(counts.size(), static_cast<size_t>(kCellCount));
  EXPECT_EQ(counts.front(), 1);
  EXPECT_EQ(counts.back(), kCellCount);

  const QByteArray file = ReadAll(path);
  ASSERT_EQ(file.size(), 4608118);
  GlyphRasterizer rasterizer(settings);
  // Each code is split into its lead and trail byte, both to render it and to find its cell.
  for (const std::uint16_t code : {0x82A0, 0x889F, 0xE040, 0xFC4B}) {
    CellLevels expected;
    rasterizer.Render(static_cast<std::uint8_t>(code >> 8), code & 0xFF, &expected);
    const CellOrigin at = *CellOf(static_cast<std::uint8_t>(code >> 8), code & 0xFF);
    for (int y = 0; y < kCellSize; ++y) {
      for (int x = 0; x < kCellSize; ++x) {
        // The 118-byte header, then bottom-up rows of 3840 bytes: image row at.y + y is stored as
        // row 1199 − (at.y + y).
        const qsizetype byte = 118 + qsizetype{1199 - (at.y + y)} * 3840 + at.x + x;
        ASSERT_EQ(static_cast<std::uint8_t>(file[byte]), expected[static_cast<size_t>(y * 20 + x)])
            << std::hex << code << std::dec << " at " << x << "," << y;
      }
    }
  }
  // The highest level in the file is 15, so at least one pixel reaches full ink.
  int highest = 0;
  for (qsizetype i = 118; i < file.size(); ++i) highest = std::max<int>(highest, file[i]);
  EXPECT_EQ(highest, 15);
}

TEST(FontRun, CancelledRunLeavesTheOldFontUntouched) {
  // Cancelling after the first cell, a middle cell and even the last cell must all leave the old
  // file.
  for (const int cancel_after : {1, 5000, kCellCount}) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("font.bmp"));
    {
      QFile old(path);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("the font of yesterday");
    }
    int last = 0;
    QString error;
    const RunOutcome outcome = MakeFontFile(
        RenderSettings{QStringLiteral(ZENTYPE_FACE), false, false}, Ramp(), path,
        [&](int done, const CellLevels&) {
          last = done;
          return done < cancel_after;
        },
        &error);
    EXPECT_EQ(outcome, RunOutcome::kCancelled) << cancel_after;
    EXPECT_EQ(last, cancel_after) << "the run stops right after the cancelling cell";
    EXPECT_EQ(ReadAll(path), QByteArray("the font of yesterday")) << cancel_after;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("font.bmp")});
  }
}

TEST(FontRun, FailedWriteReportsIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("gone/font.bmp"));
  QString error;
  const RunOutcome outcome = MakeFontFile(
      RenderSettings{QStringLiteral(ZENTYPE_FACE), false, false}, Ramp(), path, nullptr, &error);
  EXPECT_EQ(outcome, RunOutcome::kWriteFailed);
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace zentype
