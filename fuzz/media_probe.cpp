// WAV and AVI files: any bytes either open (and then decode, seek and decode again without a fault)
// or fail with an exception naming the file.
#include "platform/media_decoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto decoder = qva::TMediaDecoder::OpenMemory(std::vector<uint8_t>(data, data + size), "fuzz.avi");
        std::vector<int16_t> sound;
        // Enough calls to reach the end of any input of fuzzing size; each call is bounded.
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < 200 && decoder->DecodeMore(); ++i) {
                sound.clear();
                decoder->TakeAudio(sound, decoder->AudioFramesReady());
                while (decoder->VideoFramesReady() > 0) decoder->TakeVideo();
            }
            decoder->Seek(decoder->Info().LengthMs / 2);
        }
    } catch (const qva::Exception&) {
    }
    return 0;
}
