// A stream over a file of a virtual drive, opened as the platform's file stream opens it.
#pragma once

#include "core/stream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qva {

namespace platform {
class HostFile;
}

// Open modes: one access mode, optionally or-ed with one share mode. fmCreate creates the file, or
// empties it when it exists, and opens it for reading and writing.
constexpr uint16_t fmCreate = 0xFF00;
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
// Share modes are accepted for the callers' sake; the host never locks others out, so a file open
// for reading can be read and written by others (what fmShareDenyNone asks).
constexpr uint16_t fmShareCompat = 0x0000;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyRead = 0x0030;
constexpr uint16_t fmShareDenyNone = 0x0040;

class TFileStream : public TStream {
public:
    // EFCreateError "Cannot create file \"%s\". <reason>" or EFOpenError "Cannot open file \"%s\".
    // <reason>" with the name as given; EPathError when the path may not be used at all.
    TFileStream(std::string_view fileName, uint16_t mode);
    ~TFileStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t GetSize() override;
    // EStreamError when the file cannot be resized.
    void SetSize(int64_t newSize) override;

    const std::string& FileName() const { return fileName_; }
    // The host file the stream is on (for messages and the log).
    const std::string& HostPath() const { return hostPath_; }
    // Forces the written data to the disk.
    bool Flush();

private:
    std::string fileName_;
    std::string hostPath_;
    std::unique_ptr<platform::HostFile> file_;
    bool canRead_ = false;
    bool canWrite_ = false;
};

}  // namespace qva
