// Scrolling windows moved by skinned bars (TSXScrollBar), and the general scrolling container.
//
// TSXScrollingWinControl is the base of every window whose content is taller or wider than what
// it shows and that skinned bars scroll (the rich text builds on it). Its content is scrolled by
// two offsets, in pixels: ScrollToVertical / ScrollToHorizontal move what shows (children
// included) and repaint only what comes into view. Its frame keeps a strip free on the right for
// a shown vertical bar and at the bottom for a shown horizontal one, when those bars place
// themselves (AutoAlign); the bars are its siblings and lie over those strips.
//
// Along a direction no skinned bar scrolls, the control shows a plain window bar in its frame
// (arrows, track, a thumb as long as the share of the content that shows) when its content is
// longer than what it shows, and that bar scrolls it by mouse and keys.
//
// What a descendant does:
//  - a control whose content is not made of children (text laid out in lines) overrides
//    UpdateScrollRanges and gives each bar its range (SetRange: content extent less client
//    extent, 0 when all of it shows) or, without a skinned bar, SetStandardRange the content's
//    extent; it paints its content at -VertOffset / -HorzOffset;
//  - it calls UpdateScrollRanges again when its content changes size.
//
// TSXScrollBox is a container of children that follows its children's extent.
#pragma once

#include "core/component.h"
#include "core/event.h"
#include "media/sx_scroll_bar.h"
#include "ui/controls.h"

namespace qva {

class TCanvas;

class TSXScrollingWinControl : public TScrollingWinControl {
    QVA_CLASS(TSXScrollingWinControl, TScrollingWinControl)
    explicit TSXScrollingWinControl(TComponent* owner = nullptr);
    ~TSXScrollingWinControl() override;

    // The bars that scroll this control: setting one also makes the bar name this control as its
    // ScrolledControl (and a bar that names this control is taken as the one of its kind).
    TSXScrollBar* SXScrollBar() const { return vbar_.Get(); }
    void SetSXScrollBar(TSXScrollBar* bar);
    TSXScrollBar* SXHorzScrollBar() const { return hbar_.Get(); }
    void SetSXHorzScrollBar(TSXScrollBar* bar);

    // How far the content is scrolled, in pixels.
    int VertOffset() const { return ScrollPos().Y; }
    int HorzOffset() const { return ScrollPos().X; }
    // Clamp to [0, ScrollLimit]; a changed offset is stored, the bar takes it as its position and
    // the content moves by the difference.
    void ScrollToVertical(int value);
    void ScrollToHorizontal(int value);
    // The farthest offset: the skinned bar's Max when one is attached, else the plain bar's last
    // position while it shows, else 0.
    int ScrollLimit(TScrollBarKind kind) const;
    // The plain bar of a direction (shown only while no skinned bar scrolls that way and the
    // content does not fit).
    const TWindowScrollBar& StandardBar(TScrollBarKind kind) const { return kind == sbVertical ? stdBars_.Vert : stdBars_.Horz; }

    // Works out the content's extent and gives each bar its range. The default follows the
    // children: the content reaches the farthest visible child aligned none or top.
    virtual void UpdateScrollRanges();
    // The content's extent (scrolled offsets included) that the default ranges come from.
    TPoint ChildrenExtent() const;
    // The bars that place themselves follow the control.
    void SetBounds(int left, int top, int width, int height) override;

protected:
    // Gives the plain bar of `kind` the content's extent along it: it shows while no skinned bar of
    // that kind is attached and the extent is larger than the client's; an offset the new range
    // no longer reaches is brought back.
    void SetStandardRange(TScrollBarKind kind, int contentExtent);
    // The pixels an arrow of a plain bar scrolls (a page is what shows less one of them).
    virtual int StandardLineStep(TScrollBarKind kind) const { return kDefaultLineStep; }
    IWindowScrollBars* WindowScrollBars() override { return &stdBars_; }
    void WndProc(TMessage& m) override;
    void WMNCCalcSize(TMessage& m) override;
    void AlignControls() override;
    void ChildBoundsChanged(TControl* child) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void Loaded() override;

private:
    // The bar of `kind` now scrolling this control, told by the bar itself.
    void BarAttached(TSXScrollBar* bar);
    void BarsChanged();
    static constexpr int kDefaultLineStep = 8;
    TComponentRef<TSXScrollBar> vbar_, hbar_;
    TWindowScrollBars stdBars_{*this};
    int updatingRanges_ = 0;
};

using TPaintBkgndEvent = TEvent<TObject*, TCanvas*>;

class TSXScrollBox : public TSXScrollingWinControl {
    QVA_CLASS(TSXScrollBox, TSXScrollingWinControl)
    explicit TSXScrollBox(TComponent* owner = nullptr);
    ~TSXScrollBox() override;

    bool AutoScroll() const { return autoScroll_; }
    void SetAutoScroll(bool v);
    // Set after loading when the colour read was none (the colour becomes white), or by the
    // owner: the box then leaves what lies under it as its background.
    bool NoBackground() const { return noBackground_; }
    void SetNoBackground(bool v);

    void UpdateScrollRanges() override;

    TNotifyEvent OnResize;
    TNotifyEvent OnAlignControls;
    // Paints the whole background in place of the colour.
    TPaintBkgndEvent OnPaintBkgnd;

protected:
    void WMEraseBkgnd(TMessage& m) override;
    void AlignControls() override;
    void Resize() override;
    void Loaded() override;
    TColor DefaultColor() const override { return clBtnFace; }

private:
    bool autoScroll_ = true;
    bool noBackground_ = false;
};

// Registers the skinned bar, the scrolling base, the scroll box and the grid with a skinned bar so
// that form files may name them. Idempotent.
void RegisterScrollingClasses();

}  // namespace qva
