/*
 * Implements zentype's command-line side. AnswerWithoutQt and WantsBatch look only at the raw
 * argv, since they run before any Qt application exists. RunBatch then checks things in this
 * order: it parses the full argument list with ParseBatchArgs, loads the palette, requires the
 * face to be installed and the output folder to exist, and only then renders and writes font.bmp
 * through MakeFontFile. Each failure prints one "zentype:" line on stderr and returns 2 for a
 * refused command line or 1 for bad input or a failed write; progress lines go to stdout.
 */
#include "fontmaker/batch.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <cstdio>
#include <cstring>

#include "fontmaker/font_maker.h"
#include "fontmaker/palette.h"

namespace zentype {
namespace {

// Exit codes RunBatch returns; success is 0.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Converts to the local 8-bit encoding and flushes at once, so each message is out before a long
// render or the process exit follows.
void Print(std::FILE* stream, const QString& line) {
  std::fputs(line.toLocal8Bit().constData(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

// The installed spelling of a family, matched without regard to case as Qt's font matching
// does; none when the face is not installed (Qt would silently substitute another one).
std::optional<QString> InstalledFamily(const QString& face) {
  // The first case-insensitive match is returned in the database's own spelling, so a face typed
  // as "abc" resolves to an installed "ABC".
  for (const QString& family : QFontDatabase::families()) {
    if (family.compare(face, Qt::CaseInsensitive) == 0) return family;
  }
  return std::nullopt;
}

// Used only in the not-installed message; private families are left out, and "none" is shown when
// Qt reports no family with Japanese support.
QString JapaneseFamilies() {
  QStringList found;
  for (const QString& family : QFontDatabase::families(QFontDatabase::Japanese)) {
    if (!QFontDatabase::isPrivateFamily(family)) found << family;
  }
  return found.isEmpty() ? QStringLiteral("none") : found.join(QStringLiteral(", "));
}

}  // namespace

// Shared by --help, a refused window command line and a failed batch parse.
const char kUsage[] =
    "usage: zentype            the font maker's window\n"
    "       zentype --batch --face NAME [--bold] [--no-antialias] [--palette FILE] [--out DIR]\n"
    "  --batch              render font.bmp without a window\n"
    "  --face NAME          the font family, as installed (required)\n"
    "  --bold               bold strokes\n"
    "  --no-antialias       two levels only, no smoothing\n"
    "  --palette FILE       the colour table (default: palset.bmp of the working folder,\n"
    "                       else beside zentype)\n"
    "  --out DIR            where to write font.bmp (default: zentype's own folder)\n"
    "  -h, --help           show this help\n"
    "  --version            show the version\n";

// The first argument that is --help, -h or --version decides, wherever it stands, even alongside
// --batch; "--version --help" prints the version. Only argv[1] is named in a refusal: a leading
// '-' makes it "unknown option", anything else "unexpected argument".
std::optional<int> AnswerWithoutQt(int argc, char** argv, std::FILE* out, std::FILE* err) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, out);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fprintf(out, "zentype %s\n", VORANE_VERSION);
      return 0;
    }
  }
  if (argc > 1 && !WantsBatch(argc, argv)) {
    std::fprintf(err, "zentype: %s %s (the window takes no arguments)\n%s",
                 argv[1][0] == '-' ? "unknown option" : "unexpected argument", argv[1], kUsage);
    return kExitUsage;
  }
  return std::nullopt;
}

// Exact match only, so "--batch=1" does not count as batch mode.
bool WantsBatch(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--batch") == 0) return true;
  }
  return false;
}

std::optional<BatchOptions> ParseBatchArgs(const QStringList& arguments,
                                           const QString& program_folder, QString* error) {
  QCommandLineParser parser;
  const QCommandLineOption batch(QStringLiteral("batch"));
  // Options built with a value name take a value, so "--face" with nothing after it makes parse
  // fail.
  const QCommandLineOption face(QStringLiteral("face"), {}, QStringLiteral("NAME"));
  const QCommandLineOption bold(QStringLiteral("bold"));
  const QCommandLineOption no_antialias(QStringLiteral("no-antialias"));
  const QCommandLineOption palette(QStringLiteral("palette"), {}, QStringLiteral("FILE"));
  const QCommandLineOption out(QStringLiteral("out"), {}, QStringLiteral("DIR"));
  parser.addOptions({batch, face, bold, no_antialias, palette, out});
  // Returns std::nullopt_t, which each return below converts to an empty
  // std::optional<BatchOptions>.
  auto fail = [error](const QString& message) {
    if (error) *error = message;
    return std::nullopt;
  };
  // Fails on an unknown option or a missing value; Qt's own error text is passed on.
  if (!parser.parse(arguments)) return fail(parser.errorText());
  if (!parser.positionalArguments().isEmpty()) {
    return fail(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments()[0]));
  }
  if (!parser.isSet(batch)) return fail(QStringLiteral("--batch is missing"));
  // The trim is used only for the emptiness test; a face such as "  " is refused, but a non-blank
  // value is stored as typed.
  if (!parser.isSet(face) || parser.value(face).trimmed().isEmpty()) {
    return fail(QStringLiteral("--face NAME is required"));
  }
  BatchOptions options;
  options.settings.face = parser.value(face);
  options.settings.bold = parser.isSet(bold);
  options.settings.antialias = !parser.isSet(no_antialias);
  // When the path is unset, FindPalset looks for the palette, and the output folder defaults to
  // the program's folder.
  options.palette = parser.isSet(palette) ? parser.value(palette) : FindPalset(program_folder);
  options.out_dir = parser.isSet(out) ? parser.value(out) : program_folder;
  return options;
}

int RunBatch(const QStringList& arguments) {
  QString error;
  // The program folder is the executable's folder as QCoreApplication reports it.
  auto options = ParseBatchArgs(arguments, QCoreApplication::applicationDirPath(), &error);
  if (!options) {
    Print(stderr, QStringLiteral("zentype: ") + error);
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  // The palette is checked before the face, so a run with both wrong reports only the palette.
  const auto palette = Palette::Load(options->palette, &error);
  if (!palette) {
    Print(stderr, QStringLiteral("zentype: ") + error);
    return kExitFailed;
  }
  // Refused here because Qt would otherwise render with a substituted face without saying so.
  const auto family = InstalledFamily(options->settings.face);
  if (!family) {
    Print(stderr, QStringLiteral("zentype: font face \"%1\" is not installed (faces with Japanese "
                                 "characters: %2)")
                      .arg(options->settings.face, JapaneseFamilies()));
    return kExitFailed;
  }
  // The installed spelling replaces the typed one before rendering.
  options->settings.face = *family;
  // Checked before the render so a typo costs no waiting.
  if (!QFileInfo(options->out_dir).isDir()) {
    Print(stderr, QStringLiteral("zentype: output folder %1 does not exist")
                      .arg(QDir::toNativeSeparators(options->out_dir)));
    return kExitFailed;
  }

  // The file name is always font.bmp, made absolute against the output folder.
  const QString path = QDir(options->out_dir).absoluteFilePath(QStringLiteral("font.bmp"));
  // Prints at each multiple of kProgressStep and at the last cell: done=230 gives "  2% (230 of
  // …)". It always returns true, so a batch run never cancels.
  auto progress = [](int done, const CellLevels&) {
    if (done % kProgressStep == 0 || done == kCellCount) {
      std::printf("zentype: %3d%% (%d of %d cells)\n", ProgressPercent(done), done, kCellCount);
      std::fflush(stdout);
    }
    return true;
  };
  // Since the callback never cancels, any outcome other than kWritten here means the write failed,
  // and *error holds why.
  if (MakeFontFile(options->settings, *palette, path, progress, &error) != RunOutcome::kWritten) {
    Print(stderr, QStringLiteral("zentype: ") + error);
    return kExitFailed;
  }
  Print(stdout, QStringLiteral("zentype: wrote %1").arg(QDir::toNativeSeparators(path)));
  return 0;
}

}  // namespace zentype
