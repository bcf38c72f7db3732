#include "fontmaker/sjis_cells.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/fontmaker/qt_print.h"

namespace zentype {
namespace {

struct CellCase {
  std::uint16_t code;
  CellOrigin origin;
};

TEST(CellLookup, KnownCodesFindTheirCells) {
  const CellCase cases[] = {
      {0x8140, {0, 0}},        // full-width space: first cell
      {0x82A0, {1920, 20}},    // あ
      {0x889F, {1900, 140}},   // 亜
      {0x9FFC, {3760, 600}},   // last row of the first lead range
      {0xE040, {0, 620}},      // first row of the second lead range
      {0xFCFC, {3760, 1180}},  // last row of cells
      {0x81FF, {3820, 0}},     // invalid trail bytes still own a cell
      {0x817F, {1260, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code);
    const auto cell = CellOf(static_cast<std::uint8_t>(c.code >> 8), c.code & 0xFF);
    ASSERT_TRUE(cell.has_value());
    EXPECT_EQ(*cell, c.origin);
  }
}

TEST(CellLookup, SingleByteLeadsAndLowTrailsHaveNoCell) {
  const std::uint16_t codes[] = {0x8040, 0xA040, 0xDF40, 0xFD40, 0x4141, 0x813F, 0x8100};
  for (const auto code : codes) {
    EXPECT_FALSE(CellOf(static_cast<std::uint8_t>(code >> 8), code & 0xFF).has_value())
        << std::hex << code;
  }
}

TEST(CellLookup, RenderingOrderVisitsEveryCellOnceInFileOrder) {
  EXPECT_EQ(CodeAt(0).lead, 0x81);
  EXPECT_EQ(CodeAt(0).trail, 0x40);
  EXPECT_EQ(CodeAt(191).trail, 0xFF);
  EXPECT_EQ(CodeAt(192).lead, 0x82);
  EXPECT_EQ(CodeAt(31 * 192 - 1).lead, 0x9F);
  EXPECT_EQ(CodeAt(31 * 192).lead, 0xE0);
  EXPECT_EQ(CodeAt(kCellCount - 1).lead, 0xFC);
  EXPECT_EQ(CodeAt(kCellCount - 1).trail, 0xFF);

  std::set<std::pair<int, int>> seen;
  int previous_lead = 0;
  for (int n = 0; n < kCellCount; ++n) {
    const SjisCode code = CodeAt(n);
    ASSERT_TRUE(IsLeadByte(code.lead)) << n;
    ASSERT_GE(code.lead, previous_lead) << n;
    previous_lead = code.lead;
    const auto cell = CellOf(code.lead, code.trail);
    ASSERT_TRUE(cell.has_value()) << n;
    seen.insert({cell->x, cell->y});
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(kCellCount));
}

TEST(Cp932, CodesMapToTheWindowsCodePage) {
  const struct {
    std::uint16_t code;
    char32_t unicode;
  } cases[] = {
      {0x8140, 0x3000},  // ideographic space
      {0x82A0, 0x3042},  // あ
      {0x889F, 0x4E9C},  // 亜
      {0x815F, 0xFF3C},  // full-width reverse solidus: the Windows mapping, not U+005C
      {0x8160, 0xFF5E},  // full-width tilde, where plain Shift_JIS has the wave dash
      {0x8740, 0x2460},  // ①, from the NEC row that only the Windows variant has
      {0xFA40, 0x2170},  // ⅰ, IBM extension
      {0x8540, 0},       // unassigned row
      {0x817F, 0},       // 0x7F is no trail byte
      {0x81FD, 0},       // nor is 0xFD
      {0x8130, 0},       // trail below 0x40 has no cell at all
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnicodeOf(static_cast<std::uint8_t>(c.code >> 8), c.code & 0xFF), c.unicode)
        << std::hex << c.code;
  }
}

TEST(Cp932, TextEncodesToBytesAndBack) {
  const QString text = QString::fromUtf8("ＡＢＣあいう頑固親父");
  const QByteArray bytes = ToCp932(text);
  EXPECT_EQ(bytes.size(), 20);
  EXPECT_EQ(bytes.left(2), QByteArray("\x82\x60"));
  EXPECT_EQ(FromCp932(bytes), text);

  // Half-width katakana is one byte; a character outside the code page becomes '?'.
  EXPECT_EQ(ToCp932(QString::fromUtf8("aｱ😀")), QByteArray("a\xB1?"));
  EXPECT_EQ(FromCp932(QByteArray("\xB1")), QString::fromUtf8("ｱ"));
  // A lone lead byte at the end cannot be decoded, but does not stop the text before it.
  EXPECT_EQ(FromCp932(QByteArray("a\x82")), QString::fromUtf8("a\uFFFD"));
}

}  // namespace
}  // namespace zentype
