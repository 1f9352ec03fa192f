/*
 * Turns a font's logical properties into a rasterized face and caches the results. TFont keeps
 * name, height, style, colour, charset and pitch; Handle() resolves them lazily through a
 * process-wide cache of shared TFontHandles keyed by substituted lower-cased family, pixel height
 * and bold/italic, opening a face through the platform rasterizer on a miss. TFontHandle copies
 * the face's metrics and renders glyphs on first use, caching them per code point and per
 * code-page byte. Setters call Changed only after a real change and drop the handle only when the
 * change alters the face key.
 */
#include "ui/graphics/font.h"

#include "core/format.h"
#include "core/published.h"
#include "core/strings.h"
#include "platform/font_rasterizer.h"

#include <cmath>
#include <map>
#include <tuple>

namespace qva {

namespace {

TCodePage g_defaultCodePage = TCodePage::cp1252;

// Computes a*b/c in double and rounds to the nearest integer, so the product cannot overflow int.
int MulDiv(int a, int b, int c) { return static_cast<int>(std::lround(static_cast<double>(a) * b / c)); }

// Ordered with std::tie so it can key std::map; fonts share a face only when all four fields
// match.
struct FaceKey {
    std::string Family;
    int Height;
    bool Bold;
    bool Italic;
    bool operator<(const FaceKey& o) const {
        return std::tie(Family, Height, Bold, Italic) < std::tie(o.Family, o.Height, o.Bold, o.Italic);
    }
};

// Faces stay cached while fonts come and go (a label's font is often a temporary copy); faces no
// font uses any more are dropped once the cache grows past a screenful of distinct fonts.
constexpr size_t kFaceCacheLimit = 64;

std::map<FaceKey, std::shared_ptr<TFontHandle>>& FaceCache() {
    static std::map<FaceKey, std::shared_ptr<TFontHandle>> cache;
    return cache;
}

// Runs only once the cache holds more than kFaceCacheLimit faces, then erases entries whose handle
// is held by the cache alone (use_count 1). Faces still in use stay, so the cache can remain above
// the limit.
void TrimFaceCache() {
    auto& cache = FaceCache();
    if (cache.size() <= kFaceCacheLimit) return;
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->second.use_count() == 1) it = cache.erase(it);
        else ++it;
    }
}

}  // namespace

void SetDefaultCodePage(TCodePage cp) { g_defaultCodePage = cp; }
TCodePage DefaultCodePage() { return g_defaultCodePage; }

// Only EASTEUROPE_CHARSET maps to 1250 and DEFAULT_CHARSET follows SetDefaultCodePage; every other
// charset uses 1252.
TCodePage CharsetToCodePage(TFontCharset charset) {
    switch (charset) {
        case EASTEUROPE_CHARSET: return TCodePage::cp1250;
        case DEFAULT_CHARSET: return g_defaultCodePage;
        default: return TCodePage::cp1252;
    }
}

std::string SubstituteFontName(std::string_view name) {
    static const std::pair<const char*, const char*> kSubstitutes[] = {
        {"MS Sans Serif", "Liberation Sans"},   {"Arial", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},       {"MS Serif", "Liberation Serif"},
        {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
        {"Courier", "Liberation Mono"},
    };
    // The trimmed name is compared with SameText against the table; unknown names pass through
    // trimmed, and an empty name gets the default sans family.
    std::string trimmed = Trim(name);
    for (const auto& [from, to] : kSubstitutes)
        if (SameText(trimmed, from)) return to;
    return trimmed.empty() ? std::string("Liberation Sans") : trimmed;
}

// ---- TFontHandle

TFontHandle::TFontHandle(std::unique_ptr<platform::FontFace> face) : face_(std::move(face)) {
    const platform::FontFaceMetrics& m = face_->Metrics();
    metrics_.Ascent = m.Ascent;
    metrics_.Descent = m.Descent;
    // Cell height is ascent plus descent, the height the canvas uses for text extents and line
    // spacing.
    metrics_.Height = m.Ascent + m.Descent;
    metrics_.InternalLeading = m.InternalLeading;
    metrics_.ExternalLeading = m.ExternalLeading;
    metrics_.AveCharWidth = m.AveCharWidth;
    metrics_.MaxCharWidth = m.MaxCharWidth;
    underlineOffset_ = m.UnderlineOffset;
    underlineThickness_ = m.UnderlineThickness;
    strikeOutOffset_ = m.StrikeOutOffset;
    strikeOutThickness_ = m.StrikeOutThickness;
}

TFontHandle::~TFontHandle() = default;

const std::string& TFontHandle::FamilyName() const { return face_->FamilyName(); }
const std::string& TFontHandle::FileName() const { return face_->FileName(); }

const TFontHandle::Glyph& TFontHandle::GlyphOfCodePoint(char32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    // Rendered once per code point; later requests for that code point, from any code page, return
    // the cached glyph.
    platform::GlyphImage img = face_->Render(cp);
    Glyph g;
    g.Width = img.Width;
    g.Height = img.Height;
    g.Left = img.Left;
    g.Top = img.Top;
    g.Advance = img.Advance;
    g.Coverage = std::move(img.Coverage);
    return glyphs_.emplace(cp, std::move(g)).first->second;
}

const TFontHandle::Glyph& TFontHandle::Load(unsigned char byte, TCodePage cp) {
    const Glyph& g = GlyphOfCodePoint(CodePageToUnicode(byte, cp));
    // Records the glyph in this code page's byte table, so later lookups of the byte can skip
    // conversion and rendering.
    TableFor(cp)[byte] = &g;
    return g;
}

int TFontHandle::TextWidth(std::string_view text, TCodePage cp) {
    int w = 0;
    // Plain advance sum with no tab expansion.
    for (unsigned char c : text) w += GlyphOf(c, cp).Advance;
    return w;
}

namespace {
constexpr std::pair<int, const char*> kCharsetNames[] = {
    {0, "ANSI_CHARSET"},       {1, "DEFAULT_CHARSET"},     {2, "SYMBOL_CHARSET"},     {77, "MAC_CHARSET"},
    {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"},   {130, "JOHAB_CHARSET"},    {134, "GB2312_CHARSET"},
    {136, "CHINESEBIG5_CHARSET"}, {161, "GREEK_CHARSET"},  {162, "TURKISH_CHARSET"},  {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},   {178, "ARABIC_CHARSET"},    {186, "BALTIC_CHARSET"},   {204, "RUSSIAN_CHARSET"},
    {222, "THAI_CHARSET"},     {238, "EASTEUROPE_CHARSET"}, {255, "OEM_CHARSET"},
};

// Adapters giving the colour name functions the int64_t signatures the Color property's Idents
// takes.
std::optional<std::string> ColorIdent(int64_t v) { return ColorToIdent(static_cast<TColor>(v)); }
std::optional<int64_t> IdentColor(std::string_view ident) {
    if (auto c = IdentToColor(ident)) return *c;
    return std::nullopt;
}
}  // namespace

std::optional<std::string> CharsetToIdent(int64_t charset) {
    for (const auto& [value, name] : kCharsetNames)
        if (value == charset) return std::string(name);
    return std::nullopt;
}

std::optional<int64_t> IdentToCharset(std::string_view ident) {
    for (const auto& [value, name] : kCharsetNames)
        if (SameText(ident, name)) return value;
    return std::nullopt;
}

QVA_DEFINE_ENUM_INFO(TFontStyleMember, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")
QVA_DEFINE_ENUM_INFO(TFontPitch, "fpDefault", "fpVariable", "fpFixed")

// ---- TFont

// Size is derived from Height and never stored; form files carry both only in hand-written text,
// where the later line wins as it would for any property.
QVA_DEFINE_CLASS(TFont) {
    c.Int("Charset", &TFont::GetCharsetValue, &TFont::SetCharsetValue).Idents(&CharsetToIdent, &IdentToCharset)
     .Int("Color", &TFont::Color, &TFont::SetColor).Idents(&ColorIdent, &IdentColor)
     .Int("Height", &TFont::Height, &TFont::SetHeight)
     .Str("Name", &TFont::Name, &TFont::SetName)
     .Enum("Pitch", &TFont::Pitch, &TFont::SetPitch).Default(fpDefault)
     .Int("Size", &TFont::Size, &TFont::SetSize).Stored(false)
     .Set("Style", &TFont::GetStyleSet, &TFont::SetStyleSet).DefaultEmpty();
}

// Copies every property and shares the source's handle rather than resolving a new one, then
// notifies once.
void TFont::Assign(const TFont& s) {
    name_ = s.name_;
    height_ = s.height_;
    style_ = s.style_;
    color_ = s.color_;
    charset_ = s.charset_;
    pitch_ = s.pitch_;
    handle_ = s.handle_;
    Changed();
}

void TFont::Assign(const TPersistent* source) {
    if (auto* f = dynamic_cast<const TFont*>(source)) return Assign(*f);
    TPersistent::Assign(source);
}

void TFont::SetCharsetValue(int v) {
    // Charset values must fit in a byte; anything else throws EFontError before the font changes.
    if (v < 0 || v > 255) throw EFontError(Format("TFont.SetCharset: %d is not a character set", v));
    SetCharset(static_cast<TFontCharset>(v));
}

void TFont::SetPitch(TFontPitch pitch) {
    if (pitch_ == pitch) return;
    pitch_ = pitch;
    Changed();
}

void TFont::Changed() {
    if (OnChange) OnChange();
}

void TFont::SetName(std::string_view name) {
    if (name_ == name) return;
    name_ = std::string(name);
    handle_.reset();
    Changed();
}

// Height is in pixels, negative for the em size; with ScreenPixelsPerInch 96, Height -16 gives
// Size 12 and SetSize(12) gives Height -16.
int TFont::Size() const { return -MulDiv(height_, 72, ScreenPixelsPerInch); }

void TFont::SetSize(int points) { SetHeight(-MulDiv(points, ScreenPixelsPerInch, 72)); }

void TFont::SetHeight(int pixels) {
    if (height_ == pixels) return;
    height_ = pixels;
    handle_.reset();
    Changed();
}

void TFont::SetStyle(TFontStyles style) {
    if (style_ == style) return;
    // Underline and strike-out are drawn by the canvas; only weight and slant pick another face.
    if ((style_ ^ style) & (fsBold | fsItalic)) handle_.reset();
    style_ = style;
    Changed();
}

void TFont::SetColor(TColor color) {
    if (color_ == color) return;
    color_ = color;
    Changed();
}

// Charset, colour and pitch are not part of the face key, so their setters keep the handle.
void TFont::SetCharset(TFontCharset charset) {
    if (charset_ == charset) return;
    charset_ = charset;
    Changed();
}

TFontHandle& TFont::Handle() const {
    // handle_ is filled from a const method and reused until a setter that changes the face key
    // resets it.
    if (handle_) return *handle_;
    // A height of 0 asks for the default size, as the platform did.
    int height = height_ == 0 ? -11 : height_;
    // Only the key is lower-cased, so names differing in case share one cached face.
    FaceKey key{LowerCase(SubstituteFontName(name_)), height, (style_ & fsBold) != 0, (style_ & fsItalic) != 0};
    auto& cache = FaceCache();
    auto it = cache.find(key);
    if (it != cache.end()) {
        handle_ = it->second;
        return *handle_;
    }
    platform::FontRequest req;
    req.Family = SubstituteFontName(name_);
    req.Bold = key.Bold;
    req.Italic = key.Italic;
    // The platform's negative height is the em size; a positive one the whole cell.
    req.PixelSize = -height;
    std::string error;
    auto face = platform::GetFontRasterizer().Open(req, error);
    // On failure handle_ stays empty and nothing is cached, so the next call tries to open the
    // face again.
    if (!face) throw EFontError("TFont.GetHandle: " + error);
    handle_ = std::make_shared<TFontHandle>(std::move(face));
    // Trimming runs before the new handle is inserted, so it cannot drop it; handle_ holds a
    // second reference anyway.
    TrimFaceCache();
    cache[key] = handle_;
    return *handle_;
}

}  // namespace qva
