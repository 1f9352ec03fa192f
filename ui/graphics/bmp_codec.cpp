// The BMP formats a CD of the Windows 95 era holds: the OS/2 core header and the Windows headers
// (40 to 124 bytes); 1, 4 and 8 bits with palettes, RLE4 and RLE8 with deltas, 16 bits as 5-5-5
// or with bit fields (5-6-5), 24 and 32 bits; bottom-up and top-down rows.
#include "ui/graphics/bitmap.h"

#include "core/binary_io.h"
#include "core/format.h"
#include "ui/graphics/bmp_format.h"

#include <algorithm>

namespace qva {

namespace {

// Marked noreturn, so a failed check needs no return after the call.
[[noreturn]] void Invalid(const std::string& why) { throw EInvalidGraphic("Bitmap image is not valid: " + why); }

// One colour channel of a bit-field pixel, scaled to 8 bits.
struct Channel {
    uint32_t Mask = 0;
    // Position of the mask's lowest set bit.
    int Shift = 0;
    // Length of the run of set bits starting at Shift.
    int Bits = 0;

    // For 0x07E0, Shift is 5 and Bits is 6. A zero mask leaves both at zero, and Get then returns
    // 0.
    explicit Channel(uint32_t mask) : Mask(mask) {
        if (!mask) return;
        while (!((mask >> Shift) & 1)) ++Shift;
        while (Shift + Bits < 32 && ((mask >> (Shift + Bits)) & 1)) ++Bits;
    }
    // Channels of 8 bits or more keep their top 8 bits. Narrower ones are repeated until at least
    // 8 bits are filled, then the top 8 are taken: the 5-bit value 31 becomes 0x3FF over 10 bits,
    // shifted right by 2 to 255, and 16 becomes 528, shifted to 132.
    uint32_t Get(uint32_t v) const {
        if (!Bits) return 0;
        uint32_t c = (v & Mask) >> Shift;
        if (Bits >= 8) return c >> (Bits - 8);
        // Replicate the high bits so full intensity stays 255.
        uint32_t out = 0;
        for (int filled = 0; filled < 8; filled += Bits) out = (out << Bits) | c;
        int total = ((8 + Bits - 1) / Bits) * Bits;
        return (out >> (total - 8)) & 0xFF;
    }
};

// Expands RLE8 or RLE4 codes into indices, which must already hold width*height entries. Pixels
// outside the image still advance x but are not stored, and truncated data ends decoding quietly,
// leaving unwritten pixels as they were.
void DecodeRle(const uint8_t* p, const uint8_t* end, bool four, int width, int height, bool topDown,
               std::vector<uint8_t>& indices) {
    // Rows are stored bottom-up; x, y count in file order and are mapped at the store.
    int x = 0, y = 0;
    auto put = [&](uint8_t v) {
        if (x < width && y < height) {
            int row = topDown ? y : height - 1 - y;
            indices[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(x)] = v;
        }
        ++x;
    };
    // Every code is a pair of bytes, so at least two must remain.
    while (p + 1 < end && y < height) {
        const uint8_t count = p[0], value = p[1];
        p += 2;
        if (count > 0) {
            // An encoded run repeats one byte; in RLE4 its high and low nibbles alternate, high
            // first, so a count of 3 with 0xAB gives A, B, A.
            for (int i = 0; i < count; ++i) put(four ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
            continue;
        }
        switch (value) {
            case 0:  // end of line
                x = 0;
                ++y;
                break;
            case 1:  // end of bitmap
                return;
            case 2:  // delta
                // A delta moves right and on by rows (in file order) by the next two bytes;
                // decoding stops if they are missing.
                if (end - p < 2) return;
                x += p[0];
                y += p[1];
                p += 2;
                break;
            default: {  // absolute run, padded to a 16-bit boundary
                const int n = value;
                // n pixels take n bytes in RLE8 or (n+1)/2 in RLE4, then a pad byte when that is
                // odd: 3 pixels use 3+1 bytes in RLE8 and 2 bytes in RLE4.
                const int bytes = four ? (n + 1) / 2 : n;
                if (end - p < bytes) return;
                for (int i = 0; i < n; ++i) put(four ? ((i & 1) ? (p[i / 2] & 0x0F) : (p[i / 2] >> 4)) : p[i]);
                if (end - p < bytes + (bytes & 1)) return;
                p += bytes + (bytes & 1);
                break;
            }
        }
    }
}

// What the headers say, checked: the size, row order, pixel format and where the next part starts.
struct TBmpLayout {
    TBmpFileHeader File;
    TBmpInfoHeader Info;
    size_t Width = 0, Height = 0;
    bool TopDown = false;
    size_t Pos = 0;  // the first byte after the headers (and the masks of a 40-byte header)
};

// Requires the file header plus a core header and the signature. The header size must then be
// exactly the core size or at least the info header size, and it must fit in the data.
TBmpLayout ReadHeaders(const uint8_t* data, size_t size) {
    if (size < kBmpFileHeaderSize + kBmpCoreHeaderSize) Invalid("the file is too short");
    if (data[0] != kBmpSignature[0] || data[1] != kBmpSignature[1]) Invalid("no BM signature");
    TBmpLayout l;
    const uint32_t headerSize = LoadU32(data + kBmpFileHeaderSize);
    if (headerSize < kBmpCoreHeaderSize || headerSize > size - kBmpFileHeaderSize ||
        (headerSize < kBmpInfoHeaderSize && headerSize != kBmpCoreHeaderSize) || !ReadBmpHeaders(data, size, l.File, l.Info))
        Invalid(Format("header size %d", static_cast<int>(headerSize)));
    TBmpInfoHeader& h = l.Info;
    l.Pos = kBmpFileHeaderSize + headerSize;
    // Bit-field masks sit after a short info header; longer headers already carry them.
    if ((h.Compression == BI_BITFIELDS || h.Compression == BI_ALPHABITFIELDS) && headerSize == kBmpInfoHeaderSize) {
        // The masks follow the short header.
        const size_t n = h.Compression == BI_ALPHABITFIELDS ? 16 : 12;
        if (size - l.Pos < n) Invalid("the colour masks are missing");
        for (int i = 0; i < 3; ++i) h.Masks[i] = LoadU32(data + l.Pos + 4 * i);
        l.Pos += n;
    }
    // 64-bit copies let the height be negated, and width*height be formed, without overflowing 32
    // bits.
    int64_t width = h.Width, height = h.Height;
    // A negative height marks top-down rows; a core header reads unsigned 16-bit sizes, so it is
    // never top-down.
    l.TopDown = height < 0;
    if (l.TopDown) height = -height;
    if (width <= 0 || height <= 0) Invalid(Format("size %dx%d", static_cast<int>(width), static_cast<int>(height)));
    // Each side may reach 16384, but the product is capped as well: 16384x8192 is 134217728
    // pixels, more than 67108864, and is refused.
    if (width > MaxBitmapDimension || height > MaxBitmapDimension || width * height > MaxBitmapPixels)
        Invalid(Format("%dx%d pixels is more than this program accepts", static_cast<int>(width), static_cast<int>(height)));
    l.Width = static_cast<size_t>(width);
    l.Height = static_cast<size_t>(height);
    switch (h.BitCount) {
        case 1: case 4: case 8: case 16: case 24: case 32: break;
        default: Invalid(Format("%d bits per pixel", static_cast<int>(h.BitCount)));
    }
    // Each compression must match its bit count; unknown compressions are refused.
    switch (h.Compression) {
        case BI_RGB: break;
        case BI_RLE8: if (h.BitCount != 8) Invalid("RLE8 needs 8 bits per pixel"); break;
        case BI_RLE4: if (h.BitCount != 4) Invalid("RLE4 needs 4 bits per pixel"); break;
        case BI_BITFIELDS: case BI_ALPHABITFIELDS:
            if (h.BitCount != 16 && h.BitCount != 32) Invalid("bit fields need 16 or 32 bits per pixel");
            break;
        default: Invalid(Format("compression %d", static_cast<int>(h.Compression)));
    }
    return l;
}

// The colour table of 8 bits and less (3-byte entries after a core header, 4-byte ones otherwise);
// moves the layout's position past it.
void ReadPalette(const uint8_t* data, size_t size, TBmpLayout& l, TDecodedBmp& out) {
    // Deeper formats have no colour table to read.
    if (l.Info.BitCount > 8) return;
    const size_t entrySize = l.Info.IsCore() ? 3 : 4;
    // A ClrUsed of 0 means the full 2^bits, and larger counts are capped there, so 8 bits give at
    // most 256 entries.
    size_t count = l.Info.ClrUsed ? l.Info.ClrUsed : (size_t(1) << l.Info.BitCount);
    count = std::min<size_t>(count, size_t(1) << l.Info.BitCount);
    // Palettes cut short by the pixel offset keep what is there.
    const uint32_t offBits = l.File.OffBits;
    // The table ends at the pixel offset when that lies after the headers and inside the data, and
    // at the end of the data otherwise. Pos never exceeds size here, so limit - Pos cannot wrap.
    // For 8 bits with OffBits 256 bytes past Pos, count becomes 64.
    const size_t limit = offBits > l.Pos && offBits <= size ? offBits : size;
    count = std::min(count, (limit - l.Pos) / entrySize);
    if (count == 0) Invalid("the palette is missing");
    out.Palette.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = data + l.Pos + i * entrySize;
        out.Palette[i] = (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];
    }
    // DecodeRows falls back on this moved position when the pixel offset is not usable.
    l.Pos += count * entrySize;
}

// The pixels: palette indices for 8 bits and less, colours otherwise.
void DecodeRows(const uint8_t* data, size_t size, const TBmpLayout& l, TDecodedBmp& out) {
    size_t pos = l.Pos;
    // The pixel offset is trusted when it points past the headers, as the platform trusts it.
    if (l.File.OffBits >= pos && l.File.OffBits < size) pos = l.File.OffBits;
    if (pos >= size) Invalid("the pixel data is missing");
    const uint8_t* bits = data + pos;
    const size_t available = size - pos;
    const size_t w = l.Width, hgt = l.Height;
    const uint32_t compression = l.Info.Compression;
    const int bitCount = l.Info.BitCount;

    if (compression == BI_RLE8 || compression == BI_RLE4) {
        // Zero-filled first, so pixels the RLE data skips read as index 0.
        out.Indices.assign(w * hgt, 0);
        DecodeRle(bits, bits + available, compression == BI_RLE4, out.Width, out.Height, l.TopDown, out.Indices);
        return;
    }
    // Rows are padded to 32 bits: 5 pixels at 24 bits are 120 bits, stored in 16 bytes.
    const size_t stride = ((w * static_cast<size_t>(bitCount) + 31) / 32) * 4;
    // The last row may lack its padding; anything shorter is a damaged file.
    const size_t needed = stride * (hgt - 1) + (w * static_cast<size_t>(bitCount) + 7) / 8;
    if (available < needed) Invalid(Format("%d bytes of pixels where %d are needed", static_cast<int>(available), static_cast<int>(needed)));
    if (bitCount <= 8) out.Indices.resize(w * hgt);
    else out.Image.Resize(out.Width, out.Height);
    uint32_t masks[3] = {l.Info.Masks[0], l.Info.Masks[1], l.Info.Masks[2]};
    // Zero masks make Get return 0; only 16 and 32 bits set real channels.
    Channel r(0), g(0), b(0);
    if (bitCount == 16 || bitCount == 32) {
        if (compression == BI_RGB) {
            // Plain 16-bit pixels are 5-5-5 with the top bit unused; plain 32-bit pixels take red,
            // green and blue from their low three bytes.
            if (bitCount == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
            else masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
        }
        r = Channel(masks[0]);
        g = Channel(masks[1]);
        b = Channel(masks[2]);
    }
    for (size_t row = 0; row < hgt; ++row) {
        const uint8_t* src = bits + row * stride;
        // Bottom-up files store their first row last, so file row 0 of a 3-row image lands on row
        // 2.
        const size_t y = l.TopDown ? row : hgt - 1 - row;
        switch (bitCount) {
            case 1: case 4: case 8: {
                uint8_t* dst = out.Indices.data() + y * w;
                if (bitCount == 8) std::copy(src, src + w, dst);
                else if (bitCount == 4)
                    for (size_t x = 0; x < w; ++x) dst[x] = (x & 1) ? (src[x / 2] & 0x0F) : (src[x / 2] >> 4);
                else
                    for (size_t x = 0; x < w; ++x) dst[x] = (src[x / 8] >> (7 - (x & 7))) & 1;
                break;
            }
            case 16: {
                uint32_t* dst = out.Image.Data() + y * w;
                for (size_t x = 0; x < w; ++x) {
                    uint32_t v = LoadU16(src + 2 * x);
                    dst[x] = (r.Get(v) << 16) | (g.Get(v) << 8) | b.Get(v);
                }
                break;
            }
            case 24: {
                uint32_t* dst = out.Image.Data() + y * w;
                for (size_t x = 0; x < w; ++x)
                    dst[x] = (uint32_t(src[3 * x + 2]) << 16) | (uint32_t(src[3 * x + 1]) << 8) | src[3 * x];
                break;
            }
            case 32: {
                uint32_t* dst = out.Image.Data() + y * w;
                for (size_t x = 0; x < w; ++x) {
                    uint32_t v = LoadU32(src + 4 * x);
                    dst[x] = (r.Get(v) << 16) | (g.Get(v) << 8) | b.Get(v);
                }
                break;
            }
        }
    }
}

}  // namespace

// Needs the signature and four bytes of the info header to read its size. A core header supplies
// only 16-bit width and height, planes and bit count. Windows headers shorter than the info header
// size fail, and long enough ones also yield the masks.
bool ReadBmpHeaders(const uint8_t* data, size_t size, TBmpFileHeader& file, TBmpInfoHeader& info) {
    if (size < kBmpFileHeaderSize + 4 || data[0] != kBmpSignature[0] || data[1] != kBmpSignature[1]) return false;
    file.FileSize = LoadU32(data + 2);
    file.OffBits = LoadU32(data + 10);
    const uint8_t* h = data + kBmpFileHeaderSize;
    // Reset so fields that a core header lacks keep their defaults.
    info = TBmpInfoHeader{};
    info.Size = LoadU32(h);
    if (info.Size < kBmpCoreHeaderSize || info.Size > size - kBmpFileHeaderSize) return false;
    if (info.IsCore()) {
        info.Width = LoadU16(h + 4);
        info.Height = LoadU16(h + 6);
        info.Planes = LoadU16(h + 8);
        info.BitCount = LoadU16(h + 10);
        return true;
    }
    if (info.Size < kBmpInfoHeaderSize) return false;
    info.Width = static_cast<int32_t>(LoadU32(h + 4));
    info.Height = static_cast<int32_t>(LoadU32(h + 8));
    info.Planes = LoadU16(h + 12);
    info.BitCount = LoadU16(h + 14);
    info.Compression = LoadU32(h + 16);
    info.SizeImage = LoadU32(h + 20);
    info.XPelsPerMeter = static_cast<int32_t>(LoadU32(h + 24));
    info.YPelsPerMeter = static_cast<int32_t>(LoadU32(h + 28));
    info.ClrUsed = LoadU32(h + 32);
    info.ClrImportant = LoadU32(h + 36);
    if (info.Size >= kBmpMaskHeaderSize)
        for (int i = 0; i < 3; ++i) info.Masks[i] = LoadU32(h + 40 + 4 * i);
    return true;
}

// Always writes the short Windows header size, so no masks follow, and the reserved field is four
// zero bytes.
void WriteBmpHeaders(TStream& s, const TBmpFileHeader& file, const TBmpInfoHeader& info) {
    s.WriteBuffer(kBmpSignature, sizeof kBmpSignature);
    WriteU32(s, file.FileSize);
    WriteU32(s, 0);  // reserved
    WriteU32(s, file.OffBits);
    WriteU32(s, kBmpInfoHeaderSize);
    WriteI32(s, info.Width);
    WriteI32(s, info.Height);
    WriteU16(s, info.Planes);
    WriteU16(s, info.BitCount);
    WriteU32(s, info.Compression);
    WriteU32(s, info.SizeImage);
    WriteI32(s, info.XPelsPerMeter);
    WriteI32(s, info.YPelsPerMeter);
    WriteU32(s, info.ClrUsed);
    WriteU32(s, info.ClrImportant);
}

// Order matters: ReadPalette moves the layout position that DecodeRows falls back on.
TDecodedBmp DecodeBmp(const uint8_t* data, size_t size) {
    TBmpLayout layout = ReadHeaders(data, size);
    TDecodedBmp out;
    out.Width = static_cast<int>(layout.Width);
    out.Height = static_cast<int>(layout.Height);
    out.BitCount = layout.Info.BitCount;
    ReadPalette(data, size, layout, out);
    DecodeRows(data, size, layout, out);
    if (!out.Indices.empty()) {
        out.Image.Resize(out.Width, out.Height);
        // An index beyond a short palette shows black, as the platform shows it.
        uint32_t lookup[256] = {};
        std::copy(out.Palette.begin(), out.Palette.end(), lookup);
        uint32_t* dst = out.Image.Data();
        // The indices stay in the result so TBitmap can keep them for saving.
        for (size_t i = 0; i < out.Indices.size(); ++i) dst[i] = lookup[out.Indices[i]];
    }
    return out;
}

}  // namespace qva
