/*
 * Gives TStream sized reads and writes, size, copying and read-to-end, built only on the virtual
 * Read, Write and Seek. Three streams kept in memory share SeekTarget for positioning and ReadAt
 * for short reads at the end. A seek may go past the end; a later write there in a memory or
 * string stream fills the gap with zero bytes. TBytesStream only reads.
 */
#include "core/stream.h"

#include "platform/exceptions.h"

#include <algorithm>
#include <cstring>

namespace qva {

namespace {

// The position a seek asks for, refusing what lies before the start.
int64_t SeekTarget(int64_t offset, TSeekOrigin origin, int64_t pos, int64_t size) {
    int64_t base = 0;
    switch (origin) {
    case TSeekOrigin::soBeginning: base = 0; break;
    case TSeekOrigin::soCurrent: base = pos; break;
    case TSeekOrigin::soEnd: base = size; break;
    }
    // E.g. position 10, soCurrent and offset -4 give 6; soEnd and -20 on a size of 10 throw.
    const int64_t target = base + offset;
    if (target < 0) throw EStreamError("Invalid stream position");
    return target;
}

// Read from a block of bytes at pos, as far as it goes.
int64_t ReadAt(const void* data, int64_t size, int64_t& pos, void* buffer, int64_t count) {
    // Reads at the end or past it answer 0, and a read crossing the end is cut short.
    if (count <= 0 || pos >= size) return 0;
    const int64_t n = std::min(count, size - pos);
    std::memcpy(buffer, static_cast<const uint8_t*>(data) + pos, static_cast<size_t>(n));
    pos += n;
    return n;
}

}  // namespace

int64_t TStream::GetSize() {
    // Moves to the end to learn the size, then puts the position back.
    const int64_t pos = Seek(0, TSeekOrigin::soCurrent);
    const int64_t size = Seek(0, TSeekOrigin::soEnd);
    Seek(pos, TSeekOrigin::soBeginning);
    return size;
}

void TStream::SetSize(int64_t) { throw EStreamError("Stream size cannot be changed"); }

void TStream::ReadBuffer(void* buffer, int64_t count) {
    // A zero count succeeds without calling Read; a short read throws.
    if (count < 0 || (count != 0 && Read(buffer, count) != count)) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
    if (count < 0 || (count != 0 && Write(buffer, count) != count)) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
    // A zero count copies the whole source from its start.
    if (count == 0) {
        source.SetPosition(0);
        count = source.GetSize();
    }
    const int64_t total = count;
    // The buffer holds at most 61441 bytes, so 100000 bytes copy as 61441 then 38559. Any short
    // read throws through ReadBuffer.
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(count, 61440)) + 1);
    while (count > 0) {
        const int64_t n = std::min<int64_t>(count, static_cast<int64_t>(buffer.size()));
        source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        count -= n;
    }
    return total;
}

std::string TStream::ReadToEnd() {
    std::string r;
    const int64_t pos = GetPosition();
    const int64_t size = GetSize();
    if (size > pos) r.reserve(static_cast<size_t>(size - pos));
    char buf[16384];
    for (;;) {
        // Reads until Read answers 0, leaving the position at the end.
        const int64_t n = Read(buf, sizeof buf);
        if (n <= 0) break;
        r.append(buf, static_cast<size_t>(n));
    }
    return r;
}

// --- TMemoryStream

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
    return ReadAt(data_.data(), GetSize(), pos_, buffer, count);
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    const int64_t end = pos_ + count;
    if (end > GetSize()) {
        // Capacity at least doubles, so repeated appends do not reallocate on every write.
        if (static_cast<size_t>(end) > data_.capacity()) data_.reserve(std::max<size_t>(static_cast<size_t>(end), data_.capacity() * 2));
        data_.resize(static_cast<size_t>(end));
    }
    std::memcpy(data_.data() + pos_, buffer, static_cast<size_t>(count));
    pos_ = end;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    pos_ = SeekTarget(offset, origin, pos_, GetSize());
    return pos_;
}

void TMemoryStream::SetSize(int64_t newSize) {
    if (newSize < 0) throw EStreamError("Invalid stream size");
    data_.resize(static_cast<size_t>(newSize));
    // The position is pulled back onto a shrunk end.
    if (pos_ > newSize) pos_ = newSize;
}

void TMemoryStream::Clear() {
    data_.clear();
    pos_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
    // Replaces the contents with the whole source from its start and rewinds to 0.
    source.SetPosition(0);
    const int64_t size = source.GetSize();
    SetSize(size);
    pos_ = 0;
    if (size != 0) source.ReadBuffer(data_.data(), size);
}

void TMemoryStream::SaveToStream(TStream& dest) {
    // Writes all the data whatever the current position.
    if (!data_.empty()) dest.WriteBuffer(data_.data(), GetSize());
}

// --- TStringStream

int64_t TStringStream::Read(void* buffer, int64_t count) {
    return ReadAt(data_.data(), GetSize(), pos_, buffer, count);
}

int64_t TStringStream::Write(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    const int64_t end = pos_ + count;
    if (end > GetSize()) data_.resize(static_cast<size_t>(end));
    std::memcpy(data_.data() + pos_, buffer, static_cast<size_t>(count));
    pos_ = end;
    return count;
}

int64_t TStringStream::Seek(int64_t offset, TSeekOrigin origin) {
    pos_ = SeekTarget(offset, origin, pos_, GetSize());
    return pos_;
}

void TStringStream::SetSize(int64_t newSize) {
    if (newSize < 0) throw EStreamError("Invalid stream size");
    data_.resize(static_cast<size_t>(newSize));
    if (pos_ > newSize) pos_ = newSize;
}

std::string TStringStream::ReadString(int64_t count) {
    // The count is clamped to the bytes remaining; a negative count gives an empty string.
    std::string r(static_cast<size_t>(std::max<int64_t>(0, std::min(count, GetSize() - pos_))), '\0');
    Read(r.data(), static_cast<int64_t>(r.size()));
    return r;
}

// --- TBytesStream

int64_t TBytesStream::Read(void* buffer, int64_t count) {
    return ReadAt(data_, GetSize(), pos_, buffer, count);
}

// Every write throws.
int64_t TBytesStream::Write(const void*, int64_t) { throw EStreamError("Stream is read-only"); }

int64_t TBytesStream::Seek(int64_t offset, TSeekOrigin origin) {
    pos_ = SeekTarget(offset, origin, pos_, GetSize());
    return pos_;
}

}  // namespace qva
