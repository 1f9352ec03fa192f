// The skinned scroll bar: a control of its own that sits beside the control it scrolls (same
// parent), paints its track, arrows and thumb from bitmap arrays, and moves that control through
// its OnChange. Unlike the window bars of the standard controls it owns its position: a click,
// a held button, a drag or a key sets Position, and OnChange tells the scrolled control.
//
// Geometry along the bar: an arrow at each end (ArrowSize long), the track between them, and in
// the track the thumb, ThumbOffset pixels after the first arrow. The free track (track less the
// thumb) maps linearly onto Min..Max.
#pragma once

#include "core/component.h"
#include "core/event.h"
#include "core/published.h"
#include "framework/bmp_array.h"
#include "framework/my_timer.h"
#include "ui/controls.h"
#include "ui/std/scroll_bars.h"

#include <cstdint>
#include <memory>

namespace qva {

// Sent to a control when a bar starts or stops scrolling it: LParam is the TSXScrollBar* that now
// scrolls it, or 0 when a bar leaves it.
constexpr TMsgId WM_SXSCROLLBAR = 0x0D96;

enum TSBStyle { ssZemfi };
QVA_DECLARE_ENUM_INFO(TSBStyle);
// ssZemfi: the thumb grows in whole repeats of its bitmap's middle, so a patterned thumb never
// shows a cut pattern.
using TSBStyles = TSet<TSBStyle>;

class TSXScrollBar;
// The bar and the control it scrolls; told when the bar shows or hides without AutoAlign.
using TSXScrollBarVisibleChangedEvent = TEvent<TObject*, TControl*>;

// The part of the bar under a pressed mouse button.
enum class TSXScrollBarPart { None, UpArrow, DnArrow, PageBack, PageForward, Thumb };

class TSXScrollBar : public TCustomControl {
    QVA_CLASS(TSXScrollBar, TCustomControl)
    explicit TSXScrollBar(TComponent* owner = nullptr);
    ~TSXScrollBar() override;

    static constexpr int kInvisibleMax = 2147483647;
    static constexpr int kAutoLargeChange = 9999;
    static constexpr int kMinThumb = 20;
    // The arrow length without an up-arrow bitmap.
    static constexpr int kDefaultArrowSize = 17;
    static constexpr int kRepeatInterval = 50;

    TScrollBarKind Kind() const { return kind_; }
    void SetKind(TScrollBarKind kind);
    int Position() const { return position_; }
    void SetPosition(int v) { SetParams(v, min_, max_); }
    int Min() const { return min_; }
    void SetMin(int v) { SetParams(position_, v, max_); }
    int Max() const { return max_; }
    void SetMax(int v) { SetParams(position_, min_, v); }
    // "TSXScrollBar.SetParams: Max < Min" when max < min; the position is clamped into
    // [min, max]. A changed position fires OnChange and moves the thumb (unless it is dragged).
    void SetParams(int position, int min, int max);

    int SmallChange() const { return smallChange_; }
    void SetSmallChange(int v) { smallChange_ = v; }
    // kAutoLargeChange: a page is what the scrolled control shows, less one SmallChange.
    int LargeChange() const { return largeChange_; }
    void SetLargeChange(int v) { largeChange_ = v; }
    // The page a track click steps by, with the automatic value worked out.
    int PageStep() const;

    TControl* ScrolledControl() const { return scrolled_.Get(); }
    // Tells the previous control it is left (WM_SXSCROLLBAR with 0) and the new one which bar
    // scrolls it.
    void SetScrolledControl(TControl* control);

    TBmpArray* BodyBMP() const { return body_.Get(); }
    void SetBodyBMP(TBmpArray* a);
    TBmpArray* UpArrowBMP() const { return upArrow_.Get(); }
    void SetUpArrowBMP(TBmpArray* a);
    int UpArrowBMPColumn() const { return upColumn_; }
    void SetUpArrowBMPColumn(int v);
    TBmpArray* DnArrowBMP() const { return dnArrow_.Get(); }
    void SetDnArrowBMP(TBmpArray* a);
    int DnArrowBMPColumn() const { return dnColumn_; }
    void SetDnArrowBMPColumn(int v);
    TBmpArray* ThumbBMP() const { return thumb_.Get(); }
    void SetThumbBMP(TBmpArray* a);
    // Pixels at the thumb bitmap's start and end that keep their size when the thumb is stretched.
    int ThumbTopSize() const { return thumbTop_; }
    void SetThumbTopSize(int v);
    int ThumbBottomsize() const { return thumbBottom_; }
    void SetThumbBottomsize(int v);
    bool AutoAlign() const { return autoAlign_; }
    void SetAutoAlign(bool v) { autoAlign_ = v; }
    TSBStyles SBStyle() const { return sbStyle_; }
    void SetSBStyle(TSBStyles s);

    // The bar is shown exactly when range > 0 (hiding it resets the position to 0); then Max =
    // range and the thumb is sized to what the scrolled control shows of its content.
    void SetRange(int range, int position);
    // SetRange of the larger of 0 and `extent`, at position 0.
    void SetRangeFromExtent(int extent) { SetRange(extent > 0 ? extent : 0, 0); }
    // Places a vertical bar along the control's right edge, a horizontal one along its bottom
    // edge; "TSXScrollBar.AlignToControl: ScrollBar.Parent <> ScrolledControl.Parent" when the
    // two have different parents. With `frameChanged` the control's frame is worked out again.
    void AlignToControl(TControl* control, bool frameChanged);

    // One step as a click on a part asks for (arrows: SmallChange, track: a page), as far as the
    // ends; fires OnScroll with the code, then sets the position.
    void Step(TSXScrollBarPart part);
    // The keys of a focused bar: arrows along the bar step a line, Page Up / Page Down a page,
    // Home and End go to Min and Max. Answers whether the key was one of them.
    bool ScrollByKey(uint16_t key);

    // Geometry along the bar, in pixels.
    int Length() const;
    int ArrowSize() const;
    int TrackLength() const { return Length() - 2 * ArrowSize(); }
    int ThumbSize() const { return thumbSize_; }
    int FreeTrack() const;
    int ThumbOffset() const { return thumbOffset_; }
    // The part of the bar at a client point (None outside the bar).
    TSXScrollBarPart PartAt(TPoint p) const;
    TSXScrollBarPart PressedPart() const { return pressedPart_; }
    // The thumb's rectangle in client coordinates (empty without a thumb).
    TRect ThumbRect() const;
    TMyTimer* RepeatTimer() const { return timer_.get(); }

    TNotifyEvent OnChange;
    TScrollEvent OnScroll;
    TSXScrollBarVisibleChangedEvent OnVisibleChanged;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void Loaded() override;
    void Resize() override;

private:
    // The default OnChange: the scrolled control hears the new position as a scroll request.
    void ScrollControl(TObject* sender);
    void TimerTick(TObject* sender);
    void ComputeThumbSize();
    int OffsetFromPosition() const;
    int PositionFromOffset() const;
    // Along the bar: y of a vertical bar, x of a horizontal one.
    int Along(TPoint p) const { return kind_ == sbVertical ? p.Y : p.X; }
    // A rectangle spanning the bar's width from `from` to `to` along it.
    TRect Span(int from, int to) const;
    void PaintArrow(TCanvas& canvas, bool up);
    void PaintTrack(TCanvas& canvas, int from, int to);
    void PaintThumb(TCanvas& canvas);
    void MoveThumb(int offset);
    void RefArray(TComponentRef<TBmpArray>& ref, TBmpArray* a);

    TScrollBarKind kind_ = sbVertical;
    int position_ = 0;
    int min_ = 0;
    int max_ = 100;
    int smallChange_ = 1;
    int largeChange_ = kAutoLargeChange;
    TComponentRef<TControl> scrolled_;
    TComponentRef<TBmpArray> body_, upArrow_, dnArrow_, thumb_;
    int upColumn_ = 0;
    int dnColumn_ = 0;
    int thumbTop_ = 0;
    int thumbBottom_ = 0;
    bool autoAlign_ = true;
    TSBStyles sbStyle_;

    int thumbSize_ = kMinThumb;
    int thumbOffset_ = 0;
    TSXScrollBarPart pressedPart_ = TSXScrollBarPart::None;
    int grab_ = 0;
    int repeats_ = 0;
    std::unique_ptr<TMyTimer> timer_;
};

}  // namespace qva
