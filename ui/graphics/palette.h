// Logical palettes, as bitmaps of 256 colours and less carry them. The screen is 32-bit, so
// selecting and realising a palette changes no pixel; the canvas still keeps which palette is
// selected (and whether as a background palette), so palette-aware code behaves as it did.
#pragma once

#include "ui/graphics/colors.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qva {

struct TPaletteEntry {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    uint8_t Flags = 0;
    friend bool operator==(const TPaletteEntry&, const TPaletteEntry&) = default;
};

class TPalette {
public:
    explicit TPalette(std::vector<TPaletteEntry> entries) : entries_(std::move(entries)) {}

    size_t Count() const { return entries_.size(); }
    const std::vector<TPaletteEntry>& Entries() const { return entries_; }
    TColor ColorAt(size_t i) const {
        const auto& e = entries_.at(i);
        return RGBColor(e.Red, e.Green, e.Blue);
    }
    // The entry closest to a colour (squared distance); -1 for an empty palette.
    int NearestIndex(TColor color) const;

private:
    std::vector<TPaletteEntry> entries_;
};

// Shared like the platform's palette handles: a bitmap, the canvases that selected it and the
// application may hold the same palette.
using HPALETTE = std::shared_ptr<const TPalette>;

}  // namespace qva
