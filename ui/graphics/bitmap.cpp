/*
 * Implements a bitmap held as a top-down surface of 32-bit pixels, and the picture property that
 * wraps one. Loading decodes a whole BMP file through DecodeBmp into the surface and keeps the
 * file's palette and colour indices. Drawing through Canvas or the writable Surface, or any
 * resize, drops those indices. Saving writes a 24-bit BMP, or an 8-bit one with a palette when the
 * pixel format is 1, 4 or 8 bits, reusing the indices while they are still held. TPicture owns at
 * most one TBitmap, creates it on demand, carries it in form files as a class name followed by a
 * sized BMP, and calls OnChange after each load, assign or clear.
 */
#include "ui/graphics/bitmap.h"

#include "core/binary_io.h"
#include "core/file_stream.h"
#include "core/filer.h"
#include "core/published.h"
#include "core/strings.h"
#include "ui/graphics/bmp_format.h"
#include "ui/graphics/canvas.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace qva {

// Picks the entry with the smallest squared RGB distance; ties keep the earlier entry, an exact
// match stops the scan, and an empty palette returns -1. For colour (10,20,30) against an entry
// (12,20,27) the distance is 4+0+9=13.
int TPalette::NearestIndex(TColor color) const {
    const TColor c = ColorToRGB(color);
    int best = -1;
    int bestDist = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const auto& e = entries_[i];
        int dr = e.Red - GetRValue(c), dg = e.Green - GetGValue(c), db = e.Blue - GetBValue(c);
        int d = dr * dr + dg * dg + db * db;
        if (best < 0 || d < bestDist) {
            best = static_cast<int>(i);
            bestDist = d;
            if (d == 0) break;
        }
    }
    return best;
}

// ---------------------------------------------------------------- TBitmap

TBitmap::TBitmap() = default;
TBitmap::TBitmap(int width, int height) { SetSize(width, height); }
TBitmap::~TBitmap() = default;
// Assign sets the pixels, format, palette, indices and transparency settings but leaves the canvas
// alone, so each bitmap makes its own canvas on first use.
TBitmap::TBitmap(const TBitmap& o) { Assign(o); }
TBitmap& TBitmap::operator=(const TBitmap& o) {
    if (this != &o) Assign(o);
    return *this;
}

void TBitmap::Assign(const TBitmap& s) {
    if (this == &s) return;
    surface_ = s.surface_;
    // A canvas already made must keep drawing on this bitmap's own surface, so it is re-pointed
    // after the surface is replaced.
    if (canvas_) canvas_->SetSurface(&surface_);
    pixelFormat_ = s.pixelFormat_;
    palette_ = s.palette_;
    indices_ = s.indices_;
    transparent_ = s.transparent_;
    transparentMode_ = s.transparentMode_;
    transparentColor_ = s.transparentColor_;
}

// Negative sizes clamp to zero, and an unchanged size returns early with the indices kept.
// Otherwise a white surface is made and the overlap copied: going from 4x3 to 6x2 copies 2 rows of
// 4 pixels. The indices are dropped because they no longer match the pixel count.
void TBitmap::SetSize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == Width() && height == Height()) return;
    TSurface next(width, height, 0xFFFFFF);
    const int cw = std::min(width, Width()), ch = std::min(height, Height());
    if (cw > 0)
        for (int y = 0; y < ch; ++y) std::memcpy(next.Row(y), surface_.Row(y), sizeof(uint32_t) * static_cast<size_t>(cw));
    surface_ = std::move(next);
    indices_.clear();
    if (canvas_) canvas_->SetSurface(&surface_);
}

// Resets to an empty device-format bitmap with no palette and no indices; the transparency
// settings are kept.
void TBitmap::Clear() {
    surface_.Resize(0, 0);
    indices_.clear();
    palette_.reset();
    pixelFormat_ = pfDevice;
    if (canvas_) canvas_->SetSurface(&surface_);
}

TCanvas& TBitmap::Canvas() {
    if (!canvas_) {
        canvas_ = std::make_unique<TCanvas>(&surface_);
        // Every change the canvas announces drops the file's indices, so a save after drawing
        // matches the drawn pixels rather than the loaded ones.
        canvas_->OnChanging = [this] { Modified(); };
    }
    return *canvas_;
}

// Handing out the writable surface counts as a change, since the caller may draw on it without the
// canvas knowing.
TSurface& TBitmap::Surface() {
    Modified();
    return surface_;
}

// A fixed mode holding clDefault still falls back to the automatic colour: the pixel in column 0
// of the last row. An empty bitmap gives clDefault.
TColor TBitmap::TransparentColor() const {
    if (transparentMode_ == tmFixed && transparentColor_ != clDefault) return transparentColor_;
    if (Empty()) return clDefault;
    return PixelToColor(surface_.Pixel(0, Height() - 1));
}

void TBitmap::SetTransparentColor(TColor c) {
    transparentColor_ = c;
    // Setting clDefault switches back to automatic mode; any other colour fixes it.
    transparentMode_ = c == clDefault ? tmAuto : tmFixed;
}

// Decoding comes first and throws EInvalidGraphic on a bad file before any member changes, so a
// failed load leaves the bitmap as it was.
void TBitmap::LoadFromBytes(const void* data, size_t size) {
    TDecodedBmp bmp = DecodeBmp(static_cast<const uint8_t*>(data), size);
    surface_ = std::move(bmp.Image);
    if (canvas_) canvas_->SetSurface(&surface_);
    switch (bmp.BitCount) {
        case 1: pixelFormat_ = pf1bit; break;
        case 4: pixelFormat_ = pf4bit; break;
        case 8: pixelFormat_ = pf8bit; break;
        case 16: pixelFormat_ = pf16bit; break;
        case 24: pixelFormat_ = pf24bit; break;
        default: pixelFormat_ = pf32bit; break;
    }
    if (!bmp.Palette.empty()) {
        std::vector<TPaletteEntry> entries(bmp.Palette.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            uint32_t p = bmp.Palette[i];
            // Palette words are 0x00RRGGBB, split here into red, green and blue, with the fourth
            // field zero.
            entries[i] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 0};
        }
        palette_ = std::make_shared<TPalette>(std::move(entries));
    } else {
        palette_.reset();
    }
    // The decoder fills indices only for 8 bits and less, so deeper files leave this empty.
    indices_ = std::move(bmp.Indices);
}

void TBitmap::LoadFromStream(TStream& stream, int64_t size) {
    const int64_t remaining = stream.GetSize() - stream.GetPosition();
    // A negative size, or one running past the end, means the rest of the stream: at position 10
    // of a 100-byte stream, a size of -1 becomes 90.
    if (size < 0 || size > remaining) size = remaining;
    if (size <= 0) throw EInvalidGraphic("Bitmap image is not valid: the stream is empty");
    // The whole file is read into one buffer because the decoder works on memory.
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    stream.ReadBuffer(bytes.data(), size);
    LoadFromBytes(bytes.data(), bytes.size());
}

namespace {

// Pixel data starts right after the two headers and the 4-byte palette entries, and the file size
// adds the image bytes. With 256 entries, OffBits is the two header sizes plus 1024.
void WriteFileAndInfoHeader(TStream& s, int width, int height, int bitCount, uint32_t paletteCount, uint32_t imageSize) {
    TBmpFileHeader file;
    file.OffBits = static_cast<uint32_t>(kBmpFileHeaderSize + kBmpInfoHeaderSize + paletteCount * 4);
    file.FileSize = file.OffBits + imageSize;
    TBmpInfoHeader info;
    info.Width = width;
    info.Height = height;
    info.BitCount = static_cast<uint16_t>(bitCount);
    info.SizeImage = imageSize;
    info.ClrUsed = paletteCount;
    WriteBmpHeaders(s, file, info);
}

}  // namespace

void TBitmap::SaveToStream(TStream& stream) const {
    const int w = Width(), h = Height();
    const bool paletted = pixelFormat_ == pf1bit || pixelFormat_ == pf4bit || pixelFormat_ == pf8bit;
    if (!paletted) {
        // Rows of 3 bytes per pixel are padded to a multiple of 4: a width of 5 gives 15 bytes,
        // stored as 16.
        const uint32_t stride = static_cast<uint32_t>((w * 3 + 3) & ~3);
        WriteFileAndInfoHeader(stream, w, h, 24, 0, stride * static_cast<uint32_t>(h));
        std::vector<uint8_t> row(stride, 0);
        // The header's positive height marks bottom-up rows, so the last surface row is written
        // first.
        for (int y = h - 1; y >= 0; --y) {
            const uint32_t* src = surface_.Row(y);
            for (int x = 0; x < w; ++x) {
                // Each pixel goes out blue, green, red. Only the first 3*w bytes are rewritten, so
                // the padding stays zero.
                row[3 * x] = uint8_t(src[x]);
                row[3 * x + 1] = uint8_t(src[x] >> 8);
                row[3 * x + 2] = uint8_t(src[x] >> 16);
            }
            stream.WriteBuffer(row.data(), stride);
        }
        return;
    }
    // 8 bits: the file's own indices when nothing was drawn since, else the palette's nearest
    // colours (the bitmap's palette, or one built from the colours used when there is none).
    std::vector<uint32_t> pal;
    std::vector<uint8_t> idx;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (palette_ && palette_->Count() > 0) {
        for (const auto& e : palette_->Entries()) pal.push_back((uint32_t(e.Red) << 16) | (uint32_t(e.Green) << 8) | e.Blue);
        // Capped at 256 entries so every index fits the uint8_t used below.
        pal.resize(std::min<size_t>(pal.size(), 256));
    }
    // The loaded indices are reused only while they cover every pixel and a palette exists to pair
    // with them.
    if (!indices_.empty() && indices_.size() == count && !pal.empty()) {
        idx = indices_;
    } else {
        if (pal.empty()) {
            std::unordered_map<uint32_t, int> seen;
            // Collecting stops at 257 distinct colours, which is enough to know that 256 entries
            // cannot hold them.
            for (size_t i = 0; i < count && seen.size() <= 256; ++i) seen.emplace(surface_.Data()[i], 0);
            if (seen.size() <= 256) {
                for (auto& [c, _] : seen) pal.push_back(c);
                // Sorted so the palette does not depend on the hash map's iteration order.
                std::sort(pal.begin(), pal.end());
            } else {
                // Too many colours: a 6x6x6 cube of 216 entries, each channel stepping by 51 from
                // 0 to 255.
                for (int r = 0; r < 6; ++r)
                    for (int g = 0; g < 6; ++g)
                        for (int b = 0; b < 6; ++b) pal.push_back(uint32_t(r * 51) << 16 | uint32_t(g * 51) << 8 | uint32_t(b * 51));
            }
        }
        // Each distinct colour is matched once and cached; the first entry at the smallest
        // distance wins.
        std::unordered_map<uint32_t, uint8_t> nearest;
        idx.resize(count);
        for (size_t i = 0; i < count; ++i) {
            uint32_t c = surface_.Data()[i];
            auto it = nearest.find(c);
            if (it == nearest.end()) {
                int best = 0, bestDist = INT32_MAX;
                for (size_t k = 0; k < pal.size(); ++k) {
                    int dr = int(pal[k] >> 16 & 0xFF) - int(c >> 16 & 0xFF), dg = int(pal[k] >> 8 & 0xFF) - int(c >> 8 & 0xFF),
                        db = int(pal[k] & 0xFF) - int(c & 0xFF);
                    int d = dr * dr + dg * dg + db * db;
                    if (d < bestDist) best = static_cast<int>(k), bestDist = d;
                }
                it = nearest.emplace(c, static_cast<uint8_t>(best)).first;
            }
            idx[i] = it->second;
        }
    }
    // Index rows are padded to 4 bytes: a width of 5 gives 8.
    const uint32_t stride = static_cast<uint32_t>((w + 3) & ~3);
    WriteFileAndInfoHeader(stream, w, h, 8, static_cast<uint32_t>(pal.size()), stride * static_cast<uint32_t>(h));
    // Entries are written blue, green, red and a zero byte.
    for (uint32_t c : pal) {
        WriteU8(stream, uint8_t(c));
        WriteU8(stream, uint8_t(c >> 8));
        WriteU8(stream, uint8_t(c >> 16));
        WriteU8(stream, 0);
    }
    std::vector<uint8_t> row(stride, 0);
    for (int y = h - 1; y >= 0; --y) {
        // Only the first w bytes of the row change, so the padding stays zero.
        if (w > 0) std::memcpy(row.data(), idx.data() + static_cast<size_t>(y) * static_cast<size_t>(w), static_cast<size_t>(w));
        stream.WriteBuffer(row.data(), stride);
    }
}

void TBitmap::LoadFromFile(std::string_view fileName) {
    TFileStream s(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(s);
}

void TBitmap::SaveToFile(std::string_view fileName) const {
    // Encoding into memory first means a throw from SaveToStream happens before the file is
    // created.
    TMemoryStream m;
    SaveToStream(m);
    TFileStream s(fileName, fmCreate);
    s.WriteBuffer(m.Memory(), m.GetSize());
}

// ---------------------------------------------------------------- TPicture

TBitmap& TPicture::Bitmap() {
    // Creates an empty bitmap on the first call.
    if (!bitmap_) bitmap_ = std::make_unique<TBitmap>();
    return *bitmap_;
}

QVA_DEFINE_CLASS(TPicture) {}

void TPicture::Assign(const TPicture& source) {
    if (this == &source) return;
    // A source without a bitmap leaves this picture without one too, rather than with an empty
    // bitmap.
    if (!source.bitmap_) bitmap_.reset();
    else Bitmap().Assign(*source.bitmap_);
    Changed();
}

void TPicture::Assign(const TPersistent* source) {
    if (!source) {
        Clear();
        return;
    }
    // Pictures go to the picture overload; any other type is left to the base class.
    if (auto* p = dynamic_cast<const TPicture*>(source)) return Assign(*p);
    TPersistent::Assign(source);
}

void TPicture::Clear() {
    bitmap_.reset();
    Changed();
}

// Loads into a new bitmap first, so a throw keeps the old bitmap and does not call OnChange.
void TPicture::LoadFromStream(TStream& stream, int64_t size) {
    auto next = std::make_unique<TBitmap>();
    next->LoadFromStream(stream, size);
    bitmap_ = std::move(next);
    Changed();
}

void TPicture::DefineProperties(TFiler& filer) {
    TPersistent::DefineProperties(filer);
    // The last argument is true only while a non-empty bitmap is held.
    filer.DefineBinaryProperty(
        "Data", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); }, !Empty());
}

void TPicture::ReadData(TStream& s) {
    uint8_t len = 0;
    s.ReadBuffer(&len, 1);
    std::string cls(len, '\0');
    if (len) s.ReadBuffer(cls.data(), len);
    // A length byte and the class name come first; only TBitmap is accepted, compared with
    // SameText.
    if (!SameText(cls, "TBitmap")) throw EInvalidGraphic("Unknown picture class " + cls);
    const uint32_t size = ReadU32(s);
    // The declared size must fit in what is left of the stream, so a damaged length fails here
    // before any allocation.
    if (static_cast<int64_t>(size) > s.GetSize() - s.GetPosition()) throw EReadError("Stream read error");
    // A zero size is what WriteData stores for a picture without a bitmap, so it reads back as
    // empty.
    if (size == 0) {
        Clear();
        return;
    }
    LoadFromStream(s, size);
}

void TPicture::WriteData(TStream& s) const {
    static const char name[] = "TBitmap";
    // The name goes out without its terminating null, so the length byte is 7.
    const uint8_t len = sizeof(name) - 1;
    s.WriteBuffer(&len, 1);
    s.WriteBuffer(name, len);
    TMemoryStream bmp;
    // Without a bitmap nothing is written here, so the stored size is 0.
    SaveToStream(bmp);
    const uint32_t size = static_cast<uint32_t>(bmp.GetSize());
    WriteU32(s, size);
    if (size) s.WriteBuffer(bmp.Memory(), size);
}

void TPicture::SaveToStream(TStream& stream) const {
    if (bitmap_) bitmap_->SaveToStream(stream);
}

void TPicture::LoadFromFile(std::string_view fileName) {
    // The file is opened before the extension is checked, so a missing file raises the file
    // stream's error rather than EInvalidGraphic.
    TFileStream s(fileName, fmOpenRead | fmShareDenyWrite);
    // Only a dot after the last backslash or colon starts an extension: "E:\\QVA\\Skin.Bmp" gives
    // "Bmp", while "E:\\QVA\\Skin" gives none.
    size_t dot = fileName.find_last_of(".\\:");
    std::string ext = dot != std::string_view::npos && fileName[dot] == '.' ? std::string(fileName.substr(dot + 1)) : std::string();
    if (!SameText(ext, "bmp") && !SameText(ext, "dib") && !SameText(ext, "rle")) {
        // Bitmaps renamed by the authoring tools still load; anything else is not a picture we know.
        char sig[2] = {0, 0};
        // The first two bytes must be the BMP signature; the stream is then rewound so the loader
        // sees the whole file.
        if (s.Read(sig, 2) != 2 || std::memcmp(sig, kBmpSignature, 2) != 0)
            throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
        s.SetPosition(0);
    }
    LoadFromStream(s);
}

void TPicture::SaveToFile(std::string_view fileName) const {
    // Without a bitmap no file is written.
    if (bitmap_) bitmap_->SaveToFile(fileName);
}

}  // namespace qva
