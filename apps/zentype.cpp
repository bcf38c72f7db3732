// zentype: renders a fixed-pitch face into the engine's glyph font, font.bmp.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>

#include "fontmaker/batch.h"
#include "fontmaker/dialogs.h"
#include "fontmaker/font_maker_window.h"
#include "fontmaker/palette.h"

int main(int argc, char** argv) {
  // --help, --version and refused command lines are answered before Qt starts: a
  // QApplication needs a display, and these need none.
  if (const auto status = zentype::AnswerWithoutQt(argc, argv, stdout, stderr)) return *status;
  if (zentype::WantsBatch(argc, argv)) {
    // Batch mode runs in builds and on servers: no display needed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return zentype::RunBatch(QGuiApplication::arguments());
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZENTYPE 2"));
  QString error;
  const auto palette =
      zentype::Palette::Load(zentype::FindPalset(QApplication::applicationDirPath()), &error);
  if (!palette) {
    QMessageBox::warning(
        nullptr, QApplication::applicationName(),
        QString::fromUtf8("palset.bmp を読み込めません.\n"
                          "作業フォルダか zentype と同じフォルダに置いてください.\n\n") +
            error);
    return 1;
  }
  zentype::MessageBoxDialogs dialogs;
  // font.bmp goes beside the program, where the engine of a build or an unpacked archive
  // reads it; an installed program's folder is not the author's to write, so there it goes
  // into the working folder.
  QString font_folder = QApplication::applicationDirPath();
  if (!QFileInfo(font_folder).isWritable()) font_folder = QDir::currentPath();
  zentype::FontMakerWindow form(*palette, dialogs, font_folder);
  form.show();
  return QApplication::exec();
}
