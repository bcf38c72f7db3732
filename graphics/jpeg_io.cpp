#include "graphics/jpeg_io.h"

// clang-format off
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace vorane {
namespace {

// Far above any picture a game ships; keeps a forged header from asking for
// gigabytes of plane and coefficient memory.
constexpr long long kMaxSide = 32768;
constexpr long long kMaxPixels = 1LL << 26;  // 8192 x 8192
// A progressive file may hold any number of scans, each a full pass over the
// coefficients; thousands of tiny scans are a known way to stall a decoder.
// Real encoders write about ten.
constexpr int kMaxScans = 500;

struct ErrorManager {
  jpeg_error_mgr pub;  // first member: libjpeg hands back a pointer to it
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void Abandon(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// libjpeg reports damaged data as warnings and carries on with grey or
// repeated pixels. Only the warnings about stray bytes between segments, an
// unknown JFIF version or Adobe transform, or a broken colour profile leave
// the picture intact; every other warning (premature end of file, bad entropy
// codes, lost restart markers, broken progression) means missing or garbled
// pixels, and the file is refused rather than shown damaged. A file cut short
// is refused wherever the cut falls, even when only its end marker is lost.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace output
  switch (cinfo->err->msg_code) {
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_JFIF_MAJOR:
    case JWRN_ADOBE_XFORM:
    case JWRN_BOGUS_ICC:
      return;
    default:
      Abandon(cinfo);
  }
}

void Silent(j_common_ptr) {}

void OnProgress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxScans) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::snprintf(err->message, sizeof err->message, "too many JPEG scans");
    std::longjmp(err->jump, 1);
  }
}

// Photoshop writes CMYK inverted (255 = no ink) and marks such files with an
// Adobe segment; without the segment the values are plain ink amounts.
void CmykRowToBgr(const uint8_t* s, uint8_t* d, int width, bool inverted) {
  for (int x = 0; x < width; ++x, s += 4, d += 3) {
    int c = s[0], m = s[1], y = s[2], k = s[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    d[0] = static_cast<uint8_t>((y * k + 127) / 255);
    d[1] = static_cast<uint8_t>((m * k + 127) / 255);
    d[2] = static_cast<uint8_t>((c * k + 127) / 255);
  }
}

// The part that libjpeg may jump out of. It owns no object with a destructor:
// the plane and the row buffer belong to the caller, so the jump back to
// setjmp skips nothing that needed cleaning up.
bool Decode(jpeg_decompress_struct* cinfo, ErrorManager* err, jpeg_progress_mgr* progress,
            std::string_view bytes, Plane* plane, std::vector<uint8_t>* scratch) {
  if (setjmp(err->jump)) return false;
  jpeg_create_decompress(cinfo);  // clears everything but the error manager
  cinfo->progress = progress;
  jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(cinfo, TRUE);
  if (cinfo->image_width > kMaxSide || cinfo->image_height > kMaxSide ||
      static_cast<long long>(cinfo->image_width) * cinfo->image_height > kMaxPixels) {
    std::snprintf(err->message, sizeof err->message, "JPEG picture too large");
    return false;
  }
  const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  // libjpeg-turbo writes blue, green, red straight into the plane's rows,
  // grey included; CMYK goes through a row buffer.
  cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
  jpeg_start_decompress(cinfo);
  const int width = static_cast<int>(cinfo->output_width);
  const int height = static_cast<int>(cinfo->output_height);
  if (cinfo->output_components != (cmyk ? 4 : 3)) {
    std::snprintf(err->message, sizeof err->message, "unexpected JPEG output layout");
    return false;
  }
  plane->Create(width, height);
  if (cmyk) scratch->resize(static_cast<size_t>(width) * 4);
  JSAMPROW rows[16];
  while (cinfo->output_scanline < cinfo->output_height) {
    const int y = static_cast<int>(cinfo->output_scanline);
    if (cmyk) {
      rows[0] = scratch->data();
      jpeg_read_scanlines(cinfo, rows, 1);
      CmykRowToBgr(scratch->data(), plane->Row(y), width, cinfo->saw_Adobe_marker);
      continue;
    }
    const int n = std::min(16, height - y);
    for (int i = 0; i < n; ++i) rows[i] = plane->Row(y + i);
    jpeg_read_scanlines(cinfo, rows, static_cast<JDIMENSION>(n));
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

}  // namespace

bool DecodeJpeg(std::string_view bytes, Plane* out, std::string* why) {
  jpeg_decompress_struct cinfo{};
  ErrorManager err;
  err.message[0] = '\0';
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = Abandon;
  err.pub.emit_message = OnMessage;
  err.pub.output_message = Silent;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = OnProgress;

  Plane plane;
  std::vector<uint8_t> scratch;
  const bool ok = Decode(&cinfo, &err, &progress, bytes, &plane, &scratch);
  jpeg_destroy_decompress(&cinfo);
  if (!ok) {
    if (why) *why = err.message[0] ? err.message : "JPEG decoding failed";
    return false;
  }
  *out = std::move(plane);
  return true;
}

bool EncodeJpeg(const Plane& plane, int quality, std::string* out) {
  jpeg_compress_struct cinfo;
  ErrorManager err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = Abandon;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(plane.width);
  cinfo.image_height = static_cast<JDIMENSION>(plane.height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  // Rows go in as red, green, blue.
  std::vector<JSAMPLE> row(static_cast<size_t>(plane.width) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint8_t* src = plane.Row(static_cast<int>(cinfo.next_scanline));
    for (size_t x = 0; x < static_cast<size_t>(plane.width); ++x) {
      row[x * 3] = src[x * 3 + 2];
      row[x * 3 + 1] = src[x * 3 + 1];
      row[x * 3 + 2] = src[x * 3];
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  out->assign(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return true;
}

}  // namespace vorane
