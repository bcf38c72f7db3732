// The Qt dialogs on the offscreen platform: layout, and the key paths a player
// takes, with the engine on a headless host that answers the questions.
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "base/ini.h"
#include "base/paths.h"
#include "base/sjis.h"
#include "engine/engine.h"
#include "platform/headless/headless_host.h"
#include "platform/qt/dialogs/launcher_dialog.h"
#include "platform/qt/dialogs/load_dialog.h"
#include "platform/qt/dialogs/save_dialog.h"

namespace fs = std::filesystem;
using vorane::Engine;

namespace {

using Files = std::map<std::string, std::string>;

// What starting a game does in the engine, as the engine hands it to the model.
vorane::LauncherModel::StartGame Starter(Engine& m) {
  // The lambda captures the engine by reference, so the engine must outlive any model holding this
  // starter. Each start passes the registry entry's title, start file and folder unchanged to
  // Engine::StartGame.
  return
      [&m](const vorane::GameRegistry::Start& s) { m.StartGame(s.title, s.start_file, s.folder); };
}

// A started game whose folder holds the given files (UTF-8, stored as Shift_JIS).
struct Game {
  explicit Game(const Files& files) {
    // QTemporaryDir removes its folder by default when the Game is destroyed, so every test case
    // starts from a fresh, empty game folder.
    dir = fs::path(tmp.path().toStdString());
    for (const auto& [name, text] : files) {
      // Names may hold subfolders, such as "save/1.sav" or "a/game.vora3", so their parent folders
      // are created first. For a plain name the parent is the game folder itself.
      fs::create_directories((dir / name).parent_path());
      // Text is converted to Shift_JIS and written in binary mode, so the "\r\n" line ends reach
      // the file exactly as given.
      std::ofstream(dir / name, std::ios::binary) << vorane::Utf8ToSjis(text);
    }
    vorane::EngineConfig cfg;
    cfg.program_dir = vorane::EngineFolder(dir / "program");
    m = std::make_unique<Engine>(host, cfg);
    m->Tick();
    // The start file is formed by appending "flow.txt" directly to this folder string, so the
    // folder is treated as ending in a separator. launcherTellsLongTitlesApart relies on the same
    // form for its tooltip folders.
    const std::string folder = vorane::EngineFolder(dir);
    m->StartGame("T", folder + "flow.txt", folder);
    // The save point is overwritten after the start, so the save dialogs show this known comment.
    // saveLooks, saveThreeEnters and saveOverwriteQuestion compare their comment box, list entries
    // and questions against it.
    m->session.save_point = {vorane::Utf8ToSjis("▼2026/12/15 12:00:00 : 森"), "flow.txt", "#START"};
    // Any message boxes shown while the engine started are skipped, because NewBoxes only reports
    // boxes past this count.
    boxes = host.boxes.size();
  }
  // Save gives the real path under save/. Named gives the form that titles and questions show,
  // with a backslash before the file name.
  fs::path Save(const std::string& f) const { return dir / "save" / f; }
  // The same file as messages name it: the game folder and then "save\".
  std::string Named(const std::string& f) const { return dir.string() + "/save\\" + f; }
  // game.ini is reloaded from disk on every call, so it sees whatever the dialog last wrote.
  // "(missing)" marks an absent key, which saveClosing uses to show that nothing was written.
  std::string Ini(const char* key, const char* section = "MENU") const {
    vorane::IniFile ini;
    ini.Load(dir / "save" / "game.ini");
    // Values are stored as Shift_JIS and are converted back to UTF-8 so they can be compared with
    // the test's literals.
    return vorane::SjisToUtf8(ini.ReadString(section, key, "(missing)"));
  }
  // The boxes shown since the last call, "kind: text".
  QStringList NewBoxes() {
    QStringList out;
    // The counter advances past every box it reads. A second call with no new boxes in between
    // therefore returns an empty list.
    for (; boxes < host.boxes.size(); ++boxes)
      out << QString::fromStdString(host.boxes[boxes].kind + ": " +
                                    vorane::SjisToUtf8(host.boxes[boxes].text));
    return out;
  }
  // Members are destroyed in reverse order of declaration, so the engine goes first, then the
  // host, and the temporary folder is removed last.
  QTemporaryDir tmp;
  vorane::HeadlessHost host;
  std::unique_ptr<Engine> m;
  fs::path dir;
  // This is the index into host.boxes of the first box that NewBoxes has not yet reported.
  size_t boxes = 0;
};

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // The whole file is read as raw bytes. A missing file gives an empty string, because the stream
  // fails at once.
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

template <typename T>
T* Child(QWidget& w, const char* name) {
  // The lookup matches a descendant by object name and type. A wrong name or type ends the whole
  // run through qFatal, so a renamed control is noticed at once.
  T* c = w.findChild<T*>(QString::fromLatin1(name));
  if (!c) qFatal("no control %s", name);
  return c;
}

// A key pressed where the focus is.
void Press(QWidget& dialog, Qt::Key key) {
  // The key goes to the focused control, so the dialogs' own key handling runs as it would for a
  // player. The dialog is the fallback when no child has focus.
  QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
  QTest::keyClick(target, key);
}

// This is the question the save dialog asks on closing when nothing was saved. saveClosing expects
// it for the new-save and overwrite choices, but not for the no-save choice.
const QString kCloseQuestion = QStringLiteral(
    "confirm: ゲームデータをまだ [ 保存していません ] . \n\n完了してよいでしょうか ?");

}  // namespace

// QTEST_MAIN runs each private slot as a test case. A slot ending in _data supplies the rows for
// the slot of the same name.
class QtDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void saveLayout_data();
  void saveLayout();
  void saveLooks();
  void saveThreeEnters();
  void saveOverwriteQuestion();
  void saveClosing_data();
  void saveClosing();
  void saveInsertAndDoubleClick();
  void loadStoredSize_data();
  void loadStoredSize();
  void loadResizePlacesThePanel();
  void loadThenEscapeLoadsNothing();
  void loadThenCloseLoads();
  void loadTwoEnters();
  void loadDisabledWithoutSaves();
  void launcherLayoutAndFileDialog();
  void launcherRegisterRemoveStart();
  void launcherEscapeStartsNothing();
  void launcherTellsLongTitlesApart();
};

// Each row gives a control's object name and its exact geometry in pixels, relative to the
// fixed-size save dialog.
void QtDialogsTest::saveLayout_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("geometry");
  QTest::newRow("file list") << "file_list" << QRect(8, 8, 241, 129);
  QTest::newRow("comment box") << "comment_box" << QRect(8, 144, 321, 18);
  QTest::newRow("status line") << "status_line" << QRect(8, 171, 321, 18);
  QTest::newRow("新規保存") << "new_save" << QRect(256, 8, 73, 25);
  QTest::newRow("上書き") << "overwrite" << QRect(256, 40, 73, 25);
  QTest::newRow("完了") << "close" << QRect(256, 88, 73, 25);
  // This row checks the "enter_key" group box that holds the three Enter key choices, not a single
  // radio button.
  QTest::newRow("radio group") << "enter_key" << QRect(8, 192, 321, 33);
}

void QtDialogsTest::saveLayout() {
  QFETCH(QString, name);
  QFETCH(QRect, geometry);
  Game g(Files{{"flow.txt", "#START\r\nEND\r\n"}});
  // The model is built on the started game's session, sound and host, so everything the dialog
  // saves lands in the temporary game folder.
  vorane::SaveDialogModel d_model(g.m->session, g.m->sound, g.m->host());
  vorane::SaveDialog d(d_model, nullptr);
  // The dialog is never shown here, so these geometries must already be set when the constructor
  // returns.
  QCOMPARE(d.findChild<QWidget*>(name)->geometry(), geometry);
}

void QtDialogsTest::saveLooks() {
  Game g(Files{{"flow.txt", "#START\r\nEND\r\n"}});
  vorane::SaveDialogModel d_model(g.m->session, g.m->sound, g.m->host());
  vorane::SaveDialog d(d_model, nullptr);
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  // The dialog is 338 by 237 pixels. Equal minimum and maximum sizes make it impossible to resize.
  QCOMPARE(d.size(), QSize(338, 237));
  QCOMPARE(d.minimumSize(), d.maximumSize());
  // The title is a marker followed by the save folder in message form, the same prefix that Named
  // adds to file names.
  QCOMPARE(d.windowTitle(), QString::fromStdString("▼セーブ◆" + g.dir.string() + "/save\\"));
  QCOMPARE(d.palette().color(QPalette::Window), QColor(0xFF, 0xCA, 0xCA));
  auto* status = Child<QLineEdit>(d, "status_line");
  QCOMPARE(status->text(),
           QStringLiteral("新規保存 = [ Insert ] 上書き保存 = [ Ctrl ] 終了 = [ Esc ]"));
  QCOMPARE(status->toolTip(), status->text());
  QVERIFY(status->isReadOnly());
  QCOMPARE(status->palette().color(QPalette::Base), QColor(0xCC, 0xAA, 0xAA));
  // The comment box starts with the save point text that Game set.
  QCOMPARE(Child<QLineEdit>(d, "comment_box")->text(), QStringLiteral("▼2026/12/15 12:00:00 : 森"));
  QVERIFY(Child<QCheckBox>(d, "confirm_overwrite")->isChecked());
  QVERIFY(Child<QRadioButton>(d, "enter_new_save")->isChecked());
  // Overwriting is disabled because the save folder holds no files yet. saveThreeEnters shows it
  // becoming enabled after the first save.
  QVERIFY(!Child<QPushButton>(d, "overwrite")->isEnabled());
  QCOMPARE(Child<QGroupBox>(d, "enter_key")->title(),
           QStringLiteral(" Enter KEY の動作 ... ( フォーカスの移動先指定 ) "));
  QCOMPARE(d.font().pixelSize(), 12);
  QCOMPARE(Child<QListWidget>(d, "file_list")->font().pixelSize(), 12);
  // The file list has focus once the dialog is shown, which is where the first Enter of
  // saveThreeEnters starts.
  QCOMPARE(d.focusWidget(), Child<QListWidget>(d, "file_list"));
}

void QtDialogsTest::saveThreeEnters() {
  Game g(Files{{"flow.txt", "#START\r\nEND\r\n"}});
  // The saved file is expected to carry flags.num[1] as numbers[0], so 77 is read back at index 0.
  g.m->session.flags.num[1] = 77;
  vorane::SaveDialogModel d_model(g.m->session, g.m->sound, g.m->host());
  vorane::SaveDialog d(d_model, nullptr);
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  // With the default new-save choice, Enter in the list only moves the focus. The next assertion
  // checks that no file appears yet.
  Press(d, Qt::Key_Return);  // moves the focus to "新規保存", presses nothing
  QCOMPARE(d.focusWidget(), Child<QPushButton>(d, "new_save"));
  QVERIFY(!fs::exists(g.Save("1.sav")));
  Press(d, Qt::Key_Return);  // presses it: a new file; the focus moves to "完了"
  vorane::SaveData back;
  // The first free number in an empty save folder is 1. ReadSaveFile parses the written file back
  // so its contents can be checked.
  QVERIFY(vorane::ReadSaveFile(g.Save("1.sav"), &back));
  QCOMPARE(back.numbers[0], 77);
  QCOMPARE(d.focusWidget(), Child<QPushButton>(d, "close"));
  QCOMPARE(Child<QLineEdit>(d, "status_line")->text(),
           QStringLiteral(" [ 1.sav ] ... < 新規にファイルを作成 > 保存完了しました."));
  // The new entry is selected, shown as its number followed by the save point's comment.
  QCOMPARE(Child<QListWidget>(d, "file_list")->currentItem()->text(),
           QStringLiteral("1 ▼2026/12/15 12:00:00 : 森"));
  QVERIFY(Child<QPushButton>(d, "overwrite")->isEnabled());
  // After a save has been made, closing asks no question, which the empty NewBoxes proves.
  Press(d, Qt::Key_Return);  // closes without a question
  QVERIFY(!d.isVisible());
  QVERIFY(g.NewBoxes().isEmpty());
  // Closing wrote ENTER=0 for the new-save choice, KAKUNIN=1 for the checked confirmation box and
  // LIST=1 for the selected file.
  QCOMPARE(g.Ini("ENTER"), std::string("0"));
  QCOMPARE(g.Ini("KAKUNIN"), std::string("1"));
  QCOMPARE(g.Ini("LIST"), std::string("1"));
}

void QtDialogsTest::saveOverwriteQuestion() {
  // ENTER=1 selects the overwrite choice, LIST=1 selects 1.sav, and the COMMENT section gives
  // 1.sav the old comment "前".
  Game g(
      {{"flow.txt", "#START\r\nEND\r\n"},
       {"save/1.sav", "old"},
       {"save/game.ini", "[MENU]\r\nLIST=1\r\nENTER=1\r\nKAKUNIN=1\r\n[COMMENT]\r\n1=\"前\"\r\n"}});
  vorane::SaveDialogModel d_model(g.m->session, g.m->sound, g.m->host());
  vorane::SaveDialog d(d_model, nullptr);
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  QVERIFY(Child<QRadioButton>(d, "enter_overwrite")->isChecked());
  Press(d, Qt::Key_Return);
  QCOMPARE(d.focusWidget(), Child<QPushButton>(d, "overwrite"));
  // The question names the file, then its old entry "1 前", an arrow, the new comment, and a final
  // request for confirmation.
  const QString question =
      QString::fromStdString("confirm: " + g.Named("1.sav") +
                             "\n\n1 前\n\n↑ ( 上書き )\n\n▼2026/12/15 12:00:00 : "
                             "森\n\n上書き保存します. よいでしょうか ?");
  // The headless host answers every confirmation box with this value, so No is given here and the
  // old bytes must stay.
  g.host.confirm_answer = false;
  Press(d, Qt::Key_Return);  // asks; No keeps the file
  QCOMPARE(g.NewBoxes(), QStringList{question});
  QCOMPARE(ReadBytes(g.Save("1.sav")), std::string("old"));
  QVERIFY(d.isVisible());
  g.host.confirm_answer = true;
  // Ctrl leads to the same overwrite and the same question. This time the answer is Yes, so the
  // file's bytes change.
  Press(d, Qt::Key_Control);  // Ctrl presses "上書き" as well
  QCOMPARE(g.NewBoxes(), QStringList{question});
  QVERIFY(ReadBytes(g.Save("1.sav")) != "old");
  QCOMPARE(Child<QLineEdit>(d, "status_line")->text(),
           QStringLiteral(" [ 1.sav ] ... < 上書きしてファイルを保存 > 完了しました."));
  // After the overwrite, the new comment is stored under the file's number in the COMMENT section.
  QCOMPARE(g.Ini("1", "COMMENT"), std::string("▼2026/12/15 12:00:00 : 森"));

  // With the check box off there is no question.
  QTest::mouseClick(Child<QCheckBox>(d, "confirm_overwrite"), Qt::LeftButton);
  QVERIFY(!d.model().confirm_overwrite);
  // The button's click() bypasses key handling. With confirmation off, no box is shown. game.ini
  // is read while the dialog is still open, so KAKUNIN=0 must already be stored.
  Child<QPushButton>(d, "overwrite")->click();
  QVERIFY(g.NewBoxes().isEmpty());
  QCOMPARE(g.Ini("KAKUNIN"), std::string("0"));
}

// Each row gives the chosen Enter radio, the host's answer, whether the close question is expected
// and whether the dialog closes. No row makes a save first.
void QtDialogsTest::saveClosing_data() {
  QTest::addColumn<QString>("radio");
  QTest::addColumn<bool>("answer");
  QTest::addColumn<bool>("asked");
  QTest::addColumn<bool>("closes");
  QTest::newRow("新規保存, Yes") << "enter_new_save" << true << true << true;
  QTest::newRow("新規保存, No") << "enter_new_save" << false << true << false;
  QTest::newRow("上書き, No") << "enter_overwrite" << false << true << false;
  QTest::newRow("保存なし") << "enter_no_save" << false << false << true;
}

void QtDialogsTest::saveClosing() {
  QFETCH(QString, radio);
  QFETCH(bool, answer);
  QFETCH(bool, asked);
  QFETCH(bool, closes);
  // Esc, "完了" and the close box take the same path.
  for (int way = 0; way < 3; ++way) {
    Game g(Files{{"flow.txt", "#START\r\nEND\r\n"}});
    vorane::SaveDialogModel d_model(g.m->session, g.m->sound, g.m->host());
    vorane::SaveDialog d(d_model, nullptr);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QTest::mouseClick(d.findChild<QRadioButton*>(radio), Qt::LeftButton);
    // The focus is moved back from the clicked radio button to the list, so the Esc key reaches
    // the dialog from the list.
    Child<QListWidget>(d, "file_list")->setFocus();
    g.host.confirm_answer = answer;
    if (way == 0)
      Press(d, Qt::Key_Escape);
    else if (way == 1)
      Child<QPushButton>(d, "close")->click();
    else
      d.close();
    QCOMPARE(g.NewBoxes(), asked ? QStringList{kCloseQuestion} : QStringList{});
    QCOMPARE(d.isVisible(), !closes);
    // Closing writes the settings; staying open writes nothing.
    const int choice = d.model().enter_choice;
    // When the dialog stays open, ENTER is absent from game.ini, and Ini returns "(missing)".
    QCOMPARE(g.Ini("ENTER"), closes ? std::to_string(choice) : std::string("(missing)"));
  }
}

void QtDialogsTest::saveInsertAndDoubleClick() {
  // The existing 1.sav makes the next new save take number 2 and leaves two entries in the list.
  Game g(Files{{"flow.txt", "#START\r\nEND\r\n"}, {"save/1.sav", "old"}});
  vorane::SaveDialogModel d_model(g.m->session, g.m->sound, g.m->host());
  vorane::SaveDialog d(d_model, nullptr);
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  // Only sounds played after the dialog was shown are compared, counting from this index.
  const size_t sounds = g.host.sounds.size();
  Press(d, Qt::Key_Insert);  // in the file list: a new save, and the list's "beep"
  QVERIFY(fs::exists(g.Save("2.sav")));
  std::vector<std::string> played;
  for (size_t i = sounds; i < g.host.sounds.size(); ++i) played.push_back(g.host.sounds[i].item);
  QCOMPARE(played, (std::vector<std::string>{"ok", "beep"}));
  auto* list = Child<QListWidget>(d, "file_list");
  QCOMPARE(list->count(), 2);
  // The newest save sits at row 0, so 1.sav is at row 1.
  QCOMPARE(list->currentRow(), 0);  // 2.sav, saved last
  // Declining the confirmation must leave the old file's bytes as they were.
  g.host.confirm_answer = false;
  QListWidgetItem* one = list->item(1);
  const QRect r = list->visualItemRect(one);
  // The click selects 1.sav, and the double click then asks to overwrite it. Confirmation is on by
  // default, so exactly one question is expected.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
  QStringList boxes = g.NewBoxes();
  QCOMPARE(boxes.size(), 1);
  QVERIFY(boxes[0].startsWith(QString::fromStdString("confirm: " + g.Named("1.sav"))));
  QCOMPARE(ReadBytes(g.Save("1.sav")), std::string("old"));
}

// Each row gives the game.ini text and the expected size. Stored sizes are clamped to between
// 240×200 and 600×400, and an empty ini gives 480×312.
void QtDialogsTest::loadStoredSize_data() {
  QTest::addColumn<QString>("ini");
  QTest::addColumn<QSize>("size");
  QTest::newRow("default") << "" << QSize(480, 312);
  QTest::newRow("stored") << "[MENU]\r\nLOAD_WIDTH=300\r\nLOAD_HEIGHT=250\r\n" << QSize(300, 250);
  QTest::newRow("too large") << "[MENU]\r\nLOAD_WIDTH=9000\r\nLOAD_HEIGHT=9000\r\n"
                             << QSize(600, 400);
  QTest::newRow("too small") << "[MENU]\r\nLOAD_WIDTH=10\r\nLOAD_HEIGHT=10\r\n" << QSize(240, 200);
}

void QtDialogsTest::loadStoredSize() {
  QFETCH(QString, ini);
  QFETCH(QSize, size);
  Game g(Files{{"flow.txt", "#START\r\nEND\r\n"}, {"save/game.ini", ini.toStdString()}});
  vorane::LoadDialogModel d_model(g.m->session, g.m->sound, g.m->host());
  vorane::LoadDialog d(d_model, nullptr);
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  // Values above the maximum end at 600×400 and values below the minimum end at 240×200, as the
  // last two rows show.
  QCOMPARE(d.size(), size);
  QCOMPARE(d.minimumSize(), QSize(240, 200));
  QCOMPARE(d.maximumSize(), QSize(600, 400));
}

void QtDialogsTest::loadResizePlacesThePanel() {
  // One save file is written so the list is not empty.
  Game g(Files{{"flow.txt", "#START\r\nEND\r\n"}, {"save/1.sav", "x"}});
  vorane::LoadDialogModel d_model(g.m->session, g.m->sound, g.m->host());
  vorane::LoadDialog d(d_model, nullptr);
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  QCOMPARE(d.windowTitle(), QString::fromStdString("▽ロード◇" + g.dir.string() + "/save\\"));
  auto* list = Child<QListWidget>(d, "file_list");
  QCOMPARE(list->font().pixelSize(), 15);
  QCOMPARE(Child<QLineEdit>(d, "status_line")->text(),
           QStringLiteral("Enter = [ ロード ] Esc = [ キャンセル ] して [ 完了 ]"));
  QCOMPARE(Child<QWidget>(d, "panel")->palette().color(QPalette::Window), QColor(0xE0, 0xE0, 0xFF));
  // The panel is a 68-pixel band along the bottom and the list fills the height above it. The
  // three 70-pixel buttons are centred 10 pixels apart: at width 500, x is 135, 215 and 295. At
  // width 241, integer halving gives 120, so load starts at 5.
  for (QSize s : {QSize(480, 312), QSize(500, 350), QSize(241, 200)}) {
    d.resize(s);
    QCOMPARE(d.size(), s);
    const int w = s.width(), h = s.height();
    QCOMPARE(list->geometry(), QRect(0, 0, w, h - 68));
    QCOMPARE(Child<QWidget>(d, "panel")->geometry(), QRect(0, h - 68, w, 68));
    QCOMPARE(Child<QLineEdit>(d, "status_line")->geometry(), QRect(10, 8, w - 20, 18));
    QCOMPARE(Child<QPushButton>(d, "load")->geometry(), QRect(w / 2 - 115, 34, 70, 25));
    QCOMPARE(Child<QPushButton>(d, "cancel")->geometry(), QRect(w / 2 - 35, 34, 70, 25));
    QCOMPARE(Child<QPushButton>(d, "close")->geometry(), QRect(w / 2 + 45, 34, 70, 25));
  }
  // Closing stores the size, and a second dialog reads it in its constructor, so it has the stored
  // size without being shown.
  d.resize(500, 350);
  Child<QPushButton>(d, "close")->click();
  QVERIFY(!d.isVisible());
  QCOMPARE(g.Ini("LOAD_WIDTH"), std::string("500"));
  QCOMPARE(g.Ini("LOAD_HEIGHT"), std::string("350"));
  vorane::LoadDialogModel again_model(g.m->session, g.m->sound, g.m->host());
  vorane::LoadDialog again(again_model, nullptr);
  QCOMPARE(again.size(), QSize(500, 350));
}

void QtDialogsTest::loadThenEscapeLoadsNothing() {
  Game g(Files{{"flow.txt", "#START\r\nEND\r\n"},
               {"save/1.sav", "x"},
               {"save/game.ini", "[MENU]\r\nLIST=1\r\n"}});
  // The load request is reset so its count starts from zero.
  g.m->session.load_request = {};
  vorane::LoadDialogModel d_model(g.m->session, g.m->sound, g.m->host());
  vorane::LoadDialog d(d_model, nullptr);
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  // LIST=1 preselects 1.sav, so loading is enabled. The click sets requested to 1 but the dialog
  // stays open.
  Child<QPushButton>(d, "load")->click();
  QCOMPARE(g.m->session.load_request.requested, 1);
  QCOMPARE(Child<QLineEdit>(d, "status_line")->toolTip(), QStringLiteral("読み込み完了"));
  // Esc withdraws the pending request, bringing requested back to 0, and closes the dialog.
  Press(d, Qt::Key_Escape);
  QVERIFY(!d.isVisible());
  QCOMPARE(g.m->session.load_request.requested, 0);
}

void QtDialogsTest::loadThenCloseLoads() {
  Game g(Files{{"flow.txt", "#START\r\nEND\r\n"}, {"save/1.sav", "x"}, {"save/2.sav", "x"}});
  g.m->session.load_request = {};
  vorane::LoadDialogModel d_model(g.m->session, g.m->sound, g.m->host());
  vorane::LoadDialog d(d_model, nullptr);
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  auto* list = Child<QListWidget>(d, "file_list");
  // The list is expected to hold 1.sav at row 1 here, which the following status line check
  // confirms.
  QCOMPARE(list->currentRow(), -1);  // no LIST: nothing selected
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(1)).center());
  QCOMPARE(Child<QLineEdit>(d, "status_line")->text(), QString::fromStdString(g.Named("1.sav")));
  // The tooltip shows the number and "NO COMMENT." because game.ini gives the file no comment.
  QCOMPARE(Child<QLineEdit>(d, "status_line")->toolTip(), QStringLiteral("1 NO COMMENT."));
  Child<QPushButton>(d, "load")->click();
  // Cancel withdraws the request but keeps the dialog open and reports the cancellation on the
  // status line.
  Child<QPushButton>(d, "cancel")->click();  // withdrawn, the dialog stays
  QCOMPARE(g.m->session.load_request.requested, 0);
  QVERIFY(d.isVisible());
  QCOMPARE(Child<QLineEdit>(d, "status_line")->text(),
           QStringLiteral("データ読み込みをキャンセルしました."));
  Child<QPushButton>(d, "load")->click();
  // Closing keeps a pending request, so requested stays 1 and its path resolves to 1.sav.
  Child<QPushButton>(d, "close")->click();
  QVERIFY(!d.isVisible());
  QCOMPARE(g.m->session.load_request.requested, 1);
  // ResolvePath turns the engine's path form back into a filesystem path, so it can be compared
  // with Save.
  QCOMPARE(vorane::ResolvePath(g.m->session.load_request.path), g.Save("1.sav"));
}

void QtDialogsTest::loadTwoEnters() {
  // LIST=3 selects 3.sav, the only file, so the first Enter loads it immediately.
  Game g(Files{{"flow.txt", "#START\r\nEND\r\n"},
               {"save/3.sav", "x"},
               {"save/game.ini", "[MENU]\r\nLIST=3\r\n"}});
  g.m->session.load_request = {};
  vorane::LoadDialogModel d_model(g.m->session, g.m->sound, g.m->host());
  vorane::LoadDialog d(d_model, nullptr);
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  Press(d, Qt::Key_Return);  // requests the load, focus to "完了"
  QCOMPARE(g.m->session.load_request.requested, 1);
  QCOMPARE(d.focusWidget(), Child<QPushButton>(d, "close"));
  QCOMPARE(Child<QLineEdit>(d, "status_line")->text(),
           QStringLiteral(" [ 3.sav ] ... < ファイルロード > 完了しました."));
  Press(d, Qt::Key_Return);  // presses "完了"
  QVERIFY(!d.isVisible());
  // The second Enter only closes the dialog. The request and its path stay as the first Enter set
  // them.
  QCOMPARE(g.m->session.load_request.requested, 1);
  QCOMPARE(vorane::ResolvePath(g.m->session.load_request.path), g.Save("3.sav"));
}

void QtDialogsTest::loadDisabledWithoutSaves() {
  Game g(Files{{"flow.txt", "#START\r\nEND\r\n"}});
  vorane::LoadDialogModel d_model(g.m->session, g.m->sound, g.m->host());
  vorane::LoadDialog d(d_model, nullptr);
  // The load button is disabled before the dialog is shown, since there is no file to load.
  QVERIFY(!Child<QPushButton>(d, "load")->isEnabled());
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  // Enter with nothing to load only writes a message to the status line and requests nothing.
  Press(d, Qt::Key_Return);
  QCOMPARE(Child<QLineEdit>(d, "status_line")->text(),
           QStringLiteral("< ロードできません > 読み込み対象ファイルを選択して下さい."));
  QCOMPARE(g.m->session.load_request.requested, 0);
}

void QtDialogsTest::launcherLayoutAndFileDialog() {
  Game g(Files{{"flow.txt", "#START\r\nEND\r\n"}});
  // vorane.ini in the game folder holds the launcher's list of games. The starter hands a chosen
  // game to this engine.
  vorane::LauncherModel d_model(g.m->sound, g.m->host(), g.dir / "vorane.ini", Starter(*g.m));
  vorane::LauncherDialog d(d_model, nullptr);
  QCOMPARE(d.windowTitle(), QStringLiteral("起動ゲームを選択、開始してください。"));
  QCOMPARE(d.size(), QSize(250, 150));
  QCOMPARE(d.minimumSize(), d.maximumSize());
  QCOMPARE(Child<QListWidget>(d, "game_list")->geometry(), QRect(8, 8, 129, 137));
  QVERIFY(Child<QListWidget>(d, "game_list")->font().bold());
  // The four buttons share x=155 and the size 75×25, and differ only in y and text.
  const struct {
    const char* name;
    const char* text;
    int y;
  } buttons[] = {{"start", "開始", 16},
                 {"cancel", "キャンセル", 48},
                 {"add", "リスト追加", 93},
                 {"remove", "リスト削除", 120}};
  for (const auto& b : buttons) {
    QCOMPARE(Child<QPushButton>(d, b.name)->geometry(), QRect(155, b.y, 75, 25));
    QCOMPARE(Child<QPushButton>(d, b.name)->text(), QString::fromUtf8(b.text));
  }
  QVERIFY(!(d.windowFlags() & Qt::WindowMinimizeButtonHint));
  QVERIFY(d.windowFlags() & Qt::WindowCloseButtonHint);

  // A plain QFileDialog is configured and only its settings are checked. It is never shown.
  QFileDialog fd;
  vorane::ConfigureGameMenuDialog(fd);
  QCOMPARE(fd.windowTitle(), QStringLiteral("GAME.VORA3 を選択してください"));
  QCOMPARE(fd.nameFilters(),
           QStringList{QStringLiteral("VORANE メニューファイル ( *.vora3 ) (*.vora3)")});
  QVERIFY(fd.testOption(QFileDialog::HideNameFilterDetails));
  QCOMPARE(fd.fileMode(), QFileDialog::ExistingFile);
}

void QtDialogsTest::launcherRegisterRemoveStart() {
  Game g(Files{{"flow.txt", "#START\r\nEND\r\n"},
               {"a/game.vora3", "[GAME]\r\nTITLE=館\r\nYSTART=flow.txt\r\n"},
               {"a/flow.txt", "#START\r\nEND\r\n"},
               {"b/game.vora3", "[GAME]\r\nTITLE=海\r\nYSTART=flow.txt\r\n"}});
  vorane::LauncherModel d_model(g.m->sound, g.m->host(), g.dir / "vorane.ini", Starter(*g.m));
  vorane::LauncherDialog d(d_model, nullptr);
  // Games are offered in the order b, then a. Once both are used, the chooser returns nullopt, as
  // a cancelled file dialog would.
  std::vector<fs::path> offered = {g.dir / "b" / "game.vora3", g.dir / "a" / "game.vora3"};
  int asked = 0;
  d.SetFileChooser([&](QWidget*) -> std::optional<fs::path> {
    if (asked >= static_cast<int>(offered.size())) return std::nullopt;
    return offered[static_cast<size_t>(asked++)];
  });
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  auto* list = Child<QListWidget>(d, "game_list");
  QCOMPARE(list->count(), 0);
  // Insert and the add button both call the chooser. The first call registers 海 from b, the second
  // 館 from a, and the third is cancelled.
  Press(d, Qt::Key_Insert);  // registers through the file dialog
  Child<QPushButton>(d, "add")->click();
  Child<QPushButton>(d, "add")->click();  // cancelled: nothing
  QCOMPARE(asked, 2);
  QCOMPARE(list->count(), 2);
  QCOMPARE(list->item(0)->text(), QStringLiteral("海"));
  QCOMPARE(list->item(1)->text(), QStringLiteral("館"));
  QCOMPARE(list->currentRow(), 0);
  QStringList boxes = g.NewBoxes();
  // One box is shown per successful registration, and the cancelled third call shows none.
  QCOMPARE(boxes.size(), 2);
  QVERIFY(boxes[0].startsWith(QStringLiteral("info: ゲームファイルをメニューに登録しました.")));

  // The focus is put on the list so that Delete reaches it, and Yes is given to the removal
  // question.
  list->setFocus();
  g.host.confirm_answer = true;
  Press(d, Qt::Key_Delete);  // removes 海 after the question
  QCOMPARE(g.NewBoxes(),
           QStringList{QStringLiteral(
               "confirm: 海\n\nこのゲームをリストから外します.\nよろしいでしょうか？")});
  QCOMPARE(list->count(), 1);
  // After 海 is removed, 館 moves to row 0 and stays selected.
  QCOMPARE(list->currentRow(), 0);

  // Enter in the list starts the selected game. The dialog is accepted, the engine enters flow
  // start mode, its caption comes from the title, and its folder is a.
  Press(d, Qt::Key_Return);  // Enter in the list starts 館
  QVERIFY(!d.isVisible());
  QCOMPARE(d.result(), int(QDialog::Accepted));
  QCOMPARE(g.m->session.mode, int(vorane::kModeFlowStart));
  QCOMPARE(vorane::SjisToUtf8(g.m->caption), std::string("館 @ Vorane Style."));
  QCOMPARE(g.m->session.game.folder, vorane::EngineFolder(g.dir / "a"));
}

void QtDialogsTest::launcherEscapeStartsNothing() {
  Game g(Files{{"flow.txt", "#START\r\nEND\r\n"},
               {"a/game.vora3", "[GAME]\r\nTITLE=館\r\nYSTART=flow.txt\r\n"}});
  {
    // The list is registered with a model and dialog that are destroyed at the end of this block.
    // Every later dialog therefore has to read the list back from vorane.ini.
    vorane::LauncherModel d_model(g.m->sound, g.m->host(), g.dir / "vorane.ini", Starter(*g.m));
    vorane::LauncherDialog d(d_model, nullptr);
    d.model().Register(g.dir / "a" / "game.vora3");
  }
  // The current title is recorded before the loop. None of the three ways of leaving may change
  // it.
  const std::string title = g.m->session.game.title;
  for (int way = 0; way < 3; ++way) {
    vorane::LauncherModel d_model(g.m->sound, g.m->host(), g.dir / "vorane.ini", Starter(*g.m));
    vorane::LauncherDialog d(d_model, nullptr);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(Child<QListWidget>(d, "game_list")->currentRow(), 0);
    const size_t sounds = g.host.sounds.size();
    if (way == 0)
      Press(d, Qt::Key_Escape);  // in the game list: closes, and the list's "beep"
    else if (way == 1)
      Child<QPushButton>(d, "cancel")->click();
    else
      d.close();
    QVERIFY(!d.isVisible());
    QVERIFY(!d.model().started());
    QCOMPARE(g.m->session.game.title, title);
    std::vector<std::string> played;
    for (size_t i = sounds; i < g.host.sounds.size(); ++i) played.push_back(g.host.sounds[i].item);
    // Only Esc in the game list plays "beep". The cancel button and the close box play nothing.
    QCOMPARE(played, way == 0 ? std::vector<std::string>{"beep"} : std::vector<std::string>{});
  }
}

// Long titles that differ only at their ends stay apart in the narrow list,
// with a scroll bar too: each is shown whole or shortened in its middle,
// never cut at the list's edge, and its tooltip holds the whole title and the
// game folder.
void QtDialogsTest::launcherTellsLongTitlesApart() {
  // Twelve games are more than the 137-pixel list can show at once, which forces the vertical
  // scroll bar.
  constexpr int kGames = 12;  // more than the list shows at once
  std::vector<QString> titles{QStringLiteral("館")};
  for (int k = 1; k < kGames; ++k)
    titles.push_back(QStringLiteral("ほしふる丘の小さなおはなし %1").arg(k));
  Files files{{"flow.txt", "#START\r\nEND\r\n"}};
  // Game k lives in folder "gk", from g0 to g11. Only game 0 has a short title.
  auto folder = [](int k) { return "g" + std::to_string(k); };
  for (int k = 0; k < kGames; ++k)
    files[folder(k) + "/game.vora3"] =
        "[GAME]\r\nTITLE=" + titles[static_cast<size_t>(k)].toStdString() +
        "\r\nYSTART=flow.txt\r\n";
  Game g(files);
  {
    vorane::LauncherModel d_model(g.m->sound, g.m->host(), g.dir / "vorane.ini", Starter(*g.m));
    vorane::LauncherDialog d(d_model, nullptr);
    // All games are registered and the first dialog is destroyed, so the dialog below loads all
    // twelve from vorane.ini.
    for (int k = 0; k < kGames; ++k) d.model().Register(g.dir / folder(k) / "game.vora3");
  }
  vorane::LauncherModel d_model(g.m->sound, g.m->host(), g.dir / "vorane.ini", Starter(*g.m));
  vorane::LauncherDialog d(d_model, nullptr);
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  QCOMPARE(d.size(), QSize(250, 150));
  auto* list = Child<QListWidget>(d, "game_list");
  QCOMPARE(list->count(), kGames);
  QCOMPARE(list->currentRow(), 0);
  QVERIFY(list->verticalScrollBar()->isVisible());
  // The viewport's rectangle is the list area actually visible, excluding the scroll bar.
  const QRect visible = list->viewport()->rect();
  for (int k = 0; k < kGames; ++k) {
    const QString& title = titles[static_cast<size_t>(k)];
    QCOMPARE(list->item(k)->text(), title);
    // Each tooltip has two lines: the whole title, then the game folder.
    const QStringList tip = list->item(k)->toolTip().split(QLatin1Char('\n'));
    QCOMPARE(tip.size(), 2);
    QCOMPARE(tip[0], title);
    // Both sides are normalized lexically, so a trailing separator or a "." segment cannot cause a
    // mismatch.
    QCOMPARE(fs::path(tip[1].toStdString()).lexically_normal(),
             (g.dir / folder(k) / "").lexically_normal());
    // Nothing of the item lies past the list's right edge.
    const QRect r = list->visualItemRect(list->item(k));
    // Each item's rectangle must fit horizontally within the visible area, so no text reaches past
    // the right edge.
    QVERIFY(r.left() >= visible.left() && r.right() <= visible.right());
  }
  // A horizontal maximum of 0 means no item is wider than the list.
  QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
  // Two long titles look different (item 0 is the selected one).
  const QImage shown = list->viewport()->grab().toImage();
  QVERIFY(shown.copy(list->visualItemRect(list->item(1))) !=
          shown.copy(list->visualItemRect(list->item(2))));
}

// QTEST_MAIN creates the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(QtDialogsTest)
#include "qt_dialogs_test.moc"
