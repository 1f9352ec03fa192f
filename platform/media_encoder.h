// Writing WAV and AVI files in the forms the CDs used, for the authoring side: the sample CD's
// generator makes its narration and entry video with it, and the tests make the files they play.
#pragma once

#include "platform/media_decoder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qva {

struct TMediaRecipe {
    // "wav" or "avi".
    std::string Container = "wav";

    // Sound: "pcm_u8", "pcm_s16le", "adpcm_ima_wav" or "adpcm_ms"; empty for none.
    std::string AudioCodec;
    int SampleRate = 22050;
    int Channels = 1;
    std::vector<int16_t> Samples;  // interleaved

    // Pictures (AVI only): "msvideo1", "cinepak", "msrle" (8-bit, the palette below) or
    // "rawvideo" (24-bit); empty for none.
    std::string VideoCodec;
    int Width = 0;
    int Height = 0;
    int FramesPerSecond = 10;
    std::vector<std::vector<uint32_t>> Frames;  // 0x00RRGGBB, Width x Height each
    // For "msrle": up to 256 colours; each pixel of a frame must be one of them.
    std::vector<uint32_t> Palette;
};

// The file's bytes; EMediaError when the recipe cannot be written.
std::vector<uint8_t> EncodeMedia(const TMediaRecipe& recipe);

}  // namespace qva
