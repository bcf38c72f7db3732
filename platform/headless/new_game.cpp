/*
 * Makes the files of a small starter game and writes them out. The scripts below are kept in UTF-8
 * with LF; NewGameFiles turns each into Shift_JIS with CR LF, puts the Shift_JIS title in only
 * after that, and adds a picture that NewGameBackgroundPng paints from fixed numbers, so every new
 * game gets the same picture. WriteNewGame checks the folder and the title, writes the map of
 * files under the folder, and prints the commands to play and check the game, quoted for a POSIX
 * shell by ShellWord.
 */
#include "platform/headless/new_game.h"

#include <cmath>
#include <cstdint>
#include <ostream>
#include <system_error>
#include <vector>

#include "assets/canvas.h"
#include "base/paths.h"
#include "base/sjis.h"
#include "graphics/png_io.h"

namespace vorane {
namespace fs = std::filesystem;

// Used when --new-game is given a folder and no title; it is converted to Shift_JIS like a typed
// title.
const char kNewGameTitle[] = "はじめてのゲーム";

namespace {

// The scripts, in UTF-8 with LF here; written as Shift_JIS with CR LF. @TITLE@
// stands for the title, @QUOTED@ for it with its quotes doubled.
const char kMenu[] =
    "[GAME]\n"
    "TITLE=@TITLE@\n"
    "YSTART=flow.txt\n";

const char kFlow[] =
    "// The flow script: the order of the story. The game starts at #START.\n"
    "// XFLAG plays a scene (file, label, its message flag); SELECT asks the\n"
    "// player and puts the number of the answer into number flag &1.\n"
    "#START\n"
    "COPYRIGHT,\"@QUOTED@\"\n"
    "XFLAG,scene\\opening.txt,#OPENING,1\n"
    "SELECT,1,sound\n"
    "#,1,星を見る\n"
    "#,2,月を見る\n"
    "}\n"
    "IF,&1,=,1,then,{\n"
    "  $1 = 星\n"
    "}, else\n"
    "  $1 = 月\n"
    "}\n"
    "XFLAG,scene\\ending.txt,#ENDING,2\n"
    "END\n";

const char kOpening[] =
    "// The first scene. The picture first: the loading list puts\n"
    "// picture\\background.png into the holding plane, the graphic script\n"
    "// shows it. A game that draws no picture shows the engine's title\n"
    "// picture under its text.\n"
    "#OPENING\n"
    "@GRAPH_LOAD,graphic\\pictures.gll,#BACKGROUND\n"
    "@GRAPH_DRAW,graphic\\show.gsp,#FADE_IN\n"
    "// The message window along the bottom: number 0, x, y, width, height\n"
    "// (multiples of 20), window picture 0, blended at 200 of 255.\n"
    "@WINCLOSE,0\n"
    "@WINSET,0,20,340,600,120,0,200\n"
    "@WINOPEN,0\n"
    "// Text: full-width characters only. < starts a new line, > waits for a\n"
    "// key, # waits and clears the window. } ends the text.\n"
    "@WIN,0,text\n"
    "夕方の丘に、ひとりで来た。<\n"
    "空には星がひとつ、月がひとつ。>\n"
    "<どちらを見ようか。#\n"
    "}\n"
    "// The end of the scene: the flow goes on after its XFLAG line.\n"
    "}\n";

const char kEnding[] =
    "// The second scene. $1$ shows string flag 1, set by the flow after the\n"
    "// choice.\n"
    "#ENDING\n"
    "@WIN,0,text\n"
    "$1$を見ていると、風がやさしく吹いた。<\n"
    "今日はいい日だった。#\n"
    "}\n"
    "@WIN,0,text\n"
    "おしまい。#\n"
    "}\n"
    "}\n";

const char kList[] =
    "// The image loading list: which pictures go where in the holding plane\n"
    "// (file, x, y, mode; mode 1 makes the colour of the top-left pixel\n"
    "// transparent).\n"
    "#BACKGROUND,{\n"
    "picture\\background.png,0,0,0\n"
    "}\n";

const char kGraphic[] =
    "// The graphic script: copies and blends on the planes. The picture goes\n"
    "// from the holding plane (HOZI) to the scene picture (GRAPH) and fades\n"
    "// in on the screen (MAIN); FINALIZE makes it the scene's picture.\n"
    "#FADE_IN,{\n"
    "DRAW_GRAPH,HOZI,COPY,0,0,0,0,640,480\n"
    "@1 = 16\n"
    "WHILE,@1,<,256,do,{\n"
    "  DRAW_COLOR_MAIN,0,0,0,0,0,640,480\n"
    "  DRAW_ALPHA_MAIN,GRAPH,COPY,@1,0,0,0,0,640,480\n"
    "  VIEW,2\n"
    "  @1 = @1 + 16\n"
    "}\n"
    "FINALIZE\n"
    "}\n";

// After each replacement the search goes on past the inserted text, so that text is not matched
// again: doubling the quotes of a"b gives a""b, and the search resumes after both quotes.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
    text.replace(at, what.size(), with);
  return text;
}

// UTF-8 with LF to Shift_JIS with CR LF.
std::string GameText(const std::string& utf8) {
  // A CR goes in before each LF, so "a", LF, "b" becomes "a", CR, LF, "b"; the whole text is then
  // converted in one call.
  std::string crlf;
  for (char c : utf8) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return Utf8ToSjis(crlf);
}

// Quotes a path for a POSIX shell: a non-empty word of letters, digits and / . _ - + comes back as
// it is; anything else goes in single quotes, each quote inside becoming '\'' (close, escaped
// quote, open again), so it's becomes 'it'\''s' and an empty word becomes ''.
std::string ShellWord(const std::string& s) {
  bool plain = !s.empty();
  for (unsigned char c : s)
    if (!(std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '+'))
      plain = false;
  if (plain) return s;
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

// Each script is converted before the title goes in, because the title is Shift_JIS already and
// would be converted twice otherwise; the map's sorted keys set the order WriteNewGame writes in.
std::map<std::string, std::string> NewGameFiles(const std::string& sjis_title) {
  std::map<std::string, std::string> files;
  auto put = [&](const std::string& name, const char* text) {
    // The title is Shift_JIS already: put in after the conversion.
    std::string sjis = GameText(text);
    sjis = Replace(sjis, "@TITLE@", sjis_title);
    sjis = Replace(sjis, "@QUOTED@", Replace(sjis_title, "\"", "\"\""));
    files[name] = sjis;
  };
  put("game.vora3", kMenu);
  put("flow.txt", kFlow);
  put("scene/opening.txt", kOpening);
  put("scene/ending.txt", kEnding);
  put("graphic/pictures.gll", kList);
  put("graphic/show.gsp", kGraphic);
  files["picture/background.png"] = NewGameBackgroundPng();
  return files;
}

std::string NewGameBackgroundPng() {
  using drawing::Canvas;
  using drawing::InCircle;
  using drawing::Mix;
  using drawing::Rgb;
  const int w = 640, h = 480;
  Canvas c(w, h, Rgb{});
  // An evening sky: deep blue above, violet, then the glow over the hills.
  c.Each([&](double, double y, Rgb) {
    const double t = y / h;
    if (t < 0.55) return Mix(Rgb{16, 22, 66}, Rgb{92, 64, 128}, t / 0.55);
    return Mix(Rgb{92, 64, 128}, Rgb{238, 150, 104}, std::min(1.0, (t - 0.55) / 0.25));
  });
  // Stars from a fixed sequence, fewer towards the glow.
  uint32_t seed = 20260101u;
  // A 32-bit linear congruential step that wraps as unsigned; the top 24 bits over 2^24 give a
  // number in [0, 1), and the fixed seed gives the same stars each time.
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / 16777216.0;
  };
  for (int i = 0; i < 90; ++i) {
    // The product of two such numbers leans towards 0, so stars crowd the top and thin out towards
    // y 264; each has a radius of 0.6 to 1.5, inside its 6 by 6 box, and an opacity of 0.4 to 1.
    const double sx = next() * w, sy = next() * next() * h * 0.55;
    const double r = 0.6 + 0.9 * next();
    c.Fill(
        sx - 3, sy - 3, sx + 3, sy + 3,
        [&](double x, double y) { return InCircle(x, y, sx, sy, r); }, Rgb{240, 240, 255},
        0.4 + 0.6 * next());
  }
  // One bright star and a crescent moon, each with a glow.
  c.Glow(170, 92, 10, Rgb{255, 250, 220}, 0.9);
  c.Fill(
      160, 82, 180, 102,
      [](double x, double y) {
        // A four-pointed star: the points within 5 of the centre counted in steps along x and y,
        // with a round core of radius 2.5.
        return std::abs(x - 170) + std::abs(y - 92) <= 5 || InCircle(x, y, 170, 92, 2.5);
      },
      Rgb{255, 252, 235});
  c.Glow(480, 110, 46, Rgb{120, 110, 90}, 0.5);
  c.Fill(
      440, 70, 520, 150,
      [](double x, double y) {
        // The disc of radius 32 less a disc of radius 28 shifted 14 right and 10 up leaves a thin
        // crescent on the left and lower side.
        return InCircle(x, y, 480, 110, 32) && !InCircle(x, y, 494, 100, 28);
      },
      Rgb{255, 240, 190});
  // Two hills, the far one lighter.
  c.Fill(
      0, 260, w, h, [](double x, double y) { return y >= 318 + 22 * std::sin(x / 95.0); },
      Rgb{64, 52, 96});
  // The near hill is drawn after the far one and covers it below its own edge of 372 plus or minus
  // 28.
  c.Fill(
      0, 300, w, h, [](double x, double y) { return y >= 372 + 28 * std::sin(x / 140.0 + 1.3); },
      Rgb{26, 32, 52});
  std::string png;
  EncodePng(c.ToPlane(true), &png);
  return png;
}

int WriteNewGame(const fs::path& dir, const std::string& utf8_title, const std::string& program,
                 std::ostream& out, std::ostream& err) {
  std::error_code ec;
  // Only a missing folder or an empty one is taken, so an author's files are not overwritten; the
  // error_code forms of the calls report failures instead of throwing.
  if (fs::exists(dir, ec) && !(fs::is_directory(dir, ec) && fs::is_empty(dir, ec))) {
    err << "vorane-run: " << dir.string()
        << (fs::is_directory(dir, ec) ? " is not empty" : " exists and is no folder")
        << "; a new game goes into a new or empty folder\n";
    return 2;
  }
  bool ok = true;
  const std::string title = Utf8ToSjis(utf8_title, &ok);
  if (!ok || utf8_title.empty() || utf8_title.find_first_of("\r\n") != std::string::npos) {
    err << "vorane-run: the title must be one line that Shift_JIS can hold: " << utf8_title << "\n";
    return 2;
  }
  const std::map<std::string, std::string> files = NewGameFiles(title);
  // Files go out in the map's order; a failed write stops here with 1 and leaves the files written
  // before it.
  for (const auto& [name, bytes] : files) {
    const fs::path p = dir / name;
    fs::create_directories(p.parent_path(), ec);
    if (!WriteFileAtomic(p, bytes)) {
      err << "vorane-run: cannot write " << p.string() << "\n";
      return 1;
    }
  }

  // The programs beside this one, named as this one was started.
  const fs::path self(program);
  // From argv[0]: ./build/vorane-run gives ./build/, so the printed commands name ./build/vorane
  // and ./build/vorane-run; a bare vorane-run gives bare names.
  const std::string folder = self.has_parent_path() ? self.parent_path().string() + "/" : "";
  const std::string run = ShellWord(folder + "vorane-run");
  const std::string window = ShellWord(folder + "vorane");
  const std::string game = ShellWord(dir.string());
  out << "A new game, \"" << utf8_title << "\", is in " << dir.string() << ":\n"
      << "  game.vora3              the game menu file: the title and the first script\n"
      << "  flow.txt                the flow script: a scene, a choice, a scene, END\n"
      << "  scene/opening.txt       the first scene: the picture, a message window, text\n"
      << "  scene/ending.txt        the second scene\n"
      << "  graphic/pictures.gll    the image loading list\n"
      << "  graphic/show.gsp        the graphic script that fades the picture in\n"
      << "  picture/background.png  the background picture\n"
      << "Its scripts are Shift_JIS with CR LF line ends: set your editor to both.\n"
      << "Play it in the window:  " << window << " " << game << "\n"
      << "Play it headless:       " << run << " --auto --answer 1 " << game << "\n"
      << "Check it:               " << run << " --check " << game << "\n";
  return 0;
}

}  // namespace vorane
