// Undoing what a scope set up (an update count, a flag, a saved canvas state) however the scope is
// left, written once beside the set-up instead of once per exit path.
#pragma once

#include <exception>
#include <utility>

namespace qva {

// Runs `action` when the scope ends, unless dismissed. When the scope is left by an exception, a
// failure of the action itself is dropped: the first failure is the one worth reporting. When the
// scope ends normally, a failure of the action passes to the caller as if written inline.
template <class F>
class [[nodiscard]] TScopeExit {
public:
    explicit TScopeExit(F action) : action_(std::move(action)), pending_(std::uncaught_exceptions()) {}
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;
    ~TScopeExit() noexcept(false) {
        if (dismissed_) return;
        if (std::uncaught_exceptions() > pending_) {
            try {
                action_();
            } catch (...) {
            }
            return;
        }
        action_();
    }
    // For undo work that only a failure needs: call once the scope has succeeded.
    void Dismiss() { dismissed_ = true; }

private:
    F action_;
    int pending_;
    bool dismissed_ = false;
};

}  // namespace qva
