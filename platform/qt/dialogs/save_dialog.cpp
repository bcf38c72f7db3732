/*
 * Builds the fixed-size save dialog and binds it to SaveDialogModel. The list row, comment text,
 * overwrite check and Enter-key choice are written into the model's fields as the player changes
 * them. New save, overwrite and double click call the model and then Refresh. Refresh copies the
 * model back into every control under syncing_, so that the signals it causes are not taken as the
 * player's choices, and then moves the focus as the model asks. Every way of closing goes through
 * TryClose.
 */
#include "platform/qt/dialogs/save_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace vorane {

SaveDialog::SaveDialog(SaveDialogModel& model, QWidget* parent)
    : KeyPreviewDialog(parent), model_(model) {
  setObjectName(QStringLiteral("save_dialog"));
  setWindowTitle(Qs(model_.Caption()));
  setFixedSize(338, 237);
  SetBackground(this, QColor(0xFF, 0xCA, 0xCA));
  setFont(ProportionalGothic(12));

  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("file_list"));
  list_->setGeometry(8, 8, 241, 129);
  list_->setFont(FixedGothic(12));

  comment_ = new QLineEdit(this);
  comment_->setObjectName(QStringLiteral("comment_box"));
  comment_->setGeometry(8, 144, 321, 18);
  comment_->setText(Qs(model_.comment));

  status_ = new QLineEdit(this);
  status_->setObjectName(QStringLiteral("status_line"));
  status_->setGeometry(8, 171, 321, 18);
  status_->setReadOnly(true);
  status_->setFocusPolicy(Qt::ClickFocus);
  SetBackground(status_, QColor(0xCC, 0xAA, 0xAA));

  auto button = [&](const char* name, const QString& text, int y) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(256, y, 73, 25);
    return b;
  };
  new_save_ = button("new_save", QStringLiteral("新規保存"), 8);
  overwrite_ = button("overwrite", QStringLiteral("上書き"), 40);
  close_ = button("close", QStringLiteral("完了"), 88);

  confirm_ = new QCheckBox(QStringLiteral("上書き確認"), this);
  confirm_->setObjectName(QStringLiteral("confirm_overwrite"));
  confirm_->setGeometry(256, 120, 80, 17);

  enter_group_ =
      new QGroupBox(QStringLiteral(" Enter KEY の動作 ... ( フォーカスの移動先指定 ) "), this);
  enter_group_->setObjectName(QStringLiteral("enter_key"));
  enter_group_->setGeometry(8, 192, 321, 33);
  const QString choices[3] = {QStringLiteral("新規保存"), QStringLiteral("上書き"),
                              QStringLiteral("保存なし")};
  const char* names[3] = {"enter_new_save", "enter_overwrite", "enter_no_save"};
  // The radio buttons are 104 pixels apart inside the group: x 8, 112 and 216.
  for (int i = 0; i < 3; ++i) {
    enter_[i] = new QRadioButton(choices[i], enter_group_);
    enter_[i]->setObjectName(QString::fromLatin1(names[i]));
    enter_[i]->setGeometry(8 + i * 104, 14, 100, 17);
  }

  // Controls to the model.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    // Ignored while Refresh sets the row, so that a rebuilt list does not overwrite the model's
    // selection.
    if (!syncing_) model_.selected = row;
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    // The selection is set before DoubleClickItem so the model acts on the clicked item.
    model_.selected = list_->row(item);
    model_.DoubleClickItem();
    Refresh();
  });
  connect(comment_, &QLineEdit::textChanged, this,
          [this](const QString& text) { model_.comment = Sj(text); });
  connect(confirm_, &QCheckBox::toggled, this, [this](bool on) {
    if (!syncing_) model_.confirm_overwrite = on;
  });
  for (int i = 0; i < 3; ++i) {
    connect(enter_[i], &QRadioButton::toggled, this, [this, i](bool on) {
      // Turning one button on turns another off, and both emit toggled; only the one turned on
      // writes its index.
      if (on && !syncing_) model_.enter_choice = i;
    });
  }
  connect(new_save_, &QPushButton::clicked, this, [this] {
    model_.NewSave();
    Refresh();
  });
  connect(overwrite_, &QPushButton::clicked, this, [this] {
    model_.Overwrite();
    Refresh();
  });
  connect(close_, &QPushButton::clicked, this, [this] { TryClose(); });

  Refresh();
  list_->setFocus();
  PreviewKeys();
}

void SaveDialog::Refresh() {
  syncing_ = true;
  SyncList(
      list_, model_.items().size(), [this](int k) { return Qs(model_.ItemText(k)); },
      model_.selected);
  status_->setText(Qs(model_.status()));
  status_->setToolTip(Qs(model_.status()));
  overwrite_->setEnabled(model_.overwrite_enabled());
  confirm_->setChecked(model_.confirm_overwrite);
  // enter_choice indexes enter_ directly, so the model must keep it between 0 and 2.
  enter_[model_.enter_choice]->setChecked(true);
  syncing_ = false;
  // The focus request is taken once per Refresh, so a request moves the focus only once.
  switch (model_.TakeFocusRequest()) {
    case SaveDialogModel::Focus::kNewSave:
      new_save_->setFocus();
      break;
    case SaveDialogModel::Focus::kOverwrite:
      overwrite_->setFocus();
      break;
    case SaveDialogModel::Focus::kClose:
      close_->setFocus();
      break;
    case SaveDialogModel::Focus::kUnchanged:
      break;
  }
}

bool SaveDialog::WindowKey(QWidget* target, QKeyEvent* e) {
  const DialogKey key = ToDialogKey(*e);
  const bool close = model_.WindowKey(key);
  Refresh();
  // The model hears of the list's key only after the window's handling and Refresh.
  if (target == list_) model_.ListKey();
  if (close) TryClose();
  // Enter and Esc belong to the window; other keys go on to the control.
  return key == DialogKey::kEnter || key == DialogKey::kEscape;
}

// Esc and the close box reach reject; routing them through TryClose lets the model keep the dialog
// open.
void SaveDialog::reject() {
  TryClose();
}

void SaveDialog::TryClose() {
  // A refused RequestClose leaves closed_ false, so a later attempt can still close; once closed,
  // Close and done are not run again.
  if (closed_ || !model_.RequestClose()) return;
  closed_ = true;
  model_.Close();
  done(QDialog::Accepted);
}

}  // namespace vorane
