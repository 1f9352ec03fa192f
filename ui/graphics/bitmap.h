// Bitmaps: 32-bit pixels for painting, plus what a BMP file of 256 colours or fewer brought along
// (its palette and, until the pixels are drawn on, its colour indices).
#pragma once

#include "core/persistent.h"
#include "core/stream.h"
#include "platform/exceptions.h"
#include "ui/graphics/colors.h"
#include "ui/graphics/palette.h"
#include "ui/graphics/surface.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qva {

class TCanvas;

QVA_DECLARE_EXCEPTION(EInvalidGraphic, Exception);

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };
enum TTransparentMode { tmAuto, tmFixed };

// Largest picture accepted from a file. The CD's skins are at most screen-sized; the limits keep
// a damaged or hostile header from asking for gigabytes before a byte of pixels is read.
constexpr int MaxBitmapDimension = 16384;
constexpr int64_t MaxBitmapPixels = int64_t(64) * 1024 * 1024;

// A BMP file decoded to top-down 0x00RRGGBB pixels.
struct TDecodedBmp {
    int Width = 0;
    int Height = 0;
    int BitCount = 0;
    TSurface Image;                 // Width x Height
    std::vector<uint32_t> Palette;  // 0x00RRGGBB, for 8 bits and less
    std::vector<uint8_t> Indices;   // top-down, one per pixel, for 8 bits and less
};

// EInvalidGraphic "Bitmap image is not valid: ..." for anything not a readable BMP.
TDecodedBmp DecodeBmp(const uint8_t* data, size_t size);

class TBitmap {
public:
    TBitmap();
    TBitmap(int width, int height);
    ~TBitmap();
    TBitmap(const TBitmap& o);
    TBitmap& operator=(const TBitmap& o);

    void Assign(const TBitmap& source);

    int Width() const { return surface_.Width(); }
    int Height() const { return surface_.Height(); }
    bool Empty() const { return surface_.Width() == 0 || surface_.Height() == 0; }
    // Keeps the overlapping top-left part; new pixels are white, as a new bitmap's are.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }
    void Clear();

    // The bits per pixel the bitmap was loaded with or set to; drawing is always 32-bit, the format
    // decides how SaveToStream writes the file.
    TPixelFormat PixelFormat() const { return pixelFormat_; }
    void SetPixelFormat(TPixelFormat f) { pixelFormat_ = f; }

    // Palette of a bitmap of 256 colours or fewer; null otherwise.
    HPALETTE Palette() const { return palette_; }
    void SetPalette(HPALETTE palette) { palette_ = std::move(palette); }
    // The colour indices read from the file (top-down), while no drawing has changed the pixels.
    const std::vector<uint8_t>* Indices() const { return indices_.empty() ? nullptr : &indices_; }

    // Drawing on the canvas forgets the file's colour indices.
    TCanvas& Canvas();
    TSurface& Surface();
    const TSurface& Surface() const { return surface_; }

    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v) { transparent_ = v; }
    TTransparentMode TransparentMode() const { return transparentMode_; }
    void SetTransparentMode(TTransparentMode m) { transparentMode_ = m; }
    // tmAuto: the colour of the bottom-left pixel; tmFixed: the colour set.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor c);

    // A whole BMP file, from the position to the end of the stream (or `size` bytes of it).
    void LoadFromStream(TStream& stream, int64_t size = -1);
    void LoadFromBytes(const void* data, size_t size);
    // A BMP file: 8 bits with a palette for pf1bit..pf8bit, 24 bits otherwise.
    void SaveToStream(TStream& stream) const;
    // Files of the virtual drives ("E:\\QVA\\Skin.bmp"); the file stream's errors pass through.
    void LoadFromFile(std::string_view fileName);
    void SaveToFile(std::string_view fileName) const;

private:
    void Modified() { indices_.clear(); }

    TSurface surface_;
    std::unique_ptr<TCanvas> canvas_;
    TPixelFormat pixelFormat_ = pfDevice;
    HPALETTE palette_;
    std::vector<uint8_t> indices_;
    bool transparent_ = false;
    TTransparentMode transparentMode_ = tmAuto;
    TColor transparentColor_ = clDefault;
};

// A picture property: holds a bitmap or nothing. Form files carry it as the binary "Data": the
// graphic's class name (a length byte and the name) followed by that graphic's own data (for a
// bitmap, a 32-bit size and the BMP file).
class TPicture : public TPersistent {
    QVA_CLASS(TPicture, TPersistent)
    TPicture() = default;
    bool Empty() const { return !bitmap_ || bitmap_->Empty(); }
    int Width() const { return bitmap_ ? bitmap_->Width() : 0; }
    int Height() const { return bitmap_ ? bitmap_->Height() : 0; }
    // Created on first use, as the platform's picture does.
    TBitmap& Bitmap();
    const TBitmap* Graphic() const { return bitmap_.get(); }
    void Assign(const TPicture& source);
    void Assign(const TPersistent* source) override;
    void Clear();
    // Told after the picture was loaded, assigned or cleared.
    std::function<void()> OnChange;
    void LoadFromStream(TStream& stream, int64_t size = -1);
    void SaveToStream(TStream& stream) const;
    // Bitmap files (".bmp", ".dib", ".rle", or any file that starts as one); EInvalidGraphic
    // "Unknown picture file extension (.%s)" for other pictures.
    void LoadFromFile(std::string_view fileName);
    void SaveToFile(std::string_view fileName) const;

protected:
    void DefineProperties(TFiler& filer) override;

private:
    void Changed() {
        if (OnChange) OnChange();
    }
    void ReadData(TStream& s);
    void WriteData(TStream& s) const;

    std::unique_ptr<TBitmap> bitmap_;
};

}  // namespace qva
