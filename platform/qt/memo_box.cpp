/*
 * Lets the player type at most limit_ characters into the box, while SetLines may put text of any
 * length there. contentsChange notes where the player's last insertion ended; the textChanged
 * handler that follows cuts the excess from just before that end and then reports the lines
 * through on_edited. programmatic_ silences both handlers during SetLines and during the cutting.
 */
#include "platform/qt/memo_box.h"

#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

namespace vorane {

MemoBox::MemoBox(QWidget* parent, int limit) : QPlainTextEdit(parent), limit_(limit) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  connect(document(), &QTextDocument::contentsChange, this, &MemoBox::OnContentsChange);
  connect(this, &QPlainTextEdit::textChanged, this, &MemoBox::OnTextChanged);
}

void MemoBox::SetLines(const QStringList& lines) {
  programmatic_ = true;
  setPlainText(lines.join(QLatin1Char('\n')));
  programmatic_ = false;
}

QStringList MemoBox::Lines() const {
  const QString text = toPlainText();
  // An empty box gives no lines, not one empty line as split would.
  if (text.isEmpty()) return {};
  return text.split(QLatin1Char('\n'));
}

// A deletion (added is 0) or a change made by the code leaves nothing to cut back.
void MemoBox::OnContentsChange(int position, int, int added) {
  last_insert_end_ = (programmatic_ || added <= 0) ? -1 : position + added;
}

void MemoBox::OnTextChanged() {
  if (programmatic_) return;
  // characterCount() counts the closing paragraph separator too.
  const int excess = document()->characterCount() - 1 - limit_;
  // With limit 10, pasting 5 characters at position 3 into 7 gives characterCount 13 and excess 2,
  // so positions 6 to 8 go and 3 of the 5 pasted stay.
  if (excess > 0 && last_insert_end_ >= 0) {
    // Take back what does not fit of what the player just typed or pasted.
    const int end = std::min(last_insert_end_, document()->characterCount() - 1);
    QTextCursor c(document());
    c.setPosition(std::max(0, end - excess));
    c.setPosition(end, QTextCursor::KeepAnchor);
    programmatic_ = true;
    c.removeSelectedText();
    programmatic_ = false;
    // Leaves the caret where the cut text was.
    setTextCursor(c);
  }
  last_insert_end_ = -1;
  if (on_edited) on_edited(Lines());
}

}  // namespace vorane
