// A program folder with known system files for pixel-exact tests: solid
// window pictures, strips whose frame k has a known colour, a title picture,
// short WAV files and a synthetic font.bmp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vtest {

// Colours (blue, green, red) of the synthetic pictures.
struct Bgr {
  uint8_t b, g, r;
};
inline constexpr Bgr kWin0{200, 100, 50};
inline constexpr Bgr kWin1{255, 255, 255};
inline constexpr Bgr kWin2{0, 0, 0};
inline constexpr Bgr kTitle{64, 64, 64};
inline constexpr Bgr kSelectTile{0, 0, 255};
// Frame k of the strip with base b: (b + 10k, 255 - 10k, b).
Bgr StripFrame(uint8_t base, int k);
inline constexpr uint8_t kSeenBase = 10, kNextBase = 20, kPageBase = 30, kIdleBase = 40;

// Every glyph cell of the synthetic font: level 15 in its top-left 10 x 10
// pixels, level 1 in the top-right 10 x 10, 0 in the lower half.
int SyntheticLevel(int cell_col, int cell_row);

// Writes the program folder (system\ and font.bmp) into `dir`.
void MakeTestProgram(const std::filesystem::path& dir);

// Small writers the tests share.
std::string Bmp24(int w, int h, const std::vector<uint8_t>& bgr_top_down);
std::string Bmp8(int w, int h, const std::vector<uint8_t>& index_top_down, int colours);
std::string PcmWav(int frames);

}  // namespace vtest
