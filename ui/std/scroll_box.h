// TScrollBox: a container whose children may reach beyond its client area; its window bars
// scroll them. Each bar's settings (range, position, step) are a sub-object that form files
// hold as HorzScrollBar.Range = ... and VertScrollBar.Position = ....
#pragma once

#include "core/component.h"
#include "core/event.h"
#include "core/published.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/std/scroll_bars.h"

#include <memory>

namespace qva {

class TScrollBox;

class TControlScrollBar : public TPersistent {
    QVA_CLASS(TControlScrollBar, TPersistent)
    TControlScrollBar(TScrollBox* owner, TScrollBarKind kind) : owner_(owner), kind_(kind) {}

    TScrollBarKind Kind() const { return kind_; }
    // Pixels one arrow press scrolls.
    int Increment() const { return increment_; }
    void SetIncrement(int v) { increment_ = v < 1 ? 1 : v; }
    // Room kept after the farthest child when the range follows the children.
    int Margin() const { return margin_; }
    void SetMargin(int v);
    // How far the content is scrolled, in pixels: 0 .. Range - the client extent.
    int Position() const { return position_; }
    void SetPosition(int v);
    // The content's extent along the bar.
    int Range() const { return range_; }
    void SetRange(int v);
    bool Tracking() const { return tracking_; }
    void SetTracking(bool v) { tracking_ = v; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    // Shown: visible and the content larger than the client area.
    bool IsScrollBarVisible() const;
    // Scrolls so that `delta` more pixels are passed (negative: back).
    void ScrollBy(int delta) { SetPosition(position_ + delta); }

    void Assign(const TPersistent* source) override;

private:
    friend class TScrollBox;
    bool RangeStored() const;
    TScrollBox* owner_;
    TScrollBarKind kind_;
    int increment_ = 8;
    int margin_ = 0;
    int position_ = 0;
    int range_ = 0;
    bool tracking_ = false;
    bool visible_ = true;
};

class TScrollBox : public TScrollingWinControl {
    QVA_CLASS(TScrollBox, TScrollingWinControl)
    explicit TScrollBox(TComponent* owner = nullptr);
    ~TScrollBox() override;

    TControlScrollBar* HorzScrollBar() const { return horz_.get(); }
    TControlScrollBar* VertScrollBar() const { return vert_.get(); }
    // The ranges follow the children's extent.
    bool AutoScroll() const { return autoScroll_; }
    void SetAutoScroll(bool v);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle s);
    // Scrolls so that the child shows (as far as it fits).
    void ScrollInView(TControl* child);

    TWindowScrollBars& WindowBars() { return bars_; }

    TNotifyEvent OnResize;

protected:
    void WndProc(TMessage& m) override;
    void ChildBoundsChanged(TControl* child) override;
    void Resize() override;
    void Loaded() override;
    TColor DefaultColor() const override { return clBtnFace; }
    bool HasClientEdge() const override { return borderStyle_ == bsSingle; }
    IWindowScrollBars* WindowScrollBars() override { return &bars_; }

private:
    friend class TControlScrollBar;
    // Recomputes the ranges (with AutoScroll), which bars show, the client area and the bars.
    void UpdateScrollBars();
    void ApplyPositions();
    void WMScroll(TMessage& m, TControlScrollBar& bar);
    int ClientExtent(const TControlScrollBar& bar) const;

    std::unique_ptr<TControlScrollBar> horz_, vert_;
    bool autoScroll_ = true;
    TBorderStyle borderStyle_ = bsSingle;
    TWindowScrollBars bars_;
    // The client area (window coordinates) while the bars are being fitted to the content.
    TRect client_;
    int updating_ = 0;
};

void RegisterScrollBoxClasses();

}  // namespace qva
