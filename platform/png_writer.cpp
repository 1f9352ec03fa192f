/*
 * Writes a screenshot as an 8-bit RGB PNG through libpng. WritePng rejects empty sizes, opens the
 * file and hands it to WriteRows, which sets libpng's error handler to longjmp back to its own
 * setjmp. WriteRows fills a reused byte row per picture row, splitting each 0x00RRGGBB pixel into
 * red, green and blue. Flush and close errors are then checked, and on any failure the file is
 * removed and EWriteError is thrown.
 */
#include "platform/png_writer.h"

#include "platform/exceptions.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace qva {

namespace {

// Carries libpng's message out of the error callback through the error pointer.
struct TPngError {
    std::string Message;
};

// libpng's error handler must not return, so it records the message and jumps back to the setjmp
// in WriteRows.
void OnPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<TPngError*>(png_get_error_ptr(png));
    error->Message = message ? message : "unknown error";
    png_longjmp(png, 1);
}

// Warnings are ignored.
void OnPngWarning(png_structp, png_const_charp) {}

// Everything that owns a resource lives outside the function that calls setjmp, so the longjmp
// of libpng's error path skips no destructor.
bool WriteRows(FILE* file, const TPixelView& pixels, std::vector<png_byte>& row, TPngError& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
    if (!png) {
        error.Message = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // setjmp returns zero at first. After an error jump it returns nonzero, and the same cleanup
    // runs. An empty message here means the info struct could not be allocated.
    if (!info || setjmp(png_jmpbuf(png))) {
        if (error.Message.empty()) error.Message = "out of memory";
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.Width), static_cast<png_uint_32>(pixels.Height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // row comes from the caller, sized Width*3, so no vector is created in the setjmp frame.
    for (int y = 0; y < pixels.Height; ++y) {
        const uint32_t* src = pixels.Row(y);
        for (int x = 0; x < pixels.Width; ++x) {
            row[3 * x] = static_cast<png_byte>(src[x] >> 16);
            row[3 * x + 1] = static_cast<png_byte>(src[x] >> 8);
            row[3 * x + 2] = static_cast<png_byte>(src[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

void WritePng(const std::string& fileName, const TPixelView& pixels) {
    if (pixels.Width <= 0 || pixels.Height <= 0)
        throw EWriteError("Cannot write \"" + fileName + "\": the picture is empty");
    FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file) throw EFCreateError("Cannot create file \"" + fileName + "\". " + std::strerror(errno));
    std::vector<png_byte> row(static_cast<size_t>(pixels.Width) * 3);
    TPngError error;
    bool ok = WriteRows(file, pixels, row, error);
    // A flush or close error only counts if writing succeeded, so the first error's message is the
    // one kept.
    if (std::fflush(file) != 0 && ok) {
        ok = false;
        error.Message = std::strerror(errno);
    }
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error.Message = std::strerror(errno);
    }
    if (!ok) {
        std::remove(fileName.c_str());
        throw EWriteError("Cannot write \"" + fileName + "\": " + error.Message);
    }
}

}  // namespace qva
