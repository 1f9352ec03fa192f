// Frames: a rectangular border painted from eight parts, four corners and four edges tiled along
// the sides. TAbstrFramer lays the parts out and leaves their sizes and pixels to a descendant;
// TFramer takes each part from a column of a bitmap array.
//
// A framer is also a control: placed on a panel it paints its own bounds as a frame, never takes
// the mouse, and keeps the panel from painting background under its ring.
#pragma once

#include "core/published.h"
#include "framework/bmp_array.h"
#include "ui/controls.h"

#include <array>
#include <memory>

namespace qva {

enum TFramePart { fp_LeftTop, fp_RightTop, fp_RightBottom, fp_LeftBottom, fp_Top, fp_Right, fp_Bottom, fp_Left, fpNone };
QVA_DECLARE_ENUM_INFO(TFramePart);
using TFrameParts = TSet<TFramePart>;
// The four corners and four edges (form files hold it as the byte 255).
constexpr TFrameParts AllFrameParts = TFrameParts::FromBits(0xFF);
constexpr int FramePartCount = 8;

class TAbstrFramer : public TGraphicControl {
    QVA_CLASS(TAbstrFramer, TGraphicControl)
    explicit TAbstrFramer(TComponent* owner = nullptr);

    TFrameParts FrameParts() const { return frameParts_; }
    void SetFrameParts(TFrameParts parts);

    virtual int PartWidth(TFramePart part) const = 0;
    virtual int PartHeight(TFramePart part) const = 0;
    // Paints one corner or one tile of an edge into `rect`; false when the part has nothing to
    // paint with, which ends the frame there.
    virtual bool PaintPart(TCanvas& canvas, TFramePart part, const TRect& rect) = 0;

    // What the frame of FrameParts leaves free inside `r`.
    TRect InnerRect(const TRect& r) const;
    // Paints the parts `parts` of a frame around `r`: LeftTop, Top, RightTop, Right, RightBottom,
    // Bottom, LeftBottom, Left; edges are cut into tiles of their part's size, the last one
    // shorter. A part that cannot paint stops the frame silently; what was painted stays.
    void PaintFrame(TCanvas& canvas, const TRect& r, TFrameParts parts);

protected:
    void WndProc(TMessage& m) override;
    void Paint() override;

private:
    bool PaintEdge(TCanvas& canvas, TFramePart part, int from, int to, int fixed, bool horizontal);
    TFrameParts frameParts_ = AllFrameParts;
};

class TFramer : public TAbstrFramer {
    QVA_CLASS(TFramer, TAbstrFramer)
    explicit TFramer(TComponent* owner = nullptr);
    ~TFramer() override;

    // The source of a part, made on first use.
    TBmpSource* Source(TFramePart part);
    TBmpSource* BLeftTop() { return Source(fp_LeftTop); }
    TBmpSource* BRightTop() { return Source(fp_RightTop); }
    TBmpSource* BRightBottom() { return Source(fp_RightBottom); }
    TBmpSource* BLeftBottom() { return Source(fp_LeftBottom); }
    TBmpSource* BTop() { return Source(fp_Top); }
    TBmpSource* BRight() { return Source(fp_Right); }
    TBmpSource* BBottom() { return Source(fp_Bottom); }
    TBmpSource* BLeft() { return Source(fp_Left); }
    // Takes the column and array of `source`.
    void SetSource(TFramePart part, const TBmpSource& source) { Source(part)->Assign(&source); }

    // Groups of parts that share one array: the edges Top, Right, Bottom, Left take its columns 0-3,
    // the corners their own numbers 0-3, and GBmpArray gives part i column i. Reading answers the
    // array the whole group shares, or null when they differ.
    TBmpArray* GLines() const;
    void SetGLines(TBmpArray* array);
    TBmpArray* GCorners() const;
    void SetGCorners(TBmpArray* array);
    TBmpArray* GBmpArray() const;
    void SetGBmpArray(TBmpArray* array);

    // The cell size of the part's array; 0 without one.
    int PartWidth(TFramePart part) const override;
    int PartHeight(TFramePart part) const override;
    // Copies the part's cell (row 0, column Idx) cut to the rectangle's size from its top left.
    bool PaintPart(TCanvas& canvas, TFramePart part, const TRect& rect) override;

private:
    TBmpArray* ArrayOf(TFramePart part) const;
    TBmpArray* SharedArray(std::initializer_list<TFramePart> parts) const;
    std::array<std::unique_ptr<TBmpSource>, FramePartCount> sources_;
};

}  // namespace qva
