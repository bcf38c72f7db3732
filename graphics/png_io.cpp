#include "graphics/png_io.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/paths.h"

namespace vorane {

namespace {

// Far above any picture a game ships; keeps a forged header from asking for
// gigabytes.
constexpr png_uint_32 kMaxSide = 32768;
constexpr unsigned long long kMaxPixels = 1ULL << 26;  // 8192 x 8192

struct MemoryInput {
  const png_byte* p;
  size_t left;
};

struct ReadState {
  MemoryInput input;
  char message[128];
};

void ReadFromMemory(png_structp png, png_bytep out, size_t n) {
  auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
  if (n > in->left) png_error(png, "PNG data cut short");
  std::memcpy(out, in->p, n);
  in->p += n;
  in->left -= n;
}

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// The part that libpng may jump out of; it owns nothing with a destructor (the
// plane and the row table are the caller's), so the jump skips no cleanup.
bool ReadRows(png_structp png, png_infop info, Plane* plane, std::vector<png_bytep>* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_benign_errors(png, 1);
  // Chunks that do not decide a pixel's stored value are skipped unparsed:
  // the colour-space chunks (gAMA, sRGB, iCCP, cHRM) among them, so that a
  // PNG shows the values it holds, as a BMP or JPEG does, and a broken colour
  // profile cannot refuse a picture.
  static const png_byte kUnused[] = {
      'c', 'H', 'R', 'M', 0,   'g', 'A', 'M', 'A', 0,   'h', 'I', 'S', 'T', 0,   'i', 'C', 'C', 'P',
      0,   'i', 'T', 'X', 't', 0,   'o', 'F', 'F', 's', 0,   'p', 'C', 'A', 'L', 0,   'p', 'H', 'Y',
      's', 0,   's', 'C', 'A', 'L', 0,   's', 'P', 'L', 'T', 0,   's', 'R', 'G', 'B', 0,   't', 'E',
      'X', 't', 0,   't', 'I', 'M', 'E', 0,   'z', 'T', 'X', 't', 0,   'e', 'X', 'I', 'f', 0};
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kUnused,
                              static_cast<int>(sizeof kUnused / 5));
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide ||
      static_cast<unsigned long long>(w) * h > kMaxPixels)
    png_error(png, "unsupported picture size");
  const int depth = png_get_bit_depth(png, info);
  const int type = png_get_color_type(png, info);

  // Samples are taken as stored, with no gamma or colour-space conversion:
  // palette and low bit depths expanded, grey spread to three channels, a
  // 16-bit sample scaled to the nearest 8-bit value (round(v * 255 / 65535),
  // exact for 8-bit values widened by 257). The alpha channel (or tRNS) is
  // dropped, never composited.
  png_set_expand(png);
  if (!(type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  if (depth == 16) png_set_scale_16(png);
  png_set_strip_alpha(png);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 3)
    png_error(png, "unexpected PNG row layout");

  // Rows go straight into the plane: no intermediate picture.
  plane->Create(static_cast<int>(w), static_cast<int>(h));
  rows->resize(h);
  for (png_uint_32 y = 0; y < h; ++y) (*rows)[y] = plane->Row(static_cast<int>(y));
  png_read_image(png, rows->data());
  return true;
}

}  // namespace

// libpng's row interface rather than its simplified png_image reader: rows land
// in the plane directly, and the simplified reader in the libpng we build
// against garbles interlaced 16-bit pictures (its row buffer for the 16 to 8
// bit step loses earlier interlace passes).
bool DecodePng(std::string_view bytes, Plane* out, std::string* why) {
  ReadState state{{reinterpret_cast<const png_byte*>(bytes.data()), bytes.size()}, {}};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    if (why) *why = "out of memory";
    return false;
  }
  png_set_read_fn(png, &state.input, ReadFromMemory);
  Plane plane;
  std::vector<png_bytep> rows;
  const bool ok = ReadRows(png, info, &plane, &rows);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) {
    if (why) *why = state.message[0] ? state.message : "PNG decoding failed";
    return false;
  }
  *out = std::move(plane);
  return true;
}

bool EncodePng(const Plane& plane, std::string* out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(plane.width);
  image.height = static_cast<png_uint_32>(plane.height);
  image.format = PNG_FORMAT_BGR;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, plane.px.data(), 0, nullptr))
    return false;
  std::string data(size, '\0');
  if (!png_image_write_to_memory(&image, data.data(), &size, 0, plane.px.data(), 0, nullptr))
    return false;
  data.resize(size);
  *out = std::move(data);
  return true;
}

bool WritePng(const std::filesystem::path& path, const Plane& plane) {
  std::string data;
  return EncodePng(plane, &data) && WriteFileAtomic(path, data);
}

}  // namespace vorane
