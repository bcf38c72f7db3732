/*
 * Tests SaveDialogModel on a started game with a fixed save point and flags. When built, the model
 * reads the save list and, only if saves exist, game.ini's LIST, ENTER, KAKUNIN and COMMENT.
 * NewSave, Overwrite and DoubleClickItem write a .sav from the session, then rewrite game.ini with
 * the comment and LIST. WindowKey, TakeFocusRequest, RequestClose and Close carry the keyboard
 * flow and the closing question. The SaveGame helpers collect sounds and boxes since their last
 * call, so each check sees only what one action did.
 */
#include "save/save_dialog_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/ini.h"
#include "base/paths.h"
#include "base/sjis.h"
#include "engine/engine.h"
#include "tests/support/game.h"
#include "tests/support/write_failure.h"

namespace vorane {
namespace {
namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& p) {
  // Binary mode, so the bytes compare exactly, CRLF included.
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string U(const std::string& sjis) {
  return SjisToUtf8(sjis);
}

// A started game whose save folder holds the given files (UTF-8 contents).
struct SaveGame {
  explicit SaveGame(vtest::Files files = {}) : g(WithFlow(std::move(files)), "savedlg") {
    // The save point's comment becomes the dialog's default comment, and flag 1 is saved as
    // numbers[0] and strings[0].
    g.m->session.save_point = {Utf8ToSjis("▼2026/12/15 12:00:00 : 森の入口"), "flow.txt",
                               "#RESUME"};
    g.m->session.flags.num[1] = 41;
    g.m->session.flags.str[1] = Utf8ToSjis("保存した");
  }
  static vtest::Files WithFlow(vtest::Files files) {
    // Assigning with [] replaces any flow.txt the caller gave, so #RESUME always exists.
    files["flow.txt"] = "#START\r\nEND\r\n#RESUME\r\nEND\r\n";
    return files;
  }
  fs::path Save(const std::string& f) const { return g.dir / "save" / f; }
  // The same file as messages name it: the game folder and then "save\".
  std::string Named(const std::string& f) const { return g.dir.string() + "/save\\" + f; }
  IniFile Ini() const {
    IniFile ini;
    ini.Load(g.dir / "save" / "game.ini");
    return ini;
  }
  std::string IniValue(const char* section, const char* key) const {
    // "(missing)" marks an absent key, and the value comes back as UTF-8.
    return U(Ini().ReadString(section, key, "(missing)"));
  }
  // The items played since the last call.
  std::vector<std::string> Played() {
    std::vector<std::string> out;
    for (; mark < g.host.sounds.size(); ++mark)
      if (g.host.sounds[mark].op == "play") out.push_back(g.host.sounds[mark].item);
    return out;
  }
  // Each box reads as its kind, ": ", then its text.
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (; box_mark < g.host.boxes.size(); ++box_mark)
      out.push_back(g.host.boxes[box_mark].kind + ": " + U(g.host.boxes[box_mark].text));
    return out;
  }
  std::vector<std::string> Items(const SaveDialogModel& d) const {
    std::vector<std::string> out;
    for (int k = 0; k < static_cast<int>(d.items().size()); ++k) out.push_back(U(d.ItemText(k)));
    return out;
  }
  // Drains sounds and boxes so the next checks see only what the action under test did.
  void Skip() {
    Played();
    Boxes();
  }
  vtest::TestGame g;
  size_t mark = 0, box_mark = 0;
};

const std::string kComment = "▼2026/12/15 12:00:00 : 森の入口";

TEST(SaveDialog, OpeningShowsTheListAndTheStoredSettings) {
  struct Case {
    const char* name;
    vtest::Files files;
    std::vector<std::string> items;
    int selected;
    int enter;
    bool confirm;
  };
  // Items sort by number, highest first: 10 comes before 2. A LIST naming no file selects nothing,
  // and the settings then stay at their defaults.
  const Case cases[] = {
      {"empty folder", {}, {}, -1, 0, true},
      // Without save files the stored settings are not read.
      {"settings but no saves",
       {{"save/game.ini", "[MENU]\r\nENTER=2\r\nKAKUNIN=0\r\n"}},
       {},
       -1,
       0,
       true},
      {"LIST selects",
       {{"save/1.sav", "x"},
        {"save/2.sav", "x"},
        {"save/10.sav", "x"},
        {"save/game.ini",
         "[MENU]\r\nLIST=2\r\nENTER=1\r\nKAKUNIN=0\r\n[COMMENT]\r\n10=\"十\"\r\n"}},
       {"10 十", "2 NO COMMENT.", "1 NO COMMENT."},
       1,
       1,
       false},
      {"LIST names no file",
       {{"save/1.sav", "x"}, {"save/game.ini", "[MENU]\r\nLIST=7\r\n"}},
       {"1 NO COMMENT."},
       -1,
       0,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SaveGame s(c.files);
    SaveDialogModel d(s.g.m->session, s.g.m->sound, s.g.m->host());
    EXPECT_EQ(s.Items(d), c.items);
    EXPECT_EQ(d.selected, c.selected);
    EXPECT_EQ(d.enter_choice, c.enter);
    EXPECT_EQ(d.confirm_overwrite, c.confirm);
    // Overwrite is enabled exactly when the list has items.
    EXPECT_EQ(d.overwrite_enabled(), !c.items.empty());
    EXPECT_EQ(U(d.comment), kComment);
    EXPECT_EQ(U(d.status()), "新規保存 = [ Insert ] 上書き保存 = [ Ctrl ] 終了 = [ Esc ]");
    EXPECT_EQ(U(d.Caption()), "▼セーブ◆" + s.g.dir.string() + "/save\\");
    // saved stays false until a write succeeds, and keyboard stays false until Enter is used.
    EXPECT_FALSE(d.saved());
    EXPECT_FALSE(d.keyboard());
  }
}

TEST(SaveDialog, NewSaveWritesTheNextFileAndRecordsIt) {
  struct Case {
    std::vector<const char*> present;
    const char* written;
  };
  // The new file is one above the highest number present, not the first free number: {1,3} gives 4
  // and {2} gives 3.
  const Case cases[] = {{{}, "1"}, {{"1.sav", "3.sav"}, "4"}, {{"2.sav"}, "3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    vtest::Files files;
    for (const char* f : c.present) files[std::string("save/") + f] = "old";
    SaveGame s(files);
    SaveDialogModel d(s.g.m->session, s.g.m->sound, s.g.m->host());
    // Leading and trailing spaces in the comment are kept. That is why the item text shows two
    // spaces after the number.
    d.comment = Utf8ToSjis(" 空白つき ");
    s.Skip();
    d.NewSave();
    const std::string name = c.written;
    SaveData back;
    ASSERT_TRUE(ReadSaveFile(s.Save(name + ".sav"), &back));
    EXPECT_EQ(back.flow_file, "flow.txt");
    EXPECT_EQ(back.label, "#RESUME");
    EXPECT_EQ(back.numbers[0], 41);
    EXPECT_EQ(U(back.strings[0]), "保存した");
    for (const char* f : c.present) EXPECT_EQ(ReadBytes(s.Save(f)), "old");
    // Searches the raw bytes because game.ini holds the comment in Shift-JIS, in quotes.
    EXPECT_NE(ReadBytes(s.Save("game.ini")).find(name + "=\"" + Utf8ToSjis(" 空白つき ") + "\""),
              std::string::npos);
    EXPECT_EQ(s.IniValue("MENU", "LIST"), name);
    // With no stored settings, ENTER 0 and KAKUNIN 1 are written.
    EXPECT_EQ(s.IniValue("MENU", "ENTER"), "0");
    EXPECT_EQ(s.IniValue("MENU", "KAKUNIN"), "1");
    EXPECT_EQ(U(d.status()),
              " [ " + name + ".sav ] ... < 新規にファイルを作成 > 保存完了しました.");
    EXPECT_EQ(s.Played(), (std::vector<std::string>{"ok"}));
    EXPECT_TRUE(s.Boxes().empty());
    EXPECT_TRUE(d.saved());
    ASSERT_EQ(d.items().size(), c.present.size() + 1);
    EXPECT_EQ(d.items()[static_cast<size_t>(d.selected)].name, name);  // selected by LIST
    EXPECT_EQ(U(d.ItemText(d.selected)), name + "  空白つき ");
    EXPECT_TRUE(d.overwrite_enabled());
  }
}

TEST(SaveDialog, NewSaveKeepsTheStoredSettings) {
  SaveGame s(
      vtest::Files{{"save/1.sav", "x"}, {"save/game.ini", "[MENU]\r\nENTER=2\r\nKAKUNIN=0\r\n"}});
  SaveDialogModel d(s.g.m->session, s.g.m->sound, s.g.m->host());
  // ENTER=2 is kEnterNoSave, and it survives both NewSave and Close unchanged.
  EXPECT_EQ(d.enter_choice, SaveDialogModel::kEnterNoSave);
  EXPECT_FALSE(d.confirm_overwrite);
  d.NewSave();
  EXPECT_EQ(s.IniValue("MENU", "LIST"), "2");
  EXPECT_EQ(s.IniValue("MENU", "ENTER"), "2");
  EXPECT_EQ(s.IniValue("MENU", "KAKUNIN"), "0");
  EXPECT_TRUE(d.RequestClose());
  d.Close();
  EXPECT_EQ(s.IniValue("MENU", "ENTER"), "2");
  EXPECT_EQ(s.IniValue("MENU", "KAKUNIN"), "0");
}

// Overwrite asks before writing when the check box is on, and a double click always asks. "No"
// leaves the file and the status as they were, and with nothing selected only "ng" plays.
TEST(SaveDialog, OverwriteAndDoubleClick) {
  const std::string question_of_2 =
      "\n\n2 前のセーブ\n\n↑ ( 上書き )\n\n" + kComment + "\n\n上書き保存します. よいでしょうか ?";
  const std::string done_2 = " [ 2.sav ] ... < 上書きしてファイルを保存 > 完了しました.";
  struct Case {
    const char* name;
    bool double_click;
    bool select;
    bool confirm_box;  // the check box
    bool answer;
    std::vector<std::string> sounds;
    bool asked;
    bool written;
    const char* status;  // nullptr: unchanged
  };
  const Case cases[] = {
      {"nothing selected",
       false,
       false,
       true,
       true,
       {"ng"},
       false,
       false,
       "< セーブできません > 上書き対象ファイルを選択して下さい."},
      {"asked, No", false, true, true, false, {"beep"}, true, false, nullptr},
      {"asked, Yes", false, true, true, true, {"beep", "ok"}, true, true, done_2.c_str()},
      {"check box off", false, true, false, false, {"ok"}, false, true, done_2.c_str()},
      {"double click, nothing selected", true, false, true, true, {"ng"}, false, false, nullptr},
      {"double click asks despite the check box",
       true,
       true,
       false,
       true,
       {"beep", "ok"},
       true,
       true,
       done_2.c_str()},
      {"double click, No", true, true, true, false, {"beep"}, true, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SaveGame s(
        vtest::Files{{"save/1.sav", "one"},
                     {"save/2.sav", "two"},
                     {"save/game.ini", "[COMMENT]\r\n2=\"前のセーブ\"\r\n[MENU]\r\nLIST=1\r\n"}});
    SaveDialogModel d(s.g.m->session, s.g.m->sound, s.g.m->host());
    // Items are listed highest number first, so index 0 is 2.sav.
    d.selected = c.select ? 0 : -1;  // item 0 is 2.sav
    d.confirm_overwrite = c.confirm_box;
    s.g.host.confirm_answer = c.answer;
    // The status before the action is kept to check that it is unchanged.
    const std::string before = d.status();
    s.Skip();
    if (c.double_click)
      d.DoubleClickItem();
    else
      d.Overwrite();
    EXPECT_EQ(s.Played(), c.sounds);
    std::vector<std::string> boxes = s.Boxes();
    if (c.asked) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], "confirm: " + s.Named("2.sav") + question_of_2);
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    // 2.sav differs from "two" exactly when it was written, and 1.sav is never touched.
    EXPECT_EQ(ReadBytes(s.Save("2.sav")) != "two", c.written);
    EXPECT_EQ(ReadBytes(s.Save("1.sav")), "one");
    EXPECT_EQ(d.saved(), c.written);
    EXPECT_EQ(U(d.status()), c.status ? std::string(c.status) : U(before));
    if (c.written) {
      // A written overwrite records LIST=2 and replaces 2's comment with the dialog's comment.
      EXPECT_EQ(s.IniValue("MENU", "LIST"), "2");
      EXPECT_EQ(s.IniValue("COMMENT", "2"), kComment);
      EXPECT_EQ(d.selected, 0);
    }
  }
}

TEST(SaveDialog, EnterMovesTheFocusAsTheRadioGroupSays) {
  using F = SaveDialogModel::Focus;
  struct Case {
    int choice;
    bool saves;
    F focus;
  };
  const Case cases[] = {
      {SaveDialogModel::kEnterNewSave, false, F::kNewSave},
      {SaveDialogModel::kEnterOverwrite, true, F::kOverwrite},
      {SaveDialogModel::kEnterOverwrite, false, F::kUnchanged},  // "上書き" is disabled
      {SaveDialogModel::kEnterNoSave, false, F::kClose},
  };
  for (const auto& c : cases) {
    SaveGame s(c.saves ? vtest::Files{{"save/1.sav", "x"}} : vtest::Files{});
    SaveDialogModel d(s.g.m->session, s.g.m->sound, s.g.m->host());
    d.enter_choice = c.choice;
    s.Skip();
    EXPECT_FALSE(d.WindowKey(DialogKey::kEnter));
    EXPECT_EQ(d.TakeFocusRequest(), c.focus) << c.choice;
    // The request is taken once and then clears.
    EXPECT_EQ(d.TakeFocusRequest(), F::kUnchanged);
    EXPECT_TRUE(d.keyboard());
    EXPECT_TRUE(s.Played().empty());  // the key presses nothing
    EXPECT_FALSE(fs::exists(s.Save("2.sav")));
  }
}

TEST(SaveDialog, ThreeEntersSaveAndClose) {
  SaveGame s;
  SaveDialogModel d(s.g.m->session, s.g.m->sound, s.g.m->host());
  // The first Enter only moves the focus to the new-save button.
  d.WindowKey(DialogKey::kEnter);  // focus to "新規保存"
  ASSERT_EQ(d.TakeFocusRequest(), SaveDialogModel::Focus::kNewSave);
  d.NewSave();  // the second Enter presses the focused button
  EXPECT_TRUE(fs::exists(s.Save("1.sav")));
  // In keyboard mode a save moves the focus to the close button.
  EXPECT_EQ(d.TakeFocusRequest(), SaveDialogModel::Focus::kClose);
  s.Skip();
  // Something was saved, so closing asks no question.
  EXPECT_TRUE(d.RequestClose());  // the third presses "完了": saved, so no question
  EXPECT_TRUE(s.Boxes().empty());
  d.Close();
  EXPECT_EQ(s.IniValue("MENU", "ENTER"), "0");
  EXPECT_EQ(s.IniValue("MENU", "KAKUNIN"), "1");

  // Started with the mouse, the focus stays where it is after a save.
  SaveGame t;
  SaveDialogModel e(t.g.m->session, t.g.m->sound, t.g.m->host());
  e.NewSave();
  // Without keyboard mode, a save makes no focus request.
  EXPECT_EQ(e.TakeFocusRequest(), SaveDialogModel::Focus::kUnchanged);
}

TEST(SaveDialog, OtherKeys) {
  SaveGame s(
      vtest::Files{{"save/1.sav", "one"}, {"save/game.ini", "[MENU]\r\nLIST=1\r\nKAKUNIN=0\r\n"}});
  SaveDialogModel d(s.g.m->session, s.g.m->sound, s.g.m->host());
  d.WindowKey(DialogKey::kEnter);
  EXPECT_TRUE(d.keyboard());
  // Other keys leave keyboard mode without closing.
  EXPECT_FALSE(d.WindowKey(DialogKey::kOther));
  EXPECT_FALSE(d.keyboard());
  d.WindowKey(DialogKey::kEnter);
  d.TakeFocusRequest();
  // Insert saves a new file and ends keyboard mode, so no focus request follows.
  EXPECT_FALSE(d.WindowKey(DialogKey::kInsert));  // "新規保存"
  EXPECT_FALSE(d.keyboard());
  EXPECT_TRUE(fs::exists(s.Save("2.sav")));
  EXPECT_EQ(d.TakeFocusRequest(), SaveDialogModel::Focus::kUnchanged);
  ASSERT_EQ(d.items()[static_cast<size_t>(d.selected)].name, "2");
  // With KAKUNIN=0, Control overwrites the selected 2.sav without asking.
  EXPECT_FALSE(d.WindowKey(DialogKey::kControl));  // "上書き" on the selected 2.sav
  EXPECT_EQ(U(d.status()), " [ 2.sav ] ... < 上書きしてファイルを保存 > 完了しました.");
  EXPECT_TRUE(d.WindowKey(DialogKey::kEscape));
  // Escape closes the window, and Delete does not.
  EXPECT_FALSE(d.WindowKey(DialogKey::kDelete));
  s.Skip();
  d.ListKey();
  // Keys in the list play "beep".
  EXPECT_EQ(s.Played(), (std::vector<std::string>{"beep"}));
}

TEST(SaveDialog, ClosingAsksWhenNothingWasSaved) {
  struct Case {
    int choice;
    bool save_first;
    bool answer;
    bool asked;
    bool closes;
  };
  // RequestClose asks unless enter_choice is kEnterNoSave or something was saved. The question
  // plays "beep", and answering No keeps the dialog open.
  const Case cases[] = {
      {SaveDialogModel::kEnterNewSave, false, true, true, true},
      {SaveDialogModel::kEnterNewSave, false, false, true, false},
      {SaveDialogModel::kEnterOverwrite, false, false, true, false},
      {SaveDialogModel::kEnterNoSave, false, false, false, true},
      {SaveDialogModel::kEnterNewSave, true, false, false, true},
  };
  for (const auto& c : cases) {
    SaveGame s;
    SaveDialogModel d(s.g.m->session, s.g.m->sound, s.g.m->host());
    d.enter_choice = c.choice;
    if (c.save_first) d.NewSave();
    s.g.host.confirm_answer = c.answer;
    s.Skip();
    EXPECT_EQ(d.RequestClose(), c.closes) << c.choice;
    std::vector<std::string> boxes = s.Boxes();
    if (c.asked) {
      EXPECT_EQ(
          boxes,
          (std::vector<std::string>{
              "confirm: ゲームデータをまだ [ 保存していません ] . \n\n完了してよいでしょうか ?"}));
      EXPECT_EQ(s.Played(), (std::vector<std::string>{"beep"}));
    } else {
      EXPECT_TRUE(boxes.empty());
    }
  }
}

TEST(SaveDialog, FailedSaveKeepsTheOldFileAndTells) {
  VTEST_NEEDS_FILE_SIZE_LIMIT();
  SaveGame s(
      vtest::Files{{"save/1.sav", "the old save"}, {"save/game.ini", "[MENU]\r\nLIST=1\r\n"}});
  SaveDialogModel d(s.g.m->session, s.g.m->sound, s.g.m->host());
  d.confirm_overwrite = false;
  const std::string ini_before = ReadBytes(s.Save("game.ini"));
  s.Skip();
  {
    // Under this limit both writes fail.
    vtest::FileSizeLimit full_disk(100);
    d.Overwrite();
    d.NewSave();
  }
  // Both writes failed: the old 1.sav is intact, no 2.sav exists, game.ini is unchanged, and each
  // file gets its own warning.
  EXPECT_EQ(ReadBytes(s.Save("1.sav")), "the old save");
  EXPECT_FALSE(fs::exists(s.Save("2.sav")));
  EXPECT_EQ(ReadBytes(s.Save("game.ini")), ini_before);
  const std::string told =
      "\n\nファイルを保存できませんでした. 前のファイルはそのまま残っています.\n"
      "保存先のフォルダに書き込めるか確かめてください.";
  EXPECT_EQ(s.Boxes(), (std::vector<std::string>{"warning: " + s.Named("1.sav") + told,
                                                 "warning: " + s.Named("2.sav") + told}));
  // A failed save plays no sound and leaves saved false.
  EXPECT_TRUE(s.Played().empty());  // no "ok"
  EXPECT_FALSE(d.saved());
  EXPECT_EQ(U(d.status()), "< セーブできません > ファイルを書き込めませんでした.");
  // No temporary file is left in the save folder.
  for (const auto& entry : fs::directory_iterator(s.g.dir / "save"))  // no temporary left
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST(SaveDialog, FailedGameIniKeepsTheOldOneAndTells) {
  VTEST_NEEDS_FILE_SIZE_LIMIT();
  // A game.ini larger than a save file: the save fits under the limit, game.ini not.
  std::string ini = "[COMMENT]\r\n";
  for (int i = 100; i < 700; ++i) ini += std::to_string(i) + "=\"old comment\"\r\n";
  ini += "[MENU]\r\nLIST=1\r\n";
  SaveGame s(vtest::Files{{"save/1.sav", "x"}, {"save/game.ini", ini}});
  SaveDialogModel d(s.g.m->session, s.g.m->sound, s.g.m->host());
  const std::string ini_before = ReadBytes(s.Save("game.ini"));
  // The file must exceed the limit below, or the limit would not separate the save from game.ini.
  ASSERT_GT(ini_before.size(), 8000u);
  s.Skip();
  {
    vtest::FileSizeLimit full_disk(6000);
    d.NewSave();
  }
  SaveData back;
  // The .sav fits under the limit, so the save counts as done even though game.ini could not be
  // rewritten.
  EXPECT_TRUE(ReadSaveFile(s.Save("2.sav"), &back));  // the save itself is there
  EXPECT_EQ(ReadBytes(s.Save("game.ini")), ini_before);
  EXPECT_EQ(s.Boxes(),
            (std::vector<std::string>{
                "warning: " + s.Named("game.ini") +
                "\n\nファイルを保存できませんでした. 前のファイルはそのまま残っています.\n"
                "保存先のフォルダに書き込めるか確かめてください."}));
  EXPECT_TRUE(d.saved());
  // The new 2 is selected even though LIST could not be stored.
  EXPECT_EQ(d.items()[static_cast<size_t>(d.selected)].name, "2");
  EXPECT_EQ(U(d.status()), " [ 2.sav ] ... < 新規にファイルを作成 > 保存完了しました.");
  {
    vtest::FileSizeLimit full_disk(6000);
    d.Close();  // the settings cannot be written either
  }
  EXPECT_EQ(ReadBytes(s.Save("game.ini")), ini_before);
  // Close's failed settings write adds exactly one more warning.
  EXPECT_EQ(s.Boxes().size(), 1u);
}

}  // namespace
}  // namespace vorane
