// Container panels: the window every skinned layout is built from. A panel keeps its children in
// the inner rectangle its frame leaves free, paints the frame with a framer (or a plain ring),
// and paints its background from a background switcher so that nested panels show one seamless
// picture. It never paints background under a frame or an opaque child: only what shows of the
// background is painted, once.
//
// Flicker: every window paints into its form's own off-screen pixels, and the screen takes the
// painted area in one copy when the pass is over; the panel adds no buffer of its own. What it
// must do is paint each pixel once, which the clipping below ensures.
//
// TMyPage is a notebook page that keeps the panels' rule for the colour none.
#pragma once

#include "framework/framer.h"
#include "framework/painted_controls.h"
#include "framework/regions.h"
#include "ui/controls.h"
#include "ui/std/tabs.h"

#include <memory>

namespace qva {

// Sender, and whether the handler has laid the children out.
using TAlignControlsEvent = TEvent<TObject*, bool&>;

class TContainerPanel : public TCustomControl {
    QVA_CLASS(TContainerPanel, TCustomControl)
    explicit TContainerPanel(TComponent* owner = nullptr);
    ~TContainerPanel() override;

    TFramer* Framer() const { return framer_.Get(); }
    void SetFramer(TFramer* framer);
    // Margins of the plain frame (left, top, right, bottom) used without a framer.
    TRectObject* FrameRect() const { return frameRect_.get(); }
    TSwitcher* BkgndBmp() const { return bkgndBmp_.Get(); }
    void SetBkgndBmp(TSwitcher* switcher);
    // Set after loading for a panel whose colour was none: it erases nothing and paints no fill.
    bool NoBackground() const { return noBackground_; }
    // For an owner that makes the panel transparent after loading.
    void SetNoBackground(bool v);

    // Where the children live (client coordinates): inside the framer's frame, or inside the
    // FrameRect margins.
    TRect InnerRect() const;
    void AdjustClientRect(TRect& r) const override;
    // The background switcher's palette, else the application palette.
    HPALETTE GetPalette() override;

    TNotifyEvent OnPaintBkgnd;
    TNotifyEvent OnResize;
    TNotifyEvent OnPaint;
    TNotifyEvent OnPaintFrame;
    TAlignControlsEvent OnAlignControls;

protected:
    void WndProc(TMessage& m) override;
    void WMPaint(TMessage& m) override;
    void WMEraseBkgnd(TMessage& m) override;
    void PaintWindow(TCanvas& canvas) override;
    // OnAlignControls first; the usual layout in the inner rectangle unless it handled it.
    void AlignControls() override;
    // The background: OnPaintBkgnd, or the background switcher's picture, then the fill.
    void Paint() override;
    void Loaded() override;
    void Resize() override;
    void Notification(TComponent* component, TOperation operation) override;
    TColor DefaultColor() const override { return clBtnFace; }

private:
    void PaintFrameRing(TCanvas& canvas);
    void FrameChanged();
    TComponentRef<TFramer> framer_;
    std::unique_ptr<TRectObject> frameRect_;
    TComponentRef<TSwitcher> bkgndBmp_;
    // Only compared with the component whose end is announced.
    const TComponent* framerAddress_ = nullptr;
    const TComponent* bkgndAddress_ = nullptr;
    bool noBackground_ = false;
};

class TMyPage : public TPage {
    QVA_CLASS(TMyPage, TPage)
    explicit TMyPage(TComponent* owner = nullptr) : TPage(owner) {}
    bool NoBackground() const { return noBackground_; }

protected:
    void WMEraseBkgnd(TMessage& m) override;
    void Loaded() override;

private:
    bool noBackground_ = false;
};

// TFramer, TContainerPanel and TMyPage.
void RegisterFrameClasses();

}  // namespace qva
