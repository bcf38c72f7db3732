/*
 * Tests LoadDialogModel on a started test game whose save folder is filled from vtest::Files. When
 * built, the model reads the save list and game.ini's MENU and COMMENT sections. Loading fills
 * session.load_request, while status, hint, caption, focus requests, sounds and boxes report what
 * happened. The last test saves through SaveDialogModel, loads through the dialog, hands the
 * request to Engine::LoadSaveFile and runs the flow on. Sounds are read from the headless host as
 * "play" operations.
 */
#include "save/load_dialog_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/ini.h"
#include "base/paths.h"
#include "base/sjis.h"
#include "engine/engine.h"
#include "save/save_dialog_model.h"
#include "script/flow_interpreter.h"
#include "tests/support/game.h"
#include "tests/support/write_failure.h"

namespace vorane {
namespace {
namespace fs = std::filesystem;

// Turns the model's Shift-JIS strings into UTF-8 so the expectations can be written as literals.
std::string U(const std::string& sjis) {
  return SjisToUtf8(sjis);
}

struct LoadGame {
  explicit LoadGame(vtest::Files files = {}) : g(WithFlow(std::move(files)), "loaddlg") {}
  static vtest::Files WithFlow(vtest::Files files) {
    // emplace does not replace a flow.txt that the caller already gave.
    files.emplace("flow.txt", "#START\r\nEND\r\n");
    return files;
  }
  // mark advances past everything read, so each call returns only the sounds played since the
  // previous call.
  std::vector<std::string> Played() {
    std::vector<std::string> out;
    for (; mark < g.host.sounds.size(); ++mark)
      if (g.host.sounds[mark].op == "play") out.push_back(g.host.sounds[mark].item);
    return out;
  }
  // "(missing)" tells an absent key apart from an empty value.
  std::string IniValue(const char* key) const {
    IniFile ini;
    ini.Load(g.dir / "save" / "game.ini");
    return ini.ReadString("MENU", key, "(missing)");
  }
  vtest::TestGame g;
  size_t mark = 0;
};

// Two saves with LIST=1, and a comment only for 2.sav.
const vtest::Files kTwoSaves = {
    {"save/1.sav", "x"},
    {"save/2.sav", "x"},
    {"save/game.ini", "[MENU]\r\nLIST=1\r\n[COMMENT]\r\n2=\"二番目\"\r\n"}};

TEST(LoadDialog, Opening) {
  LoadGame empty;
  LoadDialogModel e(empty.g.m->session, empty.g.m->sound, empty.g.m->host());
  EXPECT_TRUE(e.items().empty());
  EXPECT_FALSE(e.load_enabled());
  EXPECT_EQ(e.selected(), -1);
  EXPECT_EQ(U(e.status()), "Enter = [ ロード ] Esc = [ キャンセル ] して [ 完了 ]");
  EXPECT_EQ(U(e.Caption()), "▽ロード◇" + empty.g.dir.string() + "/save\\");
  // Drains the sounds played at start, so only the load's sounds are compared next.
  empty.Played();
  e.Load();
  // Loading with nothing selected plays "ng" and sets the refusal status, and it makes no request.
  EXPECT_EQ(empty.Played(), (std::vector<std::string>{"ng"}));
  EXPECT_EQ(U(e.status()), "< ロードできません > 読み込み対象ファイルを選択して下さい.");
  EXPECT_EQ(empty.g.m->session.load_request.requested, 0);

  LoadGame two(kTwoSaves);
  LoadDialogModel d(two.g.m->session, two.g.m->sound, two.g.m->host());
  EXPECT_TRUE(d.load_enabled());
  ASSERT_EQ(d.items().size(), 2u);
  // Items are listed from the highest number down. An item with no COMMENT entry reads "NO
  // COMMENT.".
  EXPECT_EQ(U(d.ItemText(0)), "2 二番目");
  EXPECT_EQ(U(d.ItemText(1)), "1 NO COMMENT.");
  // LIST=1 selects 1.sav, which is at index 1.
  EXPECT_EQ(d.selected(), 1);  // by LIST
}

TEST(LoadDialog, SizeFromGameIni) {
  struct Case {
    const char* ini;
    int width, height;
  };
  // Sizes are clamped to 240–600 by 200–400, and a value that is not a number falls back to the
  // default 480×312.
  const Case cases[] = {
      {"", 480, 312},
      {"[MENU]\r\nLOAD_WIDTH=300\r\nLOAD_HEIGHT=250\r\n", 300, 250},
      {"[MENU]\r\nLOAD_WIDTH=100\r\nLOAD_HEIGHT=100\r\n", 240, 200},
      {"[MENU]\r\nLOAD_WIDTH=9999\r\nLOAD_HEIGHT=9999\r\n", 600, 400},
      {"[MENU]\r\nLOAD_WIDTH=wide\r\n", 480, 312},
  };
  for (const auto& c : cases) {
    LoadGame s(vtest::Files{{"save/game.ini", c.ini}});
    LoadDialogModel d(s.g.m->session, s.g.m->sound, s.g.m->host());
    EXPECT_EQ(d.width(), c.width) << c.ini;
    EXPECT_EQ(d.height(), c.height) << c.ini;
  }
  LoadGame s;
  LoadDialogModel d(s.g.m->session, s.g.m->sound, s.g.m->host());
  // Close stores the size in MENU, and the next model built reads it back.
  d.Close(333, 222);
  EXPECT_EQ(s.IniValue("LOAD_WIDTH"), "333");
  EXPECT_EQ(s.IniValue("LOAD_HEIGHT"), "222");
  LoadDialogModel again(s.g.m->session, s.g.m->sound, s.g.m->host());
  EXPECT_EQ(again.width(), 333);
  EXPECT_EQ(again.height(), 222);
}

TEST(LoadDialog, Actions) {
  // Each script: the actions, then whether a load is left and the focus asked.
  enum Action { kClick0, kLoad, kDoubleClick, kCancel, kEscape, kEnter, kClickNone };
  struct Case {
    const char* name;
    std::vector<Action> actions;
    bool answer;
    int requested;
    bool closes;
    std::vector<std::string> sounds;
    const char* status;
    const char* hint;
  };
  const std::string done = " [ 2.sav ] ... < ファイルロード > 完了しました.";
  // In Actions: Esc after a load withdraws the request and closes, while Cancel withdraws it,
  // plays "ng" and keeps the window open. A double click asks first, with "beep". A click on no
  // item leaves nothing to load.
  const Case cases[] = {
      {"click shows the path", {kClick0}, true, 0, false, {}, "{save}2.sav", "2 二番目"},
      {"ロード", {kClick0, kLoad}, true, 1, false, {"ok"}, done.c_str(), "読み込み完了"},
      {"Enter", {kClick0, kEnter}, true, 1, false, {"ok"}, done.c_str(), "読み込み完了"},
      {"ロード then Esc",
       {kClick0, kLoad, kEscape},
       true,
       0,
       true,
       {"ok"},
       done.c_str(),
       "読み込み完了"},
      {"ロード then キャンセル",
       {kClick0, kLoad, kCancel},
       true,
       0,
       false,
       {"ok", "ng"},
       "データ読み込みをキャンセルしました.",
       "読み込みキャンセル"},
      {"double click, Yes",
       {kClick0, kDoubleClick},
       true,
       1,
       false,
       {"beep", "ok"},
       done.c_str(),
       "読み込み完了"},
      {"double click, No",
       {kClick0, kDoubleClick},
       false,
       0,
       false,
       {"beep"},
       "{save}2.sav",
       "2 二番目"},
      {"nothing selected",
       {kClickNone, kLoad},
       true,
       0,
       false,
       {"ng"},
       "< ロードできません > 読み込み対象ファイルを選択して下さい.",
       ""},
      {"double click, nothing selected",
       {kClickNone, kDoubleClick},
       true,
       0,
       false,
       {"ng"},
       "Enter = [ ロード ] Esc = [ キャンセル ] して [ 完了 ]",
       ""},
  };
  // A fresh game per case keeps requests, sounds and game.ini changes from leaking between cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadGame s(kTwoSaves);
    // This is the answer the headless host gives to the confirm box a double click opens.
    s.g.host.confirm_answer = c.answer;
    LoadDialogModel d(s.g.m->session, s.g.m->sound, s.g.m->host());
    s.Played();
    bool closes = false;
    for (Action a : c.actions) {
      switch (a) {
        case kClick0:
          d.Click(0);
          break;
        case kClickNone:
          d.Click(-1);
          break;
        case kLoad:
          d.Load();
          break;
        case kDoubleClick:
          d.DoubleClickItem();
          break;
        case kCancel:
          d.Cancel();
          break;
        case kEscape:
          // Only the key actions report whether the window closes, so closes stays false for the
          // others.
          closes = d.WindowKey(DialogKey::kEscape);
          break;
        case kEnter:
          closes = d.WindowKey(DialogKey::kEnter);
          break;
      }
    }
    EXPECT_EQ(s.g.m->session.load_request.requested, c.requested);
    EXPECT_EQ(closes, c.closes);
    EXPECT_EQ(s.Played(), c.sounds);
    std::string status = c.status;
    // "{save}" stands for the game folder followed by "/save\", the form in which the model names
    // files.
    if (status.starts_with("{save}")) status.replace(0, 6, (s.g.dir.string() + "/save\\"));
    EXPECT_EQ(U(d.status()), status);
    EXPECT_EQ(U(d.hint()), c.hint);
    if (c.requested) {
      // The request's path must resolve to the selected 2.sav.
      EXPECT_EQ(ResolvePath(s.g.m->session.load_request.path), s.g.dir / "save" / "2.sav");
    }
  }
}

TEST(LoadDialog, FocusAndQuestion) {
  LoadGame s(kTwoSaves);
  LoadDialogModel d(s.g.m->session, s.g.m->sound, s.g.m->host());
  d.Click(0);
  d.Load();
  // After a load the model asks once for focus on the close button. Taking the request clears it.
  EXPECT_EQ(d.TakeFocusRequest(), LoadDialogModel::Focus::kClose);
  EXPECT_EQ(d.TakeFocusRequest(), LoadDialogModel::Focus::kUnchanged);
  const size_t boxes = s.g.host.boxes.size();
  // The double click opens a confirm box naming the file and its item text, and it asks for no
  // focus change.
  d.DoubleClickItem();  // loads without moving the focus
  EXPECT_EQ(d.TakeFocusRequest(), LoadDialogModel::Focus::kUnchanged);
  ASSERT_EQ(s.g.host.boxes.size(), boxes + 1);
  EXPECT_EQ(U(s.g.host.boxes.back().text), (s.g.dir.string() + "/save\\2.sav") +
                                               "\n\n2 二番目\n\n ( ファイルロード )\n\n"
                                               "セーブデータを読み込みます. よいでしょうか ?");
  s.Played();
  d.ListKey();
  EXPECT_EQ(s.Played(), (std::vector<std::string>{"beep"}));
  // Other keys never close the window.
  EXPECT_FALSE(d.WindowKey(DialogKey::kOther));
}

TEST(LoadDialog, FailedSizeWriteIsTold) {
  VTEST_NEEDS_FILE_SIZE_LIMIT();
  // Many comments make game.ini large enough that rewriting it exceeds the limit set below.
  std::string ini = "[COMMENT]\r\n";
  for (int i = 0; i < 100; ++i) ini += std::to_string(i) + "=\"a comment\"\r\n";
  LoadGame s(vtest::Files{{"save/game.ini", ini}});
  LoadDialogModel d(s.g.m->session, s.g.m->sound, s.g.m->host());
  const size_t boxes = s.g.host.boxes.size();
  {
    // The limit lasts only for this block, so it affects only Close's write.
    vtest::FileSizeLimit full_disk(200);
    d.Close(300, 300);
  }
  // The failed write leaves game.ini without the size, and one warning names game.ini.
  EXPECT_EQ(s.IniValue("LOAD_WIDTH"), "(missing)");
  ASSERT_EQ(s.g.host.boxes.size(), boxes + 1);
  EXPECT_EQ(s.g.host.boxes.back().kind, "warning");
  EXPECT_TRUE(U(s.g.host.boxes.back().text).starts_with((s.g.dir.string() + "/save\\game.ini")));
}

// Save, change the flags, load through the load command: every flag comes back
// and the flow script resumes at the saved label of the saved file.
TEST(LoadDialog, SaveChangeLoadRestoresEverything) {
  vtest::TestGame g(vtest::Files{{"flow.txt", "#START\r\nEND\r\n"},
                                 {"second.txt", "#RESUME\r\n&3 = &1 + 1\r\nEND\r\n"}},
                    "saveload");
  Engine& m = *g.m;
  // The save point holds the comment, the flow file and the label to resume from.
  m.session.save_point = {"c", "second.txt", "#RESUME"};
  for (int i = 1; i <= 256; ++i) {
    m.session.flags.num[static_cast<size_t>(i)] = i * 1000 - 7;
    m.session.flags.str[static_cast<size_t>(i)] = Utf8ToSjis("文字" + std::to_string(i));
  }
  // Flag 256 is set negative to check that a negative number survives the round trip.
  m.session.flags.num[256] = -1;
  {
    SaveDialogModel save(m.session, m.sound, m.host());
    save.NewSave();
    save.Close();
  }
  for (int i = 1; i <= 256; ++i) {
    m.session.flags.num[static_cast<size_t>(i)] = 0;
    m.session.flags.str[static_cast<size_t>(i)] = "changed";
  }
  // Clears the request so that only the load dialog can set it.
  m.session.load_request = {};
  {
    LoadDialogModel load(m.session, m.sound, m.host());
    EXPECT_EQ(load.selected(), 0);  // the file saved last, by LIST
    load.Load();
    load.Close(load.width(), load.height());
  }
  ASSERT_EQ(m.session.load_request.requested, 1);
  ASSERT_TRUE(m.LoadSaveFile(m.session.load_request.path));
  // The loop stops at 255 because flag 256 was set to -1 and is checked on its own.
  for (int i = 1; i <= 255; ++i) {
    EXPECT_EQ(m.session.flags.num[static_cast<size_t>(i)], i * 1000 - 7) << i;
    EXPECT_EQ(U(m.session.flags.str[static_cast<size_t>(i)]), "文字" + std::to_string(i)) << i;
  }
  EXPECT_EQ(m.session.flags.num[256], -1);
  EXPECT_EQ(m.flow.start_label, "#RESUME");
  EXPECT_EQ(ResolvePath(m.flow.script.path()), g.dir / "second.txt");
  // second.txt runs from #RESUME, so &3 becomes flag 1 plus 1, which is 993 + 1.
  g.RunTicks(5);
  EXPECT_TRUE(m.session.game_ended) << g.ErrorUtf8();
  EXPECT_EQ(m.session.flags.num[3], 1000 - 7 + 1);  // ran on from #RESUME
}

}  // namespace
}  // namespace vorane
