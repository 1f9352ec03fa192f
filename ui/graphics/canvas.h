// A canvas paints into a 32-bit surface with the platform's drawing rules: pen, brush and font
// objects, a logical origin (so a child control paints in its own coordinates on its parent's
// surface), clipping by regions, saved and restored states, text and bitmap copies.
//
// Coordinates: drawing calls take logical coordinates; device = logical - WindowOrg. Clipping
// regions given to SelectClipRgn/ExtSelectClipRgn are in device coordinates (as the platform's
// are); IntersectClipRect and ExcludeClipRect take logical ones. Rectangles exclude their right
// column and bottom row.
#pragma once

#include "platform/geometry.h"
#include "ui/graphics/colors.h"
#include "ui/graphics/font.h"
#include "ui/graphics/palette.h"
#include "ui/graphics/region.h"
#include "ui/graphics/surface.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qva {

class TBitmap;

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode { pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
                pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor };
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

// Raster operations of bitmap copies (source S, destination D, brush pattern P).
using TCopyMode = uint32_t;
constexpr TCopyMode cmBlackness = 0x00000042;
constexpr TCopyMode cmDstInvert = 0x00550009;
constexpr TCopyMode cmMergeCopy = 0x00C000CA;
constexpr TCopyMode cmMergePaint = 0x00BB0226;
constexpr TCopyMode cmNotSrcCopy = 0x00330008;
constexpr TCopyMode cmNotSrcErase = 0x001100A6;
constexpr TCopyMode cmPatCopy = 0x00F00021;
constexpr TCopyMode cmPatInvert = 0x005A0049;
constexpr TCopyMode cmPatPaint = 0x00FB0A09;
constexpr TCopyMode cmSrcAnd = 0x008800C6;
constexpr TCopyMode cmSrcCopy = 0x00CC0020;
constexpr TCopyMode cmSrcErase = 0x00440328;
constexpr TCopyMode cmSrcInvert = 0x00660046;
constexpr TCopyMode cmSrcPaint = 0x00EE0086;
constexpr TCopyMode cmWhiteness = 0x00FF0062;
constexpr TCopyMode SRCCOPY = cmSrcCopy, SRCAND = cmSrcAnd, SRCPAINT = cmSrcPaint, SRCINVERT = cmSrcInvert,
                    PATCOPY = cmPatCopy, SRCERASE = cmSrcErase, NOTSRCCOPY = cmNotSrcCopy,
                    DSTINVERT = cmDstInvert, BLACKNESS = cmBlackness, WHITENESS = cmWhiteness,
                    MERGECOPY = cmMergeCopy, MERGEPAINT = cmMergePaint, PATINVERT = cmPatInvert;

// DrawText flags.
constexpr uint32_t DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4,
                   DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40,
                   DT_TABSTOP = 0x80, DT_NOCLIP = 0x100, DT_EXTERNALLEADING = 0x200, DT_CALCRECT = 0x400,
                   DT_NOPREFIX = 0x800, DT_INTERNAL = 0x1000, DT_EDITCONTROL = 0x2000,
                   DT_END_ELLIPSIS = 0x8000, DT_HIDEPREFIX = 0x100000, DT_PREFIXONLY = 0x200000;

// DrawEdge: edge kinds and the sides drawn.
constexpr uint32_t BDR_RAISEDOUTER = 0x1, BDR_SUNKENOUTER = 0x2, BDR_RAISEDINNER = 0x4, BDR_SUNKENINNER = 0x8,
                   EDGE_RAISED = 0x5, EDGE_SUNKEN = 0xA, EDGE_ETCHED = 0x6, EDGE_BUMP = 0x9;
constexpr uint32_t BF_LEFT = 0x1, BF_TOP = 0x2, BF_RIGHT = 0x4, BF_BOTTOM = 0x8, BF_RECT = 0xF, BF_MIDDLE = 0x800,
                   BF_ADJUST = 0x2000, BF_FLAT = 0x4000, BF_MONO = 0x8000;

// Region kinds answered by the clipping calls.
constexpr int ERROR_REGION = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3;

class TCanvas {
public:
    TCanvas() = default;
    explicit TCanvas(TSurface* surface) { SetSurface(surface); }
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // Drawing with no surface does nothing. Resets the device clip to the whole surface.
    void SetSurface(TSurface* surface);
    TSurface* Surface() const { return surface_; }

    TPen Pen;
    TBrush Brush;
    TFont Font;
    TCopyMode CopyMode = cmSrcCopy;
    // Called before any drawing changes pixels (a bitmap forgets its file's colour indices).
    std::function<void()> OnChanging;

    // ---- coordinates
    TPoint WindowOrg() const { return windowOrg_; }
    void SetWindowOrg(TPoint org) { windowOrg_ = org; }
    void OffsetWindowOrg(int dx, int dy) { windowOrg_ = {windowOrg_.X + dx, windowOrg_.Y + dy}; }
    TPoint LogicalToDevice(TPoint p) const { return {p.X - windowOrg_.X, p.Y - windowOrg_.Y}; }
    TRect LogicalToDevice(const TRect& r) const { return r.Offset(-windowOrg_.X, -windowOrg_.Y); }

    // ---- clipping
    // The area the window system lets this canvas paint (device coordinates; the window's visible
    // part and update area). Applications' clip regions narrow it further. Default: the surface.
    void SetSystemClip(std::optional<TRgn> rgn);
    // null: no clip region (the whole system area).
    int SelectClipRgn(const TRgn* rgn);
    int ExtSelectClipRgn(const TRgn* rgn, TRgnOp op);
    int IntersectClipRect(const TRect& r);
    int ExcludeClipRect(const TRect& r);
    // The bounding box of the paintable area, in logical coordinates.
    TRect ClipRect() const;
    // The area drawing reaches: the system area and the clip region (device coordinates).
    const TRgn& EffectiveClip() const { return clip_; }
    bool RectVisible(const TRect& logical) const;

    // ---- saved states (clip, origin, pen, brush, font, copy mode, palette, pen position)
    // Answers the level saved (1, 2, ...).
    int SaveState();
    // A negative level counts back from the last save; false when there is no such level.
    bool RestoreState(int level = -1);

    // ---- palettes
    HPALETTE SelectPalette(HPALETTE palette, bool forceBackground);
    // Answers how many entries changed the device's palette: none on a 32-bit surface.
    int RealizePalette();
    HPALETTE CurrentPalette() const { return palette_; }
    bool PaletteIsBackground() const { return paletteBackground_; }

    // ---- lines and shapes
    TPoint PenPos() const { return penPos_; }
    void MoveTo(int x, int y) { penPos_ = {x, y}; }
    // The last point is not drawn.
    void LineTo(int x, int y);
    void Polyline(const std::vector<TPoint>& points);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void RoundRect(int x1, int y1, int x2, int y2, int ellipseWidth, int ellipseHeight);
    void Ellipse(int x1, int y1, int x2, int y2);
    void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    TPolyFillMode PolyFillMode = TPolyFillMode::pfAlternate;
    void Polygon(const std::vector<TPoint>& points);
    // With the brush, no outline.
    void FillRect(const TRect& r);
    // A one-pixel frame in the brush colour.
    void FrameRect(const TRect& r);
    // The dotted focus frame, drawn by inverting, so drawing it twice removes it.
    void DrawFocusRect(const TRect& r);
    // The 3-D borders of buttons and panels in the system colours; BF_ADJUST shrinks r by them.
    void DrawEdge(TRect& r, uint32_t edge, uint32_t sides);
    // Regions in logical coordinates.
    void FillRgn(const TRgn& rgn);
    void FrameRgn(const TRgn& rgn, int width, int height);
    TColor Pixel(int x, int y) const;  // clNone outside the surface
    void SetPixel(int x, int y, TColor color);

    // ---- text (8-bit, in the font's code page). Opaque text backgrounds use the brush colour
    // unless the brush style is bsClear.
    void TextOut(int x, int y, std::string_view text);
    void TextRect(const TRect& r, int x, int y, std::string_view text);
    TPoint TextExtent(std::string_view text) const;
    int TextWidth(std::string_view text) const { return TextExtent(text).X; }
    int TextHeight(std::string_view text) const { return TextExtent(text).Y; }
    TTextMetric TextMetrics() const { return Font.Metrics(); }
    // Answers the height of the text; DT_CALCRECT only measures and sets r's right and bottom.
    int DrawText(std::string_view text, TRect& r, uint32_t flags);

    // ---- bitmaps and copies
    // Opaque, or with the bitmap's transparent colour when it is Transparent.
    void Draw(int x, int y, const TBitmap& bitmap);
    void StretchDraw(const TRect& dest, const TBitmap& bitmap);
    // Copies (stretching when the sizes differ) with CopyMode.
    void CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect);
    void CopyRect(const TRect& dest, const TSurface& source, const TRect& sourceRect);
    void BitBlt(int x, int y, int width, int height, const TCanvas* source, int sx, int sy, TCopyMode rop);
    void BitBlt(int x, int y, int width, int height, const TSurface* source, int sx, int sy, TCopyMode rop);
    // Copies leaving the destination where the source has the transparent colour.
    void TransparentCopy(const TRect& dest, const TSurface& source, const TRect& sourceRect, TColor transparent);
    void TransparentCopy(const TRect& dest, const TCanvas& source, const TRect& sourceRect, TColor transparent);

private:
    struct State {
        std::optional<TRgn> UserClip;
        TPoint WindowOrg;
        TPen Pen;
        TBrush Brush;
        TFont Font;
        TCopyMode CopyMode;
        HPALETTE Palette;
        bool PaletteBackground;
        TPoint PenPos;
        TPolyFillMode PolyFillMode;
    };

    void Changing() {
        if (OnChanging) OnChanging();
    }
    void UpdateClip();
    // The drawing clip, refreshed first when the surface was resized behind the canvas's back
    // (the screen changing mode), so drawing never leaves the surface.
    const TRgn& Clip() {
        if (surface_ && (surface_->Width() != surfaceBounds_.Width() || surface_->Height() != surfaceBounds_.Height())) UpdateClip();
        return clip_;
    }
    int ClipKind() const;
    const TRgn& SystemArea() const;

    // Device-coordinate primitives, all clipped.
    void FillDeviceRect(const TRect& r, uint32_t pixel);
    void FillDeviceRgn(const TRgn& rgn, const TBrush& brush);
    void PenDeviceRgn(const TRgn& rgn);
    void PenSpan(int y, int x0, int x1);
    void PlotPen(int x, int y);
    void DeviceLine(TPoint a, TPoint b, int& styleStep);
    void PatternSpan(uint32_t* row, int y, int x0, int x1, const TBrush& brush);
    void Blit(const TRect& dest, const TSurface& src, const TRect& srcRect, TCopyMode rop, std::optional<uint32_t> key);
    void DrawTextLine(int x, int y, std::string_view text, const TRect* clip, int underlineIndex);

    TSurface* surface_ = nullptr;
    TPoint windowOrg_;
    TPoint penPos_;
    std::optional<TRgn> systemClip_;
    std::optional<TRgn> userClip_;
    TRgn surfaceArea_;
    TRect surfaceBounds_;
    TRgn clip_;
    HPALETTE palette_;
    bool paletteBackground_ = false;
    std::vector<State> saved_;
};

// Bevels as panels draw them: `width` rings of a top-left and a bottom-right colour; r shrinks by
// the width.
void Frame3D(TCanvas& canvas, TRect& r, TColor topColor, TColor bottomColor, int width);

}  // namespace qva
