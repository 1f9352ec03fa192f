// Choosing the palette of an 8-bit bitmap for a picture drawn in true colour, so that TBitmap
// saves it (pf8bit) with its own colours instead of a fixed colour cube.
#pragma once

#include "ui/graphics/palette.h"
#include "ui/graphics/surface.h"

#include <cstddef>

namespace qva {

// At most `maxColors` entries (1..256) for the surface's colours: the colours themselves, sorted,
// when there are no more than that; otherwise the pixel-weighted averages of median-cut boxes
// (the box with the widest channel range is split where it holds half its pixels along that
// channel), so gradients and smoothed text edges keep evenly spread steps.
HPALETTE QuantizePalette(const TSurface& surface, size_t maxColors = 256);

}  // namespace qva
