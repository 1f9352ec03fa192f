// The sound service: sinks that play signed 16-bit interleaved samples and count what has been
// heard. The count is what players take their position from, so a highlight follows the voice
// and not a wall clock.
//
// Two outputs: the desktop's (SDL2) and one that consumes samples on a clock without a device.
// The second stands in for the first wherever nothing can be heard: on the headless backend it
// runs on the virtual clock, so tests see exact positions; on a desktop without a sound device
// it runs on the real clock, so sound plays silently in time.
#pragma once

#include "platform/clock.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qva {

// Frames per second and samples per frame; the samples are always signed 16-bit, interleaved.
struct TAudioFormat {
    int Rate = 44100;
    int Channels = 2;
    bool operator==(const TAudioFormat&) const = default;
};

// Frame counts and milliseconds of one format, rounded so that a whole number of milliseconds
// converts to frames and back unchanged.
int64_t FramesToMs(int64_t frames, int rate);
int64_t MsToFrames(int64_t ms, int rate);

class IAudioSink {
public:
    virtual ~IAudioSink() = default;

    virtual TAudioFormat Format() const = 0;
    // Appends frames to what is played; null samples append that many frames of silence.
    virtual void Queue(const int16_t* samples, int64_t frames) = 0;
    // Drops what is queued and not yet handed to the device; FramesQueued then counts only what
    // was played or is on its way out of the device.
    virtual void Flush() = 0;
    virtual void SetPaused(bool paused) = 0;
    // Frames queued since the sink was opened, less those flushed.
    virtual int64_t FramesQueued() const = 0;
    // Frames heard: handed to the device and played out of its buffer. Never more than queued.
    virtual int64_t FramesPlayed() const = 0;
    // Milliseconds after which FramesPlayed will have reached FramesQueued if nothing more is
    // queued; -1 when the sink cannot tell in advance (a device plays at its own pace).
    virtual int64_t MsUntilDrained() const = 0;
    // False for a sink that only keeps time.
    virtual bool Audible() const = 0;
};

class IAudioOutput {
public:
    virtual ~IAudioOutput() = default;

    // A sink as near to `wanted` as the device allows (the sink's Format tells). Never fails:
    // without a device the sink keeps time on the clock and plays nothing.
    virtual std::unique_ptr<IAudioSink> OpenSink(const TAudioFormat& wanted) = 0;
    // The playback devices the desktop offers, by name; empty without any.
    virtual std::vector<std::string> DeviceNames() const = 0;
    // True when sound can be heard through this output.
    virtual bool HasDevice() const = 0;
    // The recording devices the desktop offers.
    virtual int CaptureDeviceCount() const = 0;
    // 0..100, applied to every sink.
    virtual int Volume() const = 0;
    virtual void SetVolume(int percent) = 0;
    // The clock time-keeping sinks run on.
    virtual IClock& Clock() = 0;
};

// A sink that plays nothing and consumes frames at its rate on a clock.
std::unique_ptr<IAudioSink> CreateClockAudioSink(IClock& clock, const TAudioFormat& format);

// An output without a device: every sink keeps time on `clock`.
std::unique_ptr<IAudioOutput> CreateClockAudioOutput(IClock& clock);

struct TAudioOptions {
    // A playback device's name as the desktop lists it; empty for the default device.
    std::string Device;
    int Volume = 100;
};

// The desktop's sound (SDL2). When the sound system or the named device cannot be opened the
// output still works, as the clock output on `clock` (HasDevice answers false).
std::unique_ptr<IAudioOutput> CreateSdlAudioOutput(IClock& clock, const TAudioOptions& options);

// The program's sound settings (command line and user settings), read by the outputs made after.
void SetAudioOptions(const TAudioOptions& options);
const TAudioOptions& AudioOptions();

class ISystem;
// The sound output for a system: the desktop's on a desktop backend, with the program's sound
// settings; on the headless backend one without a device on that system's virtual clock.
std::unique_ptr<IAudioOutput> CreateAudioOutput(ISystem& system);

}  // namespace qva
