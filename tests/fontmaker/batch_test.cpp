/*
 * Tests the font maker's batch mode in two ways: ParseBatchArgs turning a command line into
 * options, and the built zentype program run as a child process. The parse tests check the
 * defaults, both "--opt value" and "--opt=value" forms, and that bad command lines are refused
 * with a message naming the offending part. The run tests start ZENTYPE_PATH through QProcess.
 * They check the exit codes, the standard error text, and that nothing is written on failure. On
 * success they check the font file's size and the progress lines on standard output.
 */
#include "fontmaker/batch.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/fontmaker/qt_print.h"

namespace zentype {
namespace {

// Puts the program name first, as a real argv has it, so the options start at the second entry.
QStringList Args(std::initializer_list<const char*> list) {
  QStringList args{QStringLiteral("zentype")};
  for (const char* a : list) args << QString::fromUtf8(a);
  return args;
}

TEST(BatchArgs, ParsesOptionsAndFillsDefaults) {
  QString error;
  // With no --out, out_dir is the folder passed in, here "/opt/zen". With no --palette, the
  // palette path ends in palset.bmp.
  auto options = ParseBatchArgs(Args({"--batch", "--face", "IPAGothic"}), "/opt/zen", &error);
  ASSERT_TRUE(options) << error.toStdString();
  EXPECT_EQ(options->settings.face, QStringLiteral("IPAGothic"));
  EXPECT_FALSE(options->settings.bold);
  EXPECT_TRUE(options->settings.antialias);
  EXPECT_EQ(options->out_dir, QStringLiteral("/opt/zen"));
  EXPECT_TRUE(options->palette.endsWith(QStringLiteral("palset.bmp")));

  options = ParseBatchArgs(Args({"--batch", "--face=IPA Gothic", "--bold", "--no-antialias",
                                 "--palette", "p.bmp", "--out", "/tmp/x"}),
                           "/opt/zen", &error);
  ASSERT_TRUE(options) << error.toStdString();
  EXPECT_EQ(options->settings.face, QStringLiteral("IPA Gothic"));
  EXPECT_TRUE(options->settings.bold);
  EXPECT_FALSE(options->settings.antialias);
  EXPECT_EQ(options->palette, QStringLiteral("p.bmp"));
  EXPECT_EQ(options->out_dir, QStringLiteral("/tmp/x"));
}

// The cases cover a missing face, an empty face, --face with no value, an unknown option and a
// stray argument. Each error must contain the text named.
TEST(BatchArgs, RefusesIncompleteOrUnknownCommandLines) {
  const struct {
    QStringList args;
    const char* message_part;
  } cases[] = {
      {Args({"--batch"}), "--face"},
      {Args({"--batch", "--face", ""}), "--face"},
      {Args({"--batch", "--face"}), "face"},
      {Args({"--batch", "--face", "IPAGothic", "--colour"}), "colour"},
      {Args({"--batch", "--face", "IPAGothic", "extra"}), "extra"},
  };
  for (const auto& c : cases) {
    QString error;
    EXPECT_FALSE(ParseBatchArgs(c.args, "/opt/zen", &error)) << c.args.join(' ').toStdString();
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.message_part))) << error.toStdString();
  }
}

struct Outcome {
  int exit_code;
  QString out;
  QString err;
};

// Waits up to 120 s. A process that did not exit normally reports -1, so a crash never matches an
// expected 1 or 2.
Outcome RunZentype(const QStringList& args) {
  QProcess process;
  process.start(QStringLiteral(ZENTYPE_PATH), args);
  EXPECT_TRUE(process.waitForFinished(120000));
  return Outcome{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                 QString::fromLocal8Bit(process.readAllStandardOutput()),
                 QString::fromLocal8Bit(process.readAllStandardError())};
}

// Exit code 1 is for input the run refuses and 2 for a command line that does not parse. Listing
// hidden files as well catches any leftover temporary file.
TEST(BatchRun, RefusesBadInputWithAMessageAndWritesNothing) {
  QTemporaryDir dir;
  const QString palette = QStringLiteral(ZENTYPE_PALETTE);
  const QString missing = dir.filePath(QStringLiteral("palset.bmp"));
  const struct {
    const char* name;
    QStringList args;
    int exit_code;
    QString message_part;
  } cases[] = {
      {"missing palette",
       {"--batch", "--face", ZENTYPE_FACE, "--palette", missing, "--out", dir.path()},
       1,
       missing},
      {"face not installed",
       {"--batch", "--face", "No Such Face 42", "--palette", palette, "--out", dir.path()},
       1,
       QStringLiteral("not installed")},
      {"missing output folder",
       {"--batch", "--face", ZENTYPE_FACE, "--palette", palette, "--out", dir.filePath("nope")},
       1,
       QStringLiteral("does not exist")},
      {"no face", {"--batch", "--palette", palette}, 2, QStringLiteral("--face")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = RunZentype(c.args);
    EXPECT_EQ(outcome.exit_code, c.exit_code);
    EXPECT_TRUE(outcome.err.contains(c.message_part)) << outcome.err.toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  }
}

// The display variables are removed, so the run must succeed with no display.
TEST(BatchRun, WritesTheFontAndReportsProgress) {
  QTemporaryDir dir;
  // Runs without a display whatever the caller's environment says.
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(ZENTYPE_PATH), {"--batch", "--face", ZENTYPE_FACE, "--palette",
                                               ZENTYPE_PALETTE, "--out", dir.path()});
  ASSERT_TRUE(process.waitForFinished(120000));
  const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

  // 118 header bytes plus 3840 × 1200 one-byte pixels gives 4,608,118.
  EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("font.bmp"))).size(), 4608118);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("font.bmp")});
  const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
  // Cells 115, 230, ... 11,500 and the last one, then the closing line.
  ASSERT_EQ(lines.size(), 102) << out.toStdString();
  EXPECT_TRUE(lines[0].contains(QStringLiteral("1% (115 of 11520"))) << lines[0].toStdString();
  EXPECT_TRUE(lines[100].contains(QStringLiteral("100% (11520 of 11520")));
  EXPECT_TRUE(lines[101].contains(QStringLiteral("font.bmp")));
}

}  // namespace
}  // namespace zentype
