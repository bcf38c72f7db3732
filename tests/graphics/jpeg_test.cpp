#include "graphics/jpeg_io.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace vorane {
namespace {

const std::string kCorpus = std::string(VORANE_TEST_DATA_DIR) + "/jpeg/";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Plane MustDecode(const std::string& file) {
  Plane p;
  std::string why;
  EXPECT_TRUE(DecodeJpeg(ReadFile(kCorpus + file), &p, &why)) << file << ": " << why;
  return p;
}

double MeanDifference(const Plane& a, const Plane& b) {
  EXPECT_EQ(a.px.size(), b.px.size());
  if (a.px.size() != b.px.size() || a.px.empty()) return 1e9;
  double sum = 0;
  for (size_t i = 0; i < a.px.size(); ++i) sum += std::abs(a.px[i] - b.px[i]);
  return sum / static_cast<double>(a.px.size());
}

TEST(Jpeg, CorpusFiles) {
  struct Case {
    const char* file;
    bool decodes;
    int width, height;
  } cases[] = {
      {"libjpeg-turbo/testorig.jpg", true, 227, 149},
      {"libjpeg-turbo/testimgp.jpg", true, 227, 149},
      {"libjpeg-turbo/testimggray.jpg", true, 227, 149},
      {"libjpeg-turbo/testimgari.jpg", true, 227, 149},
      {"libjpeg-turbo/testorig12.jpg", false, 0, 0},
      {"pillow/pil_sample_rgb.jpg", true, 100, 100},
      {"pillow/pil_sample_cmyk.jpg", true, 100, 100},
      {"pillow/iptc.jpg", true, 640, 480},
      {"pillow/hopper_16bit_qtables.jpg", true, 128, 128},
      {"pillow/icc-after-SOF.jpg", true, 10, 10},
      // Cut off inside the last scan: shown damaged it would be half grey.
      {"pillow/truncated_jpeg.jpg", false, 0, 0},
      // Stray bytes between segments leave the picture whole.
      {"pillow/junk_jpeg_header.jpg", true, 1024, 768},
      {"pillow/truncated_app14.jpg", true, 100, 100},
  };
  size_t files = 0;
  for (const char* dir : {"libjpeg-turbo", "pillow"})
    for (const auto& e : std::filesystem::directory_iterator(kCorpus + dir))
      files += e.path().extension() == ".jpg";
  EXPECT_EQ(files, std::size(cases));

  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = ReadFile(kCorpus + c.file);
    ASSERT_FALSE(bytes.empty());
    Plane p;
    std::string why;
    ASSERT_EQ(DecodeJpeg(bytes, &p, &why), c.decodes) << why;
    if (!c.decodes) {
      EXPECT_FALSE(why.empty());
      continue;
    }
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.px.size(), static_cast<size_t>(c.width) * c.height * 3);
  }
}

// The same picture stored in different ways decodes to (nearly) the same
// pixels; a channel order or colour conversion mistake would not.
TEST(Jpeg, SamePictureAcrossEncodings) {
  const Plane orig = MustDecode("libjpeg-turbo/testorig.jpg");
  EXPECT_LT(MeanDifference(orig, MustDecode("libjpeg-turbo/testimgp.jpg")), 1.0);
  EXPECT_LT(MeanDifference(orig, MustDecode("libjpeg-turbo/testimgari.jpg")), 1.0);

  // Adobe CMYK is stored inverted; reading it the other way round gives a
  // negative, about 128 away on average.
  const Plane rgb = MustDecode("pillow/pil_sample_rgb.jpg");
  EXPECT_LT(MeanDifference(rgb, MustDecode("pillow/pil_sample_cmyk.jpg")), 8.0);
  EXPECT_EQ(MeanDifference(rgb, MustDecode("pillow/truncated_app14.jpg")), 0.0);

  // Grey becomes equal blue, green and red, close to the colour file's luma.
  const Plane grey = MustDecode("libjpeg-turbo/testimggray.jpg");
  ASSERT_EQ(grey.px.size(), orig.px.size());
  double off = 0;
  for (size_t i = 0; i < grey.px.size(); i += 3) {
    ASSERT_EQ(grey.px[i], grey.px[i + 1]);
    ASSERT_EQ(grey.px[i], grey.px[i + 2]);
    const double luma = 0.114 * orig.px[i] + 0.587 * orig.px[i + 1] + 0.299 * orig.px[i + 2];
    off += std::abs(luma - grey.px[i]);
  }
  EXPECT_LT(off / static_cast<double>(grey.px.size() / 3), 1.0);
}

// Plain libjpeg output in red, green, blue order, for comparison.
std::vector<uint8_t> DecodeRgb(const std::string& bytes) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  std::vector<uint8_t> rgb(static_cast<size_t>(cinfo.output_width) * cinfo.output_height * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = rgb.data() + static_cast<size_t>(cinfo.output_scanline) * cinfo.output_width * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return rgb;
}

TEST(Jpeg, PixelsAreBlueGreenRed) {
  for (const char* name :
       {"libjpeg-turbo/testorig.jpg", "pillow/iptc.jpg", "libjpeg-turbo/testimggray.jpg"}) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadFile(kCorpus + name);
    const Plane p = MustDecode(name);
    const std::vector<uint8_t> rgb = DecodeRgb(bytes);
    ASSERT_EQ(rgb.size(), p.px.size());
    for (size_t i = 0; i < rgb.size(); i += 3) {
      ASSERT_EQ(p.px[i], rgb[i + 2]) << i / 3;
      ASSERT_EQ(p.px[i + 1], rgb[i + 1]) << i / 3;
      ASSERT_EQ(p.px[i + 2], rgb[i]) << i / 3;
    }
  }
}

// Any file cut short is refused, whether the cut falls in the headers, the
// entropy-coded data or just before the end marker. Each prefix sits in a
// buffer of exactly its length, so the sanitizer build catches a read past it.
TEST(Jpeg, EveryPrefixIsRefused) {
  for (const char* name :
       {"libjpeg-turbo/testorig.jpg", "libjpeg-turbo/testimgp.jpg", "pillow/pil_sample_cmyk.jpg"}) {
    SCOPED_TRACE(name);
    const std::string whole = ReadFile(kCorpus + name);
    ASSERT_FALSE(whole.empty());
    for (size_t len = 0; len < whole.size();
         len += (len < 700 || len + 40 > whole.size()) ? 1 : 7) {
      auto buf = std::make_unique<char[]>(len);
      std::copy(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(len), buf.get());
      Plane p;
      std::string why;
      ASSERT_FALSE(DecodeJpeg(std::string_view(buf.get(), len), &p, &why)) << len;
      ASSERT_FALSE(why.empty());
    }
  }
}

// Damaged bytes anywhere: refused or decoded at the declared size, never a
// crash or a read outside the input.
TEST(Jpeg, DamagedBytesNeverCrash) {
  const std::string whole = ReadFile(kCorpus + "libjpeg-turbo/testorig.jpg");
  ASSERT_FALSE(whole.empty());
  int refused = 0;
  for (size_t at = 0; at < whole.size(); at += 5) {
    std::string bad = whole;
    bad[at] = static_cast<char>(bad[at] ^ 0x5A);
    Plane p;
    if (DecodeJpeg(bad, &p)) {
      EXPECT_EQ(p.px.size(), static_cast<size_t>(p.width) * p.height * 3);
    } else {
      ++refused;
    }
  }
  EXPECT_GT(refused, 0);
  for (const std::string& junk :
       {std::string(), std::string("\xFF\xD8"), std::string("GIF89a"), std::string(100, '\xFF')}) {
    Plane p;
    std::string why;
    EXPECT_FALSE(DecodeJpeg(junk, &p, &why));
    EXPECT_FALSE(why.empty());
  }
}

// A grey 16 x 16 progressive JPEG written by libjpeg with the given scans.
std::string EncodeGrey(const std::vector<jpeg_scan_info>& scans) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = 16;
  cinfo.image_height = 16;
  cinfo.input_components = 1;
  cinfo.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&cinfo);
  cinfo.scan_info = scans.data();
  cinfo.num_scans = static_cast<int>(scans.size());
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(16);
  while (cinfo.next_scanline < 16) {
    for (int x = 0; x < 16; ++x)
      row[x] = static_cast<uint8_t>((x * 13 + cinfo.next_scanline * 7) & 255);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string bytes(reinterpret_cast<char*>(out), size);
  std::free(out);
  return bytes;
}

// Hundreds of scans make a tiny file cost a decoder a long time; past a limit
// far above what encoders write the file is refused.
TEST(Jpeg, RefusesTooManyScans) {
  auto script = [](int refinements) {
    std::vector<jpeg_scan_info> scans;
    scans.push_back({1, {0}, 0, 0, 0, 0});  // DC
    for (int k = 1; k < 64; ++k) {
      scans.push_back({1, {0}, k, k, 0, refinements});
      for (int a = refinements; a > 0; --a) scans.push_back({1, {0}, k, k, a, a - 1});
    }
    return scans;
  };
  Plane p;
  std::string why;
  EXPECT_TRUE(DecodeJpeg(EncodeGrey(script(0)), &p, &why)) << why;  // 64 scans
  EXPECT_EQ(p.width, 16);
  EXPECT_FALSE(DecodeJpeg(EncodeGrey(script(9)), &p, &why));  // 631 scans
  EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace vorane
