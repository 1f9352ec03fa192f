/*
 * Builds a fake CD: it resets the runtime context, mounts drive E onto a host folder, creates the
 * skin folder below the demo data root and sets the server path to that root. WriteSkin paints a
 * grid of flat cells and saves it there as an 8-bit bitmap.
 */
#include "support/skinned_cd.h"

#include "runtime/context.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/canvas.h"

#include <algorithm>
#include <utility>

namespace qva::test {

namespace {
constexpr const char* kDataRoot = "E:\\QVA\\QVA\\QVADemo\\";
}

SkinnedCd::SkinnedCd(std::string skinFolder, int columnStep) : skinFolder_(std::move(skinFolder)), columnStep_(columnStep) {
    GetContext().Reset();
    drives.MountDrive('E');
    std::string hostFolder = "E/QVA/QVA/QVADemo/" + skinFolder_;
    // The skin folder is given with backslashes, which become slashes so that MakeDirs creates
    // nested host folders.
    std::replace(hostFolder.begin(), hostFolder.end(), '\\', '/');
    drives.root().MakeDirs(hostFolder);
    GetContext().SetServerPath(kDataRoot);
}

SkinnedCd::~SkinnedCd() { GetContext().Reset(); }

// For example, row 1 and column 2 with a step of 0x30 give red 0x41 and green 0x61.
TColor SkinnedCd::CellColor(int row, int column, int tone) const {
    return RGBColor(static_cast<uint8_t>(0x20 * (row + 1) + 1), static_cast<uint8_t>(columnStep_ * column + 1),
                    static_cast<uint8_t>(tone));
}

void SkinnedCd::WriteSkin(const std::string& name, int columns, int rows, int cellWidth, int cellHeight, int tone) const {
    TBitmap b(columns * cellWidth, rows * cellHeight);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            b.Canvas().Brush.Color = CellColor(r, c, tone);
            b.Canvas().FillRect(Bounds(c * cellWidth, r * cellHeight, cellWidth, cellHeight));
        }
    // Cells are painted first and the image is converted to 8 bits only at the end.
    b.SetPixelFormat(pf8bit);
    b.SaveToFile(std::string(kDataRoot) + skinFolder_ + name);
}

}  // namespace qva::test
