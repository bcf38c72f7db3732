// The pieces around the window: message boxes, the command line, the about
// box and the screenshots' names and files.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include "base/sjis.h"
#include "graphics/png_io.h"
#include "platform/qt/about_dialog.h"
#include "platform/qt/command_line.h"
#include "platform/qt/message_boxes.h"
#include "platform/qt/project_page.h"
#include "platform/qt/qt_host.h"
#include "platform/qt/screenshot.h"
#include "tests/support/game.h"

#include <filesystem>
#include <fstream>

namespace vorane {
namespace {

QString U(const char* s) {
  return QString::fromUtf8(s);
}
// Turns the test's UTF-8 text into the Shift_JIS that message boxes take.
std::string Sj(const char* utf8) {
  return Utf8ToSjis(utf8);
}

// Sorted so the comparison does not depend on the order the box lists its buttons.
QStringList ButtonTexts(QMessageBox& box) {
  QStringList out;
  for (QAbstractButton* b : box.buttons()) out << b->text();
  out.sort();
  return out;
}

// Each case gives the Shift_JIS text, the caption, the sorted button texts and the text shown. The
// warning and info boxes show "&&" as "&", while the plain system box keeps "&&" and turns each LF
// CR pair into one line break; every box uses plain text, so nothing is read as markup.
TEST(MessageBoxes, CaptionsButtonsAndText) {
  struct Case {
    BoxKind kind;
    const char* text;
    const char* caption;  // null: the application's name
    QStringList buttons;
    const char* shown;
  };
  const Case cases[] = {
      {BoxKind::kWarning, "A && B\n\nエラー", "警告", {U("OK")}, "A & B\n\nエラー"},
      {BoxKind::kConfirm,
       "よいでしょうか ?",
       "確認",
       {U("いいえ(&N)"), U("はい(&Y)")},
       "よいでしょうか ?"},
      {BoxKind::kInfo, "色数&&", "情報", {U("OK")}, "色数&"},
      // The plain box shows the text as it is, its LF CR breaks as line breaks.
      {BoxKind::kSystem,
       "システムファイル\n\r/p/x.wav\n\rが見つかりません. &&",
       nullptr,
       {U("OK")},
       "システムファイル\n/p/x.wav\nが見つかりません. &&"},
  };
  for (const Case& c : cases) {
    // The trace names each case by its caption, or "system" where the caption is null.
    SCOPED_TRACE(c.caption ? c.caption : "system");
    auto box = MakeMessageBox(c.kind, nullptr, Sj(c.text));
    EXPECT_EQ(box->windowTitle(),
              c.caption ? U(c.caption) : QGuiApplication::applicationDisplayName());
    EXPECT_EQ(ButtonTexts(*box), c.buttons);
    EXPECT_EQ(box->text(), U(c.shown));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
  }
}

// Enter picks yes and Escape picks no in a confirmation.
TEST(MessageBoxes, ConfirmationDefaultsToYesAndEscapeIsNo) {
  auto box = MakeMessageBox(BoxKind::kConfirm, nullptr, Sj("?"));
  ASSERT_NE(box->defaultButton(), nullptr);
  EXPECT_EQ(box->defaultButton()->text(), U("はい(&Y)"));
  ASSERT_NE(box->escapeButton(), nullptr);
  EXPECT_EQ(box->escapeButton()->text(), U("いいえ(&N)"));
}

// The text depends on the clock and locale, so only its shape is checked: a blank after the date,
// the year's last two digits, at least two colons or 秒 marks in all, and no time zone abbreviation
// at the end.
TEST(QtHost, DateTimeTextIsTheDateABlankAndTheClock) {
  const std::string text = SjisToUtf8(QtHost::LocalDateTimeText());
  const QString t = QString::fromStdString(text);
  const int blank = static_cast<int>(t.indexOf(QLatin1Char(' ')));
  ASSERT_GT(blank, 0) << text;
  // For the year 2025 this looks for "25" anywhere in the text.
  EXPECT_TRUE(t.contains(QString::number(QDate::currentDate().year() % 100))) << text;
  // The clock shows seconds and no time zone name.
  EXPECT_GE(t.count(QLatin1Char(':')) + t.count(U("秒")), 2) << text;
  const QString zone = QDateTime::currentDateTime().timeZoneAbbreviation();
  // Where the zone has no abbreviation the end check is skipped.
  if (!zone.isEmpty()) {
    EXPECT_FALSE(t.endsWith(zone)) << text;
  }
}

TEST(CommandLine, OptionsAndTheGame) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    // Filled in order: program_dir, full_screen, zoom, max_passes, game, help, save_dir, watch,
    // settings, text_log; zoom defaults to 1 and max_passes to -1.
    DesktopOptions want;
    const char* why;
  };
  // max_passes accepts 0 and 2000000 but rejects a negative number, an exponent or a missing
  // value; zoom only 1 to 3; an empty --text-log value counts as missing; a second GAME fails.
  const Case cases[] = {
      {{}, true, {}, ""},
      {{"games/demo"}, true, {"", false, 1, -1, "games/demo", false, ""}, ""},
      {{"--program-dir", "/p", "--fullscreen", "--zoom", "3", "g"},
       true,
       {"/p", true, 3, -1, "g", false, ""},
       ""},
      {{"--help"}, true, {"", false, 1, -1, "", true, ""}, ""},
      {{"--save-dir", "/s", "g"}, true, {"", false, 1, -1, "g", false, "/s"}, ""},
      {{"--save-dir"}, false, {}, "--save-dir needs a folder"},
      {{"--watch", "g"}, true, {"", false, 1, -1, "g", false, "", true}, ""},
      {{"--max-passes", "0", "g"}, true, {"", false, 1, 0, "g", false, ""}, ""},
      {{"--max-passes", "2000000"}, true, {"", false, 1, 2000000, "", false, ""}, ""},
      {{"--max-passes", "-5"}, false, {}, "--max-passes needs a number"},
      {{"--max-passes", "1e6"}, false, {}, "--max-passes needs a number"},
      {{"--max-passes"}, false, {}, "--max-passes needs a number"},
      {{"--zoom", "4"}, false, {}, "--zoom takes 1, 2 or 3"},
      {{"--zoom"}, false, {}, "--zoom takes 1, 2 or 3"},
      {{"--program-dir"}, false, {}, "--program-dir needs a folder"},
      {{"--fast"}, false, {}, "unknown option --fast"},
      {{"a", "b"}, false, {}, "only one GAME may be given"},
      {{"--settings", "/c/s.ini", "--text-log", "t.txt", "g"},
       true,
       {"", false, 1, -1, "g", false, "", false, "/c/s.ini", "t.txt"},
       ""},
      {{"--settings"}, false, {}, "--settings needs a file"},
      {{"--text-log", ""}, false, {}, "--text-log needs a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    DesktopOptions o;
    std::string why;
    // ASSERT stops the test when the result is wrong; a rejected case checks only the reason, not
    // the options.
    ASSERT_EQ(ParseDesktopArgs(c.args, &o, &why), c.ok);
    if (!c.ok) {
      EXPECT_EQ(why, c.why);
      continue;
    }
    EXPECT_EQ(o.program_dir, c.want.program_dir);
    EXPECT_EQ(o.full_screen, c.want.full_screen);
    EXPECT_EQ(o.zoom, c.want.zoom);
    EXPECT_EQ(o.max_passes, c.want.max_passes);
    EXPECT_EQ(o.game, c.want.game);
    EXPECT_EQ(o.help, c.want.help);
    EXPECT_EQ(o.save_dir, c.want.save_dir);
    EXPECT_EQ(o.watch, c.want.watch);
    EXPECT_EQ(o.settings, c.want.settings);
    EXPECT_EQ(o.text_log, c.want.text_log);
  }
  // The usage text must name the --program-dir option with its argument.
  EXPECT_NE(std::string(kDesktopUsage).find("--program-dir DIR"), std::string::npos);
}

// The base name is the title with characters unfit for file names turned into "_", then "_" and
// the time as YYYYMMDD-HHMMSS; an empty title becomes "vorane". Tab and DEL become "_" while "."
// stays, so "tab\there\x7f." gives "tab_here_._".
TEST(Screenshot, NameIsTheTitleMadeSafeAndTheTime) {
  const QDateTime when(QDate(2024, 1, 2), QTime(3, 4, 5));
  struct Case {
    const char* title;
    const char* base;
  };
  const Case cases[] = {
      {"テスト", "テスト_20240102-030405"},
      {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j_20240102-030405"},
      {"tab\there\x7f.", "tab_here_._20240102-030405"},
      {"", "vorane_20240102-030405"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScreenshotBaseName(c.title, when), c.base) << c.title;
  // A long title is cut, where a character starts.
  std::string want(200, 'x');
  want.append("_20240102-030405");
  EXPECT_EQ(ScreenshotBaseName(std::string(300, 'x'), when), want);
  std::string japanese;
  // 100 characters of 3 bytes make 300 bytes; byte 200 falls inside the 67th character, which
  // starts at 198, so the cut keeps 198 bytes, 66 whole characters.
  for (int i = 0; i < 100; ++i) japanese += "あ";  // 3 bytes each
  std::string cut = japanese.substr(0, 198);
  EXPECT_EQ(ScreenshotBaseName(japanese, when), cut.append("_20240102-030405"));
}

// Three saves under one base name give t_1.png, t_1-2.png and t_1-3.png, never replacing an
// earlier file, and each decodes back to the same pixels. The Pictures/Vorane folder does not
// exist beforehand, so saving makes it.
TEST(Screenshot, WritesThePlaneAsPngWithoutOverwriting) {
  namespace fs = std::filesystem;
  Plane plane(640, 480);
  // Pixels are set at opposite corners so a decoded plane with moved or missing rows differs from
  // the original.
  plane.At(3, 4)[0] = 200;
  plane.At(639, 479)[2] = 99;
  const fs::path folder = vtest::MakeFolder("shots", {}) / "Pictures" / "Vorane";
  for (const char* want : {"t_1.png", "t_1-2.png", "t_1-3.png"}) {
    fs::path written;
    std::string why;
    ASSERT_TRUE(SaveScreenshot(plane, folder, "t_1", &written, &why)) << why;
    EXPECT_EQ(written, folder / want);
    std::ifstream in(written, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Plane back;
    ASSERT_TRUE(DecodePng(bytes, &back));
    EXPECT_EQ(back.width, 640);
    EXPECT_EQ(back.px, plane.px);
  }
  // A folder that cannot be made: false, with the reason.
  const fs::path file = vtest::MakeFolder("shots-blocked", {{"Vorane", "a file"}}) / "Vorane";
  fs::path written;
  std::string why;
  EXPECT_FALSE(SaveScreenshot(plane, file, "t", &written, &why));
  EXPECT_NE(why.find(file.string()), std::string::npos) << why;
  EXPECT_TRUE(written.empty());
}

// The credit is shown as plain text, so "&" stays as typed; activating the link passes the project
// page to the opener once.
TEST(AboutDialog, ShowsTheGamesCreditAndOpensOurPage) {
  std::vector<QString> opened;
  AboutDialog about(nullptr, U("Vorane demo (c) 2026 & friends"),
                    [&](const QString& url) { opened.push_back(url); });
  EXPECT_EQ(about.credit_label()->text(), U("Vorane demo (c) 2026 & friends"));
  EXPECT_EQ(about.credit_label()->textFormat(), Qt::PlainText);
  EXPECT_TRUE(about.link_label()->text().contains(QString::fromLatin1(kProjectPage)));
  // Emitting the signal stands in for a click on the link.
  emit about.link_label()->linkActivated(QString::fromLatin1(kProjectPage));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QString::fromLatin1(kProjectPage));
  // The logo is drawn, not blank.
  const QImage logo = DrawLogo(64).toImage();
  EXPECT_EQ(logo.size(), QSize(64, 64));
  // The centre and a corner pixel differ, so the logo is not one flat colour.
  EXPECT_NE(logo.pixel(32, 32), logo.pixel(5, 60));
}

}  // namespace
}  // namespace vorane
