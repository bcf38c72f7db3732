#include "platform/qt/dialogs/launcher_dialog.h"

#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

namespace vorane {

void ConfigureGameMenuDialog(QFileDialog& dialog) {
  dialog.setWindowTitle(QStringLiteral("GAME.VORA3 を選択してください"));
  // Qt reads the patterns from the last parentheses; the text before them is
  // what the player sees.
  dialog.setNameFilter(QStringLiteral("VORANE メニューファイル ( *.vora3 ) (*.vora3)"));
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.selectFile(QStringLiteral("game.vora3"));
}

namespace {

constexpr int kItemHeight = 12;

std::optional<std::filesystem::path> ChooseWithFileDialog(QWidget* parent) {
  QFileDialog dialog(parent);
  ConfigureGameMenuDialog(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // The name as the file system spells it.
  return std::filesystem::path(QFile::encodeName(dialog.selectedFiles().front()).toStdString());
}

}  // namespace

LauncherDialog::LauncherDialog(LauncherModel& model, QWidget* parent)
    : KeyPreviewDialog(parent), model_(model), choose_file_(ChooseWithFileDialog) {
  setObjectName(QStringLiteral("launcher_dialog"));
  setWindowTitle(QStringLiteral("起動ゲームを選択、開始してください。"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(250, 150);
  setFont(ProportionalGothic(12));

  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("game_list"));
  list_->setGeometry(8, 8, 129, 137);
  list_->setFont(ProportionalGothic(12, true));
  list_->setUniformItemSizes(true);
  list_->setStyleSheet(QStringLiteral(
      "QListWidget { background: black; color: white; } QListWidget::item { height: 12px; }"));
  // The list is narrow: a long title is shortened in its middle, so that
  // titles alike in their beginnings still differ at their ends; the tooltip
  // holds the whole title and the game's folder.
  list_->setTextElideMode(Qt::ElideMiddle);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setResizeMode(QListView::Adjust);

  auto button = [&](const char* name, const QString& text, int y) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(155, y, 75, 25);
    return b;
  };
  start_ = button("start", QStringLiteral("開始"), 16);
  cancel_ = button("cancel", QStringLiteral("キャンセル"), 48);
  add_ = button("add", QStringLiteral("リスト追加"), 93);
  remove_ = button("remove", QStringLiteral("リスト削除"), 120);

  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!syncing_) model_.selected = row;
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    model_.selected = list_->row(item);
    Start();
  });
  connect(start_, &QPushButton::clicked, this, [this] { Start(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  connect(add_, &QPushButton::clicked, this, [this] { Register(); });
  connect(remove_, &QPushButton::clicked, this, [this] {
    model_.Remove();
    Refresh();
  });

  Refresh();
  list_->setFocus();
  PreviewKeys();
}

void LauncherDialog::Refresh() {
  syncing_ = true;
  const std::vector<std::string> titles = model_.Titles();
  SyncList(
      list_, titles.size(), [&](int k) { return Qs(titles[static_cast<size_t>(k)]); },
      model_.selected);
  const std::vector<GameEntry>& entries = model_.registry().entries();
  for (int k = 0; k < list_->count() && k < static_cast<int>(entries.size()); ++k) {
    const GameEntry& e = entries[static_cast<size_t>(k)];
    QListWidgetItem* item = list_->item(k);
    item->setToolTip(Qs(e.title) + QLatin1Char('\n') + Qs(e.folder));
    // No wider than the list: the row takes the list's width and its text is
    // shortened to fit, rather than running past the edge.
    item->setSizeHint(QSize(0, kItemHeight));
  }
  syncing_ = false;
}

void LauncherDialog::Register() {
  model_.BeginRegister();
  if (const auto file = choose_file_(this)) model_.Register(*file);
  Refresh();
}

void LauncherDialog::Start() {
  if (model_.Start()) accept();
}

bool LauncherDialog::WindowKey(QWidget* target, QKeyEvent* e) {
  const DialogKey key = ToDialogKey(*e);
  switch (model_.WindowKey(key)) {
    case LauncherModel::KeyReply::kClose:
      // The list still answers the key after the window's handling.
      if (target == list_) model_.ListKey(key);
      reject();
      return true;
    case LauncherModel::KeyReply::kChooseFile:
      if (const auto file = choose_file_(this)) model_.Register(*file);
      break;
    case LauncherModel::KeyReply::kNone:
      break;
  }
  Refresh();
  if (target == list_) {
    if (model_.ListKey(key)) {
      accept();
      return true;
    }
  }
  return key == DialogKey::kEnter;
}

void LauncherDialog::paintEvent(QPaintEvent* e) {
  // The background picture: a quiet night-sky gradient.
  QPainter p(this);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, QColor(0x10, 0x18, 0x40));
  g.setColorAt(1, QColor(0x50, 0x30, 0x60));
  p.fillRect(rect(), g);
  KeyPreviewDialog::paintEvent(e);
}

}  // namespace vorane
