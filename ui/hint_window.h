// Hints: the small pale-yellow window that shows a control's hint text when the pointer rests on
// it, and what the application hands to OnShowHint so that a handler may change or cancel it.
//
// A hint text may carry two parts, "short|long": the hint window shows the short part, the
// application's Hint (for status lines) the long one.
#pragma once

#include "ui/controls.h"
#include "ui/screen/virtual_screen.h"

#include <memory>
#include <string>

namespace qva {

class TScreen;

// The part before '|' (all of it when there is none), and the part after it.
std::string GetShortHint(const std::string& hint);
std::string GetLongHint(const std::string& hint);

// What a hint is about to show; handlers may change any of it.
struct THintInfo {
    TControl* HintControl = nullptr;
    TPoint HintPos;            // screen point of the hint window's top-left corner
    int HintMaxWidth = 0;      // the text wraps at this width (pixels)
    TColor HintColor = clInfoBk;
    TRect CursorRect;          // HintControl's client coordinates: leaving it ends the hint
    TPoint CursorPos;          // HintControl's client coordinates
    int ReshowTimeout = 0;     // ms; when nonzero the hint is asked for again after this time
    int HideTimeout = 0;       // ms the hint stays up; 0 keeps it until the pointer leaves
    std::string HintStr;
};

// A top-level window above all forms, transparent to the mouse and never active.
class THintWindow : public TCustomControl {
    QVA_CLASS(THintWindow, TCustomControl)
    // Needs the screen object (Screen()).
    explicit THintWindow(TComponent* owner = nullptr);
    ~THintWindow() override;

    // The window rectangle, at the origin, that shows the text wrapped at maxWidth.
    virtual TRect CalcHintRect(int maxWidth, const std::string& hint);
    // Shows the text in the screen rectangle, moved inside the screen where it sticks out.
    virtual void ActivateHint(TRect rect, const std::string& hint);
    void ReleaseHint();
    bool Shown() const { return surface_->Visible(); }
    TTopSurface& Surface() { return *surface_; }
    void SetBounds(int left, int top, int width, int height) override;

protected:
    void Paint() override;
    // Where the text is written, word-wrapped, inside the frame: a plain hint leaves 4 pixels at the
    // sides and 2 above and below.
    virtual TRect TextRect() const;
    TColor DefaultColor() const override { return clInfoBk; }

private:
    std::unique_ptr<TTopSurface> surface_;
    TScreen* screen_;
};

}  // namespace qva
