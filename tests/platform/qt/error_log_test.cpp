// A script saved as UTF-8 or with LF line ends fails with an engine message
// that does not say so. The desktop engine shows the message unchanged in its
// box and writes it to its log (standard error) with the hint beside it.
#include <fstream>
#include <iostream>
#include <sstream>

#include "tests/platform/qt/desktop_fixture.h"

namespace vtest {
namespace {

class ErrorLogTest : public DesktopTest {};

TEST_F(ErrorLogTest, AScriptSavedAsUtf8IsNamedBesideTheBoxInTheLog) {
  // The flow hands over to a file kept as a Linux editor saves it.
  StartGame({{"flow.txt", "#START\nYFLAG,linux.txt,#START\n"}});
  std::ofstream(game_dir / "linux.txt", std::ios::binary)
      << "#START\nCOPYRIGHT,\"はじめてのゲーム\"\nEND\n";
  CerrCapture log;
  ASSERT_TRUE(TicksUntil([&] { return !boxes->shown.empty(); }));
  ASSERT_EQ(boxes->shown.size(), 1u);
  const std::string& box = boxes->shown[0].text;
  // The box holds the engine's text alone.
  EXPECT_NE(box.find("解析がファイルの末端まで達しました. ( YFLAG ) ."), std::string::npos) << box;
  EXPECT_EQ(box.find("UTF-8"), std::string::npos) << box;
  const std::string text = log.str();
  EXPECT_NE(text.find("vorane: " + box.substr(0, box.find('\n'))), std::string::npos) << text;
  EXPECT_NE(text.find("解析がファイルの末端まで達しました. ( YFLAG ) .\n"), std::string::npos);
  EXPECT_NE(text.find("このファイルは UTF-8 で書かれています."), std::string::npos) << text;
  EXPECT_NE(text.find("行末が LF だけです."), std::string::npos) << text;
  EXPECT_NE(text.find("iconv -f UTF-8 -t CP932 linux.txt"), std::string::npos) << text;
}

TEST_F(ErrorLogTest, AnErrorInAShiftJisFileLeavesTheLogAlone) {
  StartGame({{"flow.txt", "#START\nXFLG,a.txt,#A,1\n"}});
  CerrCapture log;
  ASSERT_TRUE(TicksUntil([&] { return !boxes->shown.empty(); }));
  EXPECT_EQ(log.str(), "");
}

}  // namespace
}  // namespace vtest
