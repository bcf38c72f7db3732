/*
 * Turns pixel planes and mono 16-bit samples into the bytes of bitmap, PNG, JPEG and WAVE files.
 * Both bitmap writers take their 54-byte header from BmpHeaders. The 8-bit writer first builds a
 * palette, rounding colours ever coarser until at most 256 remain, then run-length encodes rows
 * from the bottom using that palette's indexes. PNG, JPEG and PCM go to library encoders, and the
 * image encoders throw when encoding fails. The ADPCM writer encodes each block from a raw first
 * sample and carries the step index from one block to the next.
 */
#include "games/demo-assets/file_formats.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "base/little_endian.h"
#include "graphics/jpeg_io.h"
#include "graphics/png_io.h"
#include "sound/ima_adpcm.h"
#include "sound/wave_file.h"

namespace demo {
namespace {

// BITMAPFILEHEADER and BITMAPINFOHEADER.
std::string BmpHeaders(int width, int height, int bits, uint32_t compression, uint32_t image,
                       uint32_t colours) {
  // Pixel data starts after the 14-byte file header, the 40-byte info header and 4 bytes per
  // palette entry: 256 colours give 1078.
  const uint32_t offset = 14 + 40 + 4 * colours;
  std::string s = "BM";
  vorane::PutLe32(&s, offset + image);
  vorane::PutLe32(&s, 0);
  vorane::PutLe32(&s, offset);
  vorane::PutLe32(&s, 40);
  vorane::PutLe32(&s, static_cast<uint32_t>(width));
  vorane::PutLe32(&s, static_cast<uint32_t>(height));  // positive: rows from the bottom
  vorane::PutLe16(&s, 1);
  vorane::PutLe16(&s, static_cast<uint32_t>(bits));
  vorane::PutLe32(&s, compression);
  vorane::PutLe32(&s, image);
  vorane::PutLe32(&s, 2835);  // 72 dots per inch
  vorane::PutLe32(&s, 2835);
  vorane::PutLe32(&s, colours);
  vorane::PutLe32(&s, 0);
  return s;
}

// Pixels are stored blue, green, red, so the result is 0xRRGGBB; written little-endian, that is a
// palette entry's byte order.
uint32_t ColourAt(const vorane::Plane& p, int x, int y) {
  const uint8_t* c = p.At(x, y);
  return static_cast<uint32_t>(c[2]) << 16 | static_cast<uint32_t>(c[1]) << 8 | c[0];
}

// Each channel goes to the nearest multiple of `step`, capped at 255. With step 64, 200 becomes
// 192 and 250 becomes 255. Step 1 leaves the colour unchanged.
uint32_t RoundColour(uint32_t c, int step) {
  auto ch = [&](int shift) {
    int v = static_cast<int>((c >> shift) & 0xff);
    v = std::min(255, (v + step / 2) / step * step);
    return static_cast<uint32_t>(v) << shift;
  };
  return ch(16) | ch(8) | ch(0);
}

}  // namespace

std::string EncodeBmp24(const vorane::Plane& p) {
  // Rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes, padded to 16.
  const uint32_t row = (static_cast<uint32_t>(p.width) * 3 + 3) & ~3u;
  std::string s = BmpHeaders(p.width, p.height, 24, 0, row * static_cast<uint32_t>(p.height), 0);
  for (int y = p.height - 1; y >= 0; --y) {
    s.append(reinterpret_cast<const char*>(p.Row(y)), p.stride());
    s.append(row - p.stride(), '\0');
  }
  return s;
}

std::string EncodeBmpRle8(const vorane::Plane& p, const std::vector<uint32_t>& exact) {
  auto is_exact = [&](uint32_t c) {
    return std::find(exact.begin(), exact.end(), c) != exact.end();
  };
  // The coarsest rounding needed to fit the colours into one table.
  std::map<uint32_t, uint8_t> table;
  // Steps 1, 2, 4 … 128 are tried. A scan stops as soon as 257 colours are found, and the function
  // throws once step 128 still gives too many.
  int step = 1;
  for (;; step *= 2) {
    table.clear();
    for (int y = 0; y < p.height && table.size() <= 256; ++y)
      for (int x = 0; x < p.width && table.size() <= 256; ++x) {
        uint32_t c = ColourAt(p, x, y);
        table.emplace(is_exact(c) ? c : RoundColour(c, step), 0);
      }
    if (table.size() <= 256) break;
    if (step > 64) throw std::runtime_error("too many colours for an 8-bit bitmap");
  }
  uint8_t next = 0;
  std::string palette;
  for (auto& [colour, index] : table) {
    // The map keeps colours in ascending order, so palette indexes follow the packed colour value.
    index = next++;
    vorane::PutLe32(&palette, colour);  // blue, green, red, 0
  }
  // Encoded runs only: a count of 1-255 and an index; end of line 0 0, end of
  // the bitmap 0 1.
  std::string image;
  for (int y = p.height - 1; y >= 0; --y) {
    int x = 0;
    while (x < p.width) {
      uint32_t c = ColourAt(p, x, y);
      // Colours are rounded exactly as when the table was built, so at() always finds them.
      uint8_t index = table.at(is_exact(c) ? c : RoundColour(c, step));
      int run = 1;
      // A run is at most 255 pixels, because its count is one byte, and never crosses the end of a
      // row.
      while (x + run < p.width && run < 255) {
        uint32_t d = ColourAt(p, x + run, y);
        if (table.at(is_exact(d) ? d : RoundColour(d, step)) != index) break;
        ++run;
      }
      image.push_back(static_cast<char>(run));
      image.push_back(static_cast<char>(index));
      x += run;
    }
    image += std::string("\0\0", 2);
  }
  // This turns the second byte of the last row's 0 0 into 0 1.
  image[image.size() - 1] = 1;  // the last end of line becomes the end of the bitmap
  std::string s = BmpHeaders(p.width, p.height, 8, 1, static_cast<uint32_t>(image.size()),
                             static_cast<uint32_t>(table.size()));
  return s + palette + image;
}

std::string EncodePng(const vorane::Plane& p) {
  std::string out;
  if (!vorane::EncodePng(p, &out)) throw std::runtime_error("cannot encode a PNG");
  return out;
}

std::string EncodeJpeg(const vorane::Plane& p, int quality) {
  std::string out;
  if (!vorane::EncodeJpeg(p, quality, &out)) throw std::runtime_error("cannot encode a JPEG");
  return out;
}

std::string EncodeWavPcm16(const std::vector<int16_t>& samples, int rate) {
  return vorane::EncodeWavPcm16(samples, rate);
}

using vorane::kImaIndex;
using vorane::kImaStep;

std::string EncodeWavIma(const std::vector<int16_t>& samples, int rate, int block_align) {
  // block_align 1024 gives 1020 * 2 + 1 = 2041 samples.
  const size_t per_block = static_cast<size_t>(ImaSamplesPerBlock(block_align));
  if (samples.empty() || samples.size() % per_block != 0)
    throw std::runtime_error("an ADPCM tune must fill whole blocks");
  std::string data;
  int index = 0;
  for (size_t start = 0; start < samples.size(); start += per_block) {
    // A block header holds the first sample as the predictor, then the step index and a zero byte.
    // The other 2040 samples become 1020 bytes of codes, so the block fills exactly 1024 bytes.
    int pred = samples[start];
    vorane::PutLe16(&data, static_cast<uint16_t>(static_cast<int16_t>(pred)));
    data.push_back(static_cast<char>(index));
    data.push_back(0);
    uint8_t byte = 0;
    for (size_t i = 1; i < per_block; ++i) {
      int step = kImaStep[index];
      int diff = samples[start + i] - pred;
      int code = 0;
      if (diff < 0) {
        code = 8;
        diff = -diff;
      }
      // delta adds up step/8 plus the step parts whose bits are set, as a decoder rebuilds it, so
      // `pred` follows what the decoder will output.
      int delta = step >> 3;
      if (diff >= step) {
        code |= 4;
        diff -= step;
        delta += step;
      }
      if (diff >= step >> 1) {
        code |= 2;
        diff -= step >> 1;
        delta += step >> 1;
      }
      if (diff >= step >> 2) {
        code |= 1;
        delta += step >> 2;
      }
      pred = std::clamp(pred + ((code & 8) ? -delta : delta), -32768, 32767);
      index = std::clamp(index + kImaIndex[code], 0, 88);
      // Two samples a byte, the first in the low nibble.
      if (i % 2 == 1) {
        byte = static_cast<uint8_t>(code);
      } else {
        data.push_back(static_cast<char>(byte | code << 4));
      }
    }
  }
  const uint32_t blocks = static_cast<uint32_t>(samples.size() / per_block);
  vorane::WavFormat f;
  f.tag = 0x11;  // IMA ADPCM
  f.channels = 1;
  f.rate = static_cast<uint32_t>(rate);
  // For 44100 Hz and 1024-byte blocks this is 44100 * 1024 / 2041, which truncates to 22125.
  f.bytes_per_second = static_cast<uint32_t>(static_cast<uint64_t>(rate) *
                                             static_cast<uint64_t>(block_align) / per_block);
  f.block_align = static_cast<uint16_t>(block_align);
  f.bits = 4;
  // The extra format bytes are a size of 2, then the samples per block.
  vorane::PutLe16(&f.extra, 2);  // the bytes that follow
  vorane::PutLe16(&f.extra, static_cast<uint32_t>(per_block));
  f.frames = blocks * static_cast<uint32_t>(per_block);
  return vorane::WavFile(f, data);
}

}  // namespace demo
