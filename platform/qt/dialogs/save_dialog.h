// The save dialog: a thin binding of widgets to SaveDialogModel.
#pragma once

#include "platform/qt/dialogs/dialog_support.h"
#include "save/save_dialog_model.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace vorane {

class SaveDialog : public KeyPreviewDialog {
 public:
  SaveDialog(SaveDialogModel& model, QWidget* parent);

  SaveDialogModel& model() { return model_; }

  // "完了", Esc and the close box: closes unless the player wants to stay.
  void reject() override;

 protected:
  bool WindowKey(QWidget* target, QKeyEvent* e) override;

 private:
  // After every action: the controls show the model, the focus moves as asked.
  void Refresh();
  void TryClose();

  SaveDialogModel& model_;
  QListWidget* list_;
  QLineEdit* comment_;
  QLineEdit* status_;
  QPushButton* new_save_;
  QPushButton* overwrite_;
  QPushButton* close_;
  QCheckBox* confirm_;
  QGroupBox* enter_group_;
  QRadioButton* enter_[3];
  bool syncing_ = false;
  bool closed_ = false;
};

}  // namespace vorane
