/*
 * Writes a program folder of synthetic system files whose pixels and samples all follow from the
 * colour constants and formulas here, so tests can predict exact results. Bmp24 and Bmp8 take
 * pixels top row first and wrap them in an uncompressed BMP built on Header. PcmWav makes short
 * sawtooth sound. MakeTestProgram draws solid pictures, eight-frame strips, a PNG title, five WAV
 * files and a 16-level font, and Write makes any missing folders before it writes.
 */
#include "tests/support/test_program.h"

#include <fstream>

#include "base/little_endian.h"
#include "graphics/plane.h"
#include "graphics/png_io.h"
#include "sound/wave_file.h"

namespace vtest {
namespace fs = std::filesystem;

namespace {
// Emits the 14-byte file header and the 40-byte info header, 54 bytes in all. Pixel data starts
// after a palette of 4 bytes per colour, so for 16 colours the offset is 54 + 64 = 118. The height
// is written as a positive number, which makes the rows run bottom-up.
std::string Header(int w, int h, int bits, int colours, uint32_t data_size) {
  std::string s = "BM";
  const uint32_t offset = 54 + 4 * static_cast<uint32_t>(colours);
  vorane::PutLe32(&s, offset + data_size);
  vorane::PutLe32(&s, 0);
  vorane::PutLe32(&s, offset);
  vorane::PutLe32(&s, 40);
  vorane::PutLe32(&s, static_cast<uint32_t>(w));
  vorane::PutLe32(&s, static_cast<uint32_t>(h));
  vorane::PutLe16(&s, 1);
  vorane::PutLe16(&s, static_cast<uint32_t>(bits));
  vorane::PutLe32(&s, 0);
  vorane::PutLe32(&s, 0);
  vorane::PutLe32(&s, 0);
  vorane::PutLe32(&s, 0);
  vorane::PutLe32(&s, static_cast<uint32_t>(colours));
  vorane::PutLe32(&s, 0);
  return s;
}
void Write(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}
}  // namespace

Bgr StripFrame(uint8_t base, int k) {
  return Bgr{static_cast<uint8_t>(base + 10 * k), static_cast<uint8_t>(255 - 10 * k), base};
}

// One 20 x 20 cell: for example (3, 2) gives 15, (12, 2) gives 1, and (3, 10) gives 0.
int SyntheticLevel(int col, int row) {
  if (row >= 10) return 0;
  return col < 10 ? 15 : 1;
}

std::string Bmp24(int w, int h, const std::vector<uint8_t>& px) {
  // Each row is padded to a multiple of 4 bytes. A width of 20 gives (60 + 3) / 4 * 4 = 60, and
  // 640 gives 1920 with no padding.
  const int stride = (w * 3 + 3) / 4 * 4;
  std::string s = Header(w, h, 24, 0, static_cast<uint32_t>(stride * h));
  // The bottom row of the input is written first, to match the positive height in Header.
  for (int y = h - 1; y >= 0; --y) {
    std::string row(static_cast<size_t>(stride), '\0');
    for (int i = 0; i < w * 3; ++i)
      row[static_cast<size_t>(i)] = static_cast<char>(px[static_cast<size_t>(y * w * 3 + i)]);
    s += row;
  }
  return s;
}

std::string Bmp8(int w, int h, const std::vector<uint8_t>& idx, int colours) {
  const int stride = (w + 3) / 4 * 4;
  std::string s = Header(w, h, 8, colours, static_cast<uint32_t>(stride * h));
  for (int i = 0; i < colours; ++i) {
    // The palette is a grey ramp. With 16 colours, index i has the value i * 17, so index 1 is 17
    // and index 15 is 255.
    uint8_t v = static_cast<uint8_t>(i * 255 / (colours > 1 ? colours - 1 : 1));
    s.push_back(static_cast<char>(v));
    s.push_back(static_cast<char>(v));
    s.push_back(static_cast<char>(v));
    s.push_back('\0');
  }
  for (int y = h - 1; y >= 0; --y) {
    std::string row(static_cast<size_t>(stride), '\0');
    for (int x = 0; x < w; ++x)
      row[static_cast<size_t>(x)] = static_cast<char>(idx[static_cast<size_t>(y * w + x)]);
    s += row;
  }
  return s;
}

std::string PcmWav(int frames) {
  std::string data;
  // A sawtooth that repeats every 50 frames, running from 0 to 49 * 300 = 14700.
  for (int i = 0; i < frames; ++i) vorane::PutLe16(&data, static_cast<uint32_t>((i % 50) * 300));
  return vorane::WavFile(vorane::WavFormat{}, data);  // 16-bit mono at 22050 Hz
}

void MakeTestProgram(const fs::path& dir) {
  auto solid = [](int w, int h, Bgr c) {
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 3));
    for (size_t i = 0; i < px.size(); i += 3) {
      px[i] = c.b;
      px[i + 1] = c.g;
      px[i + 2] = c.r;
    }
    return px;
  };
  auto strip = [](uint8_t base) {
    std::vector<uint8_t> px(160 * 20 * 3);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 160; ++x) {
        // The strip is 160 pixels wide, which holds eight frames of 20 columns each (k = x / 20,
        // 0..7). Frame 7 of kIdleBase is (110, 185, 40).
        Bgr c = StripFrame(base, x / 20);
        size_t i = static_cast<size_t>((y * 160 + x) * 3);
        px[i] = c.b;
        px[i + 1] = c.g;
        px[i + 2] = c.r;
      }
    return px;
  };
  fs::path sys = dir / "system";
  Write(sys / "win_0.bmp", Bmp24(640, 480, solid(640, 480, kWin0)));
  Write(sys / "win_1.bmp", Bmp24(640, 480, solid(640, 480, kWin1)));
  Write(sys / "win_2.bmp", Bmp24(640, 480, solid(640, 480, kWin2)));
  Write(sys / "select.bmp", Bmp24(20, 20, solid(20, 20, kSelectTile)));
  Write(sys / "mita.bmp", Bmp24(160, 20, strip(kSeenBase)));
  Write(sys / "next.bmp", Bmp24(160, 20, strip(kNextBase)));
  Write(sys / "page.bmp", Bmp24(160, 20, strip(kPageBase)));
  Write(sys / "cofee.bmp", Bmp24(160, 20, strip(kIdleBase)));
  vorane::Plane title(640, 480);
  for (size_t i = 0; i < title.px.size(); i += 3) {
    title.px[i] = kTitle.b;
    title.px[i + 1] = kTitle.g;
    title.px[i + 2] = kTitle.r;
  }
  fs::create_directories(sys);
  vorane::WritePng(sys / "title.png", title);
  for (const char* name : {"beep", "ng", "ok", "select", "true"})
    Write(sys / (std::string(name) + ".wav"), PcmWav(200));
  // The font is 192 x 60 cells of 20 pixels. That matches GlyphCell's widest reach: trail byte
  // 0xFF maps to x 3820, and lead byte 0xFC maps to y 1180.
  std::vector<uint8_t> font(3840 * 1200);
  for (int y = 0; y < 1200; ++y)
    for (int x = 0; x < 3840; ++x)
      font[static_cast<size_t>(y * 3840 + x)] =
          static_cast<uint8_t>(SyntheticLevel(x % 20, y % 20));
  Write(dir / "font.bmp", Bmp8(3840, 1200, font, 16));
}

}  // namespace vtest
