#include "framework/app_palette.h"

#include "ui/graphics/canvas.h"

namespace qva {

namespace {

struct TAppPalette {
    HPALETTE Handle;
    bool IsSet = false;
};

TAppPalette& AppPalette() {
    static TAppPalette palette;
    return palette;
}

bool IsPaletteRelative(TColor color) { return color > 0 && (color & PaletteRelativeFlag) != 0; }

// A colour reference names an RGB colour only when its top byte is the palette-relative marker
// alone; any other flag bits leave the platform without a brush.
bool IsValidPaletteColor(TColor color) { return (static_cast<uint32_t>(color) >> 24) == (PaletteRelativeFlag >> 24); }

}  // namespace

void SetAppPalette(HPALETTE palette) {
    AppPalette().Handle = std::move(palette);
    AppPalette().IsSet = true;
}

HPALETTE GetAppPalette() { return AppPalette().Handle; }

bool AppPaletteIsSet() { return AppPalette().IsSet && AppPalette().Handle; }

void SelectAppPalette(TCanvas& canvas) {
    if (!AppPaletteIsSet()) return;
    canvas.SelectPalette(AppPalette().Handle, true);
    canvas.RealizePalette();
}

void SetBkgndColor(TCanvas& canvas, TColor color) {
    if (IsPaletteRelative(color)) {
        SelectAppPalette(canvas);
        if (!IsValidPaletteColor(color)) throw EInvalidOperation("SetBkgndColor: Brush.Handle=0");
    }
    canvas.Brush.Color = color;
    canvas.Brush.Style = bsSolid;
}

}  // namespace qva
