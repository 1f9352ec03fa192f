// Bitmap arrays: one skin bitmap seen as a grid of equal cells (rows are a control's states,
// columns its variants). The bitmap is decoded once to screen pixels when it is loaded, so drawing
// a cell is a plain copy of its rectangle, whatever the file's colour depth.
#pragma once

#include "core/component.h"
#include "core/published.h"
#include "platform/geometry.h"
#include "runtime/file_source.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/colors.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qva {

class TCanvas;

class TBmpArray : public TComponent {
    QVA_CLASS(TBmpArray, TComponent)
    explicit TBmpArray(TComponent* owner = nullptr);
    ~TBmpArray() override;

    const std::string& FileName() const { return sourcer_->GetFileName(); }
    void SetFileName(const std::string& name) { sourcer_->SetFileName(name); }
    TFileSourcer* FileSourcer() const { return sourcer_.get(); }
    int Collumns() const { return collumns_; }
    // Values below 1 are ignored.
    void SetCollumns(int v);
    int Rows() const { return rows_; }
    void SetRows(int v);
    TPicture* Picture() { return &picture_; }
    // "TBmpArray.GetBitmap: Missing bitmap" when there is none.
    const TBitmap& Bitmap() const;

    // Bitmap width / Collumns and height / Rows, rounded to the nearest (halves to the even).
    int CellWidth() const;
    int CellHeight() const;
    bool IsEmpty() const { return CellWidth() < 1; }
    // The cell of column c and row r; both fail outside the grid.
    TRect CellRect(int column, int row) const;
    TRect CellRectRC(int row, int column) const;
    // Copies one cell to `dest` (logical point of the canvas), from the cell moved by
    // `sourceOffset`; opaque, or leaving the canvas where the cell has the transparent colour.
    void DrawCell(TCanvas& canvas, TPoint dest, int row, int column, std::optional<TColor> transparent = std::nullopt,
                  TPoint sourceOffset = {});

    // Told after the bitmap or the grid changed.
    std::function<void()> OnChange;

protected:
    void Loaded() override;

private:
    void Changed();
    bool InGrid(int column, int row) const { return column >= 0 && column < collumns_ && row >= 0 && row < rows_; }

    std::unique_ptr<TFileSourcer> sourcer_;
    int collumns_ = 1;
    int rows_ = 1;
    TPicture picture_;
};

// One column of a bitmap array: where a frame part takes its picture from. The array is shared (a
// form's component) and not owned; the owner hears of every change.
class TBmpSource : public TPersistent {
    QVA_CLASS(TBmpSource, TPersistent)
    TBmpSource() = default;

    int Idx() const { return idx_; }
    void SetIdx(int v);
    TBmpArray* BmpArray() const { return array_.Get(); }
    void SetBmpArray(TBmpArray* array);
    // Both at once, with one notification.
    void Set(TBmpArray* array, int idx);
    void Assign(const TPersistent* source) override;

    std::function<void()> OnChange;

private:
    void Changed() {
        if (OnChange) OnChange();
    }
    int idx_ = 0;
    TComponentRef<TBmpArray> array_;
};

// The cell size of `length` pixels split in `parts`: rounded to the nearest, halves to the even.
int RoundedCellSize(int length, int parts);

}  // namespace qva
