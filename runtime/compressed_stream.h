// The compressed container: a four-byte signature followed by an imploded stream (type binary,
// 4 KB dictionary). Data files and resources may be stored either way; TVirtStream makes both
// read alike, expanding a compressed one into memory when it is opened.
#pragma once

#include "core/stream.h"
#include "platform/exceptions.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qva {

QVA_DECLARE_EXCEPTION(EPKWareError, Exception);

// Bytes 2C 91 4A E3: the value 0xE34A912C stored little-endian.
inline constexpr uint8_t kCompressedSignature[4] = {0x2C, 0x91, 0x4A, 0xE3};
// Sources of this total size or less are stored plain: the container would gain nothing.
inline constexpr int64_t kCompressThreshold = 1000;

// Raises EPKWareError "PKWareError \"<name>\"" for a failing codec result; 0 passes.
void PKWareError(unsigned result);

// Sources larger than kCompressThreshold (total size, wherever the position is): the signature and
// the compressed bytes from the position to the end. Smaller ones: those bytes unchanged.
void CompressStream(TStream& source, TStream& dest);
// File names are paths of the virtual drives.
void CompressFile(const std::string& sourceName, const std::string& destName);
// Expands a compressed stream whose signature has already been consumed, up to its end code. With
// a limit, expanding beyond that many bytes fails with EReadError naming the limit's setting.
void ExpandStream(TStream& source, TStream& dest, int64_t limit = -1);
// The bare codec between streams (no signature, no size rule): the source from its position to
// its end, with the given type (CMP_BINARY, CMP_ASCII) and dictionary size (1024, 2048, 4096).
void ImplodeStream(TStream& source, TStream& dest, unsigned type, unsigned dictSize);
// Consumes the signature when it is there; leaves the position alone otherwise.
bool IsCompressedStream(TStream& stream);

// Reads a compressed stream as its expanded content and a plain one as itself. It owns the stream
// it reads from; a compressed source is freed as soon as it has been expanded. The content is held
// in memory, up to the MaxDataSize setting (platform/user_settings.h); beyond it the construction
// fails with EReadError.
class TVirtStream : public TStream {
public:
    explicit TVirtStream(std::unique_ptr<TStream> source);

    int64_t Read(void* buffer, int64_t count) override { return stream_->Read(buffer, count); }
    int64_t Write(const void* buffer, int64_t count) override { return stream_->Write(buffer, count); }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override { return stream_->Seek(offset, origin); }
    int64_t GetSize() override { return stream_->GetSize(); }
    void SetSize(int64_t newSize) override { stream_->SetSize(newSize); }

private:
    std::unique_ptr<TStream> stream_;
};

std::unique_ptr<TVirtStream> OpenVirtStream(std::unique_ptr<TStream> source);
// Opens the file for reading, others allowed to read and write it.
std::unique_ptr<TVirtStream> OpenVirtFile(const std::string& fileName);

}  // namespace qva
