// StormLib's build of the PKWARE Data Compression Library, the reference the codec is checked and
// measured against. Only tests and benchmarks use it, and only when the library was found
// (QVA_HAVE_STORMLIB). The library exports the two functions with C linkage but ships no header
// for them, so they are declared here.
#pragma once

#ifdef QVA_HAVE_STORMLIB

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

extern "C" {
unsigned int implode(unsigned int (*read_buf)(char* buf, unsigned int* size, void* param),
                     void (*write_buf)(char* buf, unsigned int* size, void* param), char* work_buf, void* param,
                     unsigned int* type, unsigned int* dsize);
unsigned int explode(unsigned int (*read_buf)(char* buf, unsigned int* size, void* param),
                     void (*write_buf)(char* buf, unsigned int* size, void* param), char* work_buf, void* param);
}

namespace qva::testing {

// The library sizes its work areas by its own structures, which hold pointers and so outgrow the
// classic 36312 and 12596 bytes on 64-bit systems; these leave room.
inline constexpr size_t kStormImplodeWork = 65536;
inline constexpr size_t kStormExplodeWork = 32768;

struct TStormBuffers {
    std::string_view in;
    size_t at = 0;
    std::string out;

    static unsigned int Read(char* buf, unsigned int* size, void* param) {
        auto* self = static_cast<TStormBuffers*>(param);
        const size_t n = std::min<size_t>(*size, self->in.size() - self->at);
        std::copy_n(self->in.data() + self->at, n, buf);
        self->at += n;
        return static_cast<unsigned int>(n);
    }
    static void Write(char* buf, unsigned int* size, void* param) {
        static_cast<TStormBuffers*>(param)->out.append(buf, *size);
    }
};

// Answers the library's result code; out receives what it wrote.
inline unsigned StormImplode(std::string_view data, unsigned type, unsigned dictSize, std::string& out) {
    TStormBuffers b{data};
    std::vector<char> work(kStormImplodeWork);
    const unsigned r = ::implode(&TStormBuffers::Read, &TStormBuffers::Write, work.data(), &b, &type, &dictSize);
    out = std::move(b.out);
    return r;
}

inline unsigned StormExplode(std::string_view data, std::string& out) {
    TStormBuffers b{data};
    std::vector<char> work(kStormExplodeWork);
    const unsigned r = ::explode(&TStormBuffers::Read, &TStormBuffers::Write, work.data(), &b);
    out = std::move(b.out);
    return r;
}

}  // namespace qva::testing

#endif
