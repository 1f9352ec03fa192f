// Panels, images, shapes, bevels and splitters: the plain building blocks of dialog layouts.
#pragma once

#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/graphics/bitmap.h"

#include <functional>

namespace qva {

// Name tables for the pen and brush enums that TGraphicsPen and TGraphicsBrush stream.
QVA_DECLARE_ENUM_INFO(TPenStyle);
QVA_DECLARE_ENUM_INFO(TPenMode);
QVA_DECLARE_ENUM_INFO(TBrushStyle);

// ---- TPanel -----------------------------------------------------------------------------------------

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
QVA_DECLARE_ENUM_INFO(TPanelBevel);

// Container with optional outer and inner bevels, a border band and a caption; its frame widths
// shrink the client area through AdjustClientRect.
class TPanel : public TCustomControl {
    QVA_CLASS(TPanel, TCustomControl)
    explicit TPanel(TComponent* owner = nullptr);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    TPanelBevel BevelInner() const { return bevelInner_; }
    void SetBevelInner(TPanelBevel b);
    TPanelBevel BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TPanelBevel b);
    // Width in pixels of each bevel; SetBevelWidth keeps it at 1 or more.
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int w);
    // Gap between the two bevels, painted in the panel colour; it may be 0.
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int w);
    // bsSingle: a sunken two-pixel window edge around the client area.
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle s);
    bool FullRepaint() const { return fullRepaint_; }
    void SetFullRepaint(bool v) { fullRepaint_ = v; }
    bool Locked() const { return locked_; }
    void SetLocked(bool v) { locked_ = v; }

    // Shrinks r by the border and bevel widths; TSplitter also calls it on its parent to measure
    // the space it shares out.
    void AdjustClientRect(TRect& r) const override;

protected:
    void Paint() override;
    TColor DefaultColor() const override { return clBtnFace; }
    // Reports a client edge only for bsSingle, the one value other than bsNone that SetBorderStyle
    // stores.
    bool HasClientEdge() const override { return borderStyle_ == bsSingle; }

private:
    void BordersChanged();

    // These initial values match the Defaults registered for streaming in ext_ctrls.cpp.
    TAlignment alignment_ = taCenter;
    TPanelBevel bevelInner_ = bvNone;
    TPanelBevel bevelOuter_ = bvRaised;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    TBorderStyle borderStyle_ = bsNone;
    bool fullRepaint_ = true;
    bool locked_ = false;
};

// ---- TImage -----------------------------------------------------------------------------------------

class TImage : public TGraphicControl {
    QVA_CLASS(TImage, TGraphicControl)
    explicit TImage(TComponent* owner = nullptr);

    // Edits through this pointer go to the owned picture, whose OnChange reruns the image's
    // layout.
    TPicture* Picture() { return &picture_; }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    bool Center() const { return center_; }
    void SetCenter(bool v);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    // Where the picture lands in the client area.
    TRect DestRect() const;

protected:
    void Paint() override;

private:
    void PictureChanged();

    // Owned by the image; its OnChange is set in the constructor.
    TPicture picture_;
    bool autoSize_ = false;
    bool center_ = false;
    bool stretch_ = false;
    bool transparent_ = false;
};

// ---- TShape -----------------------------------------------------------------------------------------

// The pen and brush a shape draws with, streamed as its Pen.* and Brush.* properties.
class TGraphicsPen : public TPersistent {
    QVA_CLASS(TGraphicsPen, TPersistent)
    TGraphicsPen() = default;
    // The whole pen, for copying onto a canvas in one assignment.
    const TPen& Value() const { return pen_; }
    TColor Color() const { return pen_.Color; }
    void SetColor(TColor c) { Change(pen_.Color, c); }
    TPenMode Mode() const { return pen_.Mode; }
    void SetMode(TPenMode m) { Change(pen_.Mode, m); }
    TPenStyle Style() const { return pen_.Style; }
    void SetStyle(TPenStyle s) { Change(pen_.Style, s); }
    int Width() const { return pen_.Width; }
    // Negative widths are stored as 0, which TShape::Paint sizes the same as a width of 1.
    void SetWidth(int w) { Change(pen_.Width, w < 0 ? 0 : w); }
    void Assign(const TPersistent* source) override;
    // Called after each real change and after every Assign from another pen; TShape sets it to
    // repaint.
    std::function<void()> OnChange;

private:
    template <class T>
    void Change(T& field, T v) {
        if (field == v) return;
        field = v;
        if (OnChange) OnChange();
    }
    TPen pen_;
};

// Brush counterpart of TGraphicsPen; SetColor also turns a hollow brush solid.
class TGraphicsBrush : public TPersistent {
    QVA_CLASS(TGraphicsBrush, TPersistent)
    TGraphicsBrush() = default;
    const TBrush& Value() const { return brush_; }
    TColor Color() const { return brush_.Color; }
    void SetColor(TColor c);
    TBrushStyle Style() const { return brush_.Style; }
    void SetStyle(TBrushStyle s);
    void Assign(const TPersistent* source) override;
    std::function<void()> OnChange;

private:
    void Changed() {
        if (OnChange) OnChange();
    }
    TBrush brush_;
};

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
QVA_DECLARE_ENUM_INFO(TShapeType);

// Draws a rectangle, rounded rectangle or ellipse, or their square and circle forms, with a
// streamed pen and brush.
class TShape : public TGraphicControl {
    QVA_CLASS(TShape, TGraphicControl)
    explicit TShape(TComponent* owner = nullptr);

    // Pointers to members the shape owns, valid for as long as the shape exists.
    TGraphicsBrush* Brush() { return &brush_; }
    TGraphicsPen* Pen() { return &pen_; }
    TShapeType Shape() const { return shape_; }
    void SetShape(TShapeType s);

protected:
    void Paint() override;

private:
    TGraphicsBrush brush_;
    TGraphicsPen pen_;
    TShapeType shape_ = stRectangle;
};

// ---- TBevel -----------------------------------------------------------------------------------------

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
QVA_DECLARE_ENUM_INFO(TBevelShape);
enum TBevelStyle { bsLowered, bsRaised };
QVA_DECLARE_ENUM_INFO(TBevelStyle);

// A decorative frame or line pair in shadow and highlight colours; shape and style only change
// what Paint draws.
class TBevel : public TGraphicControl {
    QVA_CLASS(TBevel, TGraphicControl)
    explicit TBevel(TComponent* owner = nullptr);

    TBevelShape Shape() const { return shape_; }
    void SetShape(TBevelShape s);
    TBevelStyle Style() const { return style_; }
    void SetStyle(TBevelStyle s);

protected:
    void Paint() override;

private:
    TBevelShape shape_ = bsBox;
    TBevelStyle style_ = bsLowered;
};

// ---- TSplitter --------------------------------------------------------------------------------------

// A bar between an aligned control and the rest of its parent; dragging it resizes that control.
class TSplitter : public TGraphicControl {
    QVA_CLASS(TSplitter, TGraphicControl)
    explicit TSplitter(TComponent* owner = nullptr);

    bool Beveled() const { return beveled_; }
    void SetBeveled(bool v);
    // The smallest size the resized control and the space left beside it may shrink to.
    int MinSize() const { return minSize_; }
    // Values below 1 become 1. SizeFor uses the new minimum at once, but maxSize_ takes it into
    // account only at the next MouseDown.
    void SetMinSize(int v) { minSize_ = v < 1 ? 1 : v; }
    // The control the splitter resizes: the visible one aligned to the same side that touches it.
    TControl* FindNeighbour() const;

    // Fired from MouseUp with the splitter as sender, only when a drag changed the neighbour's
    // size.
    TNotifyEvent OnMoved;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    TColor DefaultColor() const override { return clBtnFace; }

private:
    // True for a vertical bar between side-aligned controls, dragged along X; any other alignment
    // drags along Y.
    bool Horizontal() const { return Align() == alLeft || Align() == alRight; }
    int SizeFor(TPoint screenPoint) const;

    bool beveled_ = false;
    int minSize_ = 30;
    TControl* control_ = nullptr;  // the neighbour being resized while dragging
    TPoint downPos_;               // screen coordinates of the press
    // The neighbour's width or height at the press: the base for SizeFor and the comparison for
    // OnMoved.
    int startSize_ = 0;
    // Upper limit for the neighbour's size during the current drag, set in MouseDown.
    int maxSize_ = 0;
};

// Registers this header's control classes after the form classes.
void RegisterExtControlClasses();

}  // namespace qva
