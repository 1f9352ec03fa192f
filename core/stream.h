// Byte streams as the platform's stream classes behave: Read and Write move as far as they can and
// answer how far; ReadBuffer and WriteBuffer demand all or raise.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qva {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
    virtual ~TStream() = default;
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    // Up to count bytes; answers how many were read (0 at the end).
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    // Up to count bytes; answers how many were written.
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    // Answers the new position.
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
    virtual int64_t GetSize();
    // Streams that cannot change size raise EStreamError.
    virtual void SetSize(int64_t newSize);

    int64_t GetPosition() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(int64_t pos) { Seek(pos, TSeekOrigin::soBeginning); }

    // EReadError "Stream read error" unless all count bytes arrive.
    void ReadBuffer(void* buffer, int64_t count);
    // EWriteError "Stream write error" unless all count bytes are taken.
    void WriteBuffer(const void* buffer, int64_t count);
    void WriteBuffer(std::string_view bytes) { WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size())); }
    // Copies count bytes from source (count 0: the whole source from its start); answers the count.
    int64_t CopyFrom(TStream& source, int64_t count);
    // The rest of the stream from the current position.
    std::string ReadToEnd();
};

// A growable block of memory.
class TMemoryStream : public TStream {
public:
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t GetSize() override { return static_cast<int64_t>(data_.size()); }
    void SetSize(int64_t newSize) override;

    void Clear();
    void LoadFromStream(TStream& source);
    void SaveToStream(TStream& dest);
    const uint8_t* Memory() const { return data_.data(); }
    uint8_t* Memory() { return data_.data(); }
    std::string_view View() const { return {reinterpret_cast<const char*>(data_.data()), data_.size()}; }

private:
    std::vector<uint8_t> data_;
    int64_t pos_ = 0;
};

// A stream over a string of bytes; DataString is the whole content.
class TStringStream : public TStream {
public:
    explicit TStringStream(std::string data = {}) : data_(std::move(data)) {}

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t GetSize() override { return static_cast<int64_t>(data_.size()); }
    void SetSize(int64_t newSize) override;

    const std::string& DataString() const { return data_; }
    // Up to count bytes from the position, as the platform's ReadString.
    std::string ReadString(int64_t count);
    void WriteString(std::string_view s) { Write(s.data(), static_cast<int64_t>(s.size())); }

private:
    std::string data_;
    int64_t pos_ = 0;
};

// A read-only window on bytes someone else keeps alive (resources compiled into the program).
class TBytesStream : public TStream {
public:
    TBytesStream(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t GetSize() override { return static_cast<int64_t>(size_); }

private:
    const uint8_t* data_;
    size_t size_;
    int64_t pos_ = 0;
};

}  // namespace qva
