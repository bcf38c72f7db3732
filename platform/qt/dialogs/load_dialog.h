// The load dialog: a thin binding of widgets to LoadDialogModel. Resizable;
// its size is kept in game.ini.
#pragma once

#include "platform/qt/dialogs/dialog_support.h"
#include "save/load_dialog_model.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace vorane {

class LoadDialog : public KeyPreviewDialog {
 public:
  static constexpr int kPanelHeight = 68;

  LoadDialog(LoadDialogModel& model, QWidget* parent);

  LoadDialogModel& model() { return model_; }

  // Every way of closing writes the size back.
  void done(int result) override;

 protected:
  bool WindowKey(QWidget* target, QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Refresh();
  // Places the list, the panel and its controls for the current size.
  void Layout();

  LoadDialogModel& model_;
  QListWidget* list_;
  QWidget* panel_;
  QLineEdit* status_;
  QPushButton* load_;
  QPushButton* cancel_;
  QPushButton* close_;
  bool syncing_ = false;
  bool closed_ = false;
};

}  // namespace vorane
