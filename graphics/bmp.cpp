#include "graphics/bmp.h"

#include <algorithm>
#include <cstring>

namespace vorane {
namespace {

// Limits far above any picture a game ships, low enough that a forged header
// cannot make us allocate gigabytes (an RLE file of a few bytes can claim a
// huge picture, so the byte count alone does not protect us).
constexpr long long kMaxSide = 32768;
constexpr long long kMaxPixels = 1LL << 26;  // 8192 x 8192

enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6 };

uint32_t U16(const uint8_t* p) {
  return p[0] | (static_cast<uint32_t>(p[1]) << 8);
}
uint32_t U32(const uint8_t* p) {
  return p[0] | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// One colour channel of a 16- or 32-bit pixel: where its bits are and how to
// stretch them to 0..255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  // Scales the field to 0..255 with rounding, so that an all-ones field of any
  // width is pure 255 (five bits of 31 give 255, not 248).
  uint8_t Get(uint32_t v) const {
    if (bits == 0) return 0;
    if (bits == 8) return static_cast<uint8_t>((v & mask) >> shift);
    const uint64_t field = (v & mask) >> shift;
    const uint64_t max = (bits >= 32 ? 0xFFFFFFFFull : ((1ull << bits) - 1));
    return static_cast<uint8_t>((field * 255 + max / 2) / max);
  }
};

// A mask must be one run of set bits (or empty: the channel reads as 0).
bool MakeChannel(uint32_t mask, Channel* c) {
  c->mask = mask;
  if (mask == 0) return true;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const uint64_t run = static_cast<uint64_t>(mask) >> shift;
  if ((run & (run + 1)) != 0) return false;
  int bits = 0;
  for (uint64_t r = run; r; r >>= 1) ++bits;
  c->shift = shift;
  c->bits = bits;
  return true;
}

struct Header {
  long long width = 0;
  long long height = 0;
  bool top_down = false;
  int bpp = 0;
  uint32_t compression = kRgb;
  Channel red, green, blue;
  std::vector<uint32_t> palette;  // 0x00RRGGBB
  size_t data = 0;                // offset of the pixel data
};

bool Refuse(std::string* why, const char* text) {
  if (why) *why = text;
  return false;
}

bool ReadHeader(std::string_view bytes, Header* h, std::string* why) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t size = bytes.size();
  if (size < 18 || b[0] != 'B' || b[1] != 'M') return Refuse(why, "not a BMP file");
  const size_t data = U32(b + 10);
  const size_t info = U32(b + 14);
  // 12: OS/2 1.x; 16 and 64: OS/2 2.x; 40: Windows 3; 52, 56: the rare V2/V3;
  // 108: V4; 124: V5.
  const bool os2v1 = info == 12;
  const bool os2v2 = info == 16 || info == 64;
  if (!(os2v1 || os2v2 || info == 40 || info == 52 || info == 56 || info == 108 || info == 124))
    return Refuse(why, "unknown BMP header size");
  if (14 + info > size) return Refuse(why, "BMP header cut short");
  const uint8_t* p = b + 14;
  uint32_t planes, clr_used = 0;
  if (os2v1) {
    h->width = U16(p + 4);
    h->height = U16(p + 6);
    planes = U16(p + 8);
    h->bpp = static_cast<int>(U16(p + 10));
  } else {
    h->width = static_cast<int32_t>(U32(p + 4));
    h->height = static_cast<int32_t>(U32(p + 8));
    planes = U16(p + 12);
    h->bpp = static_cast<int>(U16(p + 14));
    if (info >= 20) h->compression = U32(p + 16);
    if (info >= 36) clr_used = U32(p + 32);
  }
  if (planes != 1) return Refuse(why, "BMP planes is not 1");
  if (h->height < 0) {
    h->top_down = true;
    h->height = -h->height;
  }
  if (h->width <= 0 || h->height <= 0) return Refuse(why, "bad BMP dimensions");
  if (h->width > kMaxSide || h->height > kMaxSide || h->width * h->height > kMaxPixels)
    return Refuse(why, "BMP picture too large");

  // OS/2 2.x numbers its compressions differently (3 is Huffman, 4 is RLE24);
  // neither is supported.
  if (os2v2 && h->compression > kRle4) return Refuse(why, "unsupported OS/2 compression");
  switch (h->compression) {
    case kRgb:
      if (h->bpp != 1 && h->bpp != 2 && h->bpp != 4 && h->bpp != 8 && h->bpp != 16 &&
          h->bpp != 24 && h->bpp != 32)
        return Refuse(why, "unsupported BMP bit count");
      break;
    case kRle8:
      if (h->bpp != 8) return Refuse(why, "RLE8 needs 8 bits per pixel");
      break;
    case kRle4:
      if (h->bpp != 4) return Refuse(why, "RLE4 needs 4 bits per pixel");
      break;
    case kBitfields:
    case kAlphaBitfields:
      if (h->bpp != 16 && h->bpp != 32) return Refuse(why, "bit fields need 16 or 32 bits");
      break;
    default:
      return Refuse(why, "unsupported BMP compression");
  }
  // RLE codes only run bottom-up; a top-down RLE picture is malformed.
  if ((h->compression == kRle8 || h->compression == kRle4) && h->top_down)
    return Refuse(why, "top-down RLE BMP");

  // Channel masks: inside the header from V2 on, else right after it.
  size_t after = 14 + info;
  uint32_t masks[3];
  if (h->compression == kBitfields || h->compression == kAlphaBitfields) {
    const uint8_t* m = p + 40;
    if (info < 52) {
      const size_t len = h->compression == kAlphaBitfields ? 16 : 12;
      if (after + len > size) return Refuse(why, "BMP bit fields cut short");
      m = b + after;
      after += len;
    }
    masks[0] = U32(m);
    masks[1] = U32(m + 4);
    masks[2] = U32(m + 8);
  } else if (h->bpp == 16) {
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
  } else {
    masks[0] = 0xFF0000;
    masks[1] = 0x00FF00;
    masks[2] = 0x0000FF;
  }
  if (h->bpp == 16 && ((masks[0] | masks[1] | masks[2]) >> 16) != 0)
    return Refuse(why, "BMP bit field wider than the pixel");
  if (!MakeChannel(masks[0], &h->red) || !MakeChannel(masks[1], &h->green) ||
      !MakeChannel(masks[2], &h->blue))
    return Refuse(why, "BMP bit field is not one run of bits");

  if (data < after || data > size) return Refuse(why, "bad BMP pixel data offset");
  h->data = data;

  // Colour table: as many entries as declared (all 2^bpp when the count is 0
  // or larger than that), but never more than fit before the pixel data; OS/2
  // 1.x files in the wild often carry short tables.
  if (h->bpp <= 8) {
    const size_t entry = os2v1 ? 3 : 4;
    const size_t full = size_t{1} << h->bpp;
    size_t count = (clr_used == 0 || clr_used > full) ? full : clr_used;
    count = std::min(count, (data - after) / entry);
    if (count == 0) return Refuse(why, "BMP colour table missing");
    h->palette.resize(count);
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* e = b + after + i * entry;
      h->palette[i] =
          (static_cast<uint32_t>(e[2]) << 16) | (static_cast<uint32_t>(e[1]) << 8) | e[0];
    }
  }
  return true;
}

size_t Stride(const Header& h) {
  return static_cast<size_t>((h.width * h.bpp + 31) / 32) * 4;
}

// The uncompressed rows must all be there; the last one may lack its padding.
bool HasRows(std::string_view bytes, const Header& h, std::string* why) {
  const size_t need = Stride(h) * static_cast<size_t>(h.height - 1) +
                      static_cast<size_t>((h.width * h.bpp + 7) / 8);
  if (bytes.size() - h.data < need) return Refuse(why, "BMP pixel data cut short");
  return true;
}

const uint8_t* StoredRow(std::string_view bytes, const Header& h, long long y) {
  const long long stored = h.top_down ? y : h.height - 1 - y;
  return reinterpret_cast<const uint8_t*>(bytes.data()) + h.data +
         Stride(h) * static_cast<size_t>(stored);
}

// Indices of an uncompressed 1, 2, 4 or 8-bit picture, rows from the top.
void ReadIndices(std::string_view bytes, const Header& h, std::vector<uint8_t>* out) {
  const size_t w = static_cast<size_t>(h.width);
  out->resize(w * static_cast<size_t>(h.height));
  const int per_byte = 8 / h.bpp;
  const unsigned mask = (1u << h.bpp) - 1;
  for (long long y = 0; y < h.height; ++y) {
    const uint8_t* row = StoredRow(bytes, h, y);
    uint8_t* dst = out->data() + w * static_cast<size_t>(y);
    if (h.bpp == 8) {
      std::memcpy(dst, row, w);
      continue;
    }
    // The leftmost pixel is in the high bits.
    for (size_t x = 0; x < w; ++x) {
      const int slot = static_cast<int>(x % per_byte);
      dst[x] = (row[x / per_byte] >> (8 - h.bpp * (slot + 1))) & mask;
    }
  }
}

// RLE8 and RLE4 into indices, rows from the top. Pixels the codes never reach
// (skipped by a delta or left by an early end of line or of the picture) keep
// index 0, so they show colour-table entry 0 in both readers. Any code that
// would write outside the picture refuses the file instead of being clipped,
// as does data that ends before the end-of-picture code.
bool DecodeRle(std::string_view bytes, const Header& h, std::vector<uint8_t>* out,
               std::string* why) {
  const size_t w = static_cast<size_t>(h.width), height = static_cast<size_t>(h.height);
  out->assign(w * height, 0);
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + h.data;
  const auto* end = reinterpret_cast<const uint8_t*>(bytes.data()) + bytes.size();
  const bool four = h.compression == kRle4;
  size_t x = 0, row = 0;  // row counts stored rows, from the bottom of the picture
  auto put = [&](size_t count, auto pixel) {
    if (row >= height || count > w - x) return false;
    uint8_t* dst = out->data() + w * (height - 1 - row) + x;
    for (size_t i = 0; i < count; ++i) dst[i] = pixel(i);
    x += count;
    return true;
  };
  for (;;) {
    if (end - p < 2) return Refuse(why, "BMP RLE data cut short");
    const unsigned count = p[0], value = p[1];
    p += 2;
    if (count > 0) {
      const bool ok = four ? put(count,
                                 [value](size_t i) {
                                   return static_cast<uint8_t>(i % 2 ? value & 15 : value >> 4);
                                 })
                           : put(count, [value](size_t) { return static_cast<uint8_t>(value); });
      if (!ok) return Refuse(why, "BMP RLE run outside the picture");
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      if (++row >= height) return true;
    } else if (value == 1) {  // end of picture
      return true;
    } else if (value == 2) {  // delta: move right and up
      if (end - p < 2) return Refuse(why, "BMP RLE data cut short");
      x += p[0];
      row += p[1];
      p += 2;
      if (x > w || row > height) return Refuse(why, "BMP RLE delta outside the picture");
      if (row == height) return true;
    } else {  // a literal run of `value` pixels, padded to a 16-bit boundary
      const size_t n = four ? (value + 1) / 2 : value;
      const size_t padded = n + (n & 1);
      if (static_cast<size_t>(end - p) < padded) return Refuse(why, "BMP RLE data cut short");
      const uint8_t* lit = p;
      const bool ok = four ? put(value,
                                 [lit](size_t i) {
                                   const uint8_t v = lit[i / 2];
                                   return static_cast<uint8_t>(i % 2 ? v & 15 : v >> 4);
                                 })
                           : put(value, [lit](size_t i) { return lit[i]; });
      if (!ok) return Refuse(why, "BMP RLE run outside the picture");
      p += padded;
    }
  }
}

bool Indices(std::string_view bytes, const Header& h, std::vector<uint8_t>* out, std::string* why) {
  if (h.compression == kRle8 || h.compression == kRle4) return DecodeRle(bytes, h, out, why);
  if (!HasRows(bytes, h, why)) return false;
  ReadIndices(bytes, h, out);
  return true;
}

}  // namespace

bool DecodeBmp(std::string_view bytes, Plane* out, std::string* why) {
  Header h;
  if (!ReadHeader(bytes, &h, why)) return false;
  const int w = static_cast<int>(h.width), height = static_cast<int>(h.height);

  if (h.bpp <= 8) {
    std::vector<uint8_t> index;
    if (!Indices(bytes, h, &index, why)) return false;
    // An index beyond the colour table shows black: the file is wrong, but
    // one stray value should not cost the whole picture.
    uint8_t lut[256][3] = {};
    for (size_t i = 0; i < h.palette.size() && i < 256; ++i) {
      lut[i][0] = static_cast<uint8_t>(h.palette[i]);
      lut[i][1] = static_cast<uint8_t>(h.palette[i] >> 8);
      lut[i][2] = static_cast<uint8_t>(h.palette[i] >> 16);
    }
    Plane p(w, height);
    const size_t n = index.size();
    for (size_t i = 0; i < n; ++i) std::memcpy(&p.px[i * 3], lut[index[i]], 3);
    *out = std::move(p);
    return true;
  }

  if (!HasRows(bytes, h, why)) return false;
  Plane p(w, height);
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = StoredRow(bytes, h, y);
    uint8_t* d = p.Row(y);
    if (h.bpp == 24) {
      std::memcpy(d, s, static_cast<size_t>(w) * 3);
    } else if (h.bpp == 16) {
      for (int x = 0; x < w; ++x, s += 2, d += 3) {
        const uint32_t v = U16(s);
        d[0] = h.blue.Get(v);
        d[1] = h.green.Get(v);
        d[2] = h.red.Get(v);
      }
    } else {
      for (int x = 0; x < w; ++x, s += 4, d += 3) {
        const uint32_t v = U32(s);
        d[0] = h.blue.Get(v);
        d[1] = h.green.Get(v);
        d[2] = h.red.Get(v);
      }
    }
  }
  *out = std::move(p);
  return true;
}

bool DecodeBmpIndexedInPlace(std::string_view bytes, std::shared_ptr<const void> keep,
                             IndexedImage* out, std::string* why) {
  Header h;
  if (!ReadHeader(bytes, &h, why)) return false;
  if (h.bpp != 8) return Refuse(why, "not an 8-bit BMP");
  if (h.compression != kRgb || Stride(h) != static_cast<size_t>(h.width))
    return DecodeBmpIndexed(bytes, out, why);
  if (!HasRows(bytes, h, why)) return false;
  IndexedImage img;
  img.width = static_cast<int>(h.width);
  img.height = static_cast<int>(h.height);
  img.palette = std::move(h.palette);
  img.borrowed_top_ = StoredRow(bytes, h, 0);
  img.borrowed_step_ =
      h.top_down ? static_cast<ptrdiff_t>(h.width) : -static_cast<ptrdiff_t>(h.width);
  img.borrowed_bytes_ = std::move(keep);
  *out = std::move(img);
  return true;
}

bool DecodeBmpIndexed(std::string_view bytes, IndexedImage* out, std::string* why) {
  Header h;
  if (!ReadHeader(bytes, &h, why)) return false;
  if (h.bpp != 8) return Refuse(why, "not an 8-bit BMP");
  IndexedImage img;
  if (!Indices(bytes, h, &img.index, why)) return false;
  img.width = static_cast<int>(h.width);
  img.height = static_cast<int>(h.height);
  img.palette = std::move(h.palette);
  *out = std::move(img);
  return true;
}

}  // namespace vorane
