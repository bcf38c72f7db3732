// Writes base/cp932_table.inc: the CP932 (Windows Shift_JIS) tables of the
// engine's converter, read out of the C library's iconv by asking it about
// every one- and two-byte input and every Unicode code point. It runs on a
// developer's machine with glibc; the engine itself carries the tables, so
// every build (the browser's too, whose C library has no CP932) converts
// alike.
//
//   make_cp932_table OUT.inc
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kNone = 0xFFFF;

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Converts all of `in` in one call; false when the input was not taken whole.
  bool Whole(const std::string& in, std::string* out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    char buf[64];
    char* dst = buf;
    size_t dst_left = sizeof buf;
    size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
    out->assign(buf, static_cast<size_t>(dst - buf));
    return r != static_cast<size_t>(-1) && src_left == 0;
  }

 private:
  iconv_t cd_;
};

uint32_t Utf32At(const std::string& s, size_t i) {
  auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(s[i + k])); };
  return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

std::string Utf32(uint32_t c) {
  std::string s(4, '\0');
  for (int k = 0; k < 4; ++k) s[static_cast<size_t>(k)] = static_cast<char>(c >> (8 * k));
  return s;
}

void Fail(const char* why) {
  std::fprintf(stderr, "make_cp932_table: %s\n", why);
  std::exit(1);
}

std::string Hex(uint32_t v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%0*X", digits, v);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_cp932_table OUT.inc\n");
    return 2;
  }
  Iconv decode("UTF-32LE", "CP932");
  Iconv encode("CP932", "UTF-32LE");
  if (!decode.ok() || !encode.ok()) Fail("this C library has no CP932 converter");

  // Bytes that are a character alone, and lead bytes (the rest of a character
  // is missing when they stand alone).
  std::vector<uint32_t> single(256, kNone);
  std::vector<bool> lead(256, false);
  for (int b = 0; b < 256; ++b) {
    std::string out;
    std::string in(1, static_cast<char>(b));
    if (decode.Whole(in, &out)) {
      if (out.size() != 4) Fail("a single byte gave more than one character");
      single[static_cast<size_t>(b)] = Utf32At(out, 0);
      if (single[static_cast<size_t>(b)] >= kNone) Fail("a single byte beyond the table's range");
    } else if (errno == EINVAL) {
      lead[static_cast<size_t>(b)] = true;
    }
  }
  // Two-byte characters: a lead byte and any second byte.
  std::map<uint32_t, uint32_t> pairs;  // code -> code point
  int first_trail = 256, last_trail = -1;
  for (int a = 0; a < 256; ++a) {
    for (int t = 0; t < 256; ++t) {
      std::string in{static_cast<char>(a), static_cast<char>(t)};
      std::string out;
      if (!decode.Whole(in, &out) || out.size() != 4) continue;
      if (!lead[static_cast<size_t>(a)]) Fail("a two-byte character whose first byte is no lead");
      const uint32_t u = Utf32At(out, 0);
      if (u >= kNone) Fail("a two-byte character beyond the table's range");
      pairs[static_cast<uint32_t>(a << 8 | t)] = u;
      first_trail = std::min(first_trail, t);
      last_trail = std::max(last_trail, t);
    }
  }
  // Every code point the converter writes, with its bytes.
  std::map<uint32_t, uint32_t> to_cp932;  // code point -> code (one byte below 0x100)
  // Code points the converter takes and writes as nothing (the tag characters).
  uint32_t dropped_first = 0, dropped_last = 0;
  for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
    std::string out;
    if (!encode.Whole(Utf32(c), &out)) continue;
    if (out.empty()) {
      if (dropped_last == 0)
        dropped_first = c;
      else if (c != dropped_last + 1)
        Fail("the code points written as nothing are not one range");
      dropped_last = c;
      continue;
    }
    if (out.size() == 1)
      to_cp932[c] = static_cast<unsigned char>(out[0]);
    else if (out.size() == 2)
      to_cp932[c] = static_cast<uint32_t>(static_cast<unsigned char>(out[0]) << 8 |
                                          static_cast<unsigned char>(out[1]));
    else
      Fail("a code point gave more than two bytes");
    if (c >= kNone) Fail("a code point beyond the table's range is written");
  }

  std::vector<int> leads;
  for (int b = 0; b < 256; ++b)
    if (lead[static_cast<size_t>(b)]) leads.push_back(b);

  std::ostringstream o;
  o << "// Generated by base/generate/make_cp932_table.cpp from the C library's CP932\n"
       "// converter; do not edit. "
    << pairs.size() << " two-byte characters, " << to_cp932.size() << " code points written.\n"
    << "// clang-format off\n\n";
  o << "// The code point of each byte that is a character alone; 0xFFFF for lead\n"
       "// bytes and bytes that decode to nothing.\n";
  o << "constexpr uint16_t kCp932Single[256] = {";
  for (int b = 0; b < 256; ++b)
    o << (b % 8 ? " " : "\n    ") << Hex(single[static_cast<size_t>(b)], 4) << ",";
  o << "\n};\n\n";
  o << "// Lead bytes: 0, or the row of kCp932Double plus one.\n";
  o << "constexpr uint8_t kCp932LeadRow[256] = {";
  for (int b = 0, row = 0; b < 256; ++b) {
    const int v = lead[static_cast<size_t>(b)] ? ++row : 0;
    o << (b % 16 ? " " : "\n    ") << v << ",";
  }
  o << "\n};\n\n";
  o << "constexpr int kCp932FirstTrail = " << Hex(static_cast<uint32_t>(first_trail), 2) << ";\n";
  o << "constexpr int kCp932TrailCount = " << (last_trail - first_trail + 1) << ";\n\n";
  o << "// The code point of each two-byte character by lead row and second byte;\n"
       "// 0xFFFF where none.\n";
  o << "constexpr uint16_t kCp932Double[" << leads.size() << "][" << (last_trail - first_trail + 1)
    << "] = {\n";
  for (int a : leads) {
    o << "  {  // " << Hex(static_cast<uint32_t>(a), 2);
    for (int t = first_trail, n = 0; t <= last_trail; ++t, ++n) {
      auto it = pairs.find(static_cast<uint32_t>(a << 8 | t));
      o << (n % 8 ? " " : "\n    ") << Hex(it == pairs.end() ? kNone : it->second, 4) << ",";
    }
    o << "\n  },\n";
  }
  o << "};\n\n";
  o << "// What each code point is written as, by code point: a code below 0x100\n"
       "// is one byte, others are lead and second byte.\n";
  o << "// Code points taken and written as nothing.\n";
  o << "constexpr uint32_t kCp932DroppedFirst = " << Hex(dropped_first, 4) << ";\n";
  o << "constexpr uint32_t kCp932DroppedLast = " << Hex(dropped_last, 4) << ";\n\n";
  o << "struct Cp932Code {\n  uint16_t unicode;\n  uint16_t code;\n};\n";
  o << "constexpr Cp932Code kCp932Encode[" << to_cp932.size() << "] = {";
  int n = 0;
  for (const auto& [u, code] : to_cp932)
    o << (n++ % 4 ? " " : "\n    ") << "{" << Hex(u, 4) << ", " << Hex(code, 4) << "},";
  o << "\n};\n// clang-format on\n";

  std::ofstream out(argv[1], std::ios::binary);
  out << o.str();
  if (!out.flush()) Fail("cannot write the output file");
  std::printf("%zu single bytes, %zu lead bytes, %zu two-byte characters, %zu code points\n",
              static_cast<size_t>(std::count_if(single.begin(), single.end(),
                                                [](uint32_t u) { return u != kNone; })),
              leads.size(), pairs.size(), to_cp932.size());
  return 0;
}
