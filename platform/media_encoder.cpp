/*
 * Builds a complete WAV or AVI file in memory from a recipe of interleaved 16-bit samples and
 * 0x00RRGGBB pictures, using libavformat with custom I/O into a growable byte vector. TWriter::Run
 * checks the container, wires TMemoryOutput's write and seek callbacks, adds a picture stream and
 * a sound stream as the recipe asks, and writes the header. WriteInterleaved then alternates
 * SendSound and SendPicture in time order and flushes the encoders before the trailer is written.
 * For msrle no libavcodec encoder is used: EncodeRle8 builds each packet here and the rle_ flag
 * stands in for an encoder context. Every failure throws EMediaError through Fail, and the
 * destructor frees the format context whether Run finished or threw.
 */
#include "platform/media_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace qva {

namespace {

// Marked noreturn so callers can use it in expression-less branches; every message gets the same
// prefix.
[[noreturn]] void Fail(const std::string& reason) { throw EMediaError("Cannot write media: " + reason); }

// The muxers go back to fill in sizes, so the output is a seekable block of memory.
struct TMemoryOutput {
    // The file grows here; pos is the write position, which the muxer may move back to patch
    // sizes.
    std::vector<uint8_t> bytes;
    size_t pos = 0;

    static int Write(void* opaque, uint8_t* data, int size) {
        auto* self = static_cast<TMemoryOutput*>(opaque);
        // A zero or negative size writes nothing and reports zero bytes written.
        if (size <= 0) return 0;
        const size_t end = self->pos + static_cast<size_t>(size);
        // Grows only when the write passes the end; a write after a backward seek overwrites in
        // place. After a seek past the end, resize fills the gap with zeros.
        if (end > self->bytes.size()) self->bytes.resize(end);
        std::memcpy(self->bytes.data() + self->pos, data, static_cast<size_t>(size));
        self->pos = end;
        return size;
    }
    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        auto* self = static_cast<TMemoryOutput*>(opaque);
        // AVSEEK_SIZE asks for the total size without moving pos.
        if (whence == AVSEEK_SIZE) return static_cast<int64_t>(self->bytes.size());
        int64_t base = 0;
        // AVSEEK_FORCE is only a hint, so it is masked off before the origin is chosen.
        switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET: break;
        case SEEK_CUR: base = static_cast<int64_t>(self->pos); break;
        case SEEK_END: base = static_cast<int64_t>(self->bytes.size()); break;
        default: return -1;
        }
        // Negative targets are refused; targets past the end are allowed and are filled by the
        // next Write.
        if (base + offset < 0) return -1;
        self->pos = static_cast<size_t>(base + offset);
        return base + offset;
    }
};

struct TEncoderDeleter {
    // avcodec_free_context takes the address of the pointer, so the deleter passes a local copy.
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
using TEncoder = std::unique_ptr<AVCodecContext, TEncoderDeleter>;

// 8-bit run-length pictures as a DIB stores them: rows bottom up, each row runs of one palette
// index (count, index), an end-of-line mark after each row and the end-of-picture mark last.
std::vector<uint8_t> EncodeRle8(const std::vector<uint32_t>& pixels, int width, int height,
                                const std::unordered_map<uint32_t, uint8_t>& index) {
    // Each row becomes (count, index) pairs followed by a two-byte mark.
    std::vector<uint8_t> out;
    // Rows go bottom up because a DIB stores the last picture row first.
    for (int y = height - 1; y >= 0; --y) {
        const uint32_t* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width;) {
            // Only the low 24 bits are compared, so a nonzero top byte in a pixel does not change
            // its colour.
            auto it = index.find(row[x] & 0xFFFFFF);
            if (it == index.end()) Fail("a picture colour is not in the palette");
            // Runs stop at the row end and at 255 because the count is one byte. For example, 300
            // equal pixels become (255, i) then (45, i).
            int run = 1;
            while (x + run < width && run < 255 && (row[x + run] & 0xFFFFFF) == (row[x] & 0xFFFFFF)) ++run;
            out.push_back(static_cast<uint8_t>(run));
            out.push_back(it->second);
            x += run;
        }
        out.push_back(0);
        // Every row ends with 0,0 except the last one written (picture row 0), which ends with 0,1
        // as the end-of-picture mark instead.
        out.push_back(y == 0 ? 1 : 0);
    }
    return out;
}

class TWriter {
public:
    explicit TWriter(const TMediaRecipe& recipe) : recipe_(recipe) {}

    // With AVFMT_FLAG_CUSTOM_IO the format context does not free pb. The buffer pb holds now,
    // which libavformat may have replaced, is freed first, then the I/O context, then the format
    // context.
    ~TWriter() {
        if (format_) {
            if (format_->pb) {
                av_freep(&format_->pb->buffer);
                avio_context_free(&format_->pb);
            }
            avformat_free_context(format_);
        }
    }

    std::vector<uint8_t> Run() {
        // Only these two muxers are accepted, so the checks in AddVideo and AddAudio cover the
        // only possible containers.
        if (recipe_.Container != "wav" && recipe_.Container != "avi") Fail("unknown container \"" + recipe_.Container + "\"");
        if (avformat_alloc_output_context2(&format_, nullptr, recipe_.Container.c_str(), nullptr) < 0 || !format_)
            Fail("no " + recipe_.Container + " writer");
        auto* buffer = static_cast<uint8_t*>(av_malloc(32768));
        // The 32 KiB buffer belongs to pb from here on. output_ is the opaque pointer passed back
        // to both callbacks, and write_flag 1 opens it for writing.
        format_->pb = avio_alloc_context(buffer, 32768, 1, &output_, nullptr, &TMemoryOutput::Write, &TMemoryOutput::Seek);
        if (!format_->pb) Fail("out of memory");
        // Marks the I/O as seekable so the muxers patch header sizes through Seek.
        format_->pb->seekable = AVIO_SEEKABLE_NORMAL;
        format_->flags |= AVFMT_FLAG_CUSTOM_IO;
        if (!recipe_.VideoCodec.empty()) AddVideo();
        if (!recipe_.AudioCodec.empty()) AddAudio();
        // rle_ is checked because the msrle path leaves video_ empty.
        if (!video_ && !audio_ && !rle_) Fail("nothing to write");
        // The streams and their parameters must all exist before the header is written.
        if (avformat_write_header(format_, nullptr) < 0) Fail("the header cannot be written");
        WriteInterleaved();
        if (av_write_trailer(format_) < 0) Fail("the file cannot be finished");
        // Pushes any bytes still in pb's buffer through Write before output_.bytes is moved out.
        avio_flush(format_->pb);
        return std::move(output_.bytes);
    }

private:
    void AddVideo() {
        if (recipe_.Container != "avi") Fail("pictures need an AVI file");
        if (recipe_.Width < 1 || recipe_.Height < 1 || recipe_.Width > kMaxVideoSide || recipe_.Height > kMaxVideoSide)
            Fail("bad picture size");
        // Every frame is checked against Width x Height before any stream is created, so a bad
        // frame fails early.
        for (const auto& f : recipe_.Frames)
            if (f.size() != static_cast<size_t>(recipe_.Width) * static_cast<size_t>(recipe_.Height)) Fail("a picture has the wrong size");
        videoStream_ = avformat_new_stream(format_, nullptr);
        if (!videoStream_) Fail("out of memory");
        // A frames-per-second value below 1 becomes 1, so the time base never divides by zero.
        // Picture index n is then time n/fps.
        videoStream_->time_base = AVRational{1, std::max(1, recipe_.FramesPerSecond)};
        if (recipe_.VideoCodec == "msrle") {
            if (recipe_.Palette.empty() || recipe_.Palette.size() > 256) Fail("a run-length video needs a palette of 1..256 colours");
            AVCodecParameters* p = videoStream_->codecpar;
            p->codec_type = AVMEDIA_TYPE_VIDEO;
            p->codec_id = AV_CODEC_ID_MSRLE;
            p->width = recipe_.Width;
            p->height = recipe_.Height;
            p->format = AV_PIX_FMT_PAL8;
            p->bits_per_coded_sample = 8;
            // The palette follows the picture header, blue, green, red and a zero per colour.
            p->extradata = static_cast<uint8_t*>(av_mallocz(1024 + AV_INPUT_BUFFER_PADDING_SIZE));
            if (!p->extradata) Fail("out of memory");
            p->extradata_size = 1024;
            for (size_t i = 0; i < recipe_.Palette.size(); ++i) {
                const uint32_t c = recipe_.Palette[i] & 0xFFFFFF;
                p->extradata[i * 4 + 0] = static_cast<uint8_t>(c);
                p->extradata[i * 4 + 1] = static_cast<uint8_t>(c >> 8);
                p->extradata[i * 4 + 2] = static_cast<uint8_t>(c >> 16);
                // emplace keeps the first index for a colour listed twice.
                paletteIndex_.emplace(c, static_cast<uint8_t>(i));
            }
            rle_ = true;
            return;
        }
        const AVCodec* codec = avcodec_find_encoder_by_name(recipe_.VideoCodec.c_str());
        if (!codec || codec->type != AVMEDIA_TYPE_VIDEO) Fail("no encoder \"" + recipe_.VideoCodec + "\"");
        video_.reset(avcodec_alloc_context3(codec));
        if (!video_) Fail("out of memory");
        video_->width = recipe_.Width;
        video_->height = recipe_.Height;
        video_->time_base = videoStream_->time_base;
        video_->framerate = AVRational{std::max(1, recipe_.FramesPerSecond), 1};
        // rawvideo gets BGR24; otherwise the encoder's first listed format is used, or RGB24 when
        // it lists none.
        video_->pix_fmt = recipe_.VideoCodec == "rawvideo" ? AV_PIX_FMT_BGR24 : (codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_RGB24);
        // Every picture a key frame: a player may start anywhere.
        video_->gop_size = 1;
        // Muxers that need codec headers out of band get them in extradata.
        if (format_->oformat->flags & AVFMT_GLOBALHEADER) video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(video_.get(), codec, nullptr) < 0) Fail("the " + recipe_.VideoCodec + " encoder refused the settings");
        // Copies the opened encoder's settings into the stream so the header describes them.
        avcodec_parameters_from_context(videoStream_->codecpar, video_.get());
    }

    void AddAudio() {
        if (recipe_.Channels < 1 || recipe_.Channels > 2) Fail("sound must be mono or stereo");
        if (recipe_.SampleRate < kMinSampleRate || recipe_.SampleRate > kMaxSampleRate) Fail("bad sample rate");
        const AVCodec* codec = avcodec_find_encoder_by_name(recipe_.AudioCodec.c_str());
        if (!codec || codec->type != AVMEDIA_TYPE_AUDIO) Fail("no encoder \"" + recipe_.AudioCodec + "\"");
        audioStream_ = avformat_new_stream(format_, nullptr);
        audio_.reset(avcodec_alloc_context3(codec));
        if (!audioStream_ || !audio_) Fail("out of memory");
        audio_->sample_rate = recipe_.SampleRate;
        // 1 channel gives the default mono layout and 2 gives stereo.
        av_channel_layout_default(&audio_->ch_layout, recipe_.Channels);
        audio_->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
        // A time base of 1/rate makes pts a count of sample frames, which is what SendSound sets.
        audio_->time_base = AVRational{1, recipe_.SampleRate};
        if (format_->oformat->flags & AVFMT_GLOBALHEADER) audio_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(audio_.get(), codec, nullptr) < 0) Fail("the " + recipe_.AudioCodec + " encoder refused the settings");
        avcodec_parameters_from_context(audioStream_->codecpar, audio_.get());
        // Set after the parameter copy so Write's rescale from the encoder's time base starts from
        // the same unit.
        audioStream_->time_base = audio_->time_base;
    }

    void Write(AVPacket* packet, AVStream* stream, AVRational from) {
        // Converts the packet's times from the encoder's time base to the stream's.
        av_packet_rescale_ts(packet, from, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(format_, packet) < 0) Fail("a packet cannot be written");
    }

    void Drain(AVCodecContext* ctx, AVStream* stream, AVPacket* packet) {
        while (avcodec_receive_packet(ctx, packet) == 0) Write(packet, stream, ctx->time_base);
    }

    // Sound and pictures in time order, so the file interleaves them as players expect.
    void WriteInterleaved() {
        std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
        std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
        if (!packet || !frame) Fail("out of memory");
        // Counts sample frames. The integer division drops a trailing odd sample in stereo.
        const int64_t totalSamples = audio_ ? static_cast<int64_t>(recipe_.Samples.size()) / recipe_.Channels : 0;
        // Fixed-block encoders set frame_size; otherwise blocks of 1024 are used.
        const int chunk = audio_ && audio_->frame_size > 0 ? audio_->frame_size : 1024;
        const size_t pictures = (video_ || rle_) ? recipe_.Frames.size() : 0;
        int64_t sampleAt = 0;
        size_t pictureAt = 0;
        while (sampleAt < totalSamples || pictureAt < pictures) {
            // Sound goes first while its time sampleAt/rate is before the next picture's time
            // pictureAt/fps. At 22050 Hz, 10 fps and chunk 1024: picture 0 goes first (0 < 0 is
            // false), then blocks at 0, 1024 and 2048, then picture 1 once sampleAt reaches 3072.
            const bool soundFirst = pictureAt >= pictures ||
                                    (sampleAt < totalSamples && sampleAt * recipe_.FramesPerSecond < static_cast<int64_t>(pictureAt) * recipe_.SampleRate);
            if (soundFirst) {
                const int n = static_cast<int>(std::min<int64_t>(chunk, totalSamples - sampleAt));
                SendSound(frame.get(), packet.get(), sampleAt, n, chunk);
                sampleAt += n;
            } else {
                SendPicture(frame.get(), packet.get(), pictureAt);
                ++pictureAt;
            }
        }
        if (audio_) {
            // A null frame starts draining; Drain then writes the packets the encoder still holds.
            // The msrle path has no encoder to drain.
            avcodec_send_frame(audio_.get(), nullptr);
            Drain(audio_.get(), audioStream_, packet.get());
        }
        if (video_) {
            avcodec_send_frame(video_.get(), nullptr);
            Drain(video_.get(), videoStream_, packet.get());
        }
    }

    void SendSound(AVFrame* frame, AVPacket* packet, int64_t at, int n, int chunk) {
        av_frame_unref(frame);
        // Encoders of fixed blocks take whole blocks; the last one is padded with silence.
        const bool fixed = audio_->frame_size > 0 && !(audio_->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
        // A fixed-block encoder always gets a full chunk, even for the last short block.
        frame->nb_samples = fixed ? chunk : n;
        frame->format = audio_->sample_fmt;
        frame->sample_rate = audio_->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &audio_->ch_layout);
        if (av_frame_get_buffer(frame, 0) < 0) Fail("out of memory");
        const int channels = recipe_.Channels;
        const int16_t* in = recipe_.Samples.data() + at * channels;
        for (int i = 0; i < frame->nb_samples; ++i) {
            for (int c = 0; c < channels; ++c) {
                // Samples past n are zero, which pads the last block with silence.
                const int16_t s = i < n ? in[i * channels + c] : 0;
                switch (audio_->sample_fmt) {
                case AV_SAMPLE_FMT_S16: reinterpret_cast<int16_t*>(frame->data[0])[i * channels + c] = s; break;
                case AV_SAMPLE_FMT_S16P: reinterpret_cast<int16_t*>(frame->data[c])[i] = s; break;
                // Converts signed 16-bit to unsigned 8-bit: -32768 becomes 0, 0 becomes 128, and
                // 32767 becomes 255.
                case AV_SAMPLE_FMT_U8: frame->data[0][i * channels + c] = static_cast<uint8_t>((s >> 8) + 128); break;
                default: Fail("the " + recipe_.AudioCodec + " encoder wants an unusual sample format");
                }
            }
        }
        // The pts is in sample frames, matching the 1/rate time base.
        frame->pts = at;
        if (avcodec_send_frame(audio_.get(), frame) < 0) Fail("the sound encoder failed");
        Drain(audio_.get(), audioStream_, packet);
    }

    void SendPicture(AVFrame* frame, AVPacket* packet, size_t index) {
        const std::vector<uint32_t>& pixels = recipe_.Frames[index];
        if (rle_) {
            // The palette was checked in AddVideo; a colour missing from it fails inside
            // EncodeRle8.
            std::vector<uint8_t> data = EncodeRle8(pixels, recipe_.Width, recipe_.Height, paletteIndex_);
            if (av_new_packet(packet, static_cast<int>(data.size())) < 0) Fail("out of memory");
            std::memcpy(packet->data, data.data(), data.size());
            // In the stream's 1/fps time base, picture index is time. Every packet is a key frame
            // of one tick.
            packet->pts = packet->dts = static_cast<int64_t>(index);
            packet->duration = 1;
            packet->flags |= AV_PKT_FLAG_KEY;
            Write(packet, videoStream_, videoStream_->time_base);
            return;
        }
        av_frame_unref(frame);
        frame->width = recipe_.Width;
        frame->height = recipe_.Height;
        frame->format = video_->pix_fmt;
        if (av_frame_get_buffer(frame, 0) < 0) Fail("out of memory");
        // Source and target are the same size, so this only converts the pixel format. Point
        // sampling keeps colours exact. The context is created and freed for each picture.
        SwsContext* sws = sws_getContext(recipe_.Width, recipe_.Height, AV_PIX_FMT_BGR0, recipe_.Width, recipe_.Height,
                                         video_->pix_fmt, SWS_POINT, nullptr, nullptr, nullptr);
        if (!sws) Fail("no picture conversion");
        const uint8_t* src[4] = {reinterpret_cast<const uint8_t*>(pixels.data()), nullptr, nullptr, nullptr};
        // Four bytes per source pixel, with no row padding.
        const int srcStride[4] = {recipe_.Width * 4, 0, 0, 0};
        sws_scale(sws, src, srcStride, 0, recipe_.Height, frame->data, frame->linesize);
        sws_freeContext(sws);
        // Counts pictures in the encoder's 1/fps time base.
        frame->pts = static_cast<int64_t>(index);
        if (avcodec_send_frame(video_.get(), frame) < 0) Fail("the picture encoder failed");
        Drain(video_.get(), videoStream_, packet);
    }

    // A reference, so the recipe must outlive the writer, as it does in EncodeMedia.
    const TMediaRecipe& recipe_;
    AVFormatContext* format_ = nullptr;
    TMemoryOutput output_;
    TEncoder video_;
    TEncoder audio_;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    bool rle_ = false;
    std::unordered_map<uint32_t, uint8_t> paletteIndex_;
};

}  // namespace

std::vector<uint8_t> EncodeMedia(const TMediaRecipe& recipe) {
    // The converters note what they approximate; the writer's own failures carry the message.
    av_log_set_level(AV_LOG_FATAL);
    return TWriter(recipe).Run();
}

}  // namespace qva
