// Screenshots the program wrote, read back so that tests can check pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace qva::test {

struct TPngImage {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgb;  // three bytes a pixel, rows top-down

    bool Empty() const { return Rgb.empty(); }
    // 0xRRGGBB; 0xFFFFFFFF outside the image, so a wrong coordinate fails a colour check instead of
    // reading past the buffer.
    uint32_t Pixel(int x, int y) const;
};

// An empty image when the file is missing or is not a PNG file.
TPngImage ReadPng(const std::filesystem::path& file);

}  // namespace qva::test
