/*
 * Keeps the three application hooks in one record built on first use, and forwards each call to
 * its hook when one is set. Without a terminate hook, a termination request sets a flag that stays
 * until ResetTerminateRequest clears it.
 */
#include "runtime/app_hooks.h"

#include "core/exceptions.h"

namespace qva {

namespace {

struct Hooks {
    TShowMessageHook showMessage;
    TShowExceptionHook showException;
    TTerminateHook terminate;
    bool terminateRequested = false;
};

Hooks& TheHooks() {
    static Hooks hooks;
    return hooks;
}

}  // namespace

void AppShowMessage(const std::string& text) {
    if (TheHooks().showMessage) TheHooks().showMessage(text);
}

void AppShowException(const std::exception& error) {
    // The dynamic_cast also matches classes derived from EAbort, so none of them reach the hook.
    if (dynamic_cast<const EAbort*>(&error)) return;
    if (TheHooks().showException) TheHooks().showException(error);
}

void AppTerminate() {
    if (TheHooks().terminate)
        TheHooks().terminate();
    else
        TheHooks().terminateRequested = true;
}

bool AppTerminateRequested() { return TheHooks().terminateRequested; }
void ResetTerminateRequest() { TheHooks().terminateRequested = false; }

TShowMessageHook SetShowMessageHook(TShowMessageHook hook) {
    // The swap installs the new hook and leaves the old one in the parameter, which is returned.
    // Passing an empty function removes the hook.
    std::swap(TheHooks().showMessage, hook);
    return hook;
}

TShowExceptionHook SetShowExceptionHook(TShowExceptionHook hook) {
    std::swap(TheHooks().showException, hook);
    return hook;
}

TTerminateHook SetTerminateHook(TTerminateHook hook) {
    std::swap(TheHooks().terminate, hook);
    return hook;
}

}  // namespace qva
