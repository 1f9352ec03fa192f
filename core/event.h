// Events: what a published method property holds.
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace qva {

class TObject;

// An event: the object it calls into, the callable and the method's published name (what is
// streamed and what AssignEvents copies). Empty when Code is empty.
template <class... Args>
struct TEvent {
    TObject* Target = nullptr;
    std::function<void(Args...)> Code;
    std::string MethodName;

    TEvent() = default;
    template <class F>
    TEvent(F f) : Code(std::move(f)) {}
    explicit operator bool() const { return static_cast<bool>(Code); }
    void operator()(Args... args) const {
        if (Code) Code(args...);
    }
    void Clear() { *this = TEvent(); }
};
using TNotifyEvent = TEvent<TObject*>;

}  // namespace qva
