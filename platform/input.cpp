/*
 * Turns key presses into control characters and implements the event queue that backends fill. A
 * backend pushes translated events; PollEvent hands them out oldest first, and as each one is
 * taken, Track updates the pointer position, the modifier bits and the set of held keys. The state
 * queries therefore answer as of the last event polled, not the last event pushed.
 */
#include "platform/input.h"

namespace qva {

char32_t ControlCharForKey(TVirtualKey key, TShiftState shift) {
    // Any combination with Alt types no control character, whatever the key.
    if (shift & ssAlt) return 0;
    bool ctrl = (shift & ssCtrl) != 0;
    switch (key) {
    case VK_RETURN: return ctrl ? 10 : 13;
    case VK_BACK: return ctrl ? 127 : 8;
    // Ctrl+Tab types nothing; plain Tab types 9.
    case VK_TAB: return ctrl ? 0 : 9;
    case VK_ESCAPE: return 27;
    default: break;
    }
    // Ctrl+C, for example, gives 'C' - 'A' + 1 = 3.
    if (ctrl && key >= 'A' && key <= 'Z') return key - 'A' + 1;
    return 0;
}

bool TInputQueue::PollEvent(TInputEvent& event) {
    if (queue_.empty()) return false;
    event = queue_.front();
    queue_.pop_front();
    Track(event);
    return true;
}

void TInputQueue::ReleaseAll() {
    keysDown_.clear();
    shift_ = 0;
}

void TInputQueue::Track(const TInputEvent& e) {
    switch (e.Kind) {
    case TInputKind::MouseMove:
    case TInputKind::MouseDown:
    case TInputKind::MouseUp:
    case TInputKind::MouseWheel:
        mouseX_ = e.X;
        mouseY_ = e.Y;
        // The double-click bit is cleared, so ShiftState reports only what is held.
        shift_ = e.Shift & ~ssDouble;
        break;
    case TInputKind::KeyDown:
        keysDown_.insert(e.Key);
        shift_ = e.Shift & ~ssDouble;
        break;
    case TInputKind::KeyUp:
        keysDown_.erase(e.Key);
        shift_ = e.Shift & ~ssDouble;
        break;
    case TInputKind::FocusLost:
        ReleaseAll();
        break;
    default:
        break;
    }
    // Mouse buttons count as keys for IsKeyDown, as the framework's key-state query answers them.
    if (e.Kind == TInputKind::MouseDown || e.Kind == TInputKind::MouseUp) {
        // X1, X2 and None map to 0 and leave the held set unchanged.
        TVirtualKey vk = e.Button == TMouseButton::Left    ? VK_LBUTTON
                         : e.Button == TMouseButton::Right  ? VK_RBUTTON
                         : e.Button == TMouseButton::Middle ? VK_MBUTTON
                                                            : 0;
        if (vk && e.Kind == TInputKind::MouseDown) keysDown_.insert(vk);
        if (vk && e.Kind == TInputKind::MouseUp) keysDown_.erase(vk);
    }
}

}  // namespace qva
