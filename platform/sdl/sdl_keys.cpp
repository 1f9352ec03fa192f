/*
 * Maps SDL keyboard events to the framework's virtual-key codes and shift-state bits.
 * VirtualKeyFromSdl first checks keypad scan codes, then the layout's key symbol, and last the
 * key's position in the US layout. It returns 0 when none of these match. ShiftFromSdl merges
 * modifier flags and held mouse buttons into one TShiftState.
 */
#include "platform/sdl/sdl_keys.h"

namespace qva {

TVirtualKey VirtualKeyFromSdl(const SDL_Keysym& key) {
    // The numeric keypad is told apart by position: its key codes equal the main keys' when
    // Num Lock is off in some layouts.
    SDL_Scancode sc = key.scancode;
    // With Num Lock on, keypad 1..9 map to VK_NUMPAD1..9; for example, KP_7 gives VK_NUMPAD0 + 1 +
    // 6. With Num Lock off, the table follows the keypad's navigation legends, and key 5 gives
    // VK_CLEAR.
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) {
        if (key.mod & KMOD_NUM) return static_cast<TVirtualKey>(VK_NUMPAD0 + 1 + (sc - SDL_SCANCODE_KP_1));
        static const TVirtualKey navigation[] = {VK_END, VK_DOWN, VK_NEXT, VK_LEFT, VK_CLEAR,
                                                 VK_RIGHT, VK_HOME, VK_UP, VK_PRIOR};
        return navigation[sc - SDL_SCANCODE_KP_1];
    }
    switch (sc) {
    // Keypad 0 and the keypad period follow the same Num Lock rule, giving Insert and Delete when
    // it is off.
    case SDL_SCANCODE_KP_0: return (key.mod & KMOD_NUM) ? VK_NUMPAD0 : VK_INSERT;
    case SDL_SCANCODE_KP_PERIOD: return (key.mod & KMOD_NUM) ? VK_DECIMAL : VK_DELETE;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    // Keypad Enter gives the same code as the main Return key.
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    // The extra key next to left Shift on ISO keyboards.
    case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
    default: break;
    }

    SDL_Keycode k = key.sym;
    // Letters map to the uppercase ASCII letter and digits to the ASCII digit, which are their
    // virtual-key codes; for example, SDLK_q gives 'Q'.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<TVirtualKey>('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<TVirtualKey>('0' + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<TVirtualKey>(VK_F1 + (k - SDLK_F1));
    // F13..F24 continue directly after F12, so F13 gives VK_F1 + 12.
    if (k >= SDLK_F13 && k <= SDLK_F24) return static_cast<TVirtualKey>(VK_F1 + 12 + (k - SDLK_F13));
    switch (k) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_CLEAR: return VK_CLEAR;
    case SDLK_RETURN: return VK_RETURN;
    // Left and right Shift, Ctrl and Alt share one code, while the two GUI keys stay apart.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_SELECT: return VK_SELECT;
    case SDLK_EXECUTE: return VK_EXECUTE;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_HELP: return VK_HELP;
    case SDLK_LGUI: return VK_LWIN;
    case SDLK_RGUI: return VK_RWIN;
    case SDLK_APPLICATION: return VK_APPS;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_SEMICOLON: return VK_OEM_1;
    // '=' and '+' share VK_OEM_PLUS, since on the US layout the same key gives both.
    case SDLK_EQUALS:
    case SDLK_PLUS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: break;
    }
    // A layout whose key makes a letter outside A..Z (an accented letter) still has a key of the
    // US layout in that place; the scan code names it.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<TVirtualKey>('A' + (sc - SDL_SCANCODE_A));
    // Digit 0 is checked on its own because its scan code comes after 9's rather than before 1's.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return static_cast<TVirtualKey>('1' + (sc - SDL_SCANCODE_1));
    if (sc == SDL_SCANCODE_0) return '0';
    switch (sc) {
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    // Any key not handled above gives 0, which callers treat as having no code.
    default: return 0;
    }
}

// The KMOD masks cover both left and right keys; the X1 and X2 mouse buttons set no bit.
TShiftState ShiftFromSdl(Uint16 modifiers, Uint32 mouseButtons) {
    TShiftState s = 0;
    if (modifiers & KMOD_SHIFT) s |= ssShift;
    if (modifiers & KMOD_CTRL) s |= ssCtrl;
    if (modifiers & KMOD_ALT) s |= ssAlt;
    if (mouseButtons & SDL_BUTTON_LMASK) s |= ssLeft;
    if (mouseButtons & SDL_BUTTON_RMASK) s |= ssRight;
    if (mouseButtons & SDL_BUTTON_MMASK) s |= ssMiddle;
    return s;
}

}  // namespace qva
