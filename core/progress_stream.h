// A stream that reports how far another one has been read.
#pragma once

#include "core/stream.h"

#include <functional>
#include <memory>
#include <string_view>

namespace qva {

// Reports reading progress of another stream: when the position has moved more than 1999 bytes
// since the last report, OnProgress(position, size at creation, Id).
class TProgressStream : public TStream {
public:
    explicit TProgressStream(TStream* inner);  // not owned
    // Opened for reading, others may read and write; owned.
    explicit TProgressStream(std::string_view fileName);
    ~TProgressStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override { return inner_->Write(buffer, count); }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override { return inner_->Seek(offset, origin); }
    int64_t GetSize() override { return inner_->GetSize(); }

    std::function<void(int64_t position, int64_t size, int id)> OnProgress;
    int Id = 0;
    int64_t Size() const { return size_; }

private:
    TStream* inner_;
    std::unique_ptr<TStream> owned_;
    int64_t size_ = 0;
    int64_t lastReported_ = 0;
};

}  // namespace qva
