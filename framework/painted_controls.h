// The switcher family of painted controls: each shows one cell of a bitmap array, the row chosen by
// its state and the column by the control. TSwitcher's state is set from outside; TPaintedButton
// is a push button, check box, radio button or text button with grouping; TAnimator steps through
// rows on a timer.
//
// A painted button's rows: 0 normal, 1 disabled, 2 pressed or down, 3 hot (the pointer over it).
#pragma once

#include "framework/bmp_array.h"
#include "framework/my_timer.h"
#include "framework/region_control.h"

#include <memory>
#include <string>
#include <vector>

namespace qva {

enum TPaintedButtonStyle { pbs_Button, pbs_CheckBox, pbs_RadioButton, pbs_TextButton };
QVA_DECLARE_ENUM_INFO(TPaintedButtonStyle);
enum TRepeatStyle { rs_Repeat, rs_StopKeepLastStatus, rs_StopKeepFirstStatus };
QVA_DECLARE_ENUM_INFO(TRepeatStyle);

// Sender, state, and the row to show (preset to the default rule).
using TStateToRowEvent = TEvent<TObject*, int, int&>;
// Sender, canvas, state, origin: paints in place of the cell.
using TPaintStatusEvent = TEvent<TObject*, TCanvas*, int, TPoint>;
// Sender, state, and whether the handler painted.
using TPaintButtonEvent = TEvent<TObject*, int, bool&>;

class TCustomSwitcher : public TRegionControl {
    QVA_CLASS(TCustomSwitcher, TRegionControl)
    explicit TCustomSwitcher(TComponent* owner = nullptr);
    ~TCustomSwitcher() override;

    int State() const { return state_; }
    // A new state repaints at once when its row differs from the old one's.
    virtual void SetState(int s);
    virtual int StateToRow(int state) const { return state; }
    // One cell of the array (30 x 30 without one).
    virtual void AutoSize();
    // The row shown for a state: OnStateToBmparrayIdx when assigned, else StateToRow.
    int RowOf(int state);

    // The shared array, or null when the switcher uses its own.
    TBmpArray* BitmapArray() const { return shared_.Get(); }
    void SetBitmapArray(TBmpArray* array);
    // The array in use: the shared one, else the switcher's own (made on first use).
    TBmpArray& Array();
    TFileSourcer* FileSourcer() const { return sourcer_.get(); }
    // Switches to the switcher's own array and loads the file into it.
    const std::string& BAFileName() const { return sourcer_->GetFileName(); }
    void SetBAFileName(const std::string& name);
    int BARows() const;
    void SetBARows(int rows);
    TPicture* BAPicture();
    // The column shown: BmpArrayColumn with a shared array; the own array has one column.
    int Column() const;
    int BmpArrayColumn() const { return column_; }
    void SetBmpArrayColumn(int column);
    TPaintedButtonStyle Style() const { return style_; }

    TStateToRowEvent OnStateToBmparrayIdx;
    TPaintStatusEvent OnPaintStatus;

    HPALETTE GetPalette() override;
    // Paints the cell of a state at the canvas origin; failures are reported, then raised as
    // "TCustomSwitcher.PaintStatusEx: In %s".
    void PaintStatus(int state);

protected:
    // A palette change repaints a switcher that has a palette (its bitmap's).
    void WndProc(TMessage& m) override;
    void Paint() override;
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;
    void CMTextChanged(TMessage& m) override { Invalidate(); }
    virtual void DefaultPaintStatus(int state);
    bool IsBAPictureStored() const { return !shared_; }

    int state_ = 0;
    int column_ = 0;
    TPaintedButtonStyle style_ = pbs_Button;

private:
    void ArrayChanged();
    std::unique_ptr<TFileSourcer> sourcer_;
    std::unique_ptr<TBmpArray> own_;
    TComponentRef<TBmpArray> shared_;
};

class TSwitcher : public TCustomSwitcher {
    QVA_CLASS(TSwitcher, TCustomSwitcher)
    explicit TSwitcher(TComponent* owner = nullptr) : TCustomSwitcher(owner) {}
};

class TPaintedButton : public TCustomSwitcher {
    QVA_CLASS(TPaintedButton, TCustomSwitcher)
    explicit TPaintedButton(TComponent* owner = nullptr);

    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool v);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int v);
    bool Down() const { return down_; }
    // Without a group a button is never down; a down button stays down unless AllowAllUp.
    void SetDown(bool v);
    void SetStyle(TPaintedButtonStyle s);
    bool Pressed() const { return pressed_; }
    int StateToRow(int state) const override;
    void AutoSize() override;

    TPaintButtonEvent OnPaint;
    // The button's own click: fired by releasing the mouse inside it (an address jumps as well).
    TNotifyEvent OnButtonClick;

    // Enter or Space on the button is a press and release in its middle, so groups, the address
    // jump and the click run as under the mouse; a disabled or hidden button does nothing.
    bool WantsKeyFocus() const override { return true; }
    void KeyActivate() override;

protected:
    void WndProc(TMessage& m) override;
    void Paint() override;
    void Loaded() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void CMEnabledChanged(TMessage& m) override;
    void HoverEnter() override;
    void HoverExit() override;
    void DefaultPaintStatus(int state) override;

private:
    bool Glyphed() const { return style_ == pbs_CheckBox || style_ == pbs_RadioButton; }
    void NotifyGroup();
    void PaintGlyphed(int state);
    TPoint GlyphSize();

    bool allowAllUp_ = false;
    int groupIndex_ = 0;
    bool down_ = false;
    bool pressed_ = false;
};

class TAnimator : public TCustomSwitcher {
    QVA_CLASS(TAnimator, TCustomSwitcher)
    explicit TAnimator(TComponent* owner = nullptr);
    ~TAnimator() override;

    int AFrameInterval() const { return timer_->Interval(); }
    void SetAFrameInterval(int ms) { timer_->SetInterval(ms); }
    bool Active() const { return active_; }
    void SetActive(bool v);
    bool AKeepPlane() const { return timer_->KeepPlane(); }
    void SetAKeepPlane(bool v) { timer_->SetKeepPlane(v); }
    TRepeatStyle ARepeat = rs_Repeat;
    int StartingIndex() const { return startingIndex_; }
    void SetStartingIndex(int v) { startingIndex_ = v; }
    void SetState(int s) override;
    const std::vector<int>& Frames() const { return frames_; }
    TMyTimer* Timer() const { return timer_.get(); }
    void Click() override;

protected:
    void Loaded() override;
    void CMEnabledChanged(TMessage& m) override;
    void CMVisibleChanged(TMessage& m) override;

private:
    void Tick(TObject* sender);
    void UpdateTimer();

    std::unique_ptr<TMyTimer> timer_;
    bool active_ = false;
    int startingIndex_ = 0;
    std::vector<int> frames_;
    int frame_ = 0;
};

// Paints the part of a background switcher under `control` at the canvas origin; false when the
// switcher's array is empty or the control lies left of or above it.
bool PaintSwitcherBackground(TCustomSwitcher& switcher, TCanvas& canvas, TControl& control);

void RegisterPaintedControlClasses();

}  // namespace qva
