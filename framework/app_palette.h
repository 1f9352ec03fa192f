// The application palette: the one logical palette every painted control shares, so that on a
// display of 256 colours the skins do not fight over the hardware palette. The hidden main window
// sets it from its palette bitmap; panels and forms select it before they fill with a
// palette-relative colour.
#pragma once

#include "ui/graphics/colors.h"
#include "ui/graphics/palette.h"

namespace qva {

class TCanvas;

// Colours with this bit (and a positive value) are palette-relative.
constexpr TColor PaletteRelativeFlag = 0x02000000;

void SetAppPalette(HPALETTE palette);
// Null until one is set.
HPALETTE GetAppPalette();
bool AppPaletteIsSet();
// Selects the application palette into the canvas as a background palette and realises it; a
// canvas keeps its palette while none is set.
void SelectAppPalette(TCanvas& canvas);
// A solid brush of the colour. A palette-relative colour selects the application palette first; a
// colour that carries the palette-relative bit beside other flag bits (clNone among them) makes no
// brush and fails with "SetBkgndColor: Brush.Handle=0".
void SetBkgndColor(TCanvas& canvas, TColor color);

}  // namespace qva
