// The headers of a BMP file, in one definition for the reader (bmp_codec.cpp) and the writer
// (TBitmap::SaveToStream): the 14-byte file header, then the OS/2 core header (12 bytes) or a
// Windows information header (40 to 124 bytes; 52 and more carry the colour masks).
#pragma once

#include "core/stream.h"

#include <cstddef>
#include <cstdint>

namespace qva {

inline constexpr uint8_t kBmpSignature[2] = {'B', 'M'};
inline constexpr size_t kBmpFileHeaderSize = 14;
inline constexpr uint32_t kBmpCoreHeaderSize = 12;
inline constexpr uint32_t kBmpInfoHeaderSize = 40;
// Headers this long and longer hold the red, green and blue masks after the 40 bytes.
inline constexpr uint32_t kBmpMaskHeaderSize = 52;

// Compression codes of the information header.
enum : uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6 };

struct TBmpFileHeader {
    uint32_t FileSize = 0;
    uint32_t OffBits = 0;  // where the pixels start, from the start of the file
};

// Both header kinds in the Windows layout; a core header fills the fields it has.
struct TBmpInfoHeader {
    uint32_t Size = kBmpInfoHeaderSize;
    int32_t Width = 0;
    int32_t Height = 0;  // negative: the rows are stored top-down
    uint16_t Planes = 1;
    uint16_t BitCount = 0;
    uint32_t Compression = BI_RGB;
    uint32_t SizeImage = 0;
    int32_t XPelsPerMeter = 3780;  // 96 pixels per inch
    int32_t YPelsPerMeter = 3780;
    uint32_t ClrUsed = 0;
    uint32_t ClrImportant = 0;
    uint32_t Masks[3] = {0, 0, 0};  // red, green, blue; only from headers of kBmpMaskHeaderSize and more

    bool IsCore() const { return Size == kBmpCoreHeaderSize; }
};

// The two headers at the start of the data; false when the data is too short for them or has no
// BM signature (the header size is not otherwise judged here).
bool ReadBmpHeaders(const uint8_t* data, size_t size, TBmpFileHeader& file, TBmpInfoHeader& info);
// The file header and a 40-byte information header.
void WriteBmpHeaders(TStream& s, const TBmpFileHeader& file, const TBmpInfoHeader& info);

}  // namespace qva
