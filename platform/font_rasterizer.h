// Font faces opened by family name and rendered to 8-bit coverage masks. The painting code above
// the platform layer sees only this interface; the FreeType and fontconfig backend lives behind it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qva::platform {

// Metrics in whole pixels with the meaning the painting code expects: Ascent + Descent is the cell
// height, InternalLeading is the cell height minus the em size (the accent room above capitals).
struct FontFaceMetrics {
    int Ascent = 0;
    int Descent = 0;
    int InternalLeading = 0;
    int ExternalLeading = 0;
    int AveCharWidth = 0;
    int MaxCharWidth = 0;
    // Offsets from the baseline, positive downwards; thickness at least 1.
    int UnderlineOffset = 1;
    int UnderlineThickness = 1;
    int StrikeOutOffset = -3;
    int StrikeOutThickness = 1;
};

struct GlyphImage {
    int Width = 0;
    int Height = 0;
    int Left = 0;     // from the pen position to the mask's first column
    int Top = 0;      // from the baseline up to the mask's first row
    int Advance = 0;  // pen movement in whole pixels
    std::vector<uint8_t> Coverage;  // Width * Height, 0 = untouched .. 255 = full colour
};

struct FontRequest {
    std::string Family;  // after substitution
    bool Bold = false;
    bool Italic = false;
    // > 0: the em size in pixels; < 0: the cell height (ascent + descent) in pixels.
    int PixelSize = 0;
};

class FontFace {
public:
    virtual ~FontFace() = default;
    virtual const FontFaceMetrics& Metrics() const = 0;
    // The file the face came from, for diagnostics and tests of the substitution.
    virtual const std::string& FamilyName() const = 0;
    virtual const std::string& FileName() const = 0;
    // False when the face has no glyph for the code point (the caller draws its replacement).
    virtual bool HasGlyph(char32_t codePoint) const = 0;
    virtual GlyphImage Render(char32_t codePoint) = 0;
};

class FontRasterizer {
public:
    virtual ~FontRasterizer() = default;
    // The closest installed match; bold and italic are synthesised when the matched file lacks
    // them. Null only when no font at all can be opened (error tells why).
    virtual std::unique_ptr<FontFace> Open(const FontRequest& request, std::string& error) = 0;
};

// The process-wide rasteriser (FreeType and fontconfig).
FontRasterizer& GetFontRasterizer();

}  // namespace qva::platform
