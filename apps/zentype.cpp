// zentype: renders a fixed-pitch face into the engine's glyph font, font.bmp.
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

#include "fontmaker/batch.h"
#include "fontmaker/dialogs.h"
#include "fontmaker/font_maker_window.h"
#include "fontmaker/palette.h"

int main(int argc, char** argv) {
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
  zentype::FontMakerWindow form(*palette, dialogs, QApplication::applicationDirPath());
  form.show();
  return QApplication::exec();
}
