/*
 * Decodes WAV and AVI files, read from a host file or from a block of memory, into queues of
 * signed 16-bit interleaved sound and 0x00RRGGBB pictures. A TByteSource feeds bytes through a
 * custom AVIOContext. The constructor opens the container, picks the best audio and video stream,
 * checks their codecs and sizes against the lists and limits, and opens one decoder for each.
 * DecodeMore then reads packets, sends each to its decoder and converts the frames, sound through
 * swresample and pictures through swscale, into queues that the caller drains with TakeAudio and
 * TakeVideo. Seek empties both queues, flushes the decoders and sets the point before which
 * decoded output is dropped or held back as a preroll picture.
 */
#include "platform/media_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string_view>

namespace qva {

namespace {

// The codecs the era's WAV and AVI files were written with. Anything else is refused before a
// decoder is opened for it: fewer decoders, less exposure to a hostile file.
constexpr AVCodecID kAudioCodecs[] = {
    AV_CODEC_ID_PCM_U8,        AV_CODEC_ID_PCM_S16LE, AV_CODEC_ID_PCM_S24LE, AV_CODEC_ID_PCM_S32LE,
    AV_CODEC_ID_PCM_F32LE,     AV_CODEC_ID_PCM_ALAW,  AV_CODEC_ID_PCM_MULAW, AV_CODEC_ID_ADPCM_IMA_WAV,
    AV_CODEC_ID_ADPCM_MS,      AV_CODEC_ID_GSM_MS,    AV_CODEC_ID_MP2,       AV_CODEC_ID_MP3,
};
// Picture codecs accepted. OpenStreams refuses any other codec the same way it refuses an unlisted
// sound codec.
constexpr AVCodecID kVideoCodecs[] = {
    AV_CODEC_ID_CINEPAK, AV_CODEC_ID_MSVIDEO1, AV_CODEC_ID_MSRLE,  AV_CODEC_ID_RAWVIDEO, AV_CODEC_ID_INDEO3,
    AV_CODEC_ID_INDEO4,  AV_CODEC_ID_INDEO5,   AV_CODEC_ID_MJPEG,
};

// Bounds for what a file may make the decoder read or keep before playing starts.
constexpr int64_t kProbeBytes = 1 << 20;
// Two seconds at most of stream analysis, in the microsecond units that max_analyze_duration
// takes.
constexpr int64_t kAnalyzeMicroseconds = 2'000'000;
// A single allocation FFmpeg may make on behalf of a file: a picture of the largest allowed size
// with room to spare.
constexpr size_t kMaxAllocation = size_t(256) << 20;
// Packets read in one DecodeMore before it returns without output: a file of nothing but streams
// we do not play still comes back to the caller.
constexpr int kPacketsPerCall = 64;
// Size of the buffer the AVIOContext reads through. It is allocated with av_malloc, and TIoDeleter
// frees whichever buffer the context holds at the end.
constexpr int kIoBufferSize = 32 * 1024;

// Linear search of a fixed codec list. N is deduced from the array, so the lists need no separate
// count.
template <size_t N>
bool Listed(const AVCodecID (&list)[N], AVCodecID id) {
    return std::find(std::begin(list), std::end(list), id) != std::end(list);
}

// Readable text for an FFmpeg error code, used in the reasons passed to Fail.
std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Runs once per process. av_max_alloc is a global FFmpeg setting, so the cap applies to every
// FFmpeg allocation in the process, not only those for this decoder.
void SetUpLibraries() {
    static std::once_flag once;
    std::call_once(once, [] {
        av_max_alloc(kMaxAllocation);
        // Damaged files make the decoders talk; the player reports what matters itself.
        av_log_set_level(AV_LOG_FATAL);
    });
}

// Where the bytes come from: a host file or a block of memory, read through FFmpeg's callbacks.
class TByteSource {
public:
    virtual ~TByteSource() = default;
    virtual int Read(uint8_t* buffer, int size) = 0;
    virtual int64_t Seek(int64_t offset, int whence) = 0;

    // Adapts Read to the AVIO callback: a zero or negative count becomes AVERROR_EOF, so FFmpeg
    // sees the end of the data instead of an empty read.
    static int ReadPacket(void* opaque, uint8_t* buffer, int size) {
        int n = static_cast<TByteSource*>(opaque)->Read(buffer, size);
        return n > 0 ? n : AVERROR_EOF;
    }
    // Forwards every seek request, AVSEEK_SIZE included. Each Seek answers that request with the
    // total length and leaves its position unchanged.
    static int64_t SeekPacket(void* opaque, int64_t offset, int whence) {
        return static_cast<TByteSource*>(opaque)->Seek(offset, whence);
    }

protected:
    // The new position for a seek within `size` bytes, or -1.
    static int64_t Target(int64_t offset, int whence, int64_t current, int64_t size) {
        // AVSEEK_FORCE is only a hint and is masked off. For example, SEEK_CUR with offset -10 at
        // position 4 gives -6, which is reported as -1.
        switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET: break;
        case SEEK_CUR: offset += current; break;
        case SEEK_END: offset += size; break;
        default: return -1;
        }
        return offset < 0 ? -1 : offset;
    }
};

class TMemorySource : public TByteSource {
public:
    explicit TMemorySource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    int Read(uint8_t* buffer, int size) override {
        // pos_ may lie past the end after a Seek. Then left is 0, Read returns 0, and ReadPacket
        // reports the end of the data.
        const size_t left = pos_ < bytes_.size() ? bytes_.size() - pos_ : 0;
        // A negative size is read as zero bytes.
        const size_t n = std::min(left, static_cast<size_t>(std::max(size, 0)));
        if (n) std::memcpy(buffer, bytes_.data() + pos_, n);
        pos_ += n;
        return static_cast<int>(n);
    }
    int64_t Seek(int64_t offset, int whence) override {
        const int64_t size = static_cast<int64_t>(bytes_.size());
        if (whence == AVSEEK_SIZE) return size;
        int64_t to = Target(offset, whence, static_cast<int64_t>(pos_), size);
        if (to < 0) return -1;
        // Positions past the end are accepted. In a 100-byte block, a seek to 150 succeeds and the
        // next Read returns 0.
        pos_ = static_cast<size_t>(to);
        return to;
    }

private:
    std::vector<uint8_t> bytes_;
    size_t pos_ = 0;
};

class THostFileSource : public TByteSource {
public:
    // The length is measured once, by seeking to the end and back. size_ stays -1 when that seek
    // fails.
    explicit THostFileSource(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {
        if (!file_) return;
        if (std::fseek(file_, 0, SEEK_END) == 0) size_ = std::ftell(file_);
        std::fseek(file_, 0, SEEK_SET);
    }
    ~THostFileSource() override {
        if (file_) std::fclose(file_);
    }
    // OpenFile checks this before building a decoder; Read and Seek assume file_ is open.
    bool IsOpen() const { return file_ != nullptr; }
    int Read(uint8_t* buffer, int size) override {
        // fread returns a short count, or 0 at the end or on an error; ReadPacket turns 0 into the
        // end of the data.
        return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(std::max(size, 0)), file_));
    }
    int64_t Seek(int64_t offset, int whence) override {
        // Answers with size_, which is -1 when the length could not be measured.
        if (whence == AVSEEK_SIZE) return size_;
        int64_t to = Target(offset, whence, std::ftell(file_), size_);
        // Targets are measured from the current ftell and applied as absolute fseek positions,
        // which take a long.
        if (to < 0 || std::fseek(file_, static_cast<long>(to), SEEK_SET) != 0) return -1;
        return to;
    }

private:
    std::FILE* file_;
    int64_t size_ = -1;
};

// The deleters let unique_ptr call FFmpeg's free functions, most of which take a pointer to the
// pointer. Only the deleter's local copy is set to null.
struct TFormatDeleter {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct TIoDeleter {
    // The buffer is freed first because freeing the context does not release it.
    void operator()(AVIOContext* c) const {
        if (!c) return;
        av_freep(&c->buffer);
        avio_context_free(&c);
    }
};
struct TCodecDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct TFrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct TPacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct TSwrDeleter {
    void operator()(SwrContext* c) const { swr_free(&c); }
};
struct TSwsDeleter {
    void operator()(SwsContext* c) const { sws_freeContext(c); }
};

class TFfmpegDecoder : public TMediaDecoder {
public:
    // SetUpLibraries runs before any FFmpeg allocation so the size cap already applies.
    // OpenStreams needs the format context that OpenContainer builds. If either throws, the
    // members set so far are destroyed.
    TFfmpegDecoder(std::unique_ptr<TByteSource> source, const std::string& name) : source_(std::move(source)), name_(name) {
        SetUpLibraries();
        OpenContainer();
        OpenStreams();
    }

    // Members go in reverse order: the container before the reader its bytes come through, and
    // that before the byte source.
    ~TFfmpegDecoder() override { av_channel_layout_uninit(&swrInLayout_); }

    const TMediaInfo& Info() const override { return info_; }
    TAudioFormat AudioFormat() const override { return outFormat_; }

    void Seek(int64_t ms) override {
        ms = std::max<int64_t>(0, ms);
        // The seek goes by the video stream when there is one, else by the audio stream.
        const int stream = video_ ? videoIndex_ : audioIndex_;
        if (stream < 0) return;
        AVStream* st = format_->streams[stream];
        // Block-coded sound alone (ADPCM and the like) has no exact index: the demuxer places a
        // seek by bit rate and stamps the packets accordingly. Such files are read again from
        // their start and the frames counted, which is exact and cheap for sound.
        const int64_t ts = countFromStart_ ? 0 : av_rescale_q(ms, AVRational{1, 1000}, st->time_base);
        // A file whose index cannot be used is read again from its start instead.
        if (av_seek_frame(format_.get(), stream, ts, AVSEEK_FLAG_BACKWARD) < 0)
            av_seek_frame(format_.get(), stream, 0, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_BYTE);
        // Flushing drops whatever the decoders buffered from before the seek, so no stale frame
        // reaches the queues.
        if (audio_) avcodec_flush_buffers(audio_.get());
        if (video_) avcodec_flush_buffers(video_.get());
        audio_samples_.clear();
        audioRead_ = 0;
        video_frames_.clear();
        preroll_.reset();
        latestVideoMs_ = -1;
        targetMs_ = ms;
        // The seek point as a frame count at the output rate. TakeAudioFrame drops the sound
        // before it.
        targetSample_ = MsToFrames(ms, outFormat_.Rate);
        // When counting from the start, sample positions come from counting decoded samples from
        // zero; otherwise each frame's timestamp replaces this value.
        nextAudioSample_ = countFromStart_ ? 0 : targetSample_;
        ended_ = false;
        draining_ = false;
    }

    bool DecodeMore() override {
        if (ended_) return false;
        // At most kPacketsPerCall packets per call. The loop returns early as soon as one packet
        // yields output.
        for (int i = 0; i < kPacketsPerCall; ++i) {
            if (draining_) {
                // End of file: what the decoders still hold comes out, then the last picture
                // before the seek point if nothing later came.
                if (audio_) Receive(audio_.get(), true);
                if (video_) Receive(video_.get(), false);
                FlushPreroll();
                ended_ = true;
                return false;
            }
            // packet_ is reused for every packet and unreffed after each one.
            int r = av_read_frame(format_.get(), packet_.get());
            if (r < 0) {
                // A damaged stretch ends the file as its end would: what was read still plays.
                draining_ = true;
                // A null packet puts a decoder into draining. The next turn of the loop takes out
                // what it still holds and then ends.
                if (audio_) avcodec_send_packet(audio_.get(), nullptr);
                if (video_) avcodec_send_packet(video_.get(), nullptr);
                continue;
            }
            // Packets of other streams, and packets a decoder rejects, are unreffed and skipped.
            bool produced = false;
            if (packet_->stream_index == audioIndex_ && audio_) {
                if (avcodec_send_packet(audio_.get(), packet_.get()) >= 0) produced = Receive(audio_.get(), true);
            } else if (packet_->stream_index == videoIndex_ && video_) {
                if (avcodec_send_packet(video_.get(), packet_.get()) >= 0) produced = Receive(video_.get(), false);
            }
            av_packet_unref(packet_.get());
            if (produced) return true;
        }
        // True here only means the packet budget is spent without output, not that the file is
        // finished.
        return true;
    }

    int64_t AudioFramesReady() const override {
        // Samples not yet taken, divided by the channel count. The max guards the division, though
        // outFormat_ always has at least one channel after opening.
        return static_cast<int64_t>(audio_samples_.size() - audioRead_) / std::max(1, outFormat_.Channels);
    }

    int64_t TakeAudio(std::vector<int16_t>& out, int64_t maxFrames) override {
        const int64_t frames = std::min(maxFrames, AudioFramesReady());
        if (frames <= 0) return 0;
        const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(outFormat_.Channels);
        out.insert(out.end(), audio_samples_.begin() + static_cast<std::ptrdiff_t>(audioRead_),
                   audio_samples_.begin() + static_cast<std::ptrdiff_t>(audioRead_ + count));
        audioRead_ += count;
        // The taken prefix is erased once it is at least half the buffer. For example, with 20
        // samples and 12 taken, 24 ≥ 20 leaves 8 samples at index 0. This keeps erases rare while
        // bounding growth.
        if (audioRead_ * 2 >= audio_samples_.size()) {
            audio_samples_.erase(audio_samples_.begin(), audio_samples_.begin() + static_cast<std::ptrdiff_t>(audioRead_));
            audioRead_ = 0;
        }
        return frames;
    }

    size_t VideoFramesReady() const override { return video_frames_.size(); }
    // Call only when VideoFramesReady() is nonzero; front() of an empty deque is undefined.
    const TVideoFrame& PeekVideo() const override { return video_frames_.front(); }
    int64_t LatestVideoMs() const override { return latestVideoMs_; }
    TVideoFrame TakeVideo() override {
        TVideoFrame f = std::move(video_frames_.front());
        video_frames_.pop_front();
        return f;
    }

private:
    // Every failure to open ends here, so each message carries the file's name.
    [[noreturn]] void Fail(const std::string& reason) const {
        throw EMediaError("Cannot play \"" + name_ + "\": " + reason);
    }

    void OpenContainer() {
        auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
        if (!buffer) Fail("out of memory");
        // Read-only (write flag 0, no write callback), with source_ as the opaque pointer passed
        // back to the callbacks.
        io_.reset(avio_alloc_context(buffer, kIoBufferSize, 0, source_.get(), &TByteSource::ReadPacket, nullptr,
                                     &TByteSource::SeekPacket));
        if (!io_) {
            av_free(buffer);
            Fail("out of memory");
        }
        AVFormatContext* ctx = avformat_alloc_context();
        if (!ctx) Fail("out of memory");
        ctx->pb = io_.get();
        // With AVFMT_FLAG_CUSTOM_IO, closing the format context leaves pb alone. io_ is freed
        // separately, after format_.
        ctx->flags |= AVFMT_FLAG_CUSTOM_IO;
        ctx->probesize = kProbeBytes;
        ctx->max_analyze_duration = kAnalyzeMicroseconds;
        AVDictionary* options = nullptr;
        // Only the wav and avi demuxers may probe the data, so no other format is ever parsed.
        av_dict_set(&options, "format_whitelist", "wav,avi", 0);
        // On failure, avformat_open_input frees ctx itself. That is why format_ takes ownership
        // only after it succeeds.
        int r = avformat_open_input(&ctx, name_.c_str(), nullptr, &options);
        av_dict_free(&options);
        // AVERROR_INVALIDDATA here means neither allowed demuxer recognised the data.
        if (r < 0) Fail(r == AVERROR_INVALIDDATA ? "not a WAV or AVI file" : AvError(r));
        format_.reset(ctx);
        info_.Container = format_->iformat->name;
        r = avformat_find_stream_info(format_.get(), nullptr);
        if (r < 0) Fail("damaged headers (" + AvError(r) + ")");
    }

    static const AVStream* BestStream(AVFormatContext* ctx, AVMediaType type, int& index) {
        // A negative result, either "no such stream" or an error, gives null. OpenStreams relies
        // on that to set the index back to -1.
        index = av_find_best_stream(ctx, type, -1, -1, nullptr, 0);
        return index >= 0 ? ctx->streams[index] : nullptr;
    }

    std::unique_ptr<AVCodecContext, TCodecDeleter> OpenCodec(const AVStream* st) {
        const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
        if (!codec) Fail(std::string("no decoder for ") + avcodec_get_name(st->codecpar->codec_id));
        std::unique_ptr<AVCodecContext, TCodecDeleter> ctx(avcodec_alloc_context3(codec));
        if (!ctx) Fail("out of memory");
        if (avcodec_parameters_to_context(ctx.get(), st->codecpar) < 0) Fail("damaged stream parameters");
        // A single thread keeps decoding on the caller's thread. pkt_timebase lets frame
        // timestamps be read in the stream's time base, as TakeAudioFrame and TakeVideoFrame do.
        ctx->thread_count = 1;
        ctx->pkt_timebase = st->time_base;
        int r = avcodec_open2(ctx.get(), codec, nullptr);
        if (r < 0) Fail(std::string("cannot decode ") + codec->name + " (" + AvError(r) + ")");
        return ctx;
    }

    void OpenStreams() {
        const AVStream* a = BestStream(format_.get(), AVMEDIA_TYPE_AUDIO, audioIndex_);
        const AVStream* v = BestStream(format_.get(), AVMEDIA_TYPE_VIDEO, videoIndex_);
        if (a) {
            const AVCodecParameters* p = a->codecpar;
            if (!Listed(kAudioCodecs, p->codec_id)) Fail(std::string("unsupported sound format ") + avcodec_get_name(p->codec_id));
            if (p->ch_layout.nb_channels < 1 || p->ch_layout.nb_channels > kMaxAudioChannels)
                Fail("unsupported number of sound channels (" + std::to_string(p->ch_layout.nb_channels) + ")");
            if (p->sample_rate < kMinSampleRate || p->sample_rate > kMaxSampleRate)
                Fail("unsupported sample rate (" + std::to_string(p->sample_rate) + ")");
            audio_ = OpenCodec(a);
            info_.HasAudio = true;
            info_.AudioCodec = avcodec_get_name(p->codec_id);
            info_.SampleRate = p->sample_rate;
            info_.Channels = p->ch_layout.nb_channels;
            // Output keeps the file's rate but at most two channels. A six-channel file decodes as
            // stereo, mixed down by the resampler.
            outFormat_ = TAudioFormat{p->sample_rate, std::min(p->ch_layout.nb_channels, 2)};
            const AVCodecDescriptor* desc = avcodec_descriptor_get(p->codec_id);
            // Every listed sound codec whose descriptor name lacks the "pcm_" prefix (ADPCM, GSM,
            // MP2, MP3) counts samples from the start on seeks.
            countFromStart_ = !(desc && std::string_view(desc->name).substr(0, 4) == "pcm_");
        } else {
            audioIndex_ = -1;
        }
        if (v) {
            const AVCodecParameters* p = v->codecpar;
            if (!Listed(kVideoCodecs, p->codec_id)) Fail(std::string("unsupported video format ") + avcodec_get_name(p->codec_id));
            if (p->width < 1 || p->height < 1 || p->width > kMaxVideoSide || p->height > kMaxVideoSide)
                Fail("unsupported picture size " + std::to_string(p->width) + "x" + std::to_string(p->height));
            video_ = OpenCodec(v);
            info_.HasVideo = true;
            info_.VideoCodec = avcodec_get_name(p->codec_id);
            info_.Width = p->width;
            info_.Height = p->height;
            // The average rate is preferred over r_frame_rate. For example, 15/1 gives
            // av_rescale(1000, 1, 15) = 67 ms, kept within 1..10000.
            AVRational rate = v->avg_frame_rate.num > 0 && v->avg_frame_rate.den > 0 ? v->avg_frame_rate : v->r_frame_rate;
            if (rate.num > 0 && rate.den > 0) info_.FrameMs = std::clamp<int64_t>(av_rescale(1000, rate.den, rate.num), 1, 10000);
        } else {
            videoIndex_ = -1;
        }
        if (!audio_ && !video_) Fail("no sound or pictures in the file");
        // With video present, seeks go by the video stream's index, so audio positions come from
        // timestamps.
        if (video_) countFromStart_ = false;
        // Without sound, a placeholder format keeps Rate and Channels nonzero for MsToFrames and
        // AudioFramesReady.
        if (!audio_) outFormat_ = TAudioFormat{1000, 1};
        info_.LengthMs = Length();
        frame_.reset(av_frame_alloc());
        packet_.reset(av_packet_alloc());
        if (!frame_ || !packet_) Fail("out of memory");
    }

    // The longest stream duration in milliseconds, else the container's. For example, 441000 ticks
    // in a 1/44100 time base gives 10000 ms; 0 when neither is known.
    int64_t Length() const {
        int64_t best = 0;
        for (int index : {audioIndex_, videoIndex_}) {
            if (index < 0) continue;
            const AVStream* st = format_->streams[index];
            if (st->duration > 0 && st->duration != AV_NOPTS_VALUE)
                best = std::max(best, av_rescale_q(st->duration, st->time_base, AVRational{1, 1000}));
        }
        if (best == 0 && format_->duration > 0 && format_->duration != AV_NOPTS_VALUE)
            best = av_rescale(format_->duration, 1000, AV_TIME_BASE);
        return best;
    }

    // Takes every frame the decoder has ready; true when any came out.
    bool Receive(AVCodecContext* ctx, bool audio) {
        bool any = false;
        for (;;) {
            int r = avcodec_receive_frame(ctx, frame_.get());
            if (r < 0) break;
            if (audio)
                any |= TakeAudioFrame();
            else
                any |= TakeVideoFrame();
            av_frame_unref(frame_.get());
        }
        return any;
    }

    bool TakeAudioFrame() {
        AVFrame* f = frame_.get();
        if (f->nb_samples <= 0) return false;
        if (f->ch_layout.nb_channels < 1 || f->ch_layout.nb_channels > kMaxAudioChannels) return false;
        // The resampler is rebuilt whenever the frame's format, rate or layout differs from the
        // last one set up. A frame that cannot get one is dropped.
        if (!swr_ || f->format != swrInFormat_ || f->sample_rate != swrInRate_ || av_channel_layout_compare(&frame_->ch_layout, &swrInLayout_) != 0)
            if (!SetUpResampler(f)) return false;
        const AVStream* st = format_->streams[audioIndex_];
        int64_t start = nextAudioSample_;
        // Timestamps are rescaled straight to the output rate, which equals the file's rate.
        // Without a timestamp, the frame continues where the previous one ended.
        if (!countFromStart_ && f->best_effort_timestamp != AV_NOPTS_VALUE)
            start = av_rescale_q(f->best_effort_timestamp, st->time_base, AVRational{1, outFormat_.Rate});
        nextAudioSample_ = start + f->nb_samples;
        // Up to the seek point the frames are only counted: the sound starts exactly there.
        const int64_t skip = std::clamp<int64_t>(targetSample_ - start, 0, f->nb_samples);
        if (skip == f->nb_samples) return false;
        const size_t channels = static_cast<size_t>(outFormat_.Channels);
        const size_t first = audio_samples_.size();
        audio_samples_.resize(first + static_cast<size_t>(f->nb_samples) * channels);
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(audio_samples_.data() + first)};
        // At equal rates the resampler has no delay, so n normally equals nb_samples. The vector
        // is shrunk to what came out.
        int n = swr_convert(swr_.get(), out, f->nb_samples, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
        if (n < 0) n = 0;
        audio_samples_.resize(first + static_cast<size_t>(n) * channels);
        const size_t drop = static_cast<size_t>(std::min<int64_t>(skip, n)) * channels;
        audio_samples_.erase(audio_samples_.begin() + static_cast<std::ptrdiff_t>(first),
                             audio_samples_.begin() + static_cast<std::ptrdiff_t>(first + drop));
        // True only when some sound past the seek point was added.
        return audio_samples_.size() > first;
    }

    bool SetUpResampler(AVFrame* f) {
        // The rate stays the file's (the sound device converts from it); only the sample format
        // and the channels change, so the conversion adds no delay and frames map one to one.
        if (f->sample_rate != outFormat_.Rate) return false;
        AVChannelLayout outLayout;
        // The default layout for one or two channels, mono or stereo.
        av_channel_layout_default(&outLayout, outFormat_.Channels);
        SwrContext* raw = nullptr;
        int r = swr_alloc_set_opts2(&raw, &outLayout, AV_SAMPLE_FMT_S16, outFormat_.Rate, &f->ch_layout,
                                    static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&outLayout);
        if (r < 0 || !raw) return false;
        swr_.reset(raw);
        if (swr_init(raw) < 0) {
            swr_.reset();
            return false;
        }
        swrInFormat_ = f->format;
        swrInRate_ = f->sample_rate;
        av_channel_layout_uninit(&swrInLayout_);
        // The stored layout is what TakeAudioFrame compares each later frame against.
        av_channel_layout_copy(&swrInLayout_, &frame_->ch_layout);
        return true;
    }

    bool TakeVideoFrame() {
        AVFrame* f = frame_.get();
        if (f->width < 1 || f->height < 1 || f->width > kMaxVideoSide || f->height > kMaxVideoSide) return false;
        const AVStream* st = format_->streams[videoIndex_];
        // A picture without a timestamp takes the previous picture's time. lastVideoMs_ is not
        // reset by Seek.
        int64_t ms = lastVideoMs_;
        if (f->best_effort_timestamp != AV_NOPTS_VALUE)
            ms = av_rescale_q(f->best_effort_timestamp, st->time_base, AVRational{1, 1000});
        lastVideoMs_ = ms;
        TVideoFrame picture;
        if (!Convert(f, ms, picture)) return false;
        if (ms < targetMs_) {
            // Before the seek point only the latest picture matters: it is what shows at the
            // seek point when no picture starts exactly there.
            preroll_ = std::make_unique<TVideoFrame>(std::move(picture));
            return false;
        }
        FlushPreroll();
        latestVideoMs_ = std::max(latestVideoMs_, ms);
        video_frames_.push_back(std::move(picture));
        return true;
    }

    // For example, a seek to 1000 with pictures at 933 and 1067: the 933 picture is restamped 1000
    // and queued before 1067. It is discarded if the front picture is not later.
    void FlushPreroll() {
        if (!preroll_) return;
        preroll_->TimeMs = std::max(preroll_->TimeMs, targetMs_);
        if (video_frames_.empty() || video_frames_.front().TimeMs > preroll_->TimeMs) {
            latestVideoMs_ = std::max(latestVideoMs_, preroll_->TimeMs);
            video_frames_.push_front(std::move(*preroll_));
        }
        preroll_.reset();
    }

    bool Convert(const AVFrame* f, int64_t ms, TVideoFrame& out) {
        // sws_getCachedContext reuses the context while the sizes and format match and otherwise
        // frees it and makes a new one, so ownership passes through release(). The size is
        // unchanged, so SWS_POINT does no scaling.
        sws_.reset(sws_getCachedContext(sws_.release(), f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                        f->width, f->height, AV_PIX_FMT_BGR0, SWS_POINT, nullptr, nullptr, nullptr));
        if (!sws_) return false;
        out.TimeMs = ms;
        out.Width = f->width;
        out.Height = f->height;
        out.Pixels.assign(static_cast<size_t>(f->width) * static_cast<size_t>(f->height), 0);
        // BGR0 writes B, G, R and a fourth byte per pixel, which read as one uint32 on a
        // little-endian host give 0x..RRGGBB. The stride is width × 4 bytes.
        uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(out.Pixels.data()), nullptr, nullptr, nullptr};
        int dstStride[4] = {f->width * 4, 0, 0, 0};
        if (sws_scale(sws_.get(), f->data, f->linesize, 0, f->height, dst, dstStride) <= 0) return false;
        // The converter leaves the fourth byte undefined; pixels here keep it zero.
        for (uint32_t& p : out.Pixels) p &= 0x00FFFFFFu;
        return true;
    }

    std::unique_ptr<TByteSource> source_;
    std::string name_;
    std::unique_ptr<AVIOContext, TIoDeleter> io_;
    std::unique_ptr<AVFormatContext, TFormatDeleter> format_;
    std::unique_ptr<AVCodecContext, TCodecDeleter> audio_;
    std::unique_ptr<AVCodecContext, TCodecDeleter> video_;
    std::unique_ptr<AVFrame, TFrameDeleter> frame_;
    std::unique_ptr<AVPacket, TPacketDeleter> packet_;
    std::unique_ptr<SwrContext, TSwrDeleter> swr_;
    int swrInFormat_ = -1;
    int swrInRate_ = 0;
    // Layout the current resampler was built for. It is owned here and released in the destructor
    // and before each copy.
    AVChannelLayout swrInLayout_{};
    std::unique_ptr<SwsContext, TSwsDeleter> sws_;
    int audioIndex_ = -1;
    int videoIndex_ = -1;
    TMediaInfo info_;
    TAudioFormat outFormat_;

    // Interleaved output samples. audioRead_ counts those already taken from the front.
    std::vector<int16_t> audio_samples_;
    size_t audioRead_ = 0;
    std::deque<TVideoFrame> video_frames_;
    // Latest picture decoded before the seek point, held until a later picture or the end of the
    // file decides whether it shows.
    std::unique_ptr<TVideoFrame> preroll_;
    int64_t targetMs_ = 0;
    int64_t targetSample_ = 0;
    int64_t nextAudioSample_ = 0;
    // Time given to a picture without a timestamp. latestVideoMs_ instead is the newest queued
    // time since the seek, -1 before the first.
    int64_t lastVideoMs_ = 0;
    int64_t latestVideoMs_ = -1;
    // draining_ is set once reading fails and the decoders are being emptied. ended_ is set after
    // that last drain, so DecodeMore returns false from then on.
    bool draining_ = false;
    bool ended_ = false;
    // True only for audio-only files with a non-PCM codec; Seek then rereads from the start and
    // counts samples.
    bool countFromStart_ = false;
};

}  // namespace

TMediaSupport QueryMediaSupport() {
    TMediaSupport support;
    // True only when this build has both the wav and avi demuxers.
    support.Containers = av_find_input_format("wav") && av_find_input_format("avi");
    auto all = [](const auto& list) {
        // True only when a decoder exists for every codec in the list.
        return std::all_of(std::begin(list), std::end(list), [](AVCodecID id) { return avcodec_find_decoder(id) != nullptr; });
    };
    support.AudioDecoders = all(kAudioCodecs);
    support.VideoDecoders = all(kVideoCodecs);
    return support;
}

std::unique_ptr<TMediaDecoder> TMediaDecoder::OpenFile(const std::string& hostPath) {
    // The path serves as the name in error messages. An unopenable file throws here, before any
    // FFmpeg work.
    auto source = std::make_unique<THostFileSource>(hostPath);
    if (!source->IsOpen()) throw EMediaError("Cannot open media file \"" + hostPath + "\"");
    return std::make_unique<TFfmpegDecoder>(std::move(source), hostPath);
}

std::unique_ptr<TMediaDecoder> TMediaDecoder::OpenMemory(std::vector<uint8_t> bytes, const std::string& name) {
    // The bytes are moved into the source, which the decoder owns from then on.
    return std::make_unique<TFfmpegDecoder>(std::make_unique<TMemorySource>(std::move(bytes)), name);
}

}  // namespace qva
