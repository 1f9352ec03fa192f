/*
 * Wraps a stream and, after each Read, calls OnProgress once the position has moved more than 1999
 * bytes past the last report, passing the size captured at construction.
 */
#include "core/progress_stream.h"

#include "core/file_stream.h"

namespace qva {

TProgressStream::TProgressStream(TStream* inner) : inner_(inner), size_(inner->GetSize()) {
    // Counting from the current position keeps a stream that is already partly read from reporting
    // at once.
    lastReported_ = inner_->GetPosition();
}

TProgressStream::TProgressStream(std::string_view fileName)
    : owned_(std::make_unique<TFileStream>(fileName, fmOpenRead | fmShareDenyNone)) {
    inner_ = owned_.get();
    size_ = inner_->GetSize();
}

TProgressStream::~TProgressStream() = default;

int64_t TProgressStream::Read(void* buffer, int64_t count) {
    const int64_t n = inner_->Read(buffer, count);
    if (OnProgress) {
        const int64_t pos = inner_->GetPosition();
        // From 0, position 2000 reports and 1999 does not; after a backward seek the difference is
        // negative.
        if (pos - lastReported_ > 1999) {
            lastReported_ = pos;
            OnProgress(pos, size_, Id);
        }
    }
    return n;
}

}  // namespace qva
