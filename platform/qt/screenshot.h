// The player's screenshots (F12): the picture the game drew, its MAIN plane,
// written as PNG the way vorane-run --shot writes it, into the desktop's
// pictures folder under a name of the game's title and the time.
#pragma once

#include <QDateTime>
#include <filesystem>
#include <string>

#include "graphics/plane.h"

namespace vorane {

// "<title>_<yyyyMMdd-HHmmss>": the title (UTF-8) with the characters no file
// name may hold on the desktops we know (/ \ : * ? " < > | and control
// characters) made "_", "vorane" for no title.
std::string ScreenshotBaseName(const std::string& title_utf8, const QDateTime& when);

// The pictures folder of the desktop ($XDG_PICTURES_DIR, else ~/Pictures),
// with Vorane/ in it.
std::filesystem::path DefaultScreenshotFolder();

// Writes the plane as `base`.png in `folder` (made when missing), or as
// `base`-2.png, -3 ... when that name is taken. The file written, or false
// with the reason.
bool SaveScreenshot(const Plane& main, const std::filesystem::path& folder, const std::string& base,
                    std::filesystem::path* written, std::string* why);

}  // namespace vorane
