// The keyword edit box (`trueinp`) in which every answer to a choice is typed.
// Enter, Up, Down and Escape are the engine's; they never leave the box, so a
// Return or Space typed here cannot advance the game.
#pragma once

#include <QLineEdit>
#include <functional>

namespace vorane {

class KeywordBox : public QLineEdit {
 public:
  explicit KeywordBox(QWidget* parent = nullptr);

  // "enter", "up", "down" or "escape".
  std::function<void(const char*)> on_key;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
};

}  // namespace vorane
