// The save, load, launcher and about dialogs as in-page dialogs. Each binds
// the page's controls to the core's model as the desktop dialogs do: the
// page sends what the player did, the model acts, and the page shows the
// model again. The program waits in each loop while the page waits for the
// player.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/sjis.h"
#include "launcher/launcher_model.h"
#include "platform/qt/project_page.h"
#include "platform/web/game_folders.h"
#include "platform/web/json_text.h"
#include "platform/web/page_bridge.h"
#include "platform/web/web_host.h"
#include "platform/web/web_page.h"
#include "save/load_dialog_model.h"
#include "save/save_dialog_model.h"

namespace vorane {
namespace {

// An event from the page split at 0x1F: the first field is the action, the rest are its arguments.
struct DialogEvent {
  std::string action;
  std::vector<std::string> args;
  // -1 when there is no argument; atoi gives 0 for text that is not a number.
  int Index() const { return args.empty() ? -1 : std::atoi(args[0].c_str()); }
  std::string Arg(size_t i) const { return i < args.size() ? args[i] : ""; }
};

DialogEvent NextEvent() {
  DialogEvent e;
  const std::string text = page::NextDialogEvent();
  size_t start = 0;
  // e.g. "key\x1Fenter\x1Flist" gives the action "key" and the args {"enter", "list"}; an empty
  // text gives an empty action and no args.
  for (;;) {
    const size_t end = text.find('\x1F', start);
    // When no separator is left, npos as the length takes the rest of the text.
    std::string part = text.substr(start, end == std::string::npos ? end : end - start);
    if (e.action.empty() && start == 0)
      e.action = std::move(part);
    else
      e.args.push_back(std::move(part));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return e;
}

DialogKey KeyOf(const std::string& name) {
  if (name == "enter") return DialogKey::kEnter;
  if (name == "escape") return DialogKey::kEscape;
  if (name == "control") return DialogKey::kControl;
  if (name == "insert") return DialogKey::kInsert;
  if (name == "delete") return DialogKey::kDelete;
  // Any name other than these five maps to kOther.
  return DialogKey::kOther;
}

template <typename Model>
std::vector<std::string> ItemTexts(const Model& model) {
  std::vector<std::string> texts;
  for (int k = 0; k < static_cast<int>(model.items().size()); ++k)
    texts.push_back(SjisToUtf8(model.ItemText(k)));
  return texts;
}

std::string SaveState(SaveDialogModel& model) {
  const char* focus = "";
  switch (model.TakeFocusRequest()) {
    case SaveDialogModel::Focus::kNewSave:
      focus = "new_save";
      break;
    case SaveDialogModel::Focus::kOverwrite:
      focus = "overwrite";
      break;
    case SaveDialogModel::Focus::kClose:
      focus = "close";
      break;
    // An unchanged focus is sent as an empty "focus" field.
    case SaveDialogModel::Focus::kUnchanged:
      break;
  }
  return JsonObject()
      .Text("caption", SjisToUtf8(model.Caption()))
      .Texts("items", ItemTexts(model))
      .Number("selected", model.selected)
      .Text("comment", SjisToUtf8(model.comment))
      .Number("enter_choice", model.enter_choice)
      .Bool("confirm_overwrite", model.confirm_overwrite)
      .Bool("overwrite_enabled", model.overwrite_enabled())
      .Text("status", SjisToUtf8(model.status()))
      .Text("focus", focus)
      .str();
}

std::string LoadState(LoadDialogModel& model) {
  // Only a request to focus Close is passed on; any other focus is sent as empty.
  const bool close_focus = model.TakeFocusRequest() == LoadDialogModel::Focus::kClose;
  return JsonObject()
      .Text("caption", SjisToUtf8(model.Caption()))
      .Texts("items", ItemTexts(model))
      .Number("selected", model.selected())
      .Bool("load_enabled", model.load_enabled())
      .Text("status", SjisToUtf8(model.status()))
      .Text("hint", SjisToUtf8(model.hint()))
      .Text("focus", close_focus ? "close" : "")
      .Number("width", model.width())
      .Number("height", model.height())
      .str();
}

std::string LauncherState(const LauncherModel& model) {
  std::vector<std::string> titles;
  for (const std::string& t : model.Titles()) titles.push_back(SjisToUtf8(t));
  return JsonObject().Texts("titles", titles).Number("selected", model.selected).str();
}

// Places a game the player chose into memory and registers it through the
// launcher's model (which tells the player what became of it).
void RegisterChosen(LauncherModel& model, Host& host, const std::string& staging) {
  // An empty staging path means the player cancelled the choice.
  if (staging.empty()) return;
  std::filesystem::path menu;
  std::string why;
  // The UTF-8 reason is turned back into Shift_JIS for the host's warning.
  if (!PlaceGame(staging, "/games", &menu, &why)) {
    host.ShowWarning(Utf8ToSjis(why));
    return;
  }
  // The game's folder is the parent of its placed menu file; its saves are mounted before the
  // model registers the game.
  MountGameSaves(menu.parent_path());
  model.Register(menu);
}

}  // namespace

void WebHost::RunSaveDialog(SaveDialogModel& model) {
  // keyboard_ is cleared on entry and again on exit, around the whole dialog.
  keyboard_.Clear();
  page::OpenDialog("save", SaveState(model));
  // Each event is applied to the model, and unless the dialog closes the whole state is sent back
  // to the page.
  for (bool open = true; open;) {
    const DialogEvent e = NextEvent();
    bool close = false;
    if (e.action == "select") {
      model.selected = e.Index();
    } else if (e.action == "double") {
      model.selected = e.Index();
      model.DoubleClickItem();
    } else if (e.action == "comment") {
      model.comment = Utf8ToSjis(e.Arg(0));
    } else if (e.action == "confirm_overwrite") {
      model.confirm_overwrite = e.Arg(0) == "1";
    } else if (e.action == "enter_choice") {
      model.enter_choice = e.Index();
    } else if (e.action == "new_save") {
      model.NewSave();
    } else if (e.action == "overwrite") {
      model.Overwrite();
    } else if (e.action == "close") {
      close = true;
    } else if (e.action == "key") {
      // The key first goes to the window, which decides on closing; a key that came from the list
      // is also handed to the list.
      close = model.WindowKey(KeyOf(e.Arg(0)));
      if (e.Arg(1) == "list") model.ListKey();
    }
    // A close from the button or a key still needs the model's consent; when it refuses, the
    // dialog stays open and shows the model's state.
    if (close && model.RequestClose()) {
      model.Close();
      open = false;
    } else {
      page::UpdateDialog(SaveState(model));
    }
  }
  page::CloseDialog();
  keyboard_.Clear();
}

void WebHost::RunLoadDialog(LoadDialogModel& model) {
  keyboard_.Clear();
  page::OpenDialog("load", LoadState(model));
  // The size stays the model's own until a close event reports the page's dialog size.
  int width = model.width(), height = model.height();
  for (bool open = true; open;) {
    const DialogEvent e = NextEvent();
    bool close = false;
    if (e.action == "select") {
      model.Click(e.Index());
    } else if (e.action == "double") {
      model.Click(e.Index());
      model.DoubleClickItem();
    } else if (e.action == "load") {
      model.Load();
    } else if (e.action == "cancel") {
      model.Cancel();
    } else if (e.action == "close") {
      close = true;
    } else if (e.action == "key") {
      close = model.WindowKey(KeyOf(e.Arg(0)));
      if (e.Arg(1) == "list") model.ListKey();
    }
    // Only a "close" event with two arguments carries a size, e.g. "close\x1F800\x1F600" gives 800
    // by 600; a close by key keeps the last size.
    if (e.action == "close" && e.args.size() >= 2) {
      width = std::atoi(e.Arg(0).c_str());
      height = std::atoi(e.Arg(1).c_str());
    }
    if (close) {
      model.Close(width, height);
      open = false;
    } else {
      page::UpdateDialog(LoadState(model));
    }
  }
  page::CloseDialog();
  keyboard_.Clear();
}

void WebHost::RunLauncher(LauncherModel& model) {
  keyboard_.Clear();
  page::OpenDialog("launcher", LauncherState(model));
  // A game the player opened before the launcher came up is registered before the first event is
  // read.
  if (!pending_game.empty()) {
    // A game the player opened from the page joins the list first.
    model.BeginRegister();
    RegisterChosen(model, *this, pending_game);
    pending_game.clear();
    page::UpdateDialog(LauncherState(model));
  }
  for (bool open = true; open;) {
    const DialogEvent e = NextEvent();
    if (e.action == "select") {
      model.selected = e.Index();
    } else if (e.action == "start" || e.action == "double") {
      if (e.action == "double") model.selected = e.Index();
      // Start can refuse, and then the launcher stays open.
      if (model.Start()) open = false;
    } else if (e.action == "cancel") {
      open = false;
    } else if (e.action == "add") {
      model.BeginRegister();
      RegisterChosen(model, *this, page::ChooseGameFiles());
    } else if (e.action == "remove") {
      model.Remove();
    } else if (e.action == "key") {
      const DialogKey key = KeyOf(e.Arg(0));
      // The key's reply closes the launcher, asks for a game to register, or does nothing.
      switch (model.WindowKey(key)) {
        case LauncherModel::KeyReply::kClose:
          open = false;
          break;
        case LauncherModel::KeyReply::kChooseFile:
          RegisterChosen(model, *this, page::ChooseGameFiles());
          break;
        case LauncherModel::KeyReply::kNone:
          break;
      }
      // The list sees the key only while the launcher is still open, and it can end the launcher
      // too.
      if (open && e.Arg(1) == "list" && model.ListKey(key)) open = false;
    }
    // No update is sent once the launcher is closing.
    if (open) page::UpdateDialog(LauncherState(model));
  }
  page::CloseDialog();
  keyboard_.Clear();
}

void WebHost::RunAbout(const std::string& credit_text) {
  keyboard_.Clear();
  page::OpenDialog(
      "about",
      JsonObject().Text("credit", SjisToUtf8(credit_text)).Text("page", kProjectPage).str());
  // Only "link" and "close" are acted on; any other action is ignored.
  for (;;) {
    const DialogEvent e = NextEvent();
    if (e.action == "link") page::OpenAddress(kProjectPage);
    if (e.action == "close") break;
  }
  page::CloseDialog();
  keyboard_.Clear();
}

}  // namespace vorane
