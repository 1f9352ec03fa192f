// Every BMP variant of the era decodes to the same picture as its 24-bit twin; damaged and hostile
// headers are refused before anything large is allocated.
#include "core/binary_io.h"
#include "core/stream.h"
#include "support/temp_dir.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace qva;

namespace {

// A small BMP writer for fixtures: pixels are given top-down as palette indices or 0x00RRGGBB.
struct BmpLayout {
    // Height is always given positive here; WriteBmp turns it negative in the info header when
    // TopDown is set.
    int Width = 0;
    int Height = 0;
    int BitCount = 24;
    uint32_t Compression = 0;  // 0 RGB, 1 RLE8, 2 RLE4, 3 BITFIELDS
    bool TopDown = false;
    bool Core = false;          // the OS/2 12-byte header
    // Written as three 32-bit words right after the 40-byte header, and only when Compression is 3
    // and Core is false; the cases put the red mask first, then green, then blue.
    uint32_t Masks[3] = {0, 0, 0};
    // Each entry is written blue, green, red, followed by a zero byte unless Core is set, so a
    // core palette entry takes 3 bytes and an info palette entry takes 4.
    std::vector<uint32_t> Palette;  // 0x00RRGGBB
    std::vector<uint32_t> Pixels;   // indices for <= 8 bits, colours otherwise
    // Pixels is ignored when Compression is 1 or 2, and RleData is ignored otherwise.
    std::string RleData;            // taken as the pixel data for RLE
};

// Appends the low `bytes` bytes of v, least significant first; Put(s, 0x0102, 2) appends 0x02 then
// 0x01.
void Put(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The pixel block is built first because the file size and image size fields in the header need
// its length; the result is file header, core or info header, masks, palette, then pixels.
std::string WriteBmp(const BmpLayout& b) {
    std::string bits;
    if (b.Compression == 1 || b.Compression == 2) {
        bits = b.RleData;
    } else {
        // Rows are padded to a multiple of 4 bytes. At 4 bits a width of 13 needs 52 bits, so
        // (52+31)/32 = 2 words = 8 bytes; at 24 bits it needs 312 bits, so 10 words = 40 bytes,
        // which is 39 bytes of pixels and 1 pad byte.
        const int stride = ((b.Width * b.BitCount + 31) / 32) * 4;
        for (int row = 0; row < b.Height; ++row) {
            // Rows go out in file order, so a bottom-up file starts with picture row Height-1.
            const int y = b.TopDown ? row : b.Height - 1 - row;
            // The row starts zero-filled, so padding and unused bits stay 0 and the OR packing for
            // 1 and 4 bits starts from clear bytes.
            std::string line(static_cast<size_t>(stride), '\0');
            for (int x = 0; x < b.Width; ++x) {
                uint32_t v = b.Pixels[static_cast<size_t>(y * b.Width + x)];
                auto r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, bl = v & 0xFF;
                switch (b.BitCount) {
                    // The leftmost pixel takes the high bit of its byte; x 9 lands in byte 1 at
                    // bit 6. The index must be 0 or 1.
                    case 1: line[x / 8] = static_cast<char>(line[x / 8] | (v << (7 - x % 8))); break;
                    // An even x fills the high nibble and an odd x the low nibble; the index must
                    // be below 16.
                    case 4: line[x / 2] = static_cast<char>(line[x / 2] | (x % 2 ? v : v << 4)); break;
                    case 8: line[x] = static_cast<char>(v); break;
                    case 16: {
                        // With bit fields the pixel is 5-6-5 (red at bit 11, 6 bits of green at
                        // bit 5); otherwise it is 5-5-5 with red at bit 10. For 0xFF0000 the 5-6-5
                        // value is (255>>3)<<11 = 0xF800.
                        uint32_t p = b.Compression == 3 ? ((r >> 3) << 11) | ((g >> 2) << 5) | (bl >> 3)
                                                        : ((r >> 3) << 10) | ((g >> 3) << 5) | (bl >> 3);
                        // The two bytes of a 16-bit pixel are stored low byte first.
                        line[2 * x] = static_cast<char>(p);
                        line[2 * x + 1] = static_cast<char>(p >> 8);
                        break;
                    }
                    case 24:
                        // 24-bit pixels are stored blue, green, red.
                        line[3 * x] = static_cast<char>(bl), line[3 * x + 1] = static_cast<char>(g), line[3 * x + 2] = static_cast<char>(r);
                        break;
                    case 32: {
                        // Bit fields here put blue high and red low, so the masks really matter.
                        uint32_t p = b.Compression == 3 ? (bl << 24) | (g << 16) | (r << 8) : v;
                        // Without bit fields p is v = 0x00RRGGBB, so the stored bytes are B, G, R,
                        // 0.
                        for (int k = 0; k < 4; ++k) line[4 * x + k] = static_cast<char>(p >> (8 * k));
                        break;
                    }
                }
            }
            bits += line;
        }
    }
    std::string header;
    const int entry = b.Core ? 3 : 4;
    const uint32_t headerSize = b.Core ? 12 : 40;
    // Only the info header is followed by masks; Core layouts are never combined with Compression
    // 3 here.
    const uint32_t masksSize = b.Compression == 3 ? 12 : 0;
    // Offset of the pixel data: the 14-byte file header plus header, masks and palette. An 8-bit
    // info file with 16 colours gives 14 + 40 + 0 + 64 = 118.
    const uint32_t off = 14 + headerSize + masksSize + static_cast<uint32_t>(b.Palette.size() * entry);
    header += "BM";
    // Total file size, followed by two reserved 16-bit fields written as one zero word.
    Put(header, off + static_cast<uint32_t>(bits.size()), 4);
    Put(header, 0, 4);
    Put(header, off, 4);
    Put(header, headerSize, 4);
    // The core header has 16-bit width and height and no compression field, so TopDown and
    // Compression are not written for it.
    if (b.Core) {
        Put(header, static_cast<uint32_t>(b.Width), 2);
        Put(header, static_cast<uint32_t>(b.Height), 2);
        Put(header, 1, 2);
        Put(header, static_cast<uint32_t>(b.BitCount), 2);
    } else {
        Put(header, static_cast<uint32_t>(b.Width), 4);
        // A top-down file is marked by a negative height, stored as its 32-bit two's complement.
        Put(header, static_cast<uint32_t>(b.TopDown ? -b.Height : b.Height), 4);
        Put(header, 1, 2);
        Put(header, static_cast<uint32_t>(b.BitCount), 2);
        Put(header, b.Compression, 4);
        // Image size is the length of the pixel block, whether it is packed rows or RLE data.
        Put(header, static_cast<uint32_t>(bits.size()), 4);
        // Horizontal and vertical resolution in pixels per metre.
        Put(header, 2835, 4);
        Put(header, 2835, 4);
        // Colours used equals the palette size (0 for true colour); the next word sets important
        // colours to 0.
        Put(header, static_cast<uint32_t>(b.Palette.size()), 4);
        Put(header, 0, 4);
        if (b.Compression == 3)
            for (uint32_t m : b.Masks) Put(header, m, 4);
    }
    for (uint32_t c : b.Palette) {
        Put(header, c & 0xFF, 1);
        Put(header, (c >> 8) & 0xFF, 1);
        Put(header, (c >> 16) & 0xFF, 1);
        if (!b.Core) Put(header, 0, 1);
    }
    return header + bits;
}

// Decoding goes through TBitmap::LoadFromStream, and any exception it throws reaches the caller.
TBitmap Load(const std::string& bytes) {
    TBitmap bmp;
    TStringStream s(bytes);
    bmp.LoadFromStream(s);
    return bmp;
}

// Copies Width*Height 32-bit values from the surface starting at Data(); the tests compare them
// directly with 0x00RRGGBB values such as kColours.
std::vector<uint32_t> PixelsOf(const TBitmap& b) {
    return {b.Surface().Data(), b.Surface().Data() + static_cast<size_t>(b.Width()) * static_cast<size_t>(b.Height())};
}

// Colours whose channels survive 5 and 6 bits unchanged, so 16-bit files can hold them exactly.
const std::vector<uint32_t> kColours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0xFFFFFF,
                                        0x100000, 0x001000, 0x000010, 0x101000, 0x001010, 0x100010, 0x101010, 0xEFEFEF};

// The same picture held two ways, as palette indices and as the kColours entries they select, both
// stored top-down and row-major.
struct Picture {
    int Width, Height;
    std::vector<uint32_t> Indices;
    std::vector<uint32_t> Colours;
};

// 13 x 7: odd widths exercise the row padding of every depth.
Picture MakePicture(int colours) {
    // The picture is 13 pixels wide and 7 high.
    Picture p{13, 7, {}, {}};
    for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x) {
            // Mixing x, y and x*y makes neighbouring pixels and rows differ. For x=1, y=1 the
            // index is (3+5+1)%16 = 9; with colours 2 only indices 0 and 1 occur, which the 1-bit
            // case needs.
            uint32_t ix = static_cast<uint32_t>((x * 3 + y * 5 + x * y) % colours);
            p.Indices.push_back(ix);
            p.Colours.push_back(kColours[ix]);
        }
    return p;
}

// The reference every variant is compared with: bottom-up, 24 bits, uncompressed, with no palette.
BmpLayout Twin24(const Picture& p) {
    BmpLayout s;
    s.Width = p.Width, s.Height = p.Height, s.BitCount = 24, s.Pixels = p.Colours;
    return s;
}

}  // namespace

// Each case starts from a layout that has only the size set plus the 24-bit defaults; Make then
// changes the depth, palette, header kind or compression.
TEST(BmpReader, EveryVariantMatchesItsTwentyFourBitTwin) {
    struct Case {
        const char* Name;
        int Colours;
        std::function<void(BmpLayout&, const Picture&)> Make;
    };
    // Builds a Make for a paletted depth: 1 bit gets the first two colours and the other depths
    // get 16, with the pixels given as indices.
    auto paletted = [](int bits) {
        return [bits](BmpLayout& s, const Picture& p) {
            s.BitCount = bits;
            s.Pixels = p.Indices;
            s.Palette.assign(kColours.begin(), kColours.begin() + (bits == 1 ? 2 : 16));
        };
    };
    const std::vector<Case> cases = {
        {"1 bit", 2, paletted(1)},
        {"4 bits", 16, paletted(4)},
        {"8 bits", 16, paletted(8)},
        {"8 bits top-down", 16, [&](BmpLayout& s, const Picture& p) { paletted(8)(s, p); s.TopDown = true; }},
        {"8 bits OS/2 header", 16, [&](BmpLayout& s, const Picture& p) { paletted(8)(s, p); s.Core = true; }},
        {"24 bits OS/2 header", 16, [](BmpLayout& s, const Picture& p) { s.Pixels = p.Colours; s.Core = true; }},
        {"24 bits top-down", 16, [](BmpLayout& s, const Picture& p) { s.Pixels = p.Colours; s.TopDown = true; }},
        {"16 bits 5-5-5", 16, [](BmpLayout& s, const Picture& p) { s.BitCount = 16; s.Pixels = p.Colours; }},
        {"16 bits 5-6-5 bit fields", 16, [](BmpLayout& s, const Picture& p) {
             s.BitCount = 16, s.Compression = 3, s.Pixels = p.Colours;
             s.Masks[0] = 0xF800, s.Masks[1] = 0x07E0, s.Masks[2] = 0x001F;
         }},
        {"32 bits", 16, [](BmpLayout& s, const Picture& p) { s.BitCount = 32; s.Pixels = p.Colours; }},
        {"32 bits bit fields", 16, [](BmpLayout& s, const Picture& p) {
             s.BitCount = 32, s.Compression = 3, s.Pixels = p.Colours;
             s.Masks[0] = 0x0000FF00, s.Masks[1] = 0x00FF0000, s.Masks[2] = 0xFF000000;
         }},
        {"RLE8 encoded runs and absolute runs", 16, [](BmpLayout& s, const Picture& p) {
             // The RLE8 rows are written from the bottom picture row up, matching a bottom-up
             // file.
             s.BitCount = 8, s.Compression = 1;
             s.Palette.assign(kColours.begin(), kColours.end());
             for (int row = p.Height - 1; row >= 0; --row) {
                 const uint32_t* line = &p.Indices[static_cast<size_t>(row * p.Width)];
                 // An encoded run of the first two pixels' colour where they agree, an absolute run for the rest.
                 s.RleData += std::string{'\x01', static_cast<char>(line[0])};
                 // An absolute run is escape 0 followed by a count; here the count is 12
                 // (Width-1), followed by the remaining 12 indices.
                 s.RleData += std::string{'\0', static_cast<char>(p.Width - 1)};
                 for (int x = 1; x < p.Width; ++x) s.RleData += static_cast<char>(line[x]);
                 // Absolute runs are padded to an even byte count; 12 is even, so width 13 adds no
                 // pad.
                 if ((p.Width - 1) % 2) s.RleData += '\0';
                 // Escape 0,0 ends the line; 0,1 after the last row ends the bitmap.
                 s.RleData += std::string{'\0', '\0'};
             }
             s.RleData += std::string{'\0', '\1'};
         }},
        {"RLE4 absolute runs", 16, [](BmpLayout& s, const Picture& p) {
             // Each row is one absolute run of 13 pixels packed two per byte, with the last low
             // nibble 0. That gives 7 bytes, so one pad byte follows.
             s.BitCount = 4, s.Compression = 2;
             s.Palette.assign(kColours.begin(), kColours.end());
             for (int row = p.Height - 1; row >= 0; --row) {
                 const uint32_t* line = &p.Indices[static_cast<size_t>(row * p.Width)];
                 std::string packed;
                 for (int x = 0; x < p.Width; x += 2)
                     packed += static_cast<char>((line[x] << 4) | (x + 1 < p.Width ? line[x + 1] : 0));
                 // In RLE4 the count gives pixels (13), not bytes.
                 s.RleData += std::string{'\0', static_cast<char>(p.Width)};
                 s.RleData += packed;
                 if (packed.size() % 2) s.RleData += '\0';
                 s.RleData += std::string{'\0', '\0'};
             }
             s.RleData += std::string{'\0', '\1'};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Picture p = MakePicture(c.Colours);
        BmpLayout layout;
        layout.Width = p.Width, layout.Height = p.Height;
        c.Make(layout, p);
        // Both files go through the same loader, so the test checks agreement between variants
        // rather than one decoding in isolation.
        TBitmap variant = Load(WriteBmp(layout));
        TBitmap twin = Load(WriteBmp(Twin24(p)));
        ASSERT_EQ(variant.Width(), 13);
        ASSERT_EQ(variant.Height(), 7);
        EXPECT_EQ(PixelsOf(variant), PixelsOf(twin));
        // Paletted files must keep their palette and the per-pixel indices in top-down order,
        // equal to p.Indices; deeper files must have no palette.
        if (layout.BitCount <= 8) {
            ASSERT_TRUE(variant.Palette());
            ASSERT_TRUE(variant.Indices());
            std::vector<uint8_t> expected(p.Indices.begin(), p.Indices.end());
            EXPECT_EQ(*variant.Indices(), expected);
        } else {
            EXPECT_FALSE(variant.Palette());
        }
    }
}

// Delta escape 0,2,dx,dy moves right and up in a bottom-up file, and skipped pixels stay index 0.
TEST(BmpReader, Rle8DeltasSkipPixelsAndEndOfBitmapStopsEarly) {
    BmpLayout s;
    s.Width = 6, s.Height = 3, s.BitCount = 8, s.Compression = 1;
    s.Palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    // Bottom row: 2 x colour 1, delta (+2 right, +1 up), 1 x colour 2, end of line, 3 x colour 3, end.
    s.RleData = std::string("\x02\x01\x00\x02\x02\x01\x01\x02\x00\x00\x03\x03\x00\x01", 14);
    TBitmap b = Load(WriteBmp(s));
    const std::vector<uint8_t> expected = {
        3, 3, 3, 0, 0, 0,  // top row
        0, 0, 0, 0, 2, 0,  // the delta moved to x 4 of the middle row
        1, 1, 0, 0, 0, 0,  // bottom row
    };
    ASSERT_TRUE(b.Indices());
    EXPECT_EQ(*b.Indices(), expected);
    // Index 2 is green in this palette, so the surface holds the palette colour rather than the
    // index.
    EXPECT_EQ(b.Surface().Pixel(4, 1), 0x00FF00u);
}

TEST(BmpReader, RefusesDamagedAndHostileHeaders) {
    Picture p = MakePicture(16);
    const std::string good = WriteBmp(Twin24(p));
    // Each damaged input must make LoadFromStream throw EInvalidGraphic.
    auto refuses = [](std::string bytes, const char* why) {
        SCOPED_TRACE(why);
        TBitmap b;
        TStringStream s(std::move(bytes));
        EXPECT_THROW(b.LoadFromStream(s), EInvalidGraphic);
    };
    std::string huge = good;
    // Offsets 18 and 22 are the info header's width and height: 14 bytes of file header plus the
    // 4-byte header size.
    StoreU32(reinterpret_cast<uint8_t*>(huge.data()) + 18, 100000);  // width
    StoreU32(reinterpret_cast<uint8_t*>(huge.data()) + 22, 100000);  // height
    refuses(huge, "100000 x 100000 claimed");
    // This file is only a few bytes long, an empty palette entry and end-of-bitmap, so it must be
    // refused on its claimed pixel count and not on its length.
    std::string wideRle = WriteBmp([] {
        BmpLayout s;
        s.Width = 16384, s.Height = 16384, s.BitCount = 8, s.Compression = 1, s.Palette = {0};
        s.RleData = std::string("\x00\x01", 2);
        return s;
    }());
    refuses(wideRle, "16384 x 16384 is more pixels than accepted");
    // 40 bytes is exactly one padded 24-bit row of width 13.
    refuses(good.substr(0, good.size() - 40), "truncated pixel data");
    std::string sig = good;
    sig[0] = 'X';
    refuses(sig, "no signature");
    std::string depth = good;
    // Offset 28 is the bit count field (14 + 14).
    depth[28] = 7;
    refuses(depth, "7 bits per pixel");
    refuses("", "empty stream");
    // Beyond the exception type, the message of a refused file must contain the invalid-bitmap
    // text.
    try {
        TBitmap b = Load(huge);
        FAIL();
    } catch (const EInvalidGraphic& e) {
        EXPECT_NE(std::string(e.Message).find("Bitmap image is not valid"), std::string::npos);
    }
}

TEST(BmpWriter, EightAndTwentyFourBitFilesReadBackUnchanged) {
    Picture p = MakePicture(16);
    BmpLayout layout;
    layout.Width = p.Width, layout.Height = p.Height, layout.BitCount = 8, layout.Pixels = p.Indices;
    layout.Palette.assign(kColours.begin(), kColours.end());
    TBitmap original = Load(WriteBmp(layout));

    // The bitmap saves at 8 bits, and reading it back must give the same format, pixels, indices
    // and palette.
    TMemoryStream eight;
    original.SaveToStream(eight);
    eight.SetPosition(0);
    TBitmap again;
    again.LoadFromStream(eight);
    EXPECT_EQ(again.PixelFormat(), pf8bit);
    EXPECT_EQ(PixelsOf(again), PixelsOf(original));
    ASSERT_TRUE(again.Indices());
    EXPECT_EQ(*again.Indices(), *original.Indices());
    EXPECT_EQ(again.Palette()->Entries(), original.Palette()->Entries());

    // Drawing forgets the indices; a 24-bit save keeps the drawn pixel.
    original.Canvas().SetPixel(0, 0, clRed);
    // Drawing on the canvas must drop the stored indices, since they no longer describe the
    // pixels.
    EXPECT_EQ(original.Indices(), nullptr);
    original.SetPixelFormat(pf24bit);
    TMemoryStream deep;
    original.SaveToStream(deep);
    deep.SetPosition(0);
    TBitmap drawn;
    drawn.LoadFromStream(deep);
    EXPECT_EQ(PixelsOf(drawn), PixelsOf(original));
    EXPECT_EQ(drawn.Canvas().Pixel(0, 0), clRed);
}

TEST(Bitmap, TransparentColourIsTheBottomLeftPixelUnlessFixed) {
    // In a 4x3 bitmap the bottom-left pixel is (0, 2).
    TBitmap b(4, 3);
    b.Canvas().SetPixel(0, 2, clLime);
    EXPECT_EQ(b.TransparentColor(), clLime);
    // Setting a colour switches the mode to tmFixed, so later pixel changes no longer move it.
    b.SetTransparentColor(clFuchsia);
    EXPECT_EQ(b.TransparentMode(), tmFixed);
    EXPECT_EQ(b.TransparentColor(), clFuchsia);
}

TEST(Picture, LoadsAndSavesBitmapFilesOfTheVirtualDrives) {
    qva::test::VirtualDrives drives;
    drives.MountDrive('E');
    Picture p = MakePicture(16);
    // Written as "Skin.BMP" and read back as "skin.bmp", so name lookup on the drive must ignore
    // case.
    drives.root().WriteFile("E/Skin.BMP", WriteBmp(Twin24(p)));
    drives.root().WriteFile("E/renamed.skn", WriteBmp(Twin24(p)));
    drives.root().WriteFile("E/notes.txt", "hello");

    TPicture pic;
    pic.LoadFromFile("E:\\skin.bmp");
    EXPECT_EQ(pic.Width(), 13);
    EXPECT_EQ(PixelsOf(pic.Bitmap()), p.Colours);
    TPicture renamed;
    // The .skn file must load as a bitmap, since its contents are a BMP whatever its extension.
    renamed.LoadFromFile("E:\\renamed.skn");
    EXPECT_EQ(renamed.Height(), 7);
    TPicture text;
    // Text contents give EInvalidGraphic, while an absent file gives EFOpenError.
    EXPECT_THROW(text.LoadFromFile("E:\\notes.txt"), EInvalidGraphic);
    EXPECT_THROW(text.LoadFromFile("E:\\missing.bmp"), EFOpenError);

    // The picture uses 16 colours, so it fits 8 bits exactly and must read back with identical
    // colours.
    pic.Bitmap().SetPixelFormat(pf8bit);
    pic.SaveToFile("E:\\copy.bmp");
    TBitmap copy;
    copy.LoadFromFile("E:\\COPY.BMP");
    EXPECT_EQ(copy.PixelFormat(), pf8bit);
    EXPECT_EQ(PixelsOf(copy), p.Colours);
}
