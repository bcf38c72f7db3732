/*
 * Decodes WAV bytes by walking the RIFF chunks for the format and data, then converting each
 * supported encoding into interleaved 16-bit samples in a Wave, and writes WAV files back from a
 * format description. Every refusal goes through Refuse, which fills the optional reason. Helpers
 * read little-endian fields and expand companded and IMA ADPCM samples.
 */
#include "sound/wave_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/little_endian.h"
#include "sound/ima_adpcm.h"

namespace vorane {
namespace {

// Little-endian reads; callers must make sure the bytes exist.
uint16_t U16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

std::optional<Wave> Refuse(std::string* why, const char* text) {
  if (why) *why = text;
  return std::nullopt;
}

int16_t Clamp16(double v) {
  v = std::round(v * 32767.0);
  return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
}

// Expands a G.711 mu-law byte to linear 16-bit; the byte is stored inverted.
int16_t MuLaw(uint8_t u) {
  u = static_cast<uint8_t>(~u);
  int t = ((u & 0x0F) << 3) + 0x84;
  t <<= (u & 0x70) >> 4;
  return static_cast<int16_t>((u & 0x80) ? (0x84 - t) : (t - 0x84));
}

// Expands a G.711 A-law byte; the 0x55 mask undoes its bit inversion, and segments above 1 shift
// the mantissa up.
int16_t ALaw(uint8_t a) {
  a ^= 0x55;
  int t = (a & 0x0F) << 4;
  int seg = (a & 0x70) >> 4;
  if (seg == 0)
    t += 8;
  else if (seg == 1)
    t += 0x108;
  else {
    t += 0x108;
    t <<= seg - 1;
  }
  return static_cast<int16_t>((a & 0x80) ? t : -t);
}

// Each block starts with a 4-byte header per channel, holding a 16-bit first sample and a step
// index clamped to 0..88; that sample is output as is, then each data nibble adds one more.
// Example: mono 256-byte blocks hold 63 groups of 4 bytes after the header, so 1 + 63 * 8 = 505
// samples.
bool DecodeIma(const unsigned char* d, size_t size, int channels, int block_align, Wave* w) {
  // Blocks shorter than their headers are refused; with a block size of 0 the loop below would
  // never advance.
  if (block_align < 4 * channels) return false;
  const size_t ba = static_cast<size_t>(block_align);
  // A trailing piece too short for its headers is ignored; a shorter last block decodes only its
  // whole groups.
  for (size_t off = 0; off + static_cast<size_t>(4 * channels) <= size; off += ba) {
    size_t len = std::min(ba, size - off);
    const unsigned char* b = d + off;
    int pred[2] = {0, 0}, idx[2] = {0, 0};
    for (int c = 0; c < channels; ++c) {
      pred[c] = static_cast<int16_t>(U16(b + 4 * c));
      idx[c] = std::clamp(static_cast<int>(b[4 * c + 2]), 0, 88);
    }
    std::vector<int16_t> frames[2];
    for (int c = 0; c < channels; ++c) frames[c].push_back(static_cast<int16_t>(pred[c]));
    size_t pos = static_cast<size_t>(4 * channels);
    // Data comes in groups of 4 bytes (8 samples) per channel, interleaved.
    while (pos + static_cast<size_t>(4 * channels) <= len) {
      for (int c = 0; c < channels; ++c) {
        for (int k = 0; k < 4; ++k) {
          uint8_t byte = b[pos + static_cast<size_t>(4 * c + k)];
          for (int nib = 0; nib < 2; ++nib) {
            // The low nibble is the earlier sample.
            int code = nib ? (byte >> 4) : (byte & 0x0F);
            int step = kImaStep[idx[c]];
            int diff = step >> 3;
            if (code & 1) diff += step >> 2;
            if (code & 2) diff += step >> 1;
            if (code & 4) diff += step;
            if (code & 8) diff = -diff;
            pred[c] = std::clamp(pred[c] + diff, -32768, 32767);
            idx[c] = std::clamp(idx[c] + kImaIndex[code], 0, 88);
            frames[c].push_back(static_cast<int16_t>(pred[c]));
          }
        }
      }
      pos += static_cast<size_t>(4 * channels);
    }
    // Each channel decoded the same count, so frames[0] sets how many interleaved frames are
    // written.
    for (size_t i = 0; i < frames[0].size(); ++i)
      for (int c = 0; c < channels; ++c) w->samples.push_back(frames[c][i]);
  }
  return true;
}

}  // namespace

std::optional<Wave> DecodeWav(std::string_view bytes, std::string* why) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  if (n < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
    return Refuse(why, "not a RIFF WAVE file");

  bool have_fmt = false;
  int format = 0, channels = 0, bits = 0, block_align = 0;
  uint32_t rate = 0;
  const unsigned char* data = nullptr;
  size_t data_size = 0;
  size_t pos = 12;
  // Chunks are walked in order; fmt must come before data, as the walk stops at data.
  while (pos + 8 <= n) {
    const unsigned char* ck = p + pos;
    uint32_t size = U32(ck + 4);
    size_t body = pos + 8;
    size_t avail = n - body;
    if (std::memcmp(ck, "fmt ", 4) == 0) {
      // Both the declared size and the bytes present must cover the 16 bytes of PCM fields.
      if (size < 16 || avail < 16) return Refuse(why, "format chunk too short");
      format = U16(ck + 8);
      channels = U16(ck + 10);
      rate = U32(ck + 12);
      block_align = U16(ck + 20);
      bits = U16(ck + 22);
      if (format == 0xFFFE) {
        if (size < 40 || avail < 40) return Refuse(why, "extensible format chunk too short");
        format = U16(ck + 8 + 24);  // first two bytes of the sub-format GUID
      }
      have_fmt = true;
    } else if (std::memcmp(ck, "data", 4) == 0) {
      data = ck + 8;
      // A data chunk cut short keeps the part that is there.
      data_size = std::min<size_t>(size, avail);
      break;
    }
    // A chunk claiming more than remains ends the walk, leaving any later data chunk unfound.
    if (size > avail) break;
    // Odd-sized chunks are followed by one pad byte.
    pos = body + size + (size & 1);
  }
  if (!have_fmt) return Refuse(why, "no format chunk");
  if (!data) return Refuse(why, "no data chunk");
  if (channels < 1 || channels > 8) return Refuse(why, "unsupported channel count");
  if (rate < 1000 || rate > 384000) return Refuse(why, "unsupported sample rate");

  Wave w;
  w.channels = channels;
  w.rate = static_cast<int>(rate);
  const size_t ch = static_cast<size_t>(channels);
  // Example: 16-bit stereo PCM needs a block_align of 4.
  auto need_align = [&](int bytes_per_sample) {
    return block_align == bytes_per_sample * channels;
  };
  if (format == 1) {  // PCM
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
      return Refuse(why, "unsupported PCM sample size");
    const int bps = bits / 8;
    if (!need_align(bps)) return Refuse(why, "block alignment contradicts the format");
    // A trailing partial frame is dropped: 10 bytes of 16-bit stereo give 2 frames.
    const size_t frames = data_size / (static_cast<size_t>(bps) * ch);
    w.samples.resize(frames * ch);
    for (size_t i = 0; i < frames * ch; ++i) {
      const unsigned char* s = data + i * static_cast<size_t>(bps);
      int16_t v;
      switch (bps) {
        case 1:
          // 8-bit PCM is unsigned around 128: 0 gives -32768 and 255 gives 32512.
          v = static_cast<int16_t>((static_cast<int>(s[0]) - 128) * 256);
          break;
        case 2:
          v = static_cast<int16_t>(U16(s));
          break;
        case 3:
          // 24- and 32-bit samples keep only their top two bytes.
          v = static_cast<int16_t>(U16(s + 1));
          break;
        default:
          v = static_cast<int16_t>(U16(s + 2));
          break;
      }
      w.samples[i] = v;
    }
  } else if (format == 3) {  // IEEE float
    if (bits != 32 && bits != 64) return Refuse(why, "unsupported float sample size");
    const int bps = bits / 8;
    if (!need_align(bps)) return Refuse(why, "block alignment contradicts the format");
    const size_t frames = data_size / (static_cast<size_t>(bps) * ch);
    w.samples.resize(frames * ch);
    for (size_t i = 0; i < frames * ch; ++i) {
      const unsigned char* s = data + i * static_cast<size_t>(bps);
      double v;
      if (bps == 4) {
        float f;
        std::memcpy(&f, s, 4);
        v = f;
      } else {
        std::memcpy(&v, s, 8);
      }
      // NaN and infinities become silence.
      if (!std::isfinite(v)) v = 0;
      w.samples[i] = Clamp16(v);
    }
  } else if (format == 6 || format == 7) {  // A-law, mu-law
    if (bits != 8 || !need_align(1)) return Refuse(why, "unsupported companded format");
    // Rounds down to whole frames, one byte per sample.
    const size_t count = (data_size / ch) * ch;
    w.samples.resize(count);
    for (size_t i = 0; i < count; ++i) w.samples[i] = format == 6 ? ALaw(data[i]) : MuLaw(data[i]);
  } else if (format == 0x11) {  // IMA ADPCM
    // Only 4-bit ADPCM with one or two channels, matching the two-channel state in DecodeIma.
    if (bits != 4 || channels > 2) return Refuse(why, "unsupported ADPCM layout");
    if (!DecodeIma(data, data_size, channels, block_align, &w))
      return Refuse(why, "bad ADPCM block size");
  } else {
    return Refuse(why, "unsupported WAV encoding");
  }
  // A data chunk too short for one frame is refused here.
  if (w.samples.empty()) return Refuse(why, "no samples");
  return w;
}

// The body is built first so the RIFF size can count it; that size includes the WAVE tag but not
// the RIFF header, and the fmt size is 16 plus the length of extra.
std::string WavFile(const WavFormat& f, std::string_view data) {
  std::string fmt;
  PutLe16(&fmt, f.tag);
  PutLe16(&fmt, f.channels);
  PutLe32(&fmt, f.rate);
  PutLe32(&fmt, f.bytes_per_second);
  PutLe16(&fmt, f.block_align);
  PutLe16(&fmt, f.bits);
  fmt += f.extra;
  std::string body = "WAVEfmt ";
  PutLe32(&body, static_cast<uint32_t>(fmt.size()));
  body += fmt;
  if (f.frames) {
    body += "fact";
    PutLe32(&body, 4);
    PutLe32(&body, *f.frames);
  }
  body += "data";
  PutLe32(&body, static_cast<uint32_t>(data.size()));
  body += data;
  std::string s = "RIFF";
  PutLe32(&s, static_cast<uint32_t>(body.size()));
  return s + body;
}

// Samples are written little-endian; bytes_per_second is rate times block_align, so 22050 Hz mono
// gives 44100.
std::string EncodeWavPcm16(const std::vector<int16_t>& samples, int rate, int channels) {
  std::string data;
  for (int16_t v : samples) PutLe16(&data, static_cast<uint16_t>(v));
  WavFormat f;
  f.channels = static_cast<uint16_t>(channels);
  f.rate = static_cast<uint32_t>(rate);
  f.block_align = static_cast<uint16_t>(2 * channels);
  f.bytes_per_second = f.rate * f.block_align;
  f.bits = 16;
  return WavFile(f, data);
}

}  // namespace vorane
