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

// Connects the codec's callbacks to streams. The codec asks for and hands over a few kilobytes at a
// time; both sides go through buffers of kBufferSize so that a file is read and written in large
// pieces. A failing source reads as the end of its data, so a damaged medium shows up as a
// truncated stream ("ABORT"). A failing destination must not go unnoticed: its exception is kept,
// the source is treated as ended so the codec stops soon, and the exception is raised again once
// the codec has returned.
class TStreamAdapter {
public:
    // limit: the most bytes the destination may take (expanding only; negative: no limit).
    TStreamAdapter(TStream& source, TStream& dest, int64_t limit = -1)
        : source_(source), dest_(dest), limit_(limit), room_(limit), in_(kBufferSize), out_(kBufferSize) {}

    static unsigned Read(char* buffer, unsigned size, void* param) {
        auto* self = static_cast<TStreamAdapter*>(param);
        if (self->writeError_) return 0;
        if (self->inPos_ == self->inLen_) {
            self->inPos_ = 0;
            // After a failed read the source is read as the codec asks, so that the data before
            // the failing part still reaches the codec.
            self->inLen_ = self->Fill(self->direct_ ? std::min<size_t>(size, self->in_.size()) : self->in_.size());
            if (self->inLen_ == 0 && !self->direct_) {
                self->direct_ = true;
                self->inLen_ = self->Fill(std::min<size_t>(size, self->in_.size()));
            }
        }
        const size_t n = std::min<size_t>(size, self->inLen_ - self->inPos_);
        std::memcpy(buffer, self->in_.data() + self->inPos_, n);
        self->inPos_ += n;
        return static_cast<unsigned>(n);
    }

    static void Write(const char* buffer, unsigned size, void* param) {
        auto* self = static_cast<TStreamAdapter*>(param);
        if (self->writeError_) return;
        try {
            if (self->room_ >= 0) {
                if (int64_t(size) > self->room_) throw EReadError(self->LimitMessage());
                self->room_ -= size;
            }
            if (self->outLen_ + size > self->out_.size()) self->Flush();
            if (size >= self->out_.size()) {
                self->dest_.WriteBuffer(buffer, size);
            } else {
                std::memcpy(self->out_.data() + self->outLen_, buffer, size);
                self->outLen_ += size;
            }
        } catch (...) {
            self->writeError_ = std::current_exception();
        }
    }

    void Finish(unsigned result) {
        if (!writeError_) {
            try {
                Flush();
            } catch (...) {
                writeError_ = std::current_exception();
            }
        }
        if (writeError_) std::rethrow_exception(writeError_);
        PKWareError(result);
    }

private:
    static constexpr size_t kBufferSize = 64 * 1024;

    // Up to n bytes of the source into the input buffer; 0 at its end or when it fails.
    size_t Fill(size_t n) {
        try {
            const int64_t got = source_.Read(in_.data(), int64_t(n));
            return got > 0 ? size_t(std::min<int64_t>(got, int64_t(n))) : 0;
        } catch (...) {
            return 0;
        }
    }

    void Flush() {
        if (outLen_ == 0) return;
        const size_t n = outLen_;
        outLen_ = 0;
        dest_.WriteBuffer(out_.data(), int64_t(n));
    }

    std::string LimitMessage() const {
        return Format("Compressed data expands to more than %d bytes (setting %s in [%s] of %s)", limit_,
                      platform::kMaxDataSizeKey, platform::kLimitsSection, platform::UserSettingsPath());
    }

    TStream& source_;
    TStream& dest_;
    const int64_t limit_;
    int64_t room_;
    std::exception_ptr writeError_;
    std::vector<char> in_, out_;
    size_t inPos_ = 0, inLen_ = 0, outLen_ = 0;
    bool direct_ = false;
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
    TStreamAdapter adapter(source, dest);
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
    TStreamAdapter adapter(source, dest, limit);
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
