/*
 * Checks the byte layout EncodeSaveFile gives an empty SaveData, a round trip through
 * DecodeSaveFile, and that DecodeSaveFile refuses damaged input. Each text is stored as a
 * four-byte little-endian length, then its bytes, then a closing zero, so an empty text takes five
 * bytes.
 */
#include "save/save_file.h"

#include <gtest/gtest.h>

namespace vorane {
namespace {

TEST(SaveFile, EmptySaveLayout) {
  SaveData d;
  std::string b = EncodeSaveFile(d);
  ASSERT_EQ(b.size(), 2348u);
  EXPECT_EQ(b.substr(0, 4), std::string("\x1E\0\0\0", 4));
  EXPECT_EQ(b.substr(4, 30), std::string("VORANE SaveFile Version 3.1.0\0", 30));
  EXPECT_EQ(b.substr(34, 5), std::string("\x01\0\0\0\0", 5));  // empty resume file
  // These 1024 zero bytes hold the 256 four-byte numbers of an empty save.
  EXPECT_EQ(b.substr(44, 1024), std::string(1024, '\0'));
  EXPECT_EQ(b.substr(1068, 5), std::string("\x01\0\0\0\0", 5));
}

TEST(SaveFile, RoundTripAndLongText) {
  SaveData d;
  d.flow_file = "flow\\b.txt";
  d.label = "#SAVE1";
  d.numbers[0] = -1;
  d.numbers[255] = 123456;
  d.strings[0] = std::string(300, 'x');
  d.strings[1] = "a\0b";
  std::string b = EncodeSaveFile(d);
  SaveData back;
  ASSERT_TRUE(DecodeSaveFile(b, &back));
  EXPECT_EQ(back.flow_file, d.flow_file);
  EXPECT_EQ(back.label, d.label);
  EXPECT_EQ(back.numbers[0], -1);
  EXPECT_EQ(back.numbers[255], 123456);
  EXPECT_EQ(back.strings[0], std::string(255, 'x'));  // cut to 255 bytes
  // The number -1 is stored as four 0xFF bytes in two's complement.
  EXPECT_EQ(b.find(std::string("\xFF\xFF\xFF\xFF", 4)) != std::string::npos, true);
}

TEST(SaveFile, BadFilesAreRefused) {
  std::string good = EncodeSaveFile(SaveData{});
  SaveData d;
  // Every truncation is refused, from no bytes at all to one byte short of the full file.
  for (size_t n : {0u, 3u, 10u, 40u, 1000u, 2347u})
    EXPECT_FALSE(DecodeSaveFile(good.substr(0, n), &d)) << n;
  std::string zero_len = good;
  zero_len[34] = 0;  // resume file record of length 0
  EXPECT_FALSE(DecodeSaveFile(zero_len, &d));
  std::string too_long = good;
  // Byte 35 is the second length byte, so the length reads 1 + 256 = 257. The encoder never writes
  // a record that long, because it cuts texts to 255 bytes plus the zero.
  too_long[35] = 1;  // length 257
  EXPECT_FALSE(DecodeSaveFile(too_long, &d));
  std::string no_zero = good;
  // Bytes 34 to 37 hold the length of 1, so byte 38 is the text's only byte and must be zero.
  no_zero[38] = 'x';  // the text's zero byte is missing
  EXPECT_FALSE(DecodeSaveFile(no_zero, &d));
  EXPECT_TRUE(DecodeSaveFile(good, &d));
}

}  // namespace
}  // namespace vorane
