/*
 * Keeps the program's sound settings in one process-wide value and picks the output for a system:
 * the clock output when headless, otherwise SDL with those settings.
 */
#include "platform/audio.h"

#include "platform/system.h"

namespace qva {

namespace {

TAudioOptions& Options() {
    // A function-local static is built on first use, so the settings exist before any caller reads
    // or writes them.
    static TAudioOptions options;
    return options;
}

}  // namespace

void SetAudioOptions(const TAudioOptions& options) { Options() = options; }

const TAudioOptions& AudioOptions() { return Options(); }

std::unique_ptr<IAudioOutput> CreateAudioOutput(ISystem& system) {
    if (system.Headless()) return CreateClockAudioOutput(system.Clock());
    return CreateSdlAudioOutput(system.Clock(), AudioOptions());
}

}  // namespace qva
