/*
 * Decodes and writes PNG through libpng's simplified png_image interface. Reading fills a
 * four-channel buffer and then copies blue, green and red into a Plane. Writing encodes the plane
 * in memory and saves it with WriteFileAtomic.
 */
#include "graphics/pngio.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/paths.h"

namespace vorane {

bool DecodePng(std::string_view bytes, Plane* out, std::string* why) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // This call parses only the header; on failure image.message holds libpng's reason, and
  // png_image_free releases what libpng allocated.
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    if (why) *why = image.message;
    png_image_free(&image);
    return false;
  }
  // Full colour without alpha; any transparency in the file is dropped by
  // compositing nothing (the colour channels are taken as they are).
  image.format = PNG_FORMAT_BGRA;
  // A side of zero or more than 32768 refuses the file before any pixel buffer is allocated.
  if (image.width == 0 || image.height == 0 || image.width > 32768 || image.height > 32768) {
    if (why) *why = "unsupported picture size";
    png_image_free(&image);
    return false;
  }
  // The size follows the BGRA format set above, four bytes a pixel: 100 x 50 gives 20000 bytes.
  std::vector<uint8_t> bgra(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bgra.data(), 0, nullptr)) {
    if (why) *why = image.message;
    png_image_free(&image);
    return false;
  }
  Plane p(static_cast<int>(image.width), static_cast<int>(image.height));
  const size_t n = static_cast<size_t>(image.width) * image.height;
  // Each pixel's fourth byte, its alpha, is skipped.
  for (size_t i = 0; i < n; ++i) {
    p.px[i * 3 + 0] = bgra[i * 4 + 0];
    p.px[i * 3 + 1] = bgra[i * 4 + 1];
    p.px[i * 3 + 2] = bgra[i * 4 + 2];
  }
  *out = std::move(p);
  return true;
}

bool WritePng(const std::filesystem::path& path, const Plane& plane) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(plane.width);
  image.height = static_cast<png_uint_32>(plane.height);
  image.format = PNG_FORMAT_BGR;
  png_alloc_size_t size = 0;
  // Called with a null buffer, it only reports the size needed; the second call fills a string of
  // that size.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, plane.px.data(), 0, nullptr))
    return false;
  std::string data(size, '\0');
  if (!png_image_write_to_memory(&image, data.data(), &size, 0, plane.px.data(), 0, nullptr))
    return false;
  data.resize(size);
  return WriteFileAtomic(path, data);
}

}  // namespace vorane
