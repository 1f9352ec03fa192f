#include "runtime/compressed_stream.h"

#include "core/file_stream.h"
#include "core/format.h"
#include "platform/user_settings.h"
#include "runtime/pkware_codec.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

namespace qva {

namespace {

constexpr unsigned kContainerDictSize = 4096;

// Connects the codec's callbacks to streams. A failing source reads as the end of its data, so
// a damaged medium shows up as a truncated stream ("ABORT"). A failing destination must not go
// unnoticed: its exception is kept, the source is treated as ended so the codec stops soon, and
// the exception is raised again once the codec has returned.
struct TStreamAdapter {
    TStream* source;
    TStream* dest;
    std::exception_ptr writeError;
    // Bytes the destination may still take (expanding only; negative: no limit).
    int64_t room = -1;

    static unsigned Read(char* buffer, unsigned size, void* param) {
        auto* self = static_cast<TStreamAdapter*>(param);
        if (self->writeError) return 0;
        try {
            const int64_t n = self->source->Read(buffer, size);
            return n > 0 ? static_cast<unsigned>(std::min<int64_t>(n, size)) : 0;
        } catch (...) {
            return 0;
        }
    }

    static void Write(const char* buffer, unsigned size, void* param) {
        auto* self = static_cast<TStreamAdapter*>(param);
        if (self->writeError) return;
        try {
            if (self->room >= 0) {
                if (int64_t(size) > self->room) throw EReadError(ExpandLimitMessage());
                self->room -= size;
            }
            self->dest->WriteBuffer(buffer, size);
        } catch (...) {
            self->writeError = std::current_exception();
        }
    }

    void Finish(unsigned result) {
        if (writeError) std::rethrow_exception(writeError);
        PKWareError(result);
    }
    static std::string ExpandLimitMessage() {
        return Format("Compressed data expands to more than %d bytes (setting %s in [%s] of %s)", platform::MaxDataSize(),
                      platform::kMaxDataSizeKey, platform::kLimitsSection, platform::UserSettingsPath());
    }
};

}  // namespace

void PKWareError(unsigned result) {
    const char* name = nullptr;
    switch (result) {
    case CMP_NO_ERROR: return;
    case CMP_INVALID_DICTSIZE: name = "INVALID_DICTSIZE"; break;
    case CMP_INVALID_MODE: name = "INVALID_MODE"; break;
    case CMP_BAD_DATA: name = "BAD_DATA"; break;
    case CMP_ABORT: name = "ABORT"; break;
    default: throw EPKWareError(Format("PKWareError \"%u\"", result));
    }
    throw EPKWareError(Format("PKWareError \"%s\"", name));
}

void CompressStream(TStream& source, TStream& dest) {
    if (source.GetSize() <= kCompressThreshold) {
        char buffer[1024];
        for (;;) {
            const int64_t n = source.Read(buffer, sizeof buffer);
            if (n <= 0) break;
            dest.WriteBuffer(buffer, n);
        }
        return;
    }
    dest.WriteBuffer(kCompressedSignature, sizeof kCompressedSignature);
    ImplodeStream(source, dest, CMP_BINARY, kContainerDictSize);
}

void ImplodeStream(TStream& source, TStream& dest, unsigned type, unsigned dictSize) {
    TStreamAdapter adapter{&source, &dest, nullptr};
    std::vector<char> work(kImplodeWorkSize);
    adapter.Finish(
        implode(&TStreamAdapter::Read, &TStreamAdapter::Write, work.data(), &adapter, type, dictSize));
}

void CompressFile(const std::string& sourceName, const std::string& destName) {
    TFileStream source(sourceName, fmOpenRead | fmShareDenyWrite);
    TFileStream dest(destName, fmCreate);
    CompressStream(source, dest);
}

void ExpandStream(TStream& source, TStream& dest, int64_t limit) {
    TStreamAdapter adapter{&source, &dest, nullptr, limit};
    std::vector<char> work(kExplodeWorkSize);
    adapter.Finish(explode(&TStreamAdapter::Read, &TStreamAdapter::Write, work.data(), &adapter));
}

bool IsCompressedStream(TStream& stream) {
    if (stream.GetSize() - stream.GetPosition() < 4) return false;
    uint8_t head[4];
    stream.ReadBuffer(head, 4);
    if (std::memcmp(head, kCompressedSignature, 4) == 0) return true;
    stream.Seek(-4, TSeekOrigin::soCurrent);
    return false;
}

TVirtStream::TVirtStream(std::unique_ptr<TStream> source) {
    if (IsCompressedStream(*source)) {
        auto expanded = std::make_unique<TMemoryStream>();
        // The size is not known before the end: the memory grows with what the data holds, and a
        // container that would expand beyond the limit (a damaged or hostile one) fails on the way.
        ExpandStream(*source, *expanded, platform::MaxDataSize());
        expanded->SetPosition(0);
        source.reset();
        stream_ = std::move(expanded);
    } else {
        stream_ = std::move(source);
    }
}

std::unique_ptr<TVirtStream> OpenVirtStream(std::unique_ptr<TStream> source) {
    return std::make_unique<TVirtStream>(std::move(source));
}

}  // namespace qva

namespace qva {

std::unique_ptr<TVirtStream> OpenVirtFile(const std::string& fileName) {
    return OpenVirtStream(std::make_unique<TFileStream>(fileName, fmOpenRead | fmShareDenyNone));
}

}  // namespace qva
