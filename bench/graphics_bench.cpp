// Drawing operations over whole planes and picture decoding. A graphic script
// may run several full-screen blends inside one 16 ms tick, so each operation
// is measured against a memcpy of the same number of destination bytes, timed
// alternately in the same loop (counter x_memcpy: 1.0 means as fast as
// memcpy). Decoders are measured against libpng / libjpeg decoding the same
// file into a ready buffer (counter x_bare).
#include <benchmark/benchmark.h>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <png.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/blend.h"
#include "graphics/clip.h"
#include "graphics/jpeg_io.h"
#include "graphics/plane.h"
#include "graphics/png_io.h"

namespace {

using vorane::BlendMode;
using vorane::BlendOp;
using vorane::ClipResult;
using vorane::Plane;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

Plane Noise(int w, int h, uint32_t seed) {
  Plane p(w, h);
  for (auto& b : p.px) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    b = static_cast<uint8_t>(seed);
  }
  return p;
}

// A picture with smooth areas, edges and a little grain, compressing about
// like a game background does.
Plane Scene(int w, int h) {
  Plane p(w, h);
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int grain = static_cast<int>(seed >> 29) - 4;
      const bool disc = (x - 800) * (x - 800) + (y - 400) * (y - 400) < 250 * 250;
      uint8_t* q = p.At(x, y);
      q[0] = static_cast<uint8_t>(std::clamp(x * 255 / w + grain, 0, 255));
      q[1] = static_cast<uint8_t>(std::clamp((disc ? 200 : y * 255 / h) + grain, 0, 255));
      q[2] = static_cast<uint8_t>(std::clamp(((x / 40 + y / 40) % 2 ? 180 : 60) + grain, 0, 255));
    }
  return p;
}

ClipResult Whole(const Plane& src, const Plane& dst) {
  ClipResult r;
  vorane::ClipRect(0, 0, src.width - 1, src.height - 1, 0, 0, src.width, src.height, dst.width,
                   dst.height, &r);
  return r;
}

// Times `op` and a memcpy of `bytes` one after the other in every iteration;
// the iteration time is the operation's alone.
template <class Op>
void AgainstMemcpy(benchmark::State& state, size_t bytes, Op op) {
  std::vector<uint8_t> from(bytes, 1), to(bytes);
  double op_s = 0, copy_s = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    op();
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    op_s += Seconds(t1 - t0);
    copy_s += Seconds(t2 - t1);
    state.SetIterationTime(Seconds(t1 - t0));
  }
  state.counters["x_memcpy"] = op_s / copy_s;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

enum Which { kCopy, kTrans, kAlpha, kAdd, kSup, kFill, kTransBlack, kTransScattered };

// A source for TRANS mode: noise inside an ellipse, the key colour outside,
// the key pixel at (0, 0); like a character drawn over its keyed background.
// A key with a zero channel (black, pure red, magenta...) takes a cheaper test
// than one without. kTransScattered instead strews the key over every eighth
// pixel, so no run of drawn or of transparent pixels is longer than a few: the
// worst case.
Plane KeyedSource(Which which) {
  Plane p = Noise(640, 480, 7);
  const uint8_t key[3] = {50, 100, which == kTransBlack ? uint8_t{0} : uint8_t{200}};
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const double ex = (x - 320) / 260.0, ey = (y - 240) / 220.0;
      const bool keyed =
          which == kTransScattered ? (x * 7 + y * 3) % 8 == 0 : ex * ex + ey * ey > 1;
      if (keyed || (x == 0 && y == 0)) std::copy(key, key + 3, p.At(x, y));
    }
  return p;
}

void BM_Screen(benchmark::State& state, Which which) {
  const bool keyed = which == kTrans || which == kTransBlack || which == kTransScattered;
  const Plane src = keyed ? KeyedSource(which) : Noise(640, 480, 7);
  Plane dst = Noise(640, 480, 99);
  const ClipResult r = Whole(src, dst);
  AgainstMemcpy(state, dst.px.size(), [&] {
    switch (which) {
      case kCopy:
        vorane::BlendRect(BlendOp::kCopy, src, dst, r, BlendMode::kCopy, 0);
        break;
      case kTrans:
      case kTransBlack:
      case kTransScattered:
        vorane::BlendRect(BlendOp::kCopy, src, dst, r, BlendMode::kTrans, 0);
        break;
      case kAlpha:
        vorane::BlendRect(BlendOp::kAlpha, src, dst, r, BlendMode::kCopy, 128);
        break;
      case kAdd:
        vorane::BlendRect(BlendOp::kAddOffset, src, dst, r, BlendMode::kCopy, 60);
        break;
      case kSup:
        vorane::BlendRect(BlendOp::kSubtract, src, dst, r, BlendMode::kCopy, 200);
        break;
      case kFill:
        vorane::FillRect(dst, 0, 0, 639, 479, 10, 20, 30);
        break;
    }
  });
}
BENCHMARK_CAPTURE(BM_Screen, copy, kCopy)->UseManualTime();
BENCHMARK_CAPTURE(BM_Screen, trans_sprite, kTrans)->UseManualTime();
BENCHMARK_CAPTURE(BM_Screen, trans_sprite_black_key, kTransBlack)->UseManualTime();
BENCHMARK_CAPTURE(BM_Screen, trans_scattered_key, kTransScattered)->UseManualTime();
BENCHMARK_CAPTURE(BM_Screen, alpha, kAlpha)->UseManualTime();
BENCHMARK_CAPTURE(BM_Screen, add, kAdd)->UseManualTime();
BENCHMARK_CAPTURE(BM_Screen, sup, kSup)->UseManualTime();
BENCHMARK_CAPTURE(BM_Screen, fill, kFill)->UseManualTime();

// The holding plane: copies and blends of up to 1280 x 960.
void BM_Holding(benchmark::State& state, Which which) {
  const Plane src = Noise(1280, 960, 3);
  Plane dst = Noise(1280, 960, 5);
  const ClipResult r = Whole(src, dst);
  AgainstMemcpy(state, dst.px.size(), [&] {
    if (which == kCopy) vorane::BlendRect(BlendOp::kCopy, src, dst, r, BlendMode::kCopy, 0);
    if (which == kTrans) vorane::BlendRect(BlendOp::kCopy, src, dst, r, BlendMode::kTrans, 0);
    if (which == kAdd) vorane::BlendRect(BlendOp::kAddScaled, src, dst, r, BlendMode::kCopy, 128);
  });
}
BENCHMARK_CAPTURE(BM_Holding, copy, kCopy)->UseManualTime();
BENCHMARK_CAPTURE(BM_Holding, trans_noise_key, kTrans)->UseManualTime();
BENCHMARK_CAPTURE(BM_Holding, add_scaled, kAdd)->UseManualTime();

// The project's own encoders make the files the decoders are timed on.
std::string EncodePng(const Plane& p) {
  std::string out;
  vorane::EncodePng(p, &out);
  return out;
}

std::string EncodeJpeg(const Plane& p) {
  std::string out;
  vorane::EncodeJpeg(p, 90, &out);
  return out;
}

// libpng alone: the file into a buffer that already exists.
void BarePng(const std::string& file, std::vector<uint8_t>& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  png_image_begin_read_from_memory(&image, file.data(), file.size());
  image.format = PNG_FORMAT_BGR;
  out.resize(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
}

// libjpeg alone: blue, green, red scanlines into a buffer that already exists.
void BareJpeg(const std::string& file, std::vector<uint8_t>& out) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(file.data()), file.size());
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  const size_t stride = static_cast<size_t>(cinfo.output_width) * 3;
  out.resize(stride * cinfo.output_height);
  JSAMPROW rows[16];
  while (cinfo.output_scanline < cinfo.output_height) {
    const JDIMENSION y = cinfo.output_scanline;
    const JDIMENSION n = std::min<JDIMENSION>(16, cinfo.output_height - y);
    for (JDIMENSION i = 0; i < n; ++i) rows[i] = out.data() + (y + i) * stride;
    jpeg_read_scanlines(&cinfo, rows, n);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
}

template <class Ours, class Bare>
void AgainstBare(benchmark::State& state, const std::string& file, Ours ours, Bare bare) {
  std::vector<uint8_t> buffer;
  bare(file, buffer);  // size the buffer once
  double ours_s = 0, bare_s = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Plane p;
    if (!ours(file, &p)) state.SkipWithError("decoding failed");
    benchmark::DoNotOptimize(p.px.data());
    const auto t1 = Clock::now();
    bare(file, buffer);
    benchmark::DoNotOptimize(buffer.data());
    const auto t2 = Clock::now();
    ours_s += Seconds(t1 - t0);
    bare_s += Seconds(t2 - t1);
    state.SetIterationTime(Seconds(t1 - t0));
  }
  state.counters["x_bare"] = ours_s / bare_s;
  state.counters["file_kB"] = static_cast<double>(file.size()) / 1024.0;
}

void BM_DecodePng(benchmark::State& state) {
  const std::string file = EncodePng(Scene(1280, 960));
  AgainstBare(
      state, file, [](const std::string& f, Plane* p) { return vorane::DecodePng(f, p); }, BarePng);
}
BENCHMARK(BM_DecodePng)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DecodeJpeg(benchmark::State& state) {
  const std::string file = EncodeJpeg(Scene(1280, 960));
  AgainstBare(
      state, file, [](const std::string& f, Plane* p) { return vorane::DecodeJpeg(f, p); },
      BareJpeg);
}
BENCHMARK(BM_DecodeJpeg)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
