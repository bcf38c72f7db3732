/*
 * Checks how message read flags are packed into mesflag.mfg and read back. It also covers how a
 * game creates its record files, writes them when the engine closes and reports a damaged one, and
 * how the history ring feeds the memo. The read-flag cases show the format: only flags 1 to 10000
 * are stored, never index 0. They are stored as alternating run lengths that begin with a run of
 * set flags, and each run is two bytes with the low byte first.
 */
#include "engine/game_records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/paths.h"
#include "base/sjis.h"
#include "engine/engine.h"
#include "tests/support/game.h"

namespace vorane {
namespace {

// Spells each byte as two lowercase hex digits, so expected encodings can be written as readable
// strings.
std::string Hex(const std::string& b) {
  std::string out;
  char buf[3];
  for (unsigned char c : b) {
    std::snprintf(buf, sizeof buf, "%02x", c);
    out += buf;
  }
  return out;
}

TEST(ReadFlags, RunLengths) {
  std::array<uint8_t, 10001> msg{};
  EXPECT_EQ(Hex(EncodeReadFlags(msg)), "00001027");  // runs 0 and 10000
  msg[1] = msg[2] = msg[5] = 1;
  EXPECT_EQ(Hex(EncodeReadFlags(msg)),
            "020002000100"
            "0b27");  // 2, 2, 1, 9995
  msg.fill(1);
  EXPECT_EQ(Hex(EncodeReadFlags(msg)), "1027");
  msg.fill(0);
  msg[10000] = 1;
  // Only flag 10000 is set, so the encoding is an empty run of set flags, 9999 clear flags
  // (0x270f), then a run of one.
  EXPECT_EQ(Hex(EncodeReadFlags(msg)), "00000f270100");
}

TEST(ReadFlags, ApplyingAFile) {
  std::array<uint8_t, 10001> msg{};
  msg[9] = 1;  // flags the file does not cover keep their values
  EXPECT_TRUE(ApplyReadFlags(std::string("\x02\x00\x02\x00\x01\x00", 6), &msg));
  EXPECT_EQ(msg[1], 1);
  EXPECT_EQ(msg[2], 1);
  EXPECT_EQ(msg[3], 0);
  EXPECT_EQ(msg[5], 1);
  EXPECT_EQ(msg[9], 1);
  std::array<uint8_t, 10001> empty{};
  EXPECT_TRUE(ApplyReadFlags("", &empty));
  EXPECT_TRUE(ApplyReadFlags(std::string("\x01\x00\x05", 3), &empty));  // odd byte ignored
  EXPECT_EQ(empty[1], 1);
  std::array<uint8_t, 10001> over{};
  // A first run of 10000 set flags already reaches the end, so the run after it overflows. The
  // call fails, yet the flags it applied before failing stay set, as over[10000] shows.
  EXPECT_FALSE(ApplyReadFlags(std::string("\x10\x27\x05\x00", 4), &over));  // runs past 10000
  EXPECT_EQ(over[10000], 1);
}

TEST(GameRecords, FreshGameCreatesFilesAndKeepsMemo) {
  vtest::TestGame e(vtest::Files{{"flow.txt", "#START\r\nXFLAG,s.txt,#S,3\r\nEND\r\n"},
                                 {"s.txt", "#S\r\n@MEMO,メモ\r\n}\r\n"}});
  namespace fs = std::filesystem;
  std::string bytes;
  // A fresh game writes the file at start with every flag clear.
  ASSERT_TRUE(ReadWholeFile(e.dir / "save" / "mesflag.mfg", &bytes));
  EXPECT_EQ(Hex(bytes), "00001027");
  e.RunTicks(3);
  e.m.reset();  // closing the engine writes the records
  ASSERT_TRUE(ReadWholeFile(e.dir / "save" / "mesflag.mfg", &bytes));
  EXPECT_EQ(Hex(bytes), "0000020001000d27");  // %3 read
  ASSERT_TRUE(ReadWholeFile(e.dir / "save" / "usermemo.txt", &bytes));
  EXPECT_EQ(SjisToUtf8(bytes), "メモ\r\n");
}

TEST(GameRecords, OverlongFileShowsErrorBox) {
  vtest::TestGame e(vtest::Files{{"flow.txt", "#START\r\nEND\r\n"}});
  WriteFileAtomic(e.dir / "save" / "mesflag.mfg", std::string("\x10\x27\x05\x00", 4));
  e.m->records.Load();
  // A run past flag 10000 in the file makes Load show a system box rather than take the flags
  // quietly.
  EXPECT_EQ(e.host.boxes.back().kind, "system");
  EXPECT_EQ(e.host.boxes.back().text, "error!");
}

TEST(Ring, HistoryAndSmartResponse) {
  vtest::TestGame e(vtest::Files{{"flow.txt", "#START\r\nEND\r\n"}});
  Engine& m = *e.m;
  for (const char* line : {"a", "b", "c"}) {
    m.session.ring.StartEntry();
    m.session.ring.Append(line);
  }
  // HistoryLines always gives ten lines, padded with empty ones in front, so the three entries sit
  // at the end.
  auto h = m.HistoryLines();
  ASSERT_EQ(h.size(), 10u);
  EXPECT_EQ(std::vector<std::string>(h.begin(), h.begin() + 7), std::vector<std::string>(7, ""));
  EXPECT_EQ(h[7], "a");
  EXPECT_EQ(h[9], "c");
  m.session.memo_lines.clear();
  // The smart response wraps the history in blank lines, with a dated marker line first and each
  // entry quoted after "> ".
  m.AppendSmartResponse();
  ASSERT_EQ(m.session.memo_lines.size(), 9u);
  EXPECT_EQ(m.session.memo_lines[0], "");
  EXPECT_EQ(SjisToUtf8(m.session.memo_lines[1]), "▼2026/12/15 12:00:00");
  EXPECT_EQ(m.session.memo_lines[5], "> a");
  EXPECT_EQ(m.session.memo_lines[7], "> c");
  EXPECT_EQ(m.session.memo_lines[8], "");
}

}  // namespace
}  // namespace vorane
