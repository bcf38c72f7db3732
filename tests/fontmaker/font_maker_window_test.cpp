/*
 * Exercises the font maker window through a fake Dialogs that logs every prompt and answers
 * Confirm from a script. Each test loads the palette, builds the window on a temporary folder and
 * shows it. It then works the widgets by object name and checks the test strip image, the progress
 * bar and font.bmp in that folder. A font run is synchronous: the create click returns only once
 * the run has ended. So tests that act during a run use zero-delay timers, which fire while the
 * run is processing the window's events.
 */
#include "fontmaker/font_maker_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>

#include "tests/fontmaker/qt_print.h"

namespace zentype {
namespace {

// Turns UTF-8 literals into QString, since the expected texts hold Japanese characters.
QString U(const char* s) {
  return QString::fromUtf8(s);
}

// Answers every question Yes unless told otherwise and keeps a log of what was shown.
class FakeDialogs final : public Dialogs {
 public:
  // Logs first, then runs the on_confirm hook so a test can act at the moment a question is shown,
  // then takes the next scripted answer. An empty queue answers true, so answers = {false}
  // declines only the first question.
  bool Confirm(QWidget*, const QString& text) override {
    log.push_back(QStringLiteral("confirm: ") + text);
    if (on_confirm) on_confirm();
    if (answers.empty()) return true;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void Inform(QWidget*, const QString& text) override {
    log.push_back(QStringLiteral("inform: ") + text);
  }
  void Warn(QWidget*, const QString& text) override {
    log.push_back(QStringLiteral("warn: ") + text);
  }
  // Returns face unchanged; an empty optional stands for a cancelled face dialog.
  std::optional<QString> ChooseFace(QWidget*, const QString& current) override {
    log.push_back(QStringLiteral("face dialog: ") + current);
    return face;
  }

  // Entries carry a "confirm: ", "inform: ", "warn: " or "face dialog: " prefix in call order, so
  // tests compare the whole list.
  QStringList log;
  std::deque<bool> answers;
  std::function<void()> on_confirm;
  std::optional<QString> face;
};

// Kept with its "confirm: " prefix so it compares directly against entries in the log.
const QString kRunQuestion =
    U("confirm: フォント作成には数分間かかります.\n\nまた、ディスクに 4.39MB "
      "の空き容量が必要です.\n準備はよろしいでしょうか？");
const QString kCancelQuestion = U("confirm: フォント作成を中止しますか?");

class FontMakerWindowTest : public testing::Test {
 public:
  // A failed palette load stops SetUp with form_ left null. The window writes into the temporary
  // folder, so each test's font.bmp is its own.
  void SetUp() override {
    auto palette = Palette::Load(QStringLiteral(ZENTYPE_PALETTE), nullptr);
    ASSERT_TRUE(palette);
    form_ = std::make_unique<FontMakerWindow>(*palette, dialogs_, dir_.path());
    form_->show();
  }

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value; a missing widget
  // fails the test and yields null.
  template <typename T>
  T* Find(const char* name) {
    T* widget = form_->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  QString FontPath() const { return dir_.filePath(QStringLiteral("font.bmp")); }

  // Marker contents let a stopped run be shown to have left the existing file byte for byte.
  void WriteOldFont() {
    QFile old(FontPath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old font");
  }

  // A missing file gives an empty array, which never equals the marker.
  QByteArray FontBytes() const {
    QFile f(FontPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // Levels of the test strip above 0 in columns [from, to).
  int StripInk(int from, int to) const {
    // Counts one per pixel whatever its level. Character c of the strip spans columns 5 + 20c to
    // 25 + 20c, so c = 0 is [5, 25).
    int ink = 0;
    const QImage& strip = form_->test_strip();
    for (int y = 0; y < strip.height(); ++y) {
      for (int x = from; x < to; ++x) ink += strip.pixelIndex(x, y) != 0;
    }
    return ink;
  }

  // The state after start-up or after a stopped run; after a completed run the groups stay
  // disabled, so that case is checked separately.
  void ExpectIdle() {
    EXPECT_FALSE(form_->running());
    EXPECT_TRUE(Find<QPushButton>("create_button")->isEnabled());
    EXPECT_TRUE(Find<QAction>("mn_create")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("cancel_button")->isEnabled());
    EXPECT_FALSE(Find<QAction>("mn_cancel")->isEnabled());
    EXPECT_TRUE(Find<QGroupBox>("settings_group")->isEnabled());
    EXPECT_TRUE(Find<QGroupBox>("test_group")->isEnabled());
  }

  QTemporaryDir dir_;
  FakeDialogs dialogs_;
  std::unique_ptr<FontMakerWindow> form_;
};

TEST_F(FontMakerWindowTest, StartsIdleWithTheDefaultSettingsAndAPreview) {
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("ZENTYPE 16"));
  EXPECT_EQ(form_->centralWidget()->size(), QSize(320, 255));
  EXPECT_EQ(Find<QLineEdit>("face_box")->text(), U("ＭＳ ゴシック"));
  EXPECT_TRUE(Find<QLineEdit>("face_box")->isReadOnly());
  EXPECT_FALSE(Find<QCheckBox>("bold_check")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("antialias_check")->isChecked());
  EXPECT_EQ(Find<QCheckBox>("antialias_check")->text(), U("アンチエイリアス ( おすすめ )(&A)"));
  EXPECT_EQ(Find<QLineEdit>("test_text")->text(), U("ＡＢＣあいう頑固親父"));
  EXPECT_EQ(Find<QPushButton>("create_button")->text(), U("作成(&M)"));
  EXPECT_EQ(Find<QPushButton>("cancel_button")->text(), U("中止(&C)"));
  EXPECT_EQ(Find<QPushButton>("exit_button")->text(), U("終了(&X)"));
  EXPECT_EQ(Find<QProgressBar>("progress")->value(), 0);
  ExpectIdle();
  EXPECT_TRUE(dialogs_.log.isEmpty());
  // The start-up test drew all ten characters: ink from x = 5 up to x = 204, nothing after.
  for (int c = 0; c < 10; ++c) EXPECT_GT(StripInk(5 + 20 * c, 25 + 20 * c), 0) << c;
  // Columns 0-4 and 205-209 are the margins either side of the ten cells.
  EXPECT_EQ(StripInk(0, 5) + StripInk(205, 210), 0);
}

// Each single-byte character gets its own warning, in text order. The double-byte あ is still
// drawn, in cell 0.
TEST_F(FontMakerWindowTest, TestWarnsAboutEachSingleByteCharacterAndSkipsIt) {
  auto* text = Find<QLineEdit>("test_text");
  text->setText(U("aあｱ"));
  // Drops anything logged while editing, so only the test button's output is compared.
  dialogs_.log.clear();
  Find<QPushButton>("test_button")->click();
  EXPECT_EQ(dialogs_.log,
            QStringList(
                {U("warn: 1 バイト文字 ( 半角英数字カナ ) はテストできません．\n文字＝「 a 」"),
                 U("warn: 1 バイト文字 ( 半角英数字カナ ) はテストできません．\n文字＝「 ｱ 」")}));
  // あ took the first cell position; the warnings did not move the pen.
  EXPECT_GT(StripInk(5, 25), 0);
  EXPECT_EQ(StripInk(25, 210), 0);
  // The zoom sample is あ.
  int zoom_ink = 0;
  // The zoom sample is read over its top-left 20 x 20 pixels.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) zoom_ink += form_->zoom_sample().pixelIndex(x, y) != 0;
  EXPECT_GT(zoom_ink, 40);
}

TEST_F(FontMakerWindowTest, EnterInTheTestTextRunsTheTest) {
  auto* text = Find<QLineEdit>("test_text");
  text->setText(U("あ"));
  // setText alone does not rerun the test, so the default text still inks cells 1 to 9.
  EXPECT_GT(StripInk(25, 210), 0) << "the strip still shows the old text";
  QTest::keyClick(text, Qt::Key_Return);
  EXPECT_EQ(StripInk(25, 210), 0);
  EXPECT_GT(StripInk(5, 25), 0);
}

// The limit counts code page 932 bytes. Ten full-width characters make 20 bytes, so the eleventh
// is refused. With "ab" taking 2 bytes, only nine full-width characters fit.
TEST_F(FontMakerWindowTest, TestTextHoldsAtMostTwentyBytes) {
  auto* text = Find<QLineEdit>("test_text");
  // Typed one character at a time, as an input method would commit them.
  const auto type = [text](const QString& chars) {
    for (const QChar c : chars) {
      // Key code 0 with a text lets the line edit insert the character as committed input, going
      // through its length check rather than around it as setText would.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(text, &press);
    }
  };
  text->clear();
  type(U("あいうえおかきくけこさ"));
  EXPECT_EQ(text->text(), U("あいうえおかきくけこ"));
  text->clear();
  type(U("abあいうえおかきくけこ"));
  EXPECT_EQ(text->text(), U("abあいうえおかきくけ"));
}

TEST_F(FontMakerWindowTest, AntialiasAndBoldChecksRerunTheTest) {
  // Collects the distinct palette indices over the 210 x 30 strip.
  const auto levels = [this] {
    QSet<int> seen;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 210; ++x) seen.insert(form_->test_strip().pixelIndex(x, y));
    return seen;
  };
  EXPECT_GT(levels().size(), 2);
  Find<QCheckBox>("antialias_check")->click();
  // With antialiasing off, only blank (0) and full ink (15) remain.
  EXPECT_EQ(levels(), QSet<int>({0, 15}));
  // The pixel count before bold is compared with the count after it.
  const int thin = StripInk(0, 210);
  Find<QCheckBox>("bold_check")->click();
  EXPECT_GT(StripInk(0, 210), thin);
}

TEST_F(FontMakerWindowTest, FaceChoiceTakesTheFamilyAndRerunsTheTest) {
  // A face without Japanese glyphs leaves the strip blank, which shows the test ran again with the
  // new face.
  dialogs_.face = QStringLiteral("DejaVu Sans Mono");  // no Japanese characters
  Find<QPushButton>("select_button")->click();
  EXPECT_EQ(dialogs_.log, QStringList{U("face dialog: ＭＳ ゴシック")});
  EXPECT_EQ(Find<QLineEdit>("face_box")->text(), QStringLiteral("DejaVu Sans Mono"));
  EXPECT_EQ(StripInk(0, 210), 0);

  dialogs_.face.reset();  // cancelled dialog: nothing changes
  Find<QPushButton>("select_button")->click();
  EXPECT_EQ(Find<QLineEdit>("face_box")->text(), QStringLiteral("DejaVu Sans Mono"));
}

// A declined run question writes no file and leaves every control as at start.
TEST_F(FontMakerWindowTest, DecliningTheRunQuestionStartsNothing) {
  dialogs_.answers = {false};
  Find<QPushButton>("create_button")->click();
  EXPECT_EQ(dialogs_.log, QStringList{kRunQuestion});
  EXPECT_FALSE(QFile::exists(FontPath()));
  ExpectIdle();
}

TEST_F(FontMakerWindowTest, CompletedRunWritesTheFontAndKeepsSettingsLocked) {
  int progress_seen_running = -1;
  bool cancel_enabled_running = false;
  // Zero delay: fires during the run's own event processing, while the run is still going.
  QTimer::singleShot(0, form_.get(), [&] {
    progress_seen_running = Find<QProgressBar>("progress")->value();
    cancel_enabled_running = Find<QPushButton>("cancel_button")->isEnabled() &&
                             !Find<QGroupBox>("settings_group")->isEnabled() &&
                             !Find<QPushButton>("create_button")->isEnabled();
  });
  // Started from the menu action; the other tests use the button.
  Find<QAction>("mn_create")->trigger();

  EXPECT_EQ(progress_seen_running, 0);
  EXPECT_TRUE(cancel_enabled_running);
  EXPECT_EQ(dialogs_.log, QStringList({kRunQuestion, U("inform: フォント作成が完了しました.")}));
  EXPECT_EQ(FontBytes().size(), 4608118);
  EXPECT_EQ(Find<QProgressBar>("progress")->value(), 100);
  EXPECT_FALSE(form_->running());
  EXPECT_TRUE(Find<QPushButton>("create_button")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>("cancel_button")->isEnabled());
  EXPECT_FALSE(Find<QAction>("mn_cancel")->isEnabled());
  // After a completed run, settings and test stay locked while create is enabled again.
  EXPECT_FALSE(Find<QGroupBox>("settings_group")->isEnabled());
  EXPECT_FALSE(Find<QGroupBox>("test_group")->isEnabled());
}

TEST_F(FontMakerWindowTest, EveryWayOfStoppingARunLeavesTheOldFontUntouched) {
  // Each stop route is run against the same fixture, one after another.
  const struct {
    const char* name;
    std::function<void(FontMakerWindowTest&)> stop;
    QStringList questions;
  } cases[] = {
      {"cancel button",
       [](FontMakerWindowTest& t) { t.Find<QPushButton>("cancel_button")->click(); },
       {kRunQuestion, kCancelQuestion}},
      {"cancel menu item",
       [](FontMakerWindowTest& t) { t.Find<QAction>("mn_cancel")->trigger(); },
       {kRunQuestion, kCancelQuestion}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Rewritten for each case because the cases share one folder.
    WriteOldFont();
    dialogs_.log.clear();
    // A one-character text makes the test that runs after stopping show ink only in cell 0.
    Find<QLineEdit>("test_text")->setText(U("亜"));
    // Fires from the run's first pass through the window's events, after cell 1.
    QTimer::singleShot(0, form_.get(), [&] { c.stop(*this); });
    Find<QPushButton>("create_button")->click();
    EXPECT_EQ(dialogs_.log, c.questions);
    EXPECT_EQ(FontBytes(), QByteArray("old font"));
    // Hidden files are listed too, so any leftover working file from the run would show up.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("font.bmp")});
    EXPECT_EQ(Find<QProgressBar>("progress")->value(), 0);
    ExpectIdle();
    // The test ran again with the current text.
    EXPECT_GT(StripInk(5, 25), 0);
    EXPECT_EQ(StripInk(25, 210), 0);
  }
}

TEST_F(FontMakerWindowTest, SayingNoToCancelKeepsTheRunGoing) {
  // Yes to the run, no to the cancel question; the run then goes on to completion.
  dialogs_.answers = {true, false};
  QTimer::singleShot(0, form_.get(), [&] { Find<QPushButton>("cancel_button")->click(); });
  Find<QPushButton>("create_button")->click();
  EXPECT_EQ(dialogs_.log,
            QStringList({kRunQuestion, kCancelQuestion, U("inform: フォント作成が完了しました.")}));
  EXPECT_EQ(FontBytes().size(), 4608118);
}

// Closing asks no cancel question and stops the run without writing.
TEST_F(FontMakerWindowTest, ClosingTheWindowStopsTheRunWithoutWriting) {
  WriteOldFont();
  QTimer::singleShot(0, form_.get(), [&] { form_->close(); });
  Find<QPushButton>("create_button")->click();
  EXPECT_EQ(dialogs_.log, QStringList{kRunQuestion});
  EXPECT_EQ(FontBytes(), QByteArray("old font"));
  EXPECT_FALSE(form_->running());
  EXPECT_FALSE(form_->isVisible());
}

TEST_F(FontMakerWindowTest, HelpAndAboutShowTheirTexts) {
  Find<QAction>("mn_usage")->trigger();
  Find<QAction>("mn_about")->trigger();
  // The usage action shows two messages and about shows one, in that order.
  ASSERT_EQ(dialogs_.log.size(), 3);
  EXPECT_EQ(dialogs_.log[0], U("inform: [ 選択 ] ボタンで作成したいフォントを選び、\n[ 作成 ] "
                               "ボタンでフォントを作成してください．"));
  EXPECT_EQ(dialogs_.log[1], U("inform: MS明朝等、横の線が細いフォントは\n[ 強調 ] "
                               "のチェックを付けることをオススメします．"));
  // Only the head of the about text is fixed.
  EXPECT_TRUE(dialogs_.log[2].startsWith(U("inform: ZENTYPE16\nVersion 1.0.1")));
}

}  // namespace
}  // namespace zentype
