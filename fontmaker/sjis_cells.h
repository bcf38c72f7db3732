// Where each double-byte Shift_JIS code lives in the glyph font, and which character it stands
// for. The layout is the contract between zentype and the engine, so it is kept in one place.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace zentype {

inline constexpr int kCellSize = 20;                     // pixels, square
inline constexpr int kColumns = 192;                     // trail bytes 0x40-0xFF
inline constexpr int kRows = 60;                         // lead bytes 0x81-0x9F and 0xE0-0xFC
inline constexpr int kCellCount = kColumns * kRows;      // 11,520
inline constexpr int kFontWidth = kColumns * kCellSize;  // 3840
inline constexpr int kFontHeight = kRows * kCellSize;    // 1200

struct CellOrigin {
  int x = 0;  // top-left pixel of the cell, y counted from the top of the picture
  int y = 0;
  friend bool operator==(const CellOrigin&, const CellOrigin&) = default;
};

struct SjisCode {
  std::uint8_t lead = 0;
  std::uint8_t trail = 0;
};

// True for bytes that open a double-byte character.
constexpr bool IsLeadByte(std::uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Row of a lead byte, or -1 when the byte has no row (single-byte characters).
constexpr int RowOfLead(std::uint8_t lead) {
  if (lead >= 0x81 && lead <= 0x9F) return lead - 0x81;
  if (lead >= 0xE0 && lead <= 0xFC) return lead - 0xC1;
  return -1;
}

// The cell of a two-byte code; none when the lead byte has no row or the trail byte is below
// 0x40. Invalid trail bytes at the top (0x7F, 0xFD-0xFF) still own a cell.
constexpr std::optional<CellOrigin> CellOf(std::uint8_t lead, std::uint8_t trail) {
  const int row = RowOfLead(lead);
  if (row < 0 || trail < 0x40) return std::nullopt;
  return CellOrigin{(trail - 0x40) * kCellSize, row * kCellSize};
}

// The n-th code in rendering order (lead bytes ascending, each with trail bytes 0x40-0xFF),
// n from 0 to kCellCount - 1.
constexpr SjisCode CodeAt(int n) {
  const int row = n / kColumns;
  const int lead = row < 31 ? 0x81 + row : 0xC1 + row;
  return SjisCode{static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(0x40 + n % kColumns)};
}

// The Unicode scalar that the code stands for in Windows code page 932, or 0 when that code
// page assigns it nothing (such cells stay empty).
char32_t UnicodeOf(std::uint8_t lead, std::uint8_t trail);

// Encodes text as code page 932 bytes; a character the code page cannot hold becomes '?'.
QByteArray ToCp932(const QString& text);

// Decodes code page 932 bytes; an undecodable byte shows as U+FFFD.
QString FromCp932(const QByteArray& bytes);

}  // namespace zentype
