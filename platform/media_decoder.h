// Reading the CDs' sound and video files: WAV (PCM and ADPCM) and AVI (Cinepak, Video 1, RLE,
// uncompressed and the like, with or without sound). The sound comes out as signed 16-bit
// interleaved frames at the file's own rate, the pictures as 0x00RRGGBB pixels, each stamped with
// its time. Only those two containers and the codecs such files carried are accepted, and every
// size a file declares is checked against fixed limits before anything is allocated for it, so a
// damaged or hostile file ends in EMediaError, never in a crash or an unbounded allocation.
#pragma once

#include "platform/audio.h"
#include "platform/exceptions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qva {

QVA_DECLARE_EXCEPTION(EMediaError, Exception);

// What a file holds.
struct TMediaInfo {
    std::string Container;  // "wav" or "avi"
    int64_t LengthMs = 0;
    bool HasAudio = false;
    std::string AudioCodec;  // the decoder's name ("pcm_s16le", "adpcm_ima_wav", ...)
    int SampleRate = 0;
    int Channels = 0;  // of the file; the decoded sound has at most two
    bool HasVideo = false;
    std::string VideoCodec;  // "cinepak", "msvideo1", "msrle", "rawvideo", ...
    int Width = 0;
    int Height = 0;
    int64_t FrameMs = 0;  // how long one picture shows (from the frame rate); 0 when unknown
};

struct TVideoFrame {
    int64_t TimeMs = 0;
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;  // 0x00RRGGBB, rows top to bottom
};

// Limits a file must keep.
constexpr int kMaxVideoSide = 4096;
constexpr int kMaxAudioChannels = 8;
constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 192000;

// Which parts of reading media this build has: the two containers, the decoders of the sound
// forms, and those of the picture forms.
struct TMediaSupport {
    bool Containers = false;
    bool AudioDecoders = false;
    bool VideoDecoders = false;
};
TMediaSupport QueryMediaSupport();

class TMediaDecoder {
public:
    // EMediaError (with the file's name and the reason) when the file cannot be read or is not a
    // WAV or AVI file this program can play.
    static std::unique_ptr<TMediaDecoder> OpenFile(const std::string& hostPath);
    // The same over bytes in memory; `name` only names it in messages.
    static std::unique_ptr<TMediaDecoder> OpenMemory(std::vector<uint8_t> bytes, const std::string& name);

    virtual ~TMediaDecoder() = default;

    virtual const TMediaInfo& Info() const = 0;
    // The format the sound is decoded to: the file's rate, mono or stereo.
    virtual TAudioFormat AudioFormat() const = 0;

    // Positions the decoder so that the next sound frame is the one at `ms` and the next picture
    // the last one shown at or before `ms`.
    virtual void Seek(int64_t ms) = 0;

    // Decodes the next piece of the file into the queues below; false at the end of the file.
    // EMediaError for data the decoder cannot continue past.
    virtual bool DecodeMore() = 0;

    // Decoded sound waiting to be taken, in frames (AudioFormat), in order from the seek point.
    virtual int64_t AudioFramesReady() const = 0;
    // Moves up to `maxFrames` frames to the end of `out`; answers how many.
    virtual int64_t TakeAudio(std::vector<int16_t>& out, int64_t maxFrames) = 0;
    // Decoded pictures waiting, oldest first.
    virtual size_t VideoFramesReady() const = 0;
    virtual const TVideoFrame& PeekVideo() const = 0;
    // The time of the newest picture decoded since the seek; -1 before the first.
    virtual int64_t LatestVideoMs() const = 0;
    virtual TVideoFrame TakeVideo() = 0;
};

}  // namespace qva
