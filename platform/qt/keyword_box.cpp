#include "platform/qt/keyword_box.h"

#include <QKeyEvent>

namespace vorane {

KeywordBox::KeywordBox(QWidget* parent) : QLineEdit(parent) {}

void KeywordBox::keyPressEvent(QKeyEvent* e) {
  const char* key = nullptr;
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      key = "enter";
      break;
    case Qt::Key_Up:
      key = "up";
      break;
    case Qt::Key_Down:
      key = "down";
      break;
    case Qt::Key_Escape:
      key = "escape";
      break;
    default:
      QLineEdit::keyPressEvent(e);
      // Whatever the line edit leaves (function keys, say) stays in the box too.
      e->accept();
      return;
  }
  e->accept();
  if (on_key) on_key(key);
}

void KeywordBox::keyReleaseEvent(QKeyEvent* e) {
  QLineEdit::keyReleaseEvent(e);
  e->accept();
}

}  // namespace vorane
