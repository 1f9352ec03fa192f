/*
 * Keeps each named event as two marker files in the user's runtime folder. One file records that
 * the event exists and the other that it is set. Every call checks, creates, renames or removes
 * these files, so all processes of the user see the same state.
 */
#include "runtime/lock_event.h"

#include "core/format.h"
#include "platform/exceptions.h"
#include "platform/host_files.h"
#include "platform/user_folders.h"

#include <random>

namespace qva {

namespace {

void Touch(const std::string& path) {
    platform::HostError error;
    if (!platform::WriteFileAtomic(path, "", &error))
        throw EOSError(Format("TLockEvent: Cannot create \"%s\"", path));
}

}  // namespace

TLockEvent::TLockEvent(int number, bool autoReset) : name_(std::to_string(number)), autoReset_(autoReset) {
    const std::string base = platform::GetUserFolders().runtime + "/event-" + name_;
    created_ = base;
    set_ = base + ".set";
    // An event another process already made keeps its current set or reset state.
    if (platform::StatPath(created_).exists) return;
    // The set marker is made before the existence marker, so a process that sees the event exists
    // never finds it without its set state.
    Touch(set_);
    Touch(created_);
}

void TLockEvent::SetEvent() { Touch(set_); }

void TLockEvent::ResetEvent() { platform::RemoveFile(set_, nullptr); }

bool TLockEvent::Signalled() const { return platform::StatPath(set_).exists; }

bool TLockEvent::TryTake() {
    // A manual-reset event is only inspected, never consumed.
    if (!autoReset_) return Signalled();
    // Renaming is atomic: of several takers only one moves the marker away.
    const std::string taken = set_ + "." + std::to_string(std::random_device{}());
    if (!platform::RenamePath(set_, taken, true, nullptr)) return false;
    platform::RemoveFile(taken, nullptr);
    return true;
}

}  // namespace qva
