// The window-less mode for builds and scripts:
//   zentype --batch --face NAME [--bold] [--no-antialias] [--palette FILE] [--out DIR]
#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

#include "fontmaker/glyph_rasterizer.h"

namespace zentype {

struct BatchOptions {
  RenderSettings settings;
  QString palette;  // palset.bmp to take the colour table from
  QString out_dir;  // font.bmp is written here
};

// The whole command line of zentype, for --help and for a command line it refuses.
extern const char kUsage[];

// Answers the command lines that need neither a display nor Qt: --help and -h print the usage
// on `out`, --version the version (both 0); without --batch, the window takes no arguments, so
// any argument is refused with the usage on `err` (2). Returns none for a command line that
// goes on to the window or to batch mode. Looked at before any Qt application exists, since a
// QApplication needs a display.
std::optional<int> AnswerWithoutQt(int argc, char** argv, std::FILE* out, std::FILE* err);

// True when the command line asks for batch mode. Looked at before any Qt application exists,
// because batch mode must choose a platform that needs no display.
bool WantsBatch(int argc, char** argv);

// Parses a full command line (program name first). Unset paths get their defaults: palset.bmp
// from FindPalset, output into the program's folder. Returns none with a message on a fault.
std::optional<BatchOptions> ParseBatchArgs(const QStringList& arguments,
                                           const QString& program_folder, QString* error);

// Runs batch mode from a full command line and returns the process exit code: 0 written,
// 1 bad input or failed write, 2 bad command line. Needs a QGuiApplication.
int RunBatch(const QStringList& arguments);

}  // namespace zentype
