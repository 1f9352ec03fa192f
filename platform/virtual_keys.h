// Key codes as the form framework and the CD's forms know them: the platform's virtual-key numbers.
// Letters are 'A'..'Z' and digits '0'..'9' of the keyboard's own layout.
#pragma once

#include <cstdint>

namespace qva {

using TVirtualKey = uint16_t;

// The four pointer codes (LBUTTON, RBUTTON, CANCEL, MBUTTON) have no entry in VirtualKeyFromName's
// table, so no written name reaches them.
constexpr TVirtualKey VK_LBUTTON = 0x01;
constexpr TVirtualKey VK_RBUTTON = 0x02;
constexpr TVirtualKey VK_CANCEL = 0x03;
constexpr TVirtualKey VK_MBUTTON = 0x04;
constexpr TVirtualKey VK_BACK = 0x08;
constexpr TVirtualKey VK_TAB = 0x09;
constexpr TVirtualKey VK_CLEAR = 0x0C;
constexpr TVirtualKey VK_RETURN = 0x0D;
constexpr TVirtualKey VK_SHIFT = 0x10;
constexpr TVirtualKey VK_CONTROL = 0x11;
constexpr TVirtualKey VK_MENU = 0x12;  // Alt
constexpr TVirtualKey VK_PAUSE = 0x13;
constexpr TVirtualKey VK_CAPITAL = 0x14;
constexpr TVirtualKey VK_ESCAPE = 0x1B;
constexpr TVirtualKey VK_SPACE = 0x20;
constexpr TVirtualKey VK_PRIOR = 0x21;  // Page Up
constexpr TVirtualKey VK_NEXT = 0x22;   // Page Down
constexpr TVirtualKey VK_END = 0x23;
constexpr TVirtualKey VK_HOME = 0x24;
constexpr TVirtualKey VK_LEFT = 0x25;
constexpr TVirtualKey VK_UP = 0x26;
constexpr TVirtualKey VK_RIGHT = 0x27;
constexpr TVirtualKey VK_DOWN = 0x28;
constexpr TVirtualKey VK_SELECT = 0x29;
constexpr TVirtualKey VK_PRINT = 0x2A;
constexpr TVirtualKey VK_EXECUTE = 0x2B;
constexpr TVirtualKey VK_SNAPSHOT = 0x2C;
constexpr TVirtualKey VK_INSERT = 0x2D;
constexpr TVirtualKey VK_DELETE = 0x2E;
// The digit keys use their character codes, '0' (0x30) to '9' (0x39), which follow just after this
// code.
constexpr TVirtualKey VK_HELP = 0x2F;
// The letter keys 'A' (0x41) to 'Z' (0x5A) end just below this code.
constexpr TVirtualKey VK_LWIN = 0x5B;
constexpr TVirtualKey VK_RWIN = 0x5C;
constexpr TVirtualKey VK_APPS = 0x5D;
// NUMPAD9 is 0x69, one below VK_MULTIPLY, so the ten digit codes fill 0x60 to 0x69 without a gap.
constexpr TVirtualKey VK_NUMPAD0 = 0x60;  // VK_NUMPAD0 + n for 0..9
constexpr TVirtualKey VK_MULTIPLY = 0x6A;
constexpr TVirtualKey VK_ADD = 0x6B;
constexpr TVirtualKey VK_SEPARATOR = 0x6C;
constexpr TVirtualKey VK_SUBTRACT = 0x6D;
constexpr TVirtualKey VK_DECIMAL = 0x6E;
constexpr TVirtualKey VK_DIVIDE = 0x6F;
constexpr TVirtualKey VK_F1 = 0x70;  // VK_F1 + n - 1 for F1..F24
// Equals VK_F1 + 24 - 1, the last value that the F-number rule in VirtualKeyFromName produces.
constexpr TVirtualKey VK_F24 = 0x87;
constexpr TVirtualKey VK_NUMLOCK = 0x90;
constexpr TVirtualKey VK_SCROLL = 0x91;
constexpr TVirtualKey VK_OEM_1 = 0xBA;       // ;:
constexpr TVirtualKey VK_OEM_PLUS = 0xBB;    // =+
constexpr TVirtualKey VK_OEM_COMMA = 0xBC;   // ,<
constexpr TVirtualKey VK_OEM_MINUS = 0xBD;   // -_
constexpr TVirtualKey VK_OEM_PERIOD = 0xBE;  // .>
constexpr TVirtualKey VK_OEM_2 = 0xBF;       // /?
constexpr TVirtualKey VK_OEM_3 = 0xC0;       // `~
constexpr TVirtualKey VK_OEM_4 = 0xDB;       // [{
constexpr TVirtualKey VK_OEM_5 = 0xDC;       // \|
constexpr TVirtualKey VK_OEM_6 = 0xDD;       // ]}
constexpr TVirtualKey VK_OEM_7 = 0xDE;       // '"
constexpr TVirtualKey VK_OEM_102 = 0xE2;     // the extra key beside left Shift

}  // namespace qva
