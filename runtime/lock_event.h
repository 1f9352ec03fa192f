// Named events that the user's other processes see too (a course program and the presentation
// share them): an event is set or reset; one with automatic reset is reset again by the one
// process that takes it. Each lives as marker files in the user's runtime folder.
#pragma once

#include <string>

namespace qva {

class TLockEvent {
public:
    // Opens the event named by the decimal number, creating it set when no process has it yet.
    TLockEvent(int number, bool autoReset);

    void SetEvent();
    void ResetEvent();
    bool Signalled() const;
    // True when the event was set; an automatic-reset event is reset by it, and of several
    // processes taking it at once only one succeeds.
    bool TryTake();

    bool AutoReset() const { return autoReset_; }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    std::string created_;  // exists once the event was ever made
    std::string set_;      // exists while the event is set
    bool autoReset_;
};

}  // namespace qva
