// The hints an edit box gives the input method through Qt's input context.
// "Open" clears the preference for Latin text, "closed" sets it and commits
// any text still being composed, so nothing typed is lost or left dangling.
// On Linux the input method keeps its own on/off state, which hints do not
// change: InputMethodSwitch switches that.
#pragma once

class QWidget;

namespace vorane {

void HintInputMethod(QWidget* box, bool open);
bool InputMethodHintedOpen(const QWidget* box);

}  // namespace vorane
