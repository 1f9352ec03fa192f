// The input service: a queue of events in arrival order, and the state they leave behind.
#pragma once

#include "platform/input_events.h"

namespace qva {

class IInput {
public:
    virtual ~IInput() = default;

    // Takes the oldest waiting event; false when none waits. Never blocks (ISystem::Wait blocks).
    virtual bool PollEvent(TInputEvent& event) = 0;

    // The state as of the last event taken from the queue: pointer position on the virtual
    // screen, and the modifiers and buttons held (the framework's GetKeyState and GetCursorPos).
    virtual int MouseX() const = 0;
    virtual int MouseY() const = 0;
    virtual TShiftState ShiftState() const = 0;
    virtual bool IsKeyDown(TVirtualKey key) const = 0;
};

}  // namespace qva

#include <deque>
#include <set>

namespace qva {

// The character a key press types besides the printable ones of text input, as the desktop this
// framework comes from reports them: Enter 13 (Ctrl+Enter 10), Backspace 8 (Ctrl+Backspace 127),
// Tab 9, Escape 27, Ctrl+letter 1..26. 0 when the key types nothing of that kind.
char32_t ControlCharForKey(TVirtualKey key, TShiftState shift);

// The queue and the state bookkeeping both backends share; a backend pushes translated events.
class TInputQueue : public IInput {
public:
    void Push(const TInputEvent& event) { queue_.push_back(event); }
    bool HasEvents() const { return !queue_.empty(); }
    // Forgets held keys and buttons: after focus moves away their releases go elsewhere.
    void ReleaseAll();

    bool PollEvent(TInputEvent& event) override;
    int MouseX() const override { return mouseX_; }
    int MouseY() const override { return mouseY_; }
    TShiftState ShiftState() const override { return shift_; }
    bool IsKeyDown(TVirtualKey key) const override { return keysDown_.count(key) != 0; }

private:
    void Track(const TInputEvent& event);

    std::deque<TInputEvent> queue_;
    std::set<TVirtualKey> keysDown_;
    int mouseX_ = 0;
    int mouseY_ = 0;
    TShiftState shift_ = 0;
};

}  // namespace qva
