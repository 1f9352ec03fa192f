/*
 * Builds a palette for a true-colour surface by median cut. Pixels are counted per 24-bit colour
 * and the distinct colours are sorted; when they fit in maxColors they become the palette as they
 * are. Otherwise the colour table is cut into boxes, which are non-overlapping runs [Begin, End)
 * of it. The box with the widest channel range is split again and again, and each box's
 * pixel-weighted mean becomes one entry. Measure must run again whenever a box's run changes,
 * because Range decides which box is split next.
 */
#include "ui/graphics/palette_quantizer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace qva {

namespace {

struct TColorCount {
    uint32_t Color;  // 0x00RRGGBB
    uint32_t Count;
};

// Channel 0 is red (bits 16 to 23), 1 green, 2 blue; e.g. 0x00336699 gives 0x66 for channel 1.
int Channel(uint32_t color, int channel) { return int(color >> (16 - 8 * channel) & 0xFF); }

// A run of the colour table, [Begin, End).
struct TBox {
    size_t Begin;
    size_t End;
    int Widest = 0;  // channel: 0 red, 1 green, 2 blue
    int Range = 0;
};

void Measure(TBox& box, const std::vector<TColorCount>& colors) {
    std::array<int, 3> lo{255, 255, 255}, hi{0, 0, 0};
    for (size_t i = box.Begin; i < box.End; ++i)
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], Channel(colors[i].Color, c));
            hi[c] = std::max(hi[c], Channel(colors[i].Color, c));
        }
    box.Widest = 0;
    // Ties keep the earlier channel, so a box spread equally in all three channels is split along
    // red.
    for (int c = 1; c < 3; ++c)
        if (hi[c] - lo[c] > hi[box.Widest] - lo[box.Widest]) box.Widest = c;
    box.Range = hi[box.Widest] - lo[box.Widest];
}

TPaletteEntry Average(const TBox& box, const std::vector<TColorCount>& colors) {
    uint64_t sum[3] = {0, 0, 0}, pixels = 0;
    for (size_t i = box.Begin; i < box.End; ++i) {
        for (int c = 0; c < 3; ++c) sum[c] += uint64_t(Channel(colors[i].Color, c)) * colors[i].Count;
        pixels += colors[i].Count;
    }
    // Rounded to nearest; pixels is never zero because every box holds at least one colour and
    // every histogram count is at least one.
    auto mean = [&](int c) { return uint8_t((sum[c] + pixels / 2) / pixels); };
    return {mean(0), mean(1), mean(2), 0};
}

}  // namespace

HPALETTE QuantizePalette(const TSurface& surface, size_t maxColors) {
    // Requests outside 1..256 are clamped, so 0 yields a palette of at most one entry.
    maxColors = std::clamp<size_t>(maxColors, 1, 256);
    std::unordered_map<uint32_t, uint32_t> histogram;
    const size_t count = size_t(surface.Width()) * size_t(surface.Height());
    // The top byte is masked off, so pixels differing only there count as one colour.
    for (size_t i = 0; i < count; ++i) ++histogram[surface.Data()[i] & 0xFFFFFF];
    std::vector<TColorCount> colors;
    colors.reserve(histogram.size());
    for (const auto& [color, n] : histogram) colors.push_back({color, n});
    std::sort(colors.begin(), colors.end(), [](const TColorCount& a, const TColorCount& b) { return a.Color < b.Color; });

    std::vector<TPaletteEntry> entries;
    if (colors.size() <= maxColors) {
        for (const TColorCount& c : colors)
            entries.push_back({uint8_t(Channel(c.Color, 0)), uint8_t(Channel(c.Color, 1)), uint8_t(Channel(c.Color, 2)), 0});
        return std::make_shared<const TPalette>(std::move(entries));
    }

    std::vector<TBox> boxes{{0, colors.size()}};
    Measure(boxes.front(), colors);
    while (boxes.size() < maxColors) {
        auto widest = std::max_element(boxes.begin(), boxes.end(),
                                       [](const TBox& a, const TBox& b) { return a.Range < b.Range; });
        if (widest->Range == 0) break;  // every box holds one colour
        // Sorting only this box's run along its widest channel leaves the other boxes' runs
        // untouched, because runs never overlap.
        TBox box = *widest;
        const int channel = box.Widest;
        std::sort(colors.begin() + ptrdiff_t(box.Begin), colors.begin() + ptrdiff_t(box.End),
                  [channel](const TColorCount& a, const TColorCount& b) {
                      return Channel(a.Color, channel) < Channel(b.Color, channel);
                  });
        uint64_t total = 0;
        for (size_t i = box.Begin; i < box.End; ++i) total += colors[i].Count;
        // The first colour past half the pixels starts the second box; both keep at least one colour.
        size_t split = box.Begin + 1;
        // With counts 5, 1, 1, 3 (total 10) the loop stops at once, since 5 * 2 is not below 10,
        // so the first box keeps one colour. With counts 1, 1, 1, 1 it stops after two colours. A
        // box chosen here has Range above 0 and so holds at least two colours.
        for (uint64_t seen = colors[box.Begin].Count; split < box.End - 1 && seen * 2 < total; ++split)
            seen += colors[split].Count;
        TBox first{box.Begin, split}, second{split, box.End};
        Measure(first, colors);
        Measure(second, colors);
        *widest = first;
        boxes.push_back(second);
    }
    for (const TBox& box : boxes) entries.push_back(Average(box, colors));
    return std::make_shared<const TPalette>(std::move(entries));
}

}  // namespace qva
