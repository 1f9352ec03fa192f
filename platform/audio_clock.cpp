#include "platform/audio.h"

#include <algorithm>

namespace qva {

int64_t FramesToMs(int64_t frames, int rate) {
    if (rate <= 0) return 0;
    return (frames * 1000 + rate / 2) / rate;
}

int64_t MsToFrames(int64_t ms, int rate) {
    if (rate <= 0) return 0;
    return ms * rate / 1000;
}

namespace {

// Consumes frames at its rate from the moment they are queued. The pace is measured from one
// anchor (a tick and the frames played by then) that moves only when the sink runs dry, pauses or
// resumes, so rounding never accumulates: after n ms exactly n * rate / 1000 frames are played.
class TClockSink : public IAudioSink {
public:
    TClockSink(IClock& clock, const TAudioFormat& format) : clock_(clock), format_(format) {
        if (format_.Rate <= 0) format_.Rate = 1000;
        if (format_.Channels <= 0) format_.Channels = 1;
        anchorTick_ = clock_.Now();
    }

    TAudioFormat Format() const override { return format_; }

    void Queue(const int16_t*, int64_t frames) override {
        if (frames <= 0) return;
        // A sink that ran dry starts consuming again from now, not from when it emptied.
        if (FramesPlayed() >= queued_) Reanchor();
        queued_ += frames;
    }

    void Flush() override {
        Reanchor();
        queued_ = anchorPlayed_;
    }

    void SetPaused(bool paused) override {
        if (paused == paused_) return;
        Reanchor();
        paused_ = paused;
    }

    int64_t FramesQueued() const override { return queued_; }

    int64_t FramesPlayed() const override {
        if (paused_) return anchorPlayed_;
        int64_t elapsed = std::max<int64_t>(0, clock_.Now() - anchorTick_);
        return std::min(queued_, anchorPlayed_ + elapsed * format_.Rate / 1000);
    }

    int64_t MsUntilDrained() const override {
        int64_t left = queued_ - FramesPlayed();
        if (left <= 0) return 0;
        if (paused_) return -1;
        // The first whole millisecond at which the anchor's frame count covers the queue.
        int64_t need = queued_ - anchorPlayed_;
        int64_t atMs = (need * 1000 + format_.Rate - 1) / format_.Rate;
        return std::max<int64_t>(0, anchorTick_ + atMs - clock_.Now());
    }

    bool Audible() const override { return false; }

private:
    void Reanchor() {
        anchorPlayed_ = FramesPlayed();
        anchorTick_ = clock_.Now();
    }

    IClock& clock_;
    TAudioFormat format_;
    int64_t queued_ = 0;
    int64_t anchorPlayed_ = 0;
    TTick anchorTick_ = 0;
    bool paused_ = false;
};

class TClockOutput : public IAudioOutput {
public:
    explicit TClockOutput(IClock& clock) : clock_(clock) {}
    std::unique_ptr<IAudioSink> OpenSink(const TAudioFormat& wanted) override {
        return CreateClockAudioSink(clock_, wanted);
    }
    std::vector<std::string> DeviceNames() const override { return {}; }
    bool HasDevice() const override { return false; }
    int CaptureDeviceCount() const override { return 0; }
    int Volume() const override { return volume_; }
    void SetVolume(int percent) override { volume_ = std::clamp(percent, 0, 100); }
    IClock& Clock() override { return clock_; }

private:
    IClock& clock_;
    int volume_ = 100;
};

}  // namespace

std::unique_ptr<IAudioSink> CreateClockAudioSink(IClock& clock, const TAudioFormat& format) {
    return std::make_unique<TClockSink>(clock, format);
}

std::unique_ptr<IAudioOutput> CreateClockAudioOutput(IClock& clock) { return std::make_unique<TClockOutput>(clock); }

}  // namespace qva
