/*
 * Reads PNG files into packed 8-bit RGB with libpng's simplified API and answers pixels as
 * 0xRRGGBB. A failure at either read stage gives a default-constructed TPngImage.
 */
#include "support/png_image.h"

#include <png.h>

namespace qva::test {

uint32_t TPngImage::Pixel(int x, int y) const {
    // Out-of-range coordinates answer 0xFFFFFFFF, which no in-range pixel can give because their
    // top byte is zero.
    if (x < 0 || y < 0 || x >= Width || y >= Height) return 0xFFFFFFFF;
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)) * 3;
    return uint32_t(Rgb[i]) << 16 | uint32_t(Rgb[i + 1]) << 8 | Rgb[i + 2];
}

TPngImage ReadPng(const std::filesystem::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    TPngImage png{static_cast<int>(image.width), static_cast<int>(image.height), std::vector<uint8_t>(PNG_IMAGE_SIZE(image))};
    // Stride 0 asks for tightly packed rows, matching the 3-bytes-per-pixel indexing in Pixel.
    if (!png_image_finish_read(&image, nullptr, png.Rgb.data(), 0, nullptr)) return {};
    return png;
}

}  // namespace qva::test
