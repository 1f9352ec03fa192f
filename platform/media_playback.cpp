#include "platform/media_playback.h"

#include <algorithm>
#include <limits>

namespace qva {

namespace {

// How much sound is decoded ahead of what is heard: enough to ride over a slow paint, little
// enough to stop at once.
constexpr int64_t kAheadMs = 300;
// Pictures decoded ahead of the position, at most.
constexpr size_t kMaxPicturesAhead = 8;
// The timer's turn while playing, unless a picture or the end is due sooner.
constexpr int64_t kTurnMs = 10;
// Decoder calls in one turn: a file that yields nothing usable still hands the loop back.
constexpr int kDecodeCallsPerTurn = 256;

constexpr int64_t kNoEnd = std::numeric_limits<int64_t>::max();

}  // namespace

TMediaPlayback::TMediaPlayback(std::unique_ptr<TMediaDecoder> decoder, IAudioOutput& audio)
    : decoder_(std::move(decoder)), clock_(audio.Clock()) {
    const TAudioFormat format = decoder_->AudioFormat();
    // Pictures alone are timed by a sink that only keeps time: one frame per millisecond.
    sink_ = decoder_->Info().HasAudio ? audio.OpenSink(format) : CreateClockAudioSink(clock_, format);
    rate_ = sink_->Format().Rate;
    sink_->SetPaused(true);
}

TMediaPlayback::~TMediaPlayback() { CancelTimer(); }

int64_t TMediaPlayback::PlayedFrames() const { return std::clamp<int64_t>(sink_->FramesPlayed() - base_, 0, fed_); }

int64_t TMediaPlayback::PositionMs() const {
    if (state_ == TPlaybackState::Stopped) return stoppedMs_;
    return fromMs_ + FramesToMs(PlayedFrames(), rate_);
}

void TMediaPlayback::Seek(int64_t ms) {
    Stop();
    const int64_t length = LengthMs();
    stoppedMs_ = std::clamp<int64_t>(ms, 0, length > 0 ? length : std::max<int64_t>(ms, 0));
}

void TMediaPlayback::Play(int64_t fromMs, int64_t toMs) {
    const int64_t from = fromMs >= 0 ? fromMs : PositionMs();
    CancelTimer();
    sink_->SetPaused(true);
    sink_->Flush();
    decoder_->Seek(from);
    fromMs_ = from;
    rangeFrames_ = toMs >= 0 ? MsToFrames(std::max<int64_t>(0, toMs - from), rate_) : kNoEnd;
    base_ = sink_->FramesQueued();
    fed_ = 0;
    decoderEnded_ = false;
    videoCoveredMs_ = 0;
    state_ = TPlaybackState::Playing;
    Decode();
    sink_->SetPaused(false);
    Pump();
}

void TMediaPlayback::Stop() {
    if (state_ == TPlaybackState::Stopped) return;
    stoppedMs_ = PositionMs();
    CancelTimer();
    sink_->SetPaused(true);
    sink_->Flush();
    state_ = TPlaybackState::Stopped;
}

void TMediaPlayback::Pause() {
    if (state_ != TPlaybackState::Playing) return;
    CancelTimer();
    sink_->SetPaused(true);
    state_ = TPlaybackState::Paused;
}

void TMediaPlayback::Resume() {
    if (state_ != TPlaybackState::Paused) return;
    state_ = TPlaybackState::Playing;
    sink_->SetPaused(false);
    Pump();
}

void TMediaPlayback::Pump() {
    if (state_ != TPlaybackState::Playing) return;
    Decode();
    ShowDue();
    const bool allFed = fed_ >= rangeFrames_ || decoderEnded_;
    if (allFed && PlayedFrames() >= fed_) {
        Finish();
        return;
    }
    Schedule();
}

void TMediaPlayback::FeedAudio() {
    if (!decoder_->Info().HasAudio) return;
    const int64_t room = rangeFrames_ - fed_;
    if (room <= 0) return;
    scratch_.clear();
    const int64_t n = decoder_->TakeAudio(scratch_, room);
    if (n <= 0) return;
    sink_->Queue(scratch_.data(), n);
    fed_ += n;
}

void TMediaPlayback::Decode() {
    const TMediaInfo& info = decoder_->Info();
    const int64_t aheadFrames = MsToFrames(kAheadMs, rate_);
    const int64_t positionMs = PositionMs();
    for (int call = 0; call < kDecodeCallsPerTurn; ++call) {
        FeedAudio();
        // Pictures decoded so far set how far a silent clock may run.
        if (decoder_->LatestVideoMs() >= 0)
            videoCoveredMs_ = std::max(videoCoveredMs_, decoder_->LatestVideoMs() - fromMs_ + std::max<int64_t>(info.FrameMs, 1));
        const bool soundDone = !info.HasAudio || fed_ >= rangeFrames_ || fed_ - PlayedFrames() >= aheadFrames;
        const bool picturesDone = !info.HasVideo || decoder_->VideoFramesReady() >= kMaxPicturesAhead ||
                                  (decoder_->VideoFramesReady() > 0 && videoCoveredMs_ >= positionMs - fromMs_ + kAheadMs);
        if (decoderEnded_ || (soundDone && picturesDone)) break;
        if (!decoder_->DecodeMore()) {
            decoderEnded_ = true;
            FeedAudio();
        }
    }
    // Without sound the clock runs over the pictures decoded; at the end of the file the sound is
    // padded to the end of the last picture, so a video outlasting its sound is shown to its end.
    int64_t covered = fed_;
    if (!info.HasAudio || (decoderEnded_ && decoder_->AudioFramesReady() == 0))
        covered = std::max(covered, MsToFrames(videoCoveredMs_, rate_));
    covered = std::min(covered, rangeFrames_);
    if (covered > fed_) {
        sink_->Queue(nullptr, covered - fed_);
        fed_ = covered;
    }
}

void TMediaPlayback::ShowDue() {
    const int64_t position = PositionMs();
    bool changed = false;
    while (decoder_->VideoFramesReady() > 0 && decoder_->PeekVideo().TimeMs <= position) {
        current_ = decoder_->TakeVideo();
        changed = true;
    }
    if (changed && OnFrame) OnFrame();
}

void TMediaPlayback::Finish() {
    stoppedMs_ = fromMs_ + FramesToMs(fed_, rate_);
    CancelTimer();
    sink_->SetPaused(true);
    state_ = TPlaybackState::Stopped;
    if (OnFinished) OnFinished();
}

void TMediaPlayback::Schedule() {
    CancelTimer();
    int64_t delay = kTurnMs;
    // A sink that can tell when it runs dry is woken exactly then, so the end is seen on its tick.
    const int64_t drained = sink_->MsUntilDrained();
    if (drained >= 0 && (fed_ >= rangeFrames_ || decoderEnded_)) delay = std::min(delay, drained);
    if (decoder_->VideoFramesReady() > 0) delay = std::min(delay, decoder_->PeekVideo().TimeMs - PositionMs());
    delay = std::max<int64_t>(delay, sink_->Audible() ? 1 : 0);
    // A silent sink that has not been fed further cannot move: wake a millisecond later at least.
    if (delay == 0 && PlayedFrames() >= fed_ && !(fed_ >= rangeFrames_ || decoderEnded_)) delay = 1;
    timer_ = clock_.StartOneShot(delay, [this] {
        timer_ = 0;
        Pump();
    });
}

void TMediaPlayback::CancelTimer() {
    if (timer_ != 0) clock_.CancelTimer(timer_);
    timer_ = 0;
}

std::unique_ptr<TMediaPlayback> OpenMediaPlayback(const std::string& hostPath, IAudioOutput& audio) {
    return std::make_unique<TMediaPlayback>(TMediaDecoder::OpenFile(hostPath), audio);
}

}  // namespace qva
