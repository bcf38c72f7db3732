#include "platform/qt/screenshot.h"

#include <QDir>
#include <QStandardPaths>
#include <system_error>

#include "graphics/png_io.h"

namespace vorane {
namespace fs = std::filesystem;

namespace {

// A title longer than this many bytes is cut (at a character's start), so
// that the name with its time and number stays within a file name's 255.
constexpr size_t kMaxTitleBytes = 200;
// Names tried before giving up (a folder full of one second's pictures).
constexpr int kMaxNumber = 1000;

}  // namespace

std::string ScreenshotBaseName(const std::string& title_utf8, const QDateTime& when) {
  std::string name;
  for (unsigned char c : title_utf8) {
    const bool refused =
        c < 0x20 || c == 0x7f ||
        std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
    name += refused ? '_' : static_cast<char>(c);
  }
  if (name.size() > kMaxTitleBytes) {
    size_t cut = kMaxTitleBytes;
    // Back to the first byte of a UTF-8 character.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xc0) == 0x80) --cut;
    name.resize(cut);
  }
  if (name.empty()) name = "vorane";
  return name + "_" + when.toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
}

fs::path DefaultScreenshotFolder() {
  QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (pictures.isEmpty()) pictures = QDir::homePath() + QStringLiteral("/Pictures");
  return fs::path(pictures.toStdString()) / "Vorane";
}

bool SaveScreenshot(const Plane& main, const fs::path& folder, const std::string& base,
                    fs::path* written, std::string* why) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    *why = "cannot make the folder " + folder.string() + ": " + ec.message();
    return false;
  }
  for (int n = 1; n <= kMaxNumber; ++n) {
    const fs::path file = folder / (base + (n == 1 ? "" : "-" + std::to_string(n)) + ".png");
    if (fs::exists(file, ec) || ec) continue;
    if (!WritePng(file, main)) {
      *why = "cannot write " + file.string();
      return false;
    }
    *written = file;
    return true;
  }
  *why = "every name from " + base + ".png to -" + std::to_string(kMaxNumber) + " is taken in " +
         folder.string();
  return false;
}

}  // namespace vorane
