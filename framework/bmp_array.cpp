/*
 * Treats one loaded picture as a grid of Collumns by Rows equal cells and copies single cells onto
 * canvases. A file sourcer loads the picture; picture changes and grid changes both report through
 * Changed to OnChange. Cell sizes come from RoundedCellSize, and the cell lookups throw outside
 * the grid. TBmpSource names one array and an index into it, and notifies its own OnChange when
 * either changes.
 */
#include "framework/bmp_array.h"

#include "core/format.h"
#include "ui/graphics/canvas.h"

namespace qva {

// The Default(1) values match the field initialisers, so the writer skips Collumns and Rows while
// they are 1.
QVA_DEFINE_CLASS(TBmpArray) {
    c.Str("FileName", &TBmpArray::FileName, &TBmpArray::SetFileName)
     .Object("FileSourcer", &TBmpArray::FileSourcer)
     .Int("Collumns", &TBmpArray::Collumns, &TBmpArray::SetCollumns).Default(1)
     .Int("Rows", &TBmpArray::Rows, &TBmpArray::SetRows).Default(1)
     .Object("Picture", &TBmpArray::Picture);
}

// Rounds half to even: 100 over 3 gives 33, 10 over 4 gives 2 (2.5 with q even), and 14 over 4
// gives 4 (3.5 with q odd). Fewer than one part gives 0.
int RoundedCellSize(int length, int parts) {
    if (parts < 1) return 0;
    const int q = length / parts, r = length % parts;
    if (2 * r > parts || (2 * r == parts && q % 2 != 0)) return q + 1;
    return q;
}

TBmpArray::TBmpArray(TComponent* owner) : TComponent(owner), sourcer_(std::make_unique<TFileSourcer>(this)) {
    sourcer_->OnLoad = [this](TStream* stream, const std::string&) {
        // A null stream means no file, so the picture is cleared.
        if (stream)
            picture_.LoadFromStream(*stream);
        else
            picture_.Clear();
    };
    picture_.OnChange = [this] { Changed(); };
}

TBmpArray::~TBmpArray() { Destroying(); }

void TBmpArray::Changed() {
    if (OnChange) OnChange();
}

void TBmpArray::SetCollumns(int v) {
    // Values below 1 and the current value are ignored, and no notification follows.
    if (v < 1 || v == collumns_) return;
    collumns_ = v;
    Changed();
}

void TBmpArray::SetRows(int v) {
    if (v < 1 || v == rows_) return;
    rows_ = v;
    Changed();
}

const TBitmap& TBmpArray::Bitmap() const {
    if (!picture_.Graphic()) throw EInvalidOperation("TBmpArray.GetBitmap: Missing bitmap");
    return *picture_.Graphic();
}

int TBmpArray::CellWidth() const { return RoundedCellSize(picture_.Width(), collumns_); }
int TBmpArray::CellHeight() const { return RoundedCellSize(picture_.Height(), rows_); }

TRect TBmpArray::CellRect(int column, int row) const {
    if (!InGrid(column, row)) throw ERangeError(Format("TBmpArray.GetItemRect: BmpArray Indexes out of range (%s)", Name()));
    const int w = CellWidth(), h = CellHeight();
    // Cell origins are multiples of the rounded size: a 100-pixel-wide bitmap in 3 columns puts
    // column 2 at x 66 with width 33.
    return Bounds(column * w, row * h, w, h);
}

// Gives the same rectangle as CellRect but takes the row first, and it has its own error message.
TRect TBmpArray::CellRectRC(int row, int column) const {
    if (!InGrid(column, row)) throw ERangeError(Format("Index out of range (TBmpArray.BmpRect) (%s)", Name()));
    const int w = CellWidth(), h = CellHeight();
    return Bounds(column * w, row * h, w, h);
}

void TBmpArray::DrawCell(TCanvas& canvas, TPoint dest, int row, int column, std::optional<TColor> transparent,
                         TPoint sourceOffset) {
    const TBitmap& bmp = Bitmap();
    const TRect cell = CellRectRC(row, column);
    // The bitmap's own palette, when it has one, is selected and realised before copying.
    if (bmp.Palette()) {
        canvas.SelectPalette(bmp.Palette(), true);
        canvas.RealizePalette();
    }
    const TRect d = Bounds(dest.X, dest.Y, cell.Width(), cell.Height());
    // sourceOffset moves only the source; the destination keeps the cell's size at dest.
    const TRect s = cell.Offset(sourceOffset.X, sourceOffset.Y);
    if (transparent)
        canvas.TransparentCopy(d, bmp.Surface(), s, *transparent);
    else
        canvas.CopyRect(d, bmp.Surface(), s);
}

void TBmpArray::Loaded() {
    TComponent::Loaded();
    // The sourcer's Loaded runs after the component's own.
    sourcer_->Loaded();
}

// ---- TBmpSource ----------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TBmpSource) {
    // Idx defaults to 0, matching idx_, so an index of 0 is not streamed.
    c.Int("Idx", &TBmpSource::Idx, &TBmpSource::SetIdx).Default(0)
     .Ref("BmpArray", &TBmpSource::BmpArray, &TBmpSource::SetBmpArray);
}

void TBmpSource::SetIdx(int v) {
    if (v == idx_) return;
    idx_ = v;
    Changed();
}

void TBmpSource::SetBmpArray(TBmpArray* array) {
    if (array == array_.Get()) return;
    array_ = array;
    Changed();
}

void TBmpSource::Set(TBmpArray* array, int idx) {
    // Changing both together sends one notification; nothing happens when both are unchanged.
    if (array == array_.Get() && idx == idx_) return;
    array_ = array;
    idx_ = idx;
    Changed();
}

void TBmpSource::Assign(const TPersistent* source) {
    // Another TBmpSource is copied through Set, so at most one notification follows; anything else
    // goes to the base Assign.
    if (auto* s = dynamic_cast<const TBmpSource*>(source)) return Set(s->BmpArray(), s->Idx());
    TPersistent::Assign(source);
}

}  // namespace qva
