// The keyboard's three states, the game controller's binding, the mouse rules
// and the tick timer's rule, each on its own.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <vector>

#include "platform/qt/cursor_rules.h"
#include "platform/qt/game_controller.h"
#include "platform/qt/keyboard_input.h"
#include "platform/qt/tick_timer.h"

#include <SDL.h>

namespace vorane {
namespace {

using Binding = KeyboardInput::Binding;

TEST(KeyboardInput, KeysBindToTheThreeStates) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    Binding binding;
  };
  const Case cases[] = {
      {Qt::Key_L, Qt::NoModifier, Binding::kRight},
      {Qt::Key_Right, Qt::NoModifier, Binding::kRight},
      {Qt::Key_Right, Qt::KeypadModifier, Binding::kRight},
      {Qt::Key_6, Qt::KeypadModifier, Binding::kRight},
      {Qt::Key_6, Qt::NoModifier, Binding::kNone},  // the 6 above the letters
      {Qt::Key_Z, Qt::NoModifier, Binding::kButton1},
      {Qt::Key_Space, Qt::NoModifier, Binding::kButton1},
      {Qt::Key_X, Qt::NoModifier, Binding::kButton2},
      {Qt::Key_Return, Qt::NoModifier, Binding::kButton2},
      {Qt::Key_Enter, Qt::KeypadModifier, Binding::kButton2},
      {Qt::Key_A, Qt::NoModifier, Binding::kNone},
      {Qt::Key_Escape, Qt::NoModifier, Binding::kNone},
      {Qt::Key_Left, Qt::NoModifier, Binding::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(KeyboardInput::BindingOf(c.key, c.mods), c.binding);
  }
}

TEST(KeyboardInput, ATapBetweenTicksCountsOnceAndAHeldKeyStaysOn) {
  KeyboardInput k;
  // Pressed and released before the engine looked: still one advance.
  k.Press(Qt::Key_Z, Qt::NoModifier, false);
  k.Release(Qt::Key_Z, false);
  EXPECT_TRUE(k.Read().button1);
  k.Consume(true, false);
  EXPECT_FALSE(k.Read().button1);

  // Held: on at every reading, also after being counted.
  k.Press(Qt::Key_Return, Qt::NoModifier, false);
  k.Consume(false, true);
  EXPECT_TRUE(k.Read().button2);
  k.Release(Qt::Key_Return, false);
  EXPECT_FALSE(k.Read().button2);

  // Two keys of one state: on until both are up.
  k.Press(Qt::Key_X, Qt::NoModifier, false);
  k.Press(Qt::Key_Return, Qt::NoModifier, false);
  k.Consume(false, true);
  k.Release(Qt::Key_X, false);
  EXPECT_TRUE(k.Read().button2);
  k.Release(Qt::Key_Return, false);
  EXPECT_FALSE(k.Read().button2);
}

TEST(KeyboardInput, RightCountsOnlyWhileHeldAndRepeatsChangeNothing) {
  KeyboardInput k;
  k.Press(Qt::Key_L, Qt::NoModifier, false);
  EXPECT_TRUE(k.Read().right);
  k.Release(Qt::Key_L, true);  // an auto-repeat's release: still held
  EXPECT_TRUE(k.Read().right);
  k.Release(Qt::Key_L, false);
  EXPECT_FALSE(k.Read().right);

  // An auto-repeated press alone (the first press went elsewhere) is no press.
  k.Press(Qt::Key_Space, Qt::NoModifier, true);
  EXPECT_FALSE(k.Read().button1);
}

TEST(KeyboardInput, ClearForgetsHeldKeysAndTaps) {
  KeyboardInput k;
  k.Press(Qt::Key_Z, Qt::NoModifier, false);
  k.Press(Qt::Key_L, Qt::NoModifier, false);
  k.Clear();
  const InputState st = k.Read();
  EXPECT_FALSE(st.right);
  EXPECT_FALSE(st.button1);
  EXPECT_FALSE(st.button2);
}

// Ctrl held alone skips read pages; Ctrl in a chord (with a letter, a
// shortcut's key, Shift) is no skip until it is let go.
TEST(KeyboardInput, CtrlHeldAloneIsTheSkip) {
  struct Step {
    enum Kind { kPress, kRelease, kShortcut, kClear } kind;
    int key;
    Qt::KeyboardModifiers mods;
    bool skip;            // after the step
    bool repeat = false;  // an auto-repeated press or release
  };
  using S = Step;
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
  const Case cases[] = {
      {"alone, then let go",
       {{S::kPress, Qt::Key_Control, ctrl, true}, {S::kRelease, Qt::Key_Control, {}, false}}},
      {"a bound key with it",
       {{S::kPress, Qt::Key_Control, ctrl, true},
        {S::kPress, Qt::Key_Z, ctrl, false},
        {S::kRelease, Qt::Key_Z, ctrl, false},  // still the chord's Ctrl
        {S::kRelease, Qt::Key_Control, {}, false},
        {S::kPress, Qt::Key_Control, ctrl, true}}},
      {"an unbound key with it",
       {{S::kPress, Qt::Key_Control, ctrl, true}, {S::kPress, Qt::Key_F, ctrl, false}}},
      {"a shortcut's key",
       {{S::kPress, Qt::Key_Control, ctrl, true},
        {S::kShortcut, Qt::Key_R, ctrl, false},
        {S::kRelease, Qt::Key_Control, {}, false}}},
      {"a shortcut without Ctrl held ends nothing to come",
       {{S::kShortcut, Qt::Key_F1, {}, false}, {S::kPress, Qt::Key_Control, ctrl, true}}},
      {"Shift with it",
       {{S::kPress, Qt::Key_Control, ctrl, true}, {S::kPress, Qt::Key_Shift, ctrl, false}}},
      {"Ctrl added to Shift", {{S::kPress, Qt::Key_Control, ctrl | Qt::ShiftModifier, false}}},
      {"Ctrl added to a held key",
       {{S::kPress, Qt::Key_L, {}, false},
        {S::kPress, Qt::Key_Control, ctrl, false},
        {S::kRelease, Qt::Key_L, ctrl, false}}},
      {"the held key let go first",
       {{S::kPress, Qt::Key_Escape, {}, false},
        {S::kRelease, Qt::Key_Escape, {}, false},
        {S::kPress, Qt::Key_Control, ctrl, true}}},
      {"an auto-repeat changes nothing",
       {{S::kPress, Qt::Key_Control, ctrl, true},
        {S::kPress, Qt::Key_Control, ctrl, true, true},
        {S::kRelease, Qt::Key_Control, ctrl, true, true}}},
      {"the window lost the keyboard",
       {{S::kPress, Qt::Key_Control, ctrl, true}, {S::kClear, 0, {}, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyboardInput k;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      switch (s.kind) {
        case S::kPress:
          k.Press(s.key, s.mods, s.repeat);
          break;
        case S::kRelease:
          k.Release(s.key, s.repeat);
          break;
        case S::kShortcut:
          k.ShortcutKey(s.key);
          break;
        case S::kClear:
          k.Clear();
          break;
      }
      EXPECT_EQ(k.Read().skip, s.skip) << "step " << i;
    }
  }
  // The skip is a state of its own: it presses no button and is no "right".
  KeyboardInput k;
  k.Press(Qt::Key_Control, ctrl, false);
  const InputState st = k.Read();
  EXPECT_TRUE(st.skip);
  EXPECT_FALSE(st.right || st.button1 || st.button2);
}

TEST(GameController, BindingOfAxisPadAndButtons) {
  struct Case {
    int x;
    bool pad_right, first, second;
    bool right, button1, button2;
  };
  // 50 of 1000: an axis must reach 51 thousandths (1672 of 32767) to count.
  const Case cases[] = {
      {0, false, false, false, false, false, false},
      {1638, false, false, false, false, false, false},
      {1671, false, false, false, false, false, false},
      {1672, false, false, false, true, false, false},
      {32767, false, false, false, true, false, false},
      {-32768, false, false, false, false, false, false},
      {0, true, false, false, true, false, false},
      {0, false, true, false, false, true, false},
      {0, false, false, true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    const InputState st = GameController::Map(c.x, c.pad_right, c.first, c.second);
    EXPECT_EQ(st.right, c.right);
    EXPECT_EQ(st.button1, c.button1);
    EXPECT_EQ(st.button2, c.button2);
  }
}

TEST(GameController, ReadsDeviceZeroAndNoticesItLate) {
  GameController pad;
  ASSERT_TRUE(pad.available());
  // No device yet: nothing pressed.
  InputState st = pad.Read();
  EXPECT_FALSE(st.button1 || st.button2 || st.right);

  // A stick plugged in after start, with two axes, two buttons and a hat.
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 2, 1);
  ASSERT_GE(index, 0) << SDL_GetError();
  pad.Read();
  ASSERT_TRUE(pad.connected());
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(stick, nullptr);
  SDL_JoystickSetVirtualButton(stick, 0, SDL_PRESSED);
  SDL_JoystickSetVirtualAxis(stick, 0, 20000);
  st = pad.Read();
  EXPECT_TRUE(st.button1);
  EXPECT_FALSE(st.button2);
  EXPECT_TRUE(st.right);
  SDL_JoystickSetVirtualButton(stick, 0, SDL_RELEASED);
  SDL_JoystickSetVirtualButton(stick, 1, SDL_PRESSED);
  SDL_JoystickSetVirtualAxis(stick, 0, 1000);  // inside the dead zone
  st = pad.Read();
  EXPECT_FALSE(st.button1);
  EXPECT_TRUE(st.button2);
  EXPECT_FALSE(st.right);
  SDL_JoystickSetVirtualButton(stick, 1, SDL_RELEASED);
  SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_RIGHT);
  EXPECT_TRUE(pad.Read().right);

  // Pulled out: nothing pressed any more.
  SDL_JoystickDetachVirtual(index);
  st = pad.Read();
  EXPECT_FALSE(pad.connected());
  EXPECT_FALSE(st.right || st.button1 || st.button2);
}

TEST(CursorRules, OnlyADiagonalMoveBringsThePointerBack) {
  CursorRules r;
  EXPECT_TRUE(r.Move(100, 100, false, true).show_cursor);
  EXPECT_FALSE(r.Move(150, 100, false, true).show_cursor);  // along the row
  EXPECT_FALSE(r.Move(100, 180, false, true).show_cursor);  // along the column
  EXPECT_TRUE(r.Move(101, 101, false, true).show_cursor);
  EXPECT_EQ(r.last_x(), 101);
  EXPECT_EQ(r.last_y(), 101);
}

TEST(CursorRules, FullScreenMenuFollowsThePointerRows) {
  using Change = CursorRules::MenuChange;
  struct Case {
    int y;
    bool full_screen, menu_shown;
    Change change;
  };
  const Case cases[] = {
      {0, false, true, Change::kNone},  // in the window the menu never changes
      {200, false, true, Change::kNone}, {0, true, false, Change::kShow},
      {30, true, false, Change::kShow},                                    // the top 31 rows
      {31, true, false, Change::kNone},  {49, true, true, Change::kNone},  // 31..49 change nothing
      {50, true, true, Change::kHide},   {400, true, true, Change::kHide},
      {10, true, true, Change::kNone},   // already shown
      {60, true, false, Change::kNone},  // already hidden
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    CursorRules r;
    EXPECT_EQ(r.Move(7, c.y, c.full_screen, c.menu_shown).menu, c.change);
  }
}

TEST(TickTimer, RunsOnlyWhileSwitchedOnAndTheApplicationIsActive) {
  int ticks = 0;
  TickTimer t([&] { ++ticks; });
  struct Case {
    bool enabled, active, running;
  };
  for (const Case& c : {Case{false, false, false}, Case{true, false, false},
                        Case{false, true, false}, Case{true, true, true}}) {
    t.SetEnabled(c.enabled);
    t.SetActive(c.active);
    EXPECT_EQ(t.running(), c.running) << c.enabled << c.active;
  }
  // A running timer ticks about every 16 ms.
  t.SetEnabled(true);
  t.SetActive(true);
  QTest::qWait(400);
  EXPECT_GE(ticks, 3);
  t.SetActive(false);
  const int paused_at = ticks;
  QTest::qWait(100);
  EXPECT_EQ(ticks, paused_at);
}

}  // namespace
}  // namespace vorane
