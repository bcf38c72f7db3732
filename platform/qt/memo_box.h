// A multi-line text box of the main window: the history box (read-only) and
// the memo box. The player types at most `limit` characters into it; text
// the engine puts there is shown whole. Changes the player makes are reported
// line by line; changes made through SetLines are not.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>
#include <functional>

namespace vorane {

class MemoBox : public QPlainTextEdit {
 public:
  static constexpr int kLimit = 32767;

  explicit MemoBox(QWidget* parent = nullptr, int limit = kLimit);

  // Replaces the text without reporting it back.
  void SetLines(const QStringList& lines);
  QStringList Lines() const;

  std::function<void(const QStringList&)> on_edited;

 private:
  void OnContentsChange(int position, int removed, int added);
  void OnTextChanged();

  int limit_;
  bool programmatic_ = false;
  int last_insert_end_ = -1;  // where the player's last insertion ended
};

}  // namespace vorane
