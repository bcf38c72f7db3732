/*
 * Picks a decoder from the leading bytes and passes the data to the PNG, JPEG or bitmap reader,
 * which fills the plane or gives the reason it refused.
 */
#include "graphics/picture_decoder.h"

#include "graphics/bmp.h"
#include "graphics/jpeg_io.h"
#include "graphics/png_io.h"

namespace vorane {

PictureKind SniffPictureKind(std::string_view bytes) {
  if (bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1A\n", 8))
    return PictureKind::kPng;
  // Only two bytes are compared, so any data starting FF D8 goes to the JPEG reader.
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xD8") return PictureKind::kJpeg;
  return PictureKind::kBmp;
}

bool DecodePictureAs(PictureKind kind, std::string_view bytes, Plane* out, std::string* why) {
  switch (kind) {
    case PictureKind::kPng:
      return DecodePng(bytes, out, why);
    case PictureKind::kJpeg:
      return DecodeJpeg(bytes, out, why);
    case PictureKind::kBmp:
      break;
  }
  // Leaving the switch instead of using a default sends any other kind value to the bitmap reader
  // too.
  return DecodeBmp(bytes, out, why);
}

bool DecodePicture(std::string_view bytes, Plane* out, std::string* why) {
  return DecodePictureAs(SniffPictureKind(bytes), bytes, out, why);
}

}  // namespace vorane
