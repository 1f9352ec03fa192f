// Playing one media file: a range of it from one millisecond to another, with pause, stop and
// seek. The position is the sound actually heard (the sink's count of played frames), so it moves
// as the voice does; a file without sound, or a machine without a sound device, keeps the same
// count on the clock instead. Pictures are shown when the position reaches their time.
//
// Everything runs on the main thread from timers of the clock: each turn decodes a little ahead,
// hands the sound to the sink, picks the picture due, and notices the end of the range. On the
// virtual clock the end and each picture come at their exact millisecond.
#pragma once

#include "platform/audio.h"
#include "platform/media_decoder.h"

#include <functional>
#include <memory>
#include <optional>

namespace qva {

enum class TPlaybackState : uint8_t { Stopped, Playing, Paused };

class TMediaPlayback {
public:
    TMediaPlayback(std::unique_ptr<TMediaDecoder> decoder, IAudioOutput& audio);
    ~TMediaPlayback();
    TMediaPlayback(const TMediaPlayback&) = delete;
    TMediaPlayback& operator=(const TMediaPlayback&) = delete;

    const TMediaInfo& Info() const { return decoder_->Info(); }
    int64_t LengthMs() const { return decoder_->Info().LengthMs; }
    int64_t PositionMs() const;
    TPlaybackState State() const { return state_; }
    // True when the sound goes to a device (false: it only keeps time).
    bool Audible() const { return sink_->Audible(); }

    // Stops, and makes `ms` (kept within the media) the position the next Play starts from.
    void Seek(int64_t ms);
    // Plays from `fromMs` (negative: from the position) to `toMs` (negative: to the end).
    // OnFinished follows when the range has been heard to its end.
    void Play(int64_t fromMs = -1, int64_t toMs = -1);
    // Stops where the position is; no OnFinished.
    void Stop();
    void Pause();
    void Resume();

    // The picture for the position; null before the first one of the file.
    const TVideoFrame* CurrentFrame() const { return current_ ? &*current_ : nullptr; }

    // The picture changed.
    std::function<void()> OnFrame;
    // The range played to its end; the playback is stopped there.
    std::function<void()> OnFinished;

    // One turn of the timer's work; exposed for measuring.
    void Pump();

private:
    int64_t PlayedFrames() const;
    void Decode();
    void FeedAudio();
    void ShowDue();
    void Finish();
    void Schedule();
    void CancelTimer();

    std::unique_ptr<TMediaDecoder> decoder_;
    IClock& clock_;
    std::unique_ptr<IAudioSink> sink_;
    int rate_ = 1000;
    TPlaybackState state_ = TPlaybackState::Stopped;
    int64_t stoppedMs_ = 0;
    // The range playing: where it starts, its length in frames, the sink's count when it began,
    // and what has been handed to the sink since.
    int64_t fromMs_ = 0;
    int64_t rangeFrames_ = 0;
    int64_t base_ = 0;
    int64_t fed_ = 0;
    bool decoderEnded_ = false;
    // The end of the last picture decoded, from the range's start.
    int64_t videoCoveredMs_ = 0;
    std::optional<TVideoFrame> current_;
    std::vector<int16_t> scratch_;
    TTimerId timer_ = 0;
};

// Opens a host file for playing; EMediaError when it cannot be played.
std::unique_ptr<TMediaPlayback> OpenMediaPlayback(const std::string& hostPath, IAudioOutput& audio);

}  // namespace qva
