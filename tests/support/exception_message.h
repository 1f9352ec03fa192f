// What a call's failure says, for tests that check the texts of failures: the exception's message,
// "(abort)" for the silent abort and "(no exception)" when the call succeeds.
#pragma once

#include "platform/exceptions.h"

#include <string>
#include <utility>

namespace qva::test {

template <class F>
std::string MessageOf(F&& f) {
    try {
        std::forward<F>(f)();
    } catch (const EAbort&) {
        return "(abort)";
    } catch (const Exception& e) {
        return e.Message;
    }
    return "(no exception)";
}

}  // namespace qva::test
