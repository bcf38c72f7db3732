// The font maker's window: choose a face, preview a few characters, render font.bmp.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QString>

#include "fontmaker/dialogs.h"
#include "fontmaker/glyph_rasterizer.h"
#include "fontmaker/palette.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zentype {

class FontMakerWindow : public QMainWindow {
 public:
  // font_folder: where a run writes font.bmp (the program's folder in real use).
  FontMakerWindow(const Palette& palette, Dialogs& dialogs, QString font_folder,
                  QWidget* parent = nullptr);

  // Redraws the test strip from the test text, warning once per single-byte character.
  void RunTest();
  // Asks, then renders every cell and writes font.bmp; returns when the run is over.
  void StartRun();
  // Asks, then lets the running run stop after its current cell.
  void RequestCancel();
  void ChooseFace();

  bool running() const { return running_; }
  // Levels of the last rendered cell and of the test text; indices into the palette.
  const QImage& zoom_sample() const { return zoom_sample_; }
  const QImage& test_strip() const { return test_strip_; }

  static constexpr int kStripWidth = 210;
  static constexpr int kStripHeight = 30;
  static constexpr int kStripMargin = 5;  // the first cell's offset from the top and left edge

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildMenus();
  RenderSettings CurrentSettings() const;
  void ShowPreviews();
  void SetRunning(bool running);
  void EndCancelled();

  Palette palette_;
  Dialogs& dialogs_;
  QString font_folder_;
  bool running_ = false;
  bool cancel_requested_ = false;
  bool closing_ = false;
  QImage zoom_sample_;  // 20x20
  QImage test_strip_;   // 210x30

  QGroupBox* settings_group_ = nullptr;
  QLineEdit* face_box_ = nullptr;
  QCheckBox* bold_check_ = nullptr;
  QCheckBox* antialias_check_ = nullptr;
  QLabel* zoom_view_ = nullptr;
  QGroupBox* test_group_ = nullptr;
  QLineEdit* test_text_ = nullptr;
  QLabel* strip_view_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* create_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  QPushButton* exit_button_ = nullptr;
  QAction* create_action_ = nullptr;
  QAction* cancel_action_ = nullptr;
};

}  // namespace zentype
