// A CD on drive E whose data root is the demo folder "E:\QVA\QVA\QVADemo\", with a headless
// 1024 x 768 desktop, for tests of the skinned dialogs: skins go into one folder of it as 8-bit
// BMPs of flat cells whose colours tell the cell.
#pragma once

#include "support/app_rig.h"
#include "support/temp_dir.h"
#include "ui/graphics/colors.h"

#include <cstdint>
#include <string>

namespace qva::test {

class SkinnedCd {
public:
    // `skinFolder` lies below the data root ("Design\\Picts\\Flags\\"); `columnStep` spaces the
    // columns' greens (a skin of many columns needs a small step to stay within a byte).
    SkinnedCd(std::string skinFolder, int columnStep);
    ~SkinnedCd();
    SkinnedCd(const SkinnedCd&) = delete;
    SkinnedCd& operator=(const SkinnedCd&) = delete;

    // Row r, column c of a skin of tone t: red 0x20 × (r + 1) + 1, green columnStep × c + 1, blue t.
    TColor CellColor(int row, int column, int tone) const;
    uint32_t CellPixel(int row, int column, int tone) const { return ColorToPixel(CellColor(row, column, tone)); }
    // Writes a skin of flat cells into the skin folder.
    void WriteSkin(const std::string& name, int columns, int rows, int cellWidth, int cellHeight, int tone) const;

    VirtualDrives drives;
    AppRig rig{1024, 768};

private:
    std::string skinFolder_;
    int columnStep_;
};

}  // namespace qva::test
