// FreeType renders, fontconfig finds the file. Metrics are computed from the font's Windows
// metrics tables the way the original platform's text engine did, so layouts measured against
// metric-compatible faces come out the same size.
#include "platform/font_rasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qva::platform {

namespace {

// std::lround rounds halves away from zero.
int RoundScaled(double units, double scale) { return static_cast<int>(std::lround(units * scale)); }

class FreeTypeFace final : public FontFace {
public:
    FreeTypeFace(FT_Face face, std::string family, std::string file, bool synthBold, bool synthItalic)
        : face_(face), family_(std::move(family)), file_(std::move(file)), synthBold_(synthBold), synthItalic_(synthItalic) {}
    ~FreeTypeFace() override { FT_Done_Face(face_); }

    // Sets the face's pixel size and derives every metric from it. It answers false when neither
    // scalable sizing nor a fixed bitmap size can be selected. Each table pointer is null when the
    // face lacks that table.
    bool SetSize(int pixelSize) {
        const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
        const TT_HoriHeader* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
        const TT_Postscript* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face_, FT_SFNT_POST));
        const double upem = face_->units_per_EM > 0 ? face_->units_per_EM : 2048;
        double winAscent = face_->ascender, winDescent = -face_->descender;
        if (os2 && os2->version != 0xFFFF && (os2->usWinAscent + os2->usWinDescent) > 0) {
            winAscent = os2->usWinAscent;
            winDescent = os2->usWinDescent;
        }
        // Used when neither the OS/2 table nor the face header gives a usable height.
        if (winAscent + winDescent <= 0) {
            winAscent = upem * 0.9;
            winDescent = upem * 0.2;
        }
        // A negative size is a cell height, converted to an em size. For example, -16 with upem
        // 2048 and win heights 1854 + 434 gives 16 * 2048 / 2288 = 14.3, so 14. The metrics then
        // come out as Ascent 13, Descent 3 and InternalLeading 2.
        int ppem = pixelSize > 0 ? pixelSize : static_cast<int>(std::lround(-pixelSize * upem / (winAscent + winDescent)));
        ppem = std::clamp(ppem, 1, 2000);
        if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(ppem)) != 0) {
            // Bitmap-only faces offer fixed sizes: take the first.
            if (face_->num_fixed_sizes <= 0 || FT_Select_Size(face_, 0) != 0) return false;
        }
        const double scale = ppem / upem;
        m_.Ascent = RoundScaled(winAscent, scale);
        m_.Descent = RoundScaled(winDescent, scale);
        // Clamped at 0, because rounding can make ascent plus descent smaller than the em.
        m_.InternalLeading = std::max(0, m_.Ascent + m_.Descent - ppem);
        if (hhea) {
            // Line_Gap is reduced by however much the win heights exceed the hhea heights (hhea's
            // Descender is negative), so the total line spacing matches the hhea layout.
            double gap = hhea->Line_Gap - ((winAscent + winDescent) - (hhea->Ascender - hhea->Descender));
            m_.ExternalLeading = std::max(0, RoundScaled(gap, scale));
        }
        m_.AveCharWidth = os2 && os2->version != 0xFFFF ? RoundScaled(os2->xAvgCharWidth, scale) : ppem / 2;
        m_.MaxCharWidth = RoundScaled(face_->max_advance_width, scale);
        if (post && post->underlineThickness > 0) {
            // The post table measures upward from the baseline, so the sign is flipped to get the
            // downward offset these metrics use.
            m_.UnderlineOffset = std::max(1, RoundScaled(-post->underlinePosition, scale));
            m_.UnderlineThickness = std::max(1, RoundScaled(post->underlineThickness, scale));
        } else {
            m_.UnderlineOffset = std::max(1, m_.Descent / 2);
            m_.UnderlineThickness = std::max(1, ppem / 14);
        }
        if (os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
            // Negated to make the offset upward, that is, negative in these metrics.
            m_.StrikeOutOffset = -RoundScaled(os2->yStrikeoutPosition, scale);
            m_.StrikeOutThickness = std::max(1, RoundScaled(os2->yStrikeoutSize, scale));
        } else {
            m_.StrikeOutOffset = -m_.Ascent / 3;
            m_.StrikeOutThickness = m_.UnderlineThickness;
        }
        // Matches the extra pixel that Render adds to each synthesised-bold glyph's advance.
        if (synthBold_) {
            m_.AveCharWidth += 1;
            m_.MaxCharWidth += 1;
        }
        return true;
    }

    const FontFaceMetrics& Metrics() const override { return m_; }
    const std::string& FamilyName() const override { return family_; }
    const std::string& FileName() const override { return file_; }
    bool HasGlyph(char32_t cp) const override { return FT_Get_Char_Index(face_, cp) != 0; }

    // Loads the glyph, applies synthetic slant and weight to outline glyphs, then renders and
    // copies the coverage row by row. A load or render failure returns an empty image, keeping any
    // advance already set.
    GlyphImage Render(char32_t cp) override {
        GlyphImage g;
        FT_UInt index = FT_Get_Char_Index(face_, cp);
        if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0) return g;
        FT_GlyphSlot slot = face_->glyph;
        if (synthItalic_ && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Oblique(slot);
        // The advance is in 26.6 fixed point; adding 32 before the shift rounds to the nearest
        // whole pixel.
        g.Advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (synthBold_ && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            // One pixel heavier and one pixel wider, as the old raster engine emboldened.
            FT_Outline_Embolden(&slot->outline, 64);
            // 64 units is one pixel. The outline is moved down half a pixel, so the extra weight
            // falls evenly above and below.
            FT_Outline_Translate(&slot->outline, 0, -32);
            g.Advance += 1;
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
        const FT_Bitmap& bm = slot->bitmap;
        g.Width = static_cast<int>(bm.width);
        g.Height = static_cast<int>(bm.rows);
        g.Left = slot->bitmap_left;
        g.Top = slot->bitmap_top;
        // The bitmap's pitch can differ from its width, so rows are copied one at a time into a
        // tightly packed mask.
        g.Coverage.resize(static_cast<size_t>(g.Width) * static_cast<size_t>(g.Height));
        for (int y = 0; y < g.Height; ++y) {
            const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
            uint8_t* dst = g.Coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(g.Width);
            if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                std::memcpy(dst, src, static_cast<size_t>(g.Width));
            } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                // Mono bitmaps hold 8 pixels per byte, most significant bit first; each set bit
                // becomes full coverage.
                for (int x = 0; x < g.Width; ++x) dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            }
        }
        return g;
    }

private:
    FT_Face face_;
    std::string family_;
    std::string file_;
    bool synthBold_;
    bool synthItalic_;
    FontFaceMetrics m_;
};

class FreeTypeRasterizer final : public FontRasterizer {
public:
    // The FreeType library stays for the life of the process: cached faces of static caches may
    // outlive this object at exit. Fontconfig's configuration is released (faces do not use it).
    ~FreeTypeRasterizer() override {
        if (fcReady_) FcFini();
    }

    // Initialises FreeType and fontconfig lazily on the first call and retries on later calls if
    // either failed. Fontconfig resolves the family, weight and slant to a file and face index.
    // FreeType then opens that file, and synthesis is chosen for any style the match lacks.
    std::unique_ptr<FontFace> Open(const FontRequest& request, std::string& error) override {
        if (!library_ && FT_Init_FreeType(&library_) != 0) {
            // Clears the handle so the next call tries initialisation again.
            library_ = nullptr;
            error = "FreeType could not be initialised";
            return nullptr;
        }
        if (!fcReady_) fcReady_ = FcInit() == FcTrue;
        std::string file, family;
        int index = 0;
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        if (fcReady_) {
            FcPattern* pat = FcPatternCreate();
            FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.Family.c_str()));
            FcPatternAddInteger(pat, FC_WEIGHT, request.Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
            FcPatternAddInteger(pat, FC_SLANT, request.Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
            // Restricts the match to scalable fonts.
            FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
            // The configuration's substitutions are applied first, then the defaults, before
            // matching.
            FcConfigSubstitute(nullptr, pat, FcMatchPattern);
            FcDefaultSubstitute(pat);
            FcResult result = FcResultNoMatch;
            FcPattern* match = FcFontMatch(nullptr, pat, &result);
            if (match) {
                FcChar8* s = nullptr;
                if (FcPatternGetString(match, FC_FILE, 0, &s) == FcResultMatch) file = reinterpret_cast<const char*>(s);
                if (FcPatternGetString(match, FC_FAMILY, 0, &s) == FcResultMatch) family = reinterpret_cast<const char*>(s);
                FcPatternGetInteger(match, FC_INDEX, 0, &index);
                FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
                FcPatternGetInteger(match, FC_SLANT, 0, &slant);
                FcPatternDestroy(match);
            }
            FcPatternDestroy(pat);
        }
        // This also covers fontconfig failing to initialise or finding no match.
        if (file.empty()) {
            error = "No font matches \"" + request.Family + "\"";
            return nullptr;
        }
        FT_Face face = nullptr;
        if (FT_New_Face(library_, file.c_str(), index, &face) != 0) {
            error = "Cannot open the font file " + file;
            return nullptr;
        }
        // Bold is synthesised only when the matched weight is below demibold and the face itself
        // is not flagged bold; italic only when the match is roman and the face is not flagged
        // italic.
        bool synthBold = request.Bold && weight < FC_WEIGHT_DEMIBOLD && !(face->style_flags & FT_STYLE_FLAG_BOLD);
        bool synthItalic = request.Italic && slant == FC_SLANT_ROMAN && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
        auto out = std::make_unique<FreeTypeFace>(face, family, file, synthBold, synthItalic);
        // A size of 0 is taken as a 13-pixel cell height. If SetSize fails, the face is released
        // as out goes out of scope.
        if (!out->SetSize(request.PixelSize == 0 ? -13 : request.PixelSize)) {
            error = "The font " + file + " cannot be scaled";
            return nullptr;
        }
        return out;
    }

private:
    FT_Library library_ = nullptr;
    bool fcReady_ = false;
};

}  // namespace

FontRasterizer& GetFontRasterizer() {
    // A function-local static, so one rasteriser serves the whole process and is built on first
    // use.
    static FreeTypeRasterizer rasterizer;
    return rasterizer;
}

}  // namespace qva::platform
