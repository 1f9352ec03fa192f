// A 32-bit pixel surface: the virtual screen, every window's backing store and every bitmap are
// one of these. Pixels are 0x00RRGGBB words (the platform's colour values keep red in the lowest
// byte instead; ui/graphics converts where a colour meets a pixel).
#pragma once

#include "platform/geometry.h"

#include <cstdint>
#include <vector>

namespace qva {

class TSurface {
public:
    TSurface() = default;
    TSurface(int width, int height, uint32_t fill = 0) { Resize(width, height, fill); }

    void Resize(int width, int height, uint32_t fill = 0) {
        width_ = width > 0 ? width : 0;
        height_ = height > 0 ? height : 0;
        pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill);
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    TRect BoundsRect() const { return {0, 0, width_, height_}; }
    // Words between the starts of two rows.
    int Stride() const { return width_; }

    uint32_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_); }
    const uint32_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_); }
    uint32_t* Data() { return pixels_.data(); }
    const uint32_t* Data() const { return pixels_.data(); }

    uint32_t Pixel(int x, int y) const { return Row(y)[x]; }
    void SetPixel(int x, int y, uint32_t v) { Row(y)[x] = v; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
};

}  // namespace qva
