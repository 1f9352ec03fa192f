// The decoder on arbitrary bytes: it must end with a result code, never read or write outside its
// window, never hand over a block larger than its half window, and never hang. Whatever it does
// decode must survive a round trip through the encoder.
#include "runtime/pkware_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct TFuzzIO {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    size_t chunk;
    std::string out;

    static unsigned Read(char* buffer, unsigned size, void* param) {
        auto* io = static_cast<TFuzzIO*>(param);
        const size_t n = std::min({size_t(size), io->chunk, io->size - io->at});
        std::copy_n(io->data + io->at, n, buffer);
        io->at += n;
        return static_cast<unsigned>(n);
    }
    static void Write(const char* buffer, unsigned size, void* param) {
        if (size == 0 || size > 4096) std::abort();
        auto* io = static_cast<TFuzzIO*>(param);
        if (io->out.size() < (1u << 20)) io->out.append(buffer, size);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Vary how the input arrives, from the size: streaming must not change the result.
    TFuzzIO whole{data, size, 0, SIZE_MAX};
    TFuzzIO pieces{data, size, 0, 1 + size % 13};
    std::vector<char> work(qva::kExplodeWorkSize);
    const unsigned r1 = qva::explode(&TFuzzIO::Read, &TFuzzIO::Write, work.data(), &whole);
    const unsigned r2 = qva::explode(&TFuzzIO::Read, &TFuzzIO::Write, work.data(), &pieces);
    if (r1 > qva::CMP_ABORT || r1 != r2 || whole.out != pieces.out) std::abort();
    if (r1 != qva::CMP_NO_ERROR || whole.out.size() > (1u << 16)) return 0;

    const unsigned type = data[0];
    const unsigned dict = 64u << data[1];
    std::vector<char> encWork(qva::kImplodeWorkSize);
    TFuzzIO plain{reinterpret_cast<const uint8_t*>(whole.out.data()), whole.out.size(), 0, SIZE_MAX};
    TFuzzIO packed{nullptr, 0, 0, SIZE_MAX};
    struct TSink {
        static void Write(const char* buffer, unsigned size, void* param) {
            if (size == 0 || size > 2048) std::abort();
            static_cast<std::string*>(param)->append(buffer, size);
        }
    };
    std::string stream;
    struct TBoth {
        TFuzzIO* in;
        std::string* out;
    } both{&plain, &stream};
    const auto read = [](char* b, unsigned s, void* p) { return TFuzzIO::Read(b, s, static_cast<TBoth*>(p)->in); };
    const auto write = [](const char* b, unsigned s, void* p) { TSink::Write(b, s, static_cast<TBoth*>(p)->out); };
    if (qva::implode(read, write, encWork.data(), &both, type, dict) != qva::CMP_NO_ERROR) std::abort();
    packed.data = reinterpret_cast<const uint8_t*>(stream.data());
    packed.size = stream.size();
    const unsigned r3 = qva::explode(&TFuzzIO::Read, &TFuzzIO::Write, work.data(), &packed);
    // Empty output packs into a stream too short to expand; everything else must come back.
    if (whole.out.empty() ? r3 != qva::CMP_BAD_DATA : (r3 != qva::CMP_NO_ERROR || packed.out != whole.out))
        std::abort();
    return 0;
}
