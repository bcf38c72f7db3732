// The dialog of "どこでもロード…": the quick saves newest first, each with a
// small picture of the screen it was taken at, the game's title and the date.
// A slot whose file does not read is listed last, so that loading it tells
// the player why.
#pragma once

#include <QDialog>
#include <vector>

#include "engine/quick_save.h"

class QListWidget;

namespace vorane {

class QuickLoadDialog : public QDialog {
 public:
  QuickLoadDialog(QWidget* parent, const std::vector<QuickSlot>& saves);
  QListWidget* list() const { return list_; }
  // The slot number chosen, or 0.
  int Chosen() const;

 private:
  QListWidget* list_;
  std::vector<int> numbers_;  // per row
};

// Runs the dialog modally; the slot number chosen, or 0 when cancelled.
int ChooseQuickSlot(QWidget* parent, const std::vector<QuickSlot>& saves);

}  // namespace vorane
