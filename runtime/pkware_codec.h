// The implode codec of the PKWARE Data Compression Library: an LZ77 scheme with a 1, 2 or 4 KB
// sliding dictionary and fixed prefix codes. Both directions stream through caller-supplied read
// and write functions, so neither side ever needs a whole file in memory, and every call keeps its
// state in a work area the caller hands in: calls are independent and the codec never allocates.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qva {

// Results of implode and explode.
enum : unsigned {
    CMP_NO_ERROR = 0,
    CMP_INVALID_DICTSIZE = 1,
    CMP_INVALID_MODE = 2,
    CMP_BAD_DATA = 3,
    CMP_ABORT = 4,
};

// Compression types (byte 0 of a stream).
enum : unsigned {
    CMP_BINARY = 0,  // literals as plain 8-bit values
    CMP_ASCII = 1,   // literals through the fixed literal code, shorter for text
};

// Fills buffer with up to size bytes and answers how many it delivered; 0 means end of input.
// A source that fails should answer 0.
using TPKReadFunc = unsigned (*)(char* buffer, unsigned size, void* param);
// Consumes exactly size bytes.
using TPKWriteFunc = void (*)(const char* buffer, unsigned size, void* param);

// Sizes of the per-call work areas. Any alignment of the area is accepted.
extern const size_t kImplodeWorkSize;
extern const size_t kExplodeWorkSize;

// Compresses everything read(param) delivers and passes the stream to write(param).
// type: CMP_BINARY or CMP_ASCII; dictSize: 1024, 2048 or 4096.
unsigned implode(TPKReadFunc read, TPKWriteFunc write, char* workBuf, void* param, unsigned type,
                 unsigned dictSize);

// Expands one stream up to its end code. Output reaches write in blocks of 4096 bytes and one
// final remainder; on CMP_ABORT everything decoded before the failure has been written.
unsigned explode(TPKReadFunc read, TPKWriteFunc write, char* workBuf, void* param);

}  // namespace qva
