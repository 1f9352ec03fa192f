// Per-user instance names: what "a top-level window of class X exists" and sending that window a
// message mean here. A running program claims a name (a window class); another program of the
// same user asks whether the name is claimed and sends its holder a message, which the holder
// handles on its main thread while the sender waits for the answer.
//
// On the desktop each claim is a Unix-domain socket "<name>.sock" in the user's runtime folder
// (platform/user_folders.h), beside a lock file "<name>.lock" held for the claim's lifetime. A
// socket left behind by a program that died refuses connections; it counts as unclaimed and the
// next claim replaces it. Names compare without regard to ASCII letter case, as window classes do.
#pragma once

#include "platform/exceptions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qva {
class ISystem;
}

namespace qva::platform {

struct InstanceMessage {
    uint32_t message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
};

// Answers a message sent to a claimed name; its result goes back to the sender.
using InstanceMessageHandler = std::function<int64_t(const InstanceMessage&)>;

// A held name; destroying it gives the name up (and removes its socket).
class InstanceClaim {
public:
    virtual ~InstanceClaim() = default;
};

// A name that is not 1..64 letters, digits, "_", "-" or "." (not starting with "."), or a runtime
// folder that cannot hold the sockets.
QVA_DECLARE_EXCEPTION(EInstanceNameError, Exception);

// The name in the form its files carry (lower case); throws EInstanceNameError.
std::string CheckedInstanceName(const std::string& name);

class InstanceNames {
public:
    virtual ~InstanceNames() = default;

    // Whether a live program holds the name.
    virtual bool IsClaimed(const std::string& name) = 0;

    // Sends the message to the holder of the name and waits until it was handled; answers the
    // handler's result, or nothing when no live program holds the name or it did not answer.
    virtual std::optional<int64_t> Send(const std::string& name, const InstanceMessage& message) = 0;

    // Claims the name for this process. Messages sent to it are handed to `handler` on the main
    // thread from `loop`'s event loop (ISystem::PostTask). Answers null when another live program
    // holds the name.
    virtual std::unique_ptr<InstanceClaim> Claim(const std::string& name, ISystem& loop,
                                                 InstanceMessageHandler handler) = 0;
};

// The desktop's names: sockets in `folder`, or in the user's runtime folder when empty.
std::unique_ptr<InstanceNames> CreateSocketInstanceNames(const std::string& folder = {});

// Names held in this process only, for tests: quick and seen by no other process. A message is
// handled at once on the sending thread, as a window of the sender's own thread is sent one.
std::unique_ptr<InstanceNames> CreateLocalInstanceNames();

// The process's names: the user's sockets unless others were installed.
InstanceNames& GetInstanceNames();
// Installs names (null: the user's sockets again) and answers the previous ones.
InstanceNames* InstallInstanceNames(InstanceNames* names);

}  // namespace qva::platform
