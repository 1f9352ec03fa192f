// What the input service delivers: mouse, keyboard and text events in virtual-screen coordinates,
// and the window-level events of the desktop (focus, close request).
#pragma once

#include "platform/virtual_keys.h"

#include <cstdint>

namespace qva {

enum class TInputKind : uint8_t {
    MouseMove,
    MouseDown,
    MouseUp,
    MouseWheel,
    MouseLeave,   // the pointer left the program's window (or the screen area)
    KeyDown,      // also sent for auto-repeat, with Repeat set
    KeyUp,
    Char,         // one typed character (after the key's KeyDown)
    FocusGained,  // the program became the active application
    FocusLost,
    CloseRequest, // the user asked to close the program's window
};

enum class TMouseButton : uint8_t { None, Left, Right, Middle, X1, X2 };

// Shift state bits, as the form framework's key and mouse events carry them.
using TShiftState = uint16_t;
constexpr TShiftState ssShift = 0x01;
constexpr TShiftState ssAlt = 0x02;
constexpr TShiftState ssCtrl = 0x04;
constexpr TShiftState ssLeft = 0x08;
constexpr TShiftState ssRight = 0x10;
constexpr TShiftState ssMiddle = 0x20;
constexpr TShiftState ssDouble = 0x40;

// One notch of the wheel.
constexpr int WHEEL_DELTA = 120;

struct TInputEvent {
    TInputKind Kind = TInputKind::MouseMove;
    // Mouse events: the pointer on the virtual screen (it may lie outside the screen while a
    // button is held and the pointer left the window). Key events: where the pointer was.
    int X = 0;
    int Y = 0;
    TMouseButton Button = TMouseButton::None;
    int Clicks = 1;      // MouseDown: 2 for the second press of a double click
    int WheelDelta = 0;  // MouseWheel: positive away from the user, WHEEL_DELTA per notch
    TVirtualKey Key = 0;
    bool Repeat = false;
    char32_t Char = 0;   // Char: a Unicode code point; the caller converts to the data's code page
    // Modifier keys and mouse buttons held when the event happened (for MouseDown the pressed
    // button included; for MouseUp the released one excluded).
    TShiftState Shift = 0;
};

}  // namespace qva
