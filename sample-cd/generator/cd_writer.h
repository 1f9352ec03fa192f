// Writes the files of a CD tree below a host folder, each in the form the program reads it in.
#pragma once

#include "core/codepage.h"
#include "ui/graphics/bitmap.h"

#include <filesystem>
#include <string>

namespace samplecd {

class TCdWriter {
public:
    explicit TCdWriter(std::filesystem::path root) : root_(std::move(root)) {}

    // Paths are the CD's own, with "\" (E:\QVA\... without the drive).
    void WriteFile(const std::string& path, const std::string& bytes);
    // An 8-bit BMP file with a palette chosen for the picture's colours.
    void WriteBmp(const std::string& path, qva::TBitmap& picture);
    // A form file from object text given in UTF-8: the text in the code page of the form's
    // language, converted to the binary component stream behind the resource header; `packed`
    // stores the whole file in the compressed container.
    void WriteForm(const std::string& path, const std::string& utf8Text, qva::TCodePage cp, bool packed);

private:
    std::filesystem::path root_;
};

std::string ReadHostFile(const std::filesystem::path& file);

}  // namespace samplecd
