// Opening and closing the input method of an edit box, as far as the desktop
// lets an application do it. On Linux the input method (IBus or Fcitx through
// Qt's input context) keeps its own on/off state, which only the player
// switches; an application can pass hints with the box. "Open" clears the
// preference for Latin text, "closed" sets it and commits any text still
// being composed, so nothing typed is lost or left dangling.
#pragma once

class QWidget;

namespace vorane {

void HintInputMethod(QWidget* box, bool open);
bool InputMethodHintedOpen(const QWidget* box);

}  // namespace vorane
