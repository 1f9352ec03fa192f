// The desktop's sound through SDL2: one device per sink, fed by SDL's callback thread from a
// buffer the main thread fills. The frames a callback hands over are counted as heard when the
// next callback comes, i.e. once the device has played its buffer; that count, not a clock, is
// the sink's position.
#include "platform/audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define QVA_AUDIO_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QVA_AUDIO_LEAK_CHECKED 1
#endif
#endif
#ifdef QVA_AUDIO_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace qva {

namespace {

// Sound servers' client libraries keep memory for the life of the process; it is not ours.
struct TAudioDriverAllocations {
#ifdef QVA_AUDIO_LEAK_CHECKED
    TAudioDriverAllocations() { __lsan_disable(); }
    ~TAudioDriverAllocations() { __lsan_enable(); }
#endif
};

// About 10 ms of frames, a power of two as devices like: the finer the buffer, the finer the
// position the count gives.
Uint16 BufferFrames(int rate) {
    Uint16 frames = 64;
    while (frames < 4096 && frames * 100 < rate) frames = static_cast<Uint16>(frames * 2);
    return frames;
}

class TSdlSink : public IAudioSink {
public:
    TSdlSink(const TAudioFormat& format, std::shared_ptr<const std::atomic<int>> volume)
        : format_(format), volume_(std::move(volume)) {}

    void Attach(SDL_AudioDeviceID device) { device_ = device; }
    // The device calls back into this object until it is closed.
    void Start() { SDL_PauseAudioDevice(device_, 0); }

    ~TSdlSink() override {
        if (device_ == 0) return;
        TAudioDriverAllocations driver;
        SDL_CloseAudioDevice(device_);
    }

    static void Callback(void* user, Uint8* stream, int bytes) {
        static_cast<TSdlSink*>(user)->Fill(reinterpret_cast<int16_t*>(stream), bytes);
    }

    TAudioFormat Format() const override { return format_; }

    void Queue(const int16_t* samples, int64_t frames) override {
        if (frames <= 0) return;
        const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(format_.Channels);
        std::lock_guard<std::mutex> lock(lock_);
        Compact();
        if (samples)
            pending_.insert(pending_.end(), samples, samples + count);
        else
            pending_.insert(pending_.end(), count, 0);
        queued_ += frames;
    }

    void Flush() override {
        std::lock_guard<std::mutex> lock(lock_);
        const int64_t dropped = static_cast<int64_t>(pending_.size() - readPos_) / format_.Channels;
        pending_.clear();
        readPos_ = 0;
        queued_ -= dropped;
    }

    void SetPaused(bool paused) override { SDL_PauseAudioDevice(device_, paused ? 1 : 0); }

    int64_t FramesQueued() const override {
        std::lock_guard<std::mutex> lock(lock_);
        return queued_;
    }
    int64_t FramesPlayed() const override { return heard_.load(); }
    int64_t MsUntilDrained() const override { return -1; }
    bool Audible() const override { return true; }

private:
    void Compact() {
        if (readPos_ > 0 && readPos_ * 2 >= pending_.size()) {
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(readPos_));
            readPos_ = 0;
        }
    }

    // SDL's thread.
    void Fill(int16_t* out, int bytes) {
        std::memset(out, 0, static_cast<size_t>(bytes));
        std::lock_guard<std::mutex> lock(lock_);
        // What the previous callback handed over has been played by now.
        heard_.store(handed_);
        const size_t want = static_cast<size_t>(bytes) / sizeof(int16_t);
        const size_t take = std::min(want, pending_.size() - readPos_) / static_cast<size_t>(format_.Channels) *
                            static_cast<size_t>(format_.Channels);
        if (take == 0) return;
        const int volume = volume_->load() * SDL_MIX_MAXVOLUME / 100;
        const int16_t* source = pending_.data() + readPos_;
        if (volume >= SDL_MIX_MAXVOLUME)
            std::memcpy(out, source, take * sizeof(int16_t));
        else if (volume > 0)
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out), reinterpret_cast<const Uint8*>(source), AUDIO_S16SYS,
                               static_cast<Uint32>(take * sizeof(int16_t)), volume);
        readPos_ += take;
        handed_ += static_cast<int64_t>(take) / format_.Channels;
    }

    SDL_AudioDeviceID device_ = 0;
    TAudioFormat format_;
    // Shared with the output, which a sink may outlive.
    std::shared_ptr<const std::atomic<int>> volume_;
    mutable std::mutex lock_;
    std::vector<int16_t> pending_;
    size_t readPos_ = 0;
    int64_t queued_ = 0;
    int64_t handed_ = 0;
    std::atomic<int64_t> heard_{0};
};

class TSdlAudioOutput : public IAudioOutput {
public:
    TSdlAudioOutput(IClock& clock, const TAudioOptions& options) : clock_(clock), device_(options.Device) {
        volume_->store(std::clamp(options.Volume, 0, 100));
        TAudioDriverAllocations driver;
        started_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }

    ~TSdlAudioOutput() override {
        if (!started_) return;
        TAudioDriverAllocations driver;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::unique_ptr<IAudioSink> OpenSink(const TAudioFormat& wanted) override {
        if (started_) {
            SDL_AudioSpec want{};
            want.freq = wanted.Rate;
            want.format = AUDIO_S16SYS;
            want.channels = static_cast<Uint8>(std::clamp(wanted.Channels, 1, 8));
            want.samples = BufferFrames(wanted.Rate);
            want.callback = &TSdlSink::Callback;
            // Devices open paused: the callback cannot run before the sink knows its device.
            if (auto sink = OpenDevice(want)) {
                sink->Start();
                return sink;
            }
        }
        return CreateClockAudioSink(clock_, wanted);
    }

    std::vector<std::string> DeviceNames() const override {
        std::vector<std::string> names;
        if (!started_) return names;
        const int count = SDL_GetNumAudioDevices(0);
        for (int i = 0; i < count; ++i)
            if (const char* name = SDL_GetAudioDeviceName(i, 0)) names.emplace_back(name);
        return names;
    }

    bool HasDevice() const override {
        if (!started_) return false;
        if (probed_ < 0) {
            SDL_AudioSpec want{};
            want.freq = 22050;
            want.format = AUDIO_S16SYS;
            want.channels = 2;
            want.samples = 256;
            TAudioDriverAllocations driver;
            SDL_AudioDeviceID id = SDL_OpenAudioDevice(DeviceName(), 0, &want, nullptr, 0);
            if (id == 0 && DeviceName()) id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
            probed_ = id != 0 ? 1 : 0;
            if (id != 0) SDL_CloseAudioDevice(id);
        }
        return probed_ == 1;
    }

    int CaptureDeviceCount() const override { return started_ ? std::max(0, SDL_GetNumAudioDevices(1)) : 0; }

    int Volume() const override { return volume_->load(); }
    void SetVolume(int percent) override { volume_->store(std::clamp(percent, 0, 100)); }
    IClock& Clock() override { return clock_; }

private:
    const char* DeviceName() const { return device_.empty() ? nullptr : device_.c_str(); }

    // A named device that cannot be opened gives way to the default one. SDL converts from exactly
    // the format asked for, so the frame count stays in the file's rate.
    std::unique_ptr<TSdlSink> OpenDevice(SDL_AudioSpec& want) {
        TAudioDriverAllocations driver;
        auto sink = std::make_unique<TSdlSink>(TAudioFormat{want.freq, want.channels}, volume_);
        want.userdata = sink.get();
        SDL_AudioDeviceID id = SDL_OpenAudioDevice(DeviceName(), 0, &want, nullptr, 0);
        if (id == 0 && DeviceName()) id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (id == 0) return nullptr;
        sink->Attach(id);
        return sink;
    }

    IClock& clock_;
    std::string device_;
    std::shared_ptr<std::atomic<int>> volume_ = std::make_shared<std::atomic<int>>(100);
    bool started_ = false;
    mutable int probed_ = -1;
};

}  // namespace

std::unique_ptr<IAudioOutput> CreateSdlAudioOutput(IClock& clock, const TAudioOptions& options) {
    return std::make_unique<TSdlAudioOutput>(clock, options);
}

}  // namespace qva
