/*
 * Provides the font maker's fixed-size window. The constructor sets up two indexed 8-bit previews
 * coloured through the palette's preview table, builds the controls and menus at fixed positions,
 * and renders the test text once. RunTest redraws the previews whenever the face, the bold or
 * antialias boxes, or the test text change. StartRun calls MakeFontFile on the GUI thread and
 * pumps events from the per-cell callback, so cancel and the close box can set cancel_requested_,
 * which the callback returns. SetRunning and EndCancelled move the controls between running and
 * idle, and every box goes through dialogs_.
 */
#include "fontmaker/font_maker_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QValidator>
#include <algorithm>

#include "fontmaker/font_maker.h"
#include "fontmaker/sjis_cells.h"

namespace zentype {
namespace {

// The source literals are UTF-8.
QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

constexpr int kTestTextBytes = 20;  // the test text box holds at most 20 Shift_JIS bytes
// Each cell pixel is shown as a 3x3 square in the zoom view.
constexpr int kZoom = 3;

// Limits the test text by its size in code page 932 bytes, not in characters: ten full-width
// characters fill the strip.
class Cp932LengthValidator final : public QValidator {
 public:
  using QValidator::QValidator;
  // Rejects any edit that would take the text past 20 code page 932 bytes, so the text keeps its
  // last valid state. Ten full-width characters (20 bytes) are accepted, but one more ASCII
  // character would make 21 and is refused.
  State validate(QString& input, int&) const override {
    return ToCp932(input).size() <= kTestTextBytes ? Acceptable : Invalid;
  }
};

// The window's default faces are the Windows ones; elsewhere let them resolve to a Japanese face
// of the same kind so the first preview shows characters rather than nothing.
void InstallFaceSubstitutes() {
  // The static initialiser runs once per process, so later windows do not add the substitutions
  // again.
  static const bool installed = [] {
    QFont::insertSubstitutions(
        U("ＭＳ ゴシック"), {QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic"),
                             QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("VL Gothic"),
                             QStringLiteral("TakaoGothic")});
    QFont::insertSubstitutions(U("ＭＳ Ｐゴシック"),
                               {QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                                QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic"),
                                QStringLiteral("TakaoPGothic")});
    return true;
  }();
  (void)installed;
}

// The object name gives tests a way to find the button.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, QRect geometry) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(geometry);
  return button;
}

}  // namespace

FontMakerWindow::FontMakerWindow(const Palette& palette, Dialogs& dialogs, QString font_folder,
                                 QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      palette_(palette),
      dialogs_(dialogs),
      font_folder_(std::move(font_folder)),
      zoom_sample_(kCellSize, kCellSize, QImage::Format_Indexed8),
      test_strip_(kStripWidth, kStripHeight, QImage::Format_Indexed8) {
  // Done before setFont, so the face set just below can already resolve through the substitutes.
  InstallFaceSubstitutes();
  setWindowTitle(QStringLiteral("ZENTYPE 16"));
  QFont dialog_font(U("ＭＳ Ｐゴシック"));
  dialog_font.setPixelSize(12);
  setFont(dialog_font);

  // Previews hold levels and show them through palset.bmp's colours.
  const QList<QRgb> table = palette_.PreviewTable();
  // Pixel values in both previews are levels, used as indices into this table.
  zoom_sample_.setColorTable(table);
  test_strip_.setColorTable(table);
  zoom_sample_.fill(0);
  test_strip_.fill(0);

  BuildControls();
  BuildMenus();
  // Client area 320 x 255 under the menu bar; the window is not resizable.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    setGeometry(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
  }

  // RunTest is last so the previews hold the default text's glyphs before the window is shown.
  cancel_requested_ = false;
  RunTest();
}

void FontMakerWindow::BuildControls() {
  auto* client = new QWidget(this);
  // The client area has a fixed size, and the SetFixedSize constraint below keeps the window from
  // resizing.
  client->setFixedSize(320, 255);
  setCentralWidget(client);

  settings_group_ = new QGroupBox(U("フォントを選択してください"), client);
  settings_group_->setObjectName(QStringLiteral("settings_group"));
  settings_group_->setGeometry(12, 8, 296, 81);
  face_box_ = new QLineEdit(U("ＭＳ ゴシック"), settings_group_);
  face_box_->setObjectName(QStringLiteral("face_box"));
  face_box_->setGeometry(7, 52, 194, 20);
  // The face is changed only through ChooseFace; the field takes the button colour for its
  // background to look disabled.
  face_box_->setReadOnly(true);
  QPalette grey = face_box_->palette();
  grey.setColor(QPalette::Base, grey.color(QPalette::Button));
  face_box_->setPalette(grey);
  auto* select_button =
      MakeButton(settings_group_, "select_button", U("選択(&S)"), QRect(224, 50, 57, 25));
  connect(select_button, &QPushButton::clicked, this, [this] { ChooseFace(); });
  bold_check_ = new QCheckBox(U("強調(&B)"), settings_group_);
  bold_check_->setObjectName(QStringLiteral("bold_check"));
  bold_check_->setGeometry(8, 16, 97, 17);
  // Connected to clicked, which fires only when the user clicks, so setChecked does not trigger a
  // test.
  connect(bold_check_, &QCheckBox::clicked, this, [this] { RunTest(); });
  antialias_check_ = new QCheckBox(U("アンチエイリアス ( おすすめ )(&A)"), settings_group_);
  antialias_check_->setObjectName(QStringLiteral("antialias_check"));
  antialias_check_->setGeometry(8, 32, 185, 17);
  antialias_check_->setChecked(true);
  connect(antialias_check_, &QCheckBox::clicked, this, [this] { RunTest(); });

  auto* zoom_group = new QGroupBox(U("拡大図"), client);
  zoom_group->setObjectName(QStringLiteral("zoom_group"));
  zoom_group->setGeometry(11, 96, 81, 89);
  zoom_view_ = new QLabel(zoom_group);
  zoom_view_->setObjectName(QStringLiteral("zoom_view"));
  zoom_view_->setGeometry(11, 17, kCellSize * kZoom, kCellSize * kZoom);

  test_group_ = new QGroupBox(U("全角文字のテストができます"), client);
  test_group_->setObjectName(QStringLiteral("test_group"));
  test_group_->setGeometry(99, 96, 209, 89);
  test_text_ = new QLineEdit(U("ＡＢＣあいう頑固親父"), test_group_);
  test_text_->setObjectName(QStringLiteral("test_text"));
  test_text_->setGeometry(8, 19, 121, 20);
  // The validator is parented to the text box, which owns it.
  test_text_->setValidator(new Cp932LengthValidator(test_text_));
  // Lets eventFilter catch Enter in this box.
  test_text_->installEventFilter(this);
  auto* test_button =
      MakeButton(test_group_, "test_button", U("テスト(&T)"), QRect(136, 16, 65, 25));
  connect(test_button, &QPushButton::clicked, this, [this] { RunTest(); });
  strip_view_ = new QLabel(test_group_);
  strip_view_->setObjectName(QStringLiteral("strip_view"));
  strip_view_->setGeometry(8, 51, 193, kStripHeight);
  // Unscaled: the view shows the strip's left 193 pixels.
  strip_view_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  progress_ = new QProgressBar(client);
  progress_->setObjectName(QStringLiteral("progress"));
  progress_->setGeometry(10, 192, 300, 20);
  progress_->setRange(0, 100);
  progress_->setValue(0);
  progress_->setTextVisible(false);
  progress_->setStyleSheet(
      QStringLiteral("QProgressBar { background-color: navy; border: 1px solid gray; }"
                     "QProgressBar::chunk { background-color: blue; }"));

  create_button_ = MakeButton(client, "create_button", U("作成(&M)"), QRect(23, 220, 75, 25));
  connect(create_button_, &QPushButton::clicked, this, [this] { StartRun(); });
  cancel_button_ = MakeButton(client, "cancel_button", U("中止(&C)"), QRect(123, 220, 75, 25));
  // The cancel controls are enabled only while a run is going; SetRunning keeps the buttons and
  // menu actions in step.
  cancel_button_->setEnabled(false);
  connect(cancel_button_, &QPushButton::clicked, this, [this] { RequestCancel(); });
  exit_button_ = MakeButton(client, "exit_button", U("終了(&X)"), QRect(223, 220, 75, 25));
  connect(exit_button_, &QPushButton::clicked, this, [this] { close(); });
}

void FontMakerWindow::BuildMenus() {
  QMenu* font_menu = menuBar()->addMenu(U("フォント(&F)"));
  // The menu actions call the same slots as the buttons.
  create_action_ = font_menu->addAction(U("作成(&C)"), this, [this] { StartRun(); });
  create_action_->setObjectName(QStringLiteral("mn_create"));
  cancel_action_ = font_menu->addAction(U("中止(&S)"), this, [this] { RequestCancel(); });
  cancel_action_->setObjectName(QStringLiteral("mn_cancel"));
  cancel_action_->setEnabled(false);
  font_menu->addSeparator();
  font_menu->addAction(U("終了(&X)"), this, [this] { close(); })
      ->setObjectName(QStringLiteral("mn_exit"));

  QMenu* help_menu = menuBar()->addMenu(U("ヘルプ(&H)"));
  help_menu
      ->addAction(U("使用方法(&H)..."), this,
                  [this] {
                    // The two boxes appear one after the other.
                    dialogs_.Inform(this, U("[ 選択 ] ボタンで作成したいフォントを選び、\n"
                                            "[ 作成 ] ボタンでフォントを作成してください．"));
                    dialogs_.Inform(this, U("MS明朝等、横の線が細いフォントは\n"
                                            "[ 強調 ] のチェックを付けることをオススメします．"));
                  })
      ->setObjectName(QStringLiteral("mn_usage"));
  help_menu
      ->addAction(U("about(&A)..."), this,
                  [this] {
                    dialogs_.Inform(this, U("ZENTYPE16\nVersion 1.0.1\n\n"
                                            "Vorane のグリフフォント作成ツール"));
                  })
      ->setObjectName(QStringLiteral("mn_about"));
}

// The fields are given in RenderSettings order: face, bold, antialias.
RenderSettings FontMakerWindow::CurrentSettings() const {
  return RenderSettings{face_box_->text(), bold_check_->isChecked(), antialias_check_->isChecked()};
}

void FontMakerWindow::ShowPreviews() {
  // FastTransformation scales by nearest neighbour, so each level stays a sharp 3x3 square.
  zoom_view_->setPixmap(QPixmap::fromImage(zoom_sample_.scaled(
      kCellSize * kZoom, kCellSize * kZoom, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
  strip_view_->setPixmap(QPixmap::fromImage(test_strip_));
}

void FontMakerWindow::RunTest() {
  // Cleared each time, so a shorter text leaves no old glyphs behind.
  test_strip_.fill(0);
  const QByteArray bytes = ToCp932(test_text_->text());
  GlyphRasterizer rasterizer(CurrentSettings());
  CellLevels cell;
  int pen_x = 0;
  for (qsizetype i = 0; i < bytes.size();) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    // A single-byte character brings up a warning and is skipped one byte at a time without moving
    // the pen; each such byte opens its own modal box.
    if (!IsLeadByte(b)) {
      dialogs_.Warn(this, U("1 バイト文字 ( 半角英数字カナ ) はテストできません．\n文字＝「 ") +
                              FromCp932(bytes.mid(i, 1)) + U(" 」"));
      ++i;
      continue;
    }
    // A lead byte at the very end is rendered with trail 0.
    const auto trail = i + 1 < bytes.size() ? static_cast<std::uint8_t>(bytes[i + 1]) : 0;
    rasterizer.Render(b, trail, &cell);
    for (int y = 0; y < kCellSize; ++y) {
      std::uint8_t* zoom_row = zoom_sample_.scanLine(y);
      std::uint8_t* strip_row = test_strip_.scanLine(kStripMargin + y);
      for (int x = 0; x < kCellSize; ++x) {
        const std::uint8_t level = cell[static_cast<size_t>(y * kCellSize + x)];
        // After the loop, the zoom sample holds the last double-byte character rendered.
        zoom_row[x] = level;
        const int strip_x = pen_x + kStripMargin + x;
        // Glyphs past the strip's right edge are clipped; the strip keeps a kStripMargin border on
        // the left and top.
        if (strip_x < kStripWidth) strip_row[strip_x] = level;
      }
    }
    pen_x += kCellSize;
    i += 2;
  }
  ShowPreviews();
}

void FontMakerWindow::ChooseFace() {
  // When the dialog is cancelled, the face and previews stay as they were.
  if (const auto face = dialogs_.ChooseFace(this, face_box_->text())) {
    face_box_->setText(*face);
    RunTest();
  }
}

void FontMakerWindow::SetRunning(bool running) {
  running_ = running;
  create_button_->setEnabled(!running);
  create_action_->setEnabled(!running);
  cancel_button_->setEnabled(running);
  cancel_action_->setEnabled(running);
  // Turning running off does not re-enable the groups; only EndCancelled does that.
  if (running) {
    settings_group_->setEnabled(false);
    test_group_->setEnabled(false);
  }
}

void FontMakerWindow::StartRun() {
  // processEvents inside a run can deliver another create request, and this check ignores it.
  if (running_) return;
  if (!dialogs_.Confirm(this, U("フォント作成には数分間かかります.\n\n"
                                "また、ディスクに 4.39MB の空き容量が必要です.\n"
                                "準備はよろしいでしょうか？"))) {
    return;
  }
  SetRunning(true);
  // The override cursor is restored right after MakeFontFile, whatever the outcome.
  QApplication::setOverrideCursor(Qt::WaitCursor);

  const QString path = QDir(font_folder_).absoluteFilePath(QStringLiteral("font.bmp"));
  // Each cell is copied into the zoom sample, but it is only shown when the previews refresh.
  auto after_cell = [this](int done, const CellLevels& cell) {
    for (int y = 0; y < kCellSize; ++y) {
      std::copy_n(&cell[static_cast<size_t>(y * kCellSize)], kCellSize, zoom_sample_.scanLine(y));
    }
    progress_->setValue(ProgressPercent(done));
    // Refreshes on cells 1, 116, 231 and so on, one per progress step.
    if (RefreshesPreviews(done)) ShowPreviews();
    // Between cells the window takes its input, so cancel and the close box can stop the run.
    QCoreApplication::processEvents();
    return !cancel_requested_;
  };
  QString error;
  // This call blocks until the last cell is done or the run is cancelled; the callback is the only
  // place where events are handled meanwhile.
  const RunOutcome outcome = MakeFontFile(CurrentSettings(), palette_, path, after_cell, &error);
  QApplication::restoreOverrideCursor();

  switch (outcome) {
    case RunOutcome::kWritten:
      SetRunning(false);
      dialogs_.Inform(this, U("フォント作成が完了しました."));
      // After success, the settings and test groups stay disabled and focus moves to exit.
      exit_button_->setFocus();
      break;
    case RunOutcome::kCancelled:
      EndCancelled();
      break;
    case RunOutcome::kWriteFailed:
      // The older font.bmp is still in place; go back to idle so the author can try again.
      EndCancelled();
      // The warning comes after the window is back to idle.
      dialogs_.Warn(this, U("フォントファイルを保存できませんでした.\n") + error);
      break;
  }
}

void FontMakerWindow::EndCancelled() {
  SetRunning(false);
  // Reset so that the next run is not cancelled after its first cell.
  cancel_requested_ = false;
  settings_group_->setEnabled(true);
  test_group_->setEnabled(true);
  // After the close box there is no window left to preview in, and no warning should pop up.
  if (!closing_) RunTest();
  progress_->setValue(0);
}

void FontMakerWindow::RequestCancel() {
  if (!running_) return;
  // Since this runs from processEvents inside a run, rendering waits while the box is open and
  // goes on after No.
  if (dialogs_.Confirm(this, U("フォント作成を中止しますか?"))) cancel_requested_ = true;
}

void FontMakerWindow::closeEvent(QCloseEvent* event) {
  // A run in progress notices this after its current cell and writes nothing.
  cancel_requested_ = true;
  // Read by EndCancelled to skip RunTest while the window is closing.
  closing_ = true;
  QMainWindow::closeEvent(event);
}

bool FontMakerWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == test_text_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Covers both Return and the keypad Enter key.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      RunTest();
      return true;  // swallowed: Enter does nothing else
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace zentype
