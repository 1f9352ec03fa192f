// Scroll bars: the piece a windowed control places along its right or bottom edge (arrows, track,
// proportional thumb; press, repeat and drag), and TScrollBar, the stand-alone control built on it.
//
// A bar never moves its own position in answer to the user: it reports what the user asked for
// with the platform's scroll codes (SB_LINEUP ... SB_ENDSCROLL) and the control that owns it
// decides the new position and sets it back. Only while the thumb is dragged does the bar show
// the thumb where the pointer put it.
#pragma once

#include "core/component.h"
#include "core/event.h"
#include "core/published.h"
#include "ui/controls.h"

#include <functional>
#include <memory>
#include <utility>

namespace qva {

class TTimer;

enum TScrollBarKind { sbHorizontal, sbVertical };
QVA_DECLARE_ENUM_INFO(TScrollBarKind);

// The codes TScrollBar's OnScroll names (same order as SB_LINEUP ... SB_ENDSCROLL).
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
QVA_DECLARE_ENUM_INFO(TScrollCode);

// The width of a vertical bar and the height of a horizontal one.
constexpr int kScrollBarSize = 16;

enum class TScrollBarPart { None, LineBack, PageBack, Thumb, PageForward, LineForward };

// ---- The bar piece ----------------------------------------------------------------------------------

class TWindowScrollBar {
public:
    explicit TWindowScrollBar(TScrollBarKind kind);
    ~TWindowScrollBar();
    TWindowScrollBar(const TWindowScrollBar&) = delete;
    TWindowScrollBar& operator=(const TWindowScrollBar&) = delete;

    TScrollBarKind Kind() const { return kind_; }
    void SetKind(TScrollBarKind k);

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return pos_; }
    // 0: no page (the thumb is square); otherwise the thumb shows this share of Max - Min + 1.
    int PageSize() const { return page_; }
    // The largest position the thumb can reach: Max, less the page after the first line.
    int MaxPosition() const;
    // Clamps the position into [Min, MaxPosition]; repaints what changed.
    void SetParams(int min, int max, int position, int pageSize);
    void SetPosition(int position) { SetParams(min_, max_, position, page_); }
    void SetRange(int min, int max) { SetParams(min, max, pos_, page_); }
    void SetPageSize(int page) { SetParams(min_, max_, pos_, page); }

    // A bar shows no thumb and grey arrows when disabled or when there is nothing to scroll.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    bool Scrollable() const { return enabled_ && MaxPosition() > min_; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }

    // Where the bar lies, in the coordinates its owner paints and hit-tests in.
    const TRect& Bounds() const { return bounds_; }
    void SetBounds(const TRect& r);

    // Geometry along the bar (pixels from the bar's start).
    int Length() const;
    int ArrowSize() const;
    int TrackLength() const { return Length() - 2 * ArrowSize(); }
    // 0 when no thumb fits or there is nothing to scroll.
    int ThumbSize() const;
    // From the end of the first arrow; the dragged place while the thumb is dragged.
    int ThumbOffset() const;
    TRect PartRect(TScrollBarPart part) const;
    TScrollBarPart HitTest(TPoint p) const;

    // Paints the whole bar (the canvas in the owner's coordinates).
    void Paint(TCanvas& canvas) const;

    // Mouse, in the owner's coordinates. MouseDown answers whether the bar took the press; the
    // owner then sends it the moves and the release.
    bool MouseDown(TPoint p);
    void MouseMove(TPoint p);
    void MouseUp(TPoint p);
    bool Tracking() const { return pressed_ != TScrollBarPart::None; }
    TScrollBarPart PressedPart() const { return pressed_; }
    // Ends a press without a release (the owner lost the mouse).
    void CancelTracking();

    // A scroll request: an SB_ code and, for SB_THUMBTRACK / SB_THUMBPOSITION, the thumb's
    // position (else the current one).
    std::function<void(int code, int pos)> OnScroll;
    // The owner repaints this area (owner coordinates).
    std::function<void(const TRect&)> OnInvalidate;

    // Delays of the auto-repeat while a press is held: the first repeat, then each next one.
    static constexpr int kRepeatDelay = 400;
    static constexpr int kRepeatInterval = 50;

private:
    TRect AlongRect(int from, int to) const;  // a span along the bar, full width across
    int Along(TPoint p) const;
    int PositionFromOffset(int offset) const;
    void Step();
    void TimerTick();
    void UpdatePointerOver();
    void Invalidate() const;
    void Notify(int code, int pos);

    TScrollBarKind kind_;
    int min_ = 0, max_ = 100, pos_ = 0, page_ = 0;
    bool enabled_ = true;
    bool visible_ = true;
    TRect bounds_;
    TScrollBarPart pressed_ = TScrollBarPart::None;
    bool pointerOverPressed_ = false;
    TPoint lastPoint_;
    int grab_ = 0;
    int dragOffset_ = 0;
    int dragPos_ = 0;
    std::unique_ptr<TTimer> timer_;
};

// ---- Window bars ----------------------------------------------------------------------------------

// A control's own pair of bars: they take a strip of the area inside its border (the vertical one
// on the right, the horizontal one at the bottom, the corner between them left blank) and send
// the control WM_VSCROLL / WM_HSCROLL with LParam 0. The control hands them to its frame
// (WindowScrollBars), which lays them out, paints them and hit-tests them.
class TWindowScrollBars : public IWindowScrollBars {
public:
    explicit TWindowScrollBars(TWinControl& owner);
    TWindowScrollBar Horz{sbHorizontal};
    TWindowScrollBar Vert{sbVertical};

    // Lays the visible bars out inside `inner` (the window less its border, window coordinates)
    // and answers what is left for the client area.
    TRect Layout(const TRect& inner) override;
    // Shows each bar that `needs` asks for, given the client area the bars shown so far leave;
    // showing one narrows the room for the other, so it settles in a few rounds. Answers the
    // client area. `needs` answers {horizontal, vertical}.
    TRect Fit(const TRect& inner, const std::function<std::pair<bool, bool>(const TRect& client)>& needs);
    // Paints the visible bars and the corner (canvas origin at the window's top-left corner).
    void Paint(TCanvas& canvas) const override;
    int HitTest(TPoint p) const override;
    // For mouse messages in client coordinates: answers true when a bar took it.
    bool HandleMouse(TMessage& m);
    bool Tracking() const { return Horz.Tracking() || Vert.Tracking(); }

private:
    TWindowScrollBar* active_ = nullptr;
    TWinControl& owner_;
};

// ---- TScrollBar -------------------------------------------------------------------------------------

using TScrollEvent = TEvent<TObject*, TScrollCode, int&>;

class TScrollBar : public TCustomControl {
    QVA_CLASS(TScrollBar, TCustomControl)
    explicit TScrollBar(TComponent* owner = nullptr);
    ~TScrollBar() override;

    TScrollBarKind Kind() const { return bar_.Kind(); }
    void SetKind(TScrollBarKind k);
    int Min() const { return bar_.Min(); }
    void SetMin(int v) { SetParams(Position(), v, Max()); }
    int Max() const { return bar_.Max(); }
    void SetMax(int v) { SetParams(Position(), Min(), v); }
    int Position() const { return bar_.Position(); }
    void SetPosition(int v) { SetParams(v, Min(), Max()); }
    int PageSize() const { return bar_.PageSize(); }
    void SetPageSize(int v);
    // Fails with EInvalidOperation when the position lies outside [min, max] or max < min.
    void SetParams(int position, int min, int max);
    int SmallChange() const { return smallChange_; }
    void SetSmallChange(int v) { smallChange_ = v; }
    int LargeChange() const { return largeChange_; }
    void SetLargeChange(int v) { largeChange_ = v; }

    TNotifyEvent OnChange;
    TScrollEvent OnScroll;

    TWindowScrollBar& Bar() { return bar_; }

protected:
    void WndProc(TMessage& m) override;
    void Paint() override;
    void Resize() override;
    void Loaded() override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    TColor DefaultColor() const override { return clBtnFace; }
    virtual void Change();
    virtual void Scroll(TScrollCode code, int& pos);

private:
    void DoScroll(int code, int pos);
    TWindowScrollBar bar_{sbHorizontal};
    int smallChange_ = 1;
    int largeChange_ = 1;
};

void RegisterScrollBarClasses();

}  // namespace qva
