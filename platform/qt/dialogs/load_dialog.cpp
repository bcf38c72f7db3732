/*
 * Builds the resizable load dialog and keeps it in step with LoadDialogModel. Each click, double
 * click, button or key goes to the model first. Refresh then copies the model's list, selection,
 * status, hint, Load button state and focus request back to the widgets. syncing_ keeps the list's
 * own row signal from reaching the model while Refresh rewrites it. Layout places the controls for
 * the current size, and done reports the final size once, however the dialog closes.
 */
#include "platform/qt/dialogs/load_dialog.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace vorane {

LoadDialog::LoadDialog(LoadDialogModel& model, QWidget* parent)
    : KeyPreviewDialog(parent), model_(model) {
  setObjectName(QStringLiteral("load_dialog"));
  setWindowTitle(Qs(model_.Caption()));
  setMinimumSize(LoadDialogModel::kMinWidth, LoadDialogModel::kMinHeight);
  setMaximumSize(LoadDialogModel::kMaxWidth, LoadDialogModel::kMaxHeight);
  SetBackground(this, QColor(0xFF, 0xCA, 0xCA));
  setFont(ProportionalGothic(12));

  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("file_list"));
  list_->setFont(FixedGothic(15));
  list_->setUniformItemSizes(true);
  list_->setStyleSheet(
      QStringLiteral("QListWidget { background: #CACAFF; } QListWidget::item { height: 15px; }"));

  panel_ = new QWidget(this);
  panel_->setObjectName(QStringLiteral("panel"));
  SetBackground(panel_, QColor(0xE0, 0xE0, 0xFF));

  status_ = new QLineEdit(panel_);
  status_->setObjectName(QStringLiteral("status_line"));
  status_->setReadOnly(true);
  status_->setFocusPolicy(Qt::ClickFocus);
  SetBackground(status_, QColor(0xAC, 0xAC, 0xCC));

  auto button = [&](const char* name, const QString& text) {
    auto* b = new QPushButton(text, panel_);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  load_ = button("load", QStringLiteral("ロード"));
  cancel_ = button("cancel", QStringLiteral("キャンセル"));
  close_ = button("close", QStringLiteral("完了"));

  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    // Refresh sets the current row itself; without this guard that change would come back to the
    // model as a click.
    if (syncing_) return;
    model_.Click(row);
    Refresh();
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    // The click is given first so that the double click acts on the item that was double-clicked.
    model_.Click(list_->row(item));
    model_.DoubleClickItem();
    Refresh();
  });
  connect(load_, &QPushButton::clicked, this, [this] {
    model_.Load();
    Refresh();
  });
  connect(cancel_, &QPushButton::clicked, this, [this] {
    model_.Cancel();
    Refresh();
  });
  connect(close_, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

  // The model's remembered size is applied before the first Layout, so the controls start in the
  // right places.
  resize(model_.width(), model_.height());
  Layout();
  Refresh();
  list_->setFocus();
  PreviewKeys();
}

void LoadDialog::Layout() {
  const int w = width(), h = height();
  list_->setGeometry(0, 0, w, h - kPanelHeight);
  panel_->setGeometry(0, h - kPanelHeight, w, kPanelHeight);
  status_->setGeometry(10, 8, w - 20, 18);
  // The three 70-pixel buttons sit 10 pixels apart around w / 2; at w = 400 they start at x 85,
  // 165 and 245.
  load_->setGeometry(w / 2 - 115, 34, 70, 25);
  cancel_->setGeometry(w / 2 - 35, 34, 70, 25);
  close_->setGeometry(w / 2 + 45, 34, 70, 25);
}

void LoadDialog::resizeEvent(QResizeEvent* e) {
  KeyPreviewDialog::resizeEvent(e);
  Layout();
}

void LoadDialog::Refresh() {
  syncing_ = true;
  SyncList(
      list_, model_.items().size(), [this](int k) { return Qs(model_.ItemText(k)); },
      model_.selected());
  syncing_ = false;
  status_->setText(Qs(model_.status()));
  status_->setToolTip(Qs(model_.hint()));
  load_->setEnabled(model_.load_enabled());
  if (model_.TakeFocusRequest() == LoadDialogModel::Focus::kClose) close_->setFocus();
}

bool LoadDialog::WindowKey(QWidget* target, QKeyEvent* e) {
  const DialogKey key = ToDialogKey(*e);
  const bool close = model_.WindowKey(key);
  Refresh();
  // The model hears of the list's key only after the window's handling has run and been shown.
  if (target == list_) model_.ListKey();
  if (close) done(QDialog::Rejected);
  // Enter and Esc are consumed so the list never acts on them; other keys go on to the control.
  return key == DialogKey::kEnter || key == DialogKey::kEscape;
}

void LoadDialog::done(int result) {
  // The guard writes the size once, even when done is reached again after a first close.
  if (!closed_) {
    closed_ = true;
    model_.Close(width(), height());
  }
  KeyPreviewDialog::done(result);
}

}  // namespace vorane
