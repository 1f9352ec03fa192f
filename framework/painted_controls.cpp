/*
 * Implements controls that show an integer state as one cell of a TBmpArray. TCustomSwitcher maps
 * the state to a row, through StateToRow and then OnStateToBmparrayIdx, and draws that row in its
 * column. It uses a shared array when one is set; otherwise it creates its own on first use and
 * fills it from a file through its TFileSourcer. TPaintedButton drives the state from the mouse,
 * keys, hover and enabled changes: 0 rest, 1 pressed, 2 hot, 3 disabled, 4 down. Grouped buttons
 * stay exclusive by broadcasting CM_BUTTONPRESSED through the parent. TAnimator steps through the
 * rows from StartingIndex on its own TMyTimer.
 */
#include "framework/painted_controls.h"

#include "framework/hover_tracker.h"

#include "core/app_services.h"
#include "core/class_registry.h"
#include "core/format.h"
#include "core/strings.h"
#include "ui/graphics/canvas.h"

#include <algorithm>

namespace qva {

QVA_DEFINE_ENUM_INFO(TPaintedButtonStyle, "pbs_Button", "pbs_CheckBox", "pbs_RadioButton", "pbs_TextButton")
QVA_DEFINE_ENUM_INFO(TRepeatStyle, "rs_Repeat", "rs_StopKeepLastStatus", "rs_StopKeepFirstStatus")

namespace {

constexpr TColor RadioTransparent = 0x008000;  // green
// Pixels between the glyph and the caption of a glyphed button.
constexpr int GlyphGap = 2;
// Glyph width and height used when there is no bitmap to measure.
constexpr int NoBitmapGlyph = 15;

// A '|' counts as a line break here too, since Loaded turns it into CR LF.
bool IsMultiLine(const std::string& caption) { return caption.find_first_of("|\r\n") != std::string::npos; }

}  // namespace

// ---- TCustomSwitcher --------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TCustomSwitcher) {
    c.Ref("BitmapArray", &TCustomSwitcher::BitmapArray, &TCustomSwitcher::SetBitmapArray)
     .Event("OnStateToBmparrayIdx", &TCustomSwitcher::OnStateToBmparrayIdx)
     .Event("OnPaintStatus", &TCustomSwitcher::OnPaintStatus)
     .Object("FileSourcer", &TCustomSwitcher::FileSourcer)
     .Str("BAFileName", &TCustomSwitcher::BAFileName, &TCustomSwitcher::SetBAFileName)
     .Int("BARows", &TCustomSwitcher::BARows, &TCustomSwitcher::SetBARows).Default(1)
     .Object("BAPicture", &TCustomSwitcher::BAPicture).Stored(&TCustomSwitcher::IsBAPictureStored);
}

TCustomSwitcher::TCustomSwitcher(TComponent* owner) : TRegionControl(owner), sourcer_(std::make_unique<TFileSourcer>(this)) {
    // A null stream clears the picture instead of loading one.
    sourcer_->OnLoad = [this](TStream* stream, const std::string&) {
        TPicture* p = BAPicture();
        if (stream)
            p->LoadFromStream(*stream);
        else
            p->Clear();
    };
    // The size a new switcher starts with.
    SetBounds(0, 0, 40, 30);
}

TCustomSwitcher::~TCustomSwitcher() { Destroying(); }

TBmpArray& TCustomSwitcher::Array() {
    // A shared array takes precedence. The own array is made only when needed, and its changes
    // repaint the switcher except while loading.
    if (TBmpArray* a = shared_.Get()) return *a;
    if (!own_) {
        own_ = std::make_unique<TBmpArray>();
        own_->OnChange = [this] { ArrayChanged(); };
    }
    return *own_;
}

void TCustomSwitcher::ArrayChanged() {
    if (!HasState(csLoading)) Invalidate();
}

void TCustomSwitcher::SetBitmapArray(TBmpArray* array) {
    // Only a repeat of the same non-null array is ignored. Passing null still drops the own array
    // and clears the file name.
    if (array == shared_.Get() && array) return;
    own_.reset();
    // Clears the file name, except while the sourcer is loading.
    if (!sourcer_->Loading()) sourcer_->SetFileName("");
    shared_ = array;
    // Registers for the free notice, so Notification clears the reference when the shared array is
    // freed.
    if (array) array->FreeNotification(this);
    if (!HasState(csLoading)) AutoSize();
    Invalidate();
}

void TCustomSwitcher::Notification(TComponent* component, TOperation operation) {
    TRegionControl::Notification(component, operation);
    if (operation == opRemove && component == shared_.Get()) {
        shared_ = nullptr;
        Invalidate();
    }
}

void TCustomSwitcher::SetBAFileName(const std::string& name) {
    // A file name means the own array: the shared reference is dropped and the own one is created
    // before the sourcer loads into it.
    shared_ = nullptr;
    Array();
    sourcer_->SetFileName(name);
}

// Without an own array this answers 1, the published default.
int TCustomSwitcher::BARows() const { return own_ ? own_->Rows() : 1; }

void TCustomSwitcher::SetBARows(int rows) {
    // Rows of a shared array belong to that array; the call is ignored.
    if (shared_) return;
    Array().SetRows(rows);
}

TPicture* TCustomSwitcher::BAPicture() {
    if (shared_) {
        // Only the own array has a picture of the switcher's; writing a form leaves it out.
        static TPicture none;
        none.Clear();
        return &none;
    }
    return Array().Picture();
}

// The column applies only to a shared array; the own array always draws column 0.
int TCustomSwitcher::Column() const { return shared_ ? column_ : 0; }

void TCustomSwitcher::SetBmpArrayColumn(int column) {
    if (column == column_) return;
    column_ = column;
    Invalidate();
}

int TCustomSwitcher::RowOf(int state) {
    int row = StateToRow(state);
    // The handler receives the computed row and may replace it.
    if (OnStateToBmparrayIdx) OnStateToBmparrayIdx(this, state, row);
    return row;
}

void TCustomSwitcher::SetState(int s) {
    if (s == state_) return;
    // Repaints only when the row changes. For example, a glyphed button going from state 0 to 2
    // keeps row 0 and is not repainted.
    const int oldRow = RowOf(state_);
    state_ = s;
    if (RowOf(s) != oldRow) Repaint();
}

void TCustomSwitcher::AutoSize() {
    TBmpArray& a = Array();
    const int w = a.CellWidth(), h = a.CellHeight();
    // Without a usable cell the switcher becomes 30x30; otherwise it takes one cell's size.
    if (a.IsEmpty() || w <= 0 || h <= 0)
        SetBounds(Left(), Top(), 30, 30);
    else
        SetBounds(Left(), Top(), w, h);
}

HPALETTE TCustomSwitcher::GetPalette() {
    TBmpArray& a = Array();
    // Null when the picture holds no graphic.
    return a.Picture()->Graphic() ? a.Picture()->Graphic()->Palette() : nullptr;
}

void TCustomSwitcher::WndProc(TMessage& m) {
    // WM_PALETTECHANGED stops here and is not passed to the base class.
    if (m.Msg == WM_PALETTECHANGED) {
        if (GetPalette()) Invalidate();
        return;
    }
    TRegionControl::WndProc(m);
}

void TCustomSwitcher::Paint() {
    // A hidden switcher paints only while being designed.
    if (!HasState(csDesigning) && !Visible()) return;
    // With neither a handler nor a picture, the switcher is filled yellow.
    if (OnPaintStatus || !Array().IsEmpty()) return PaintStatus(state_);
    // Designing without a picture: show where the switcher is.
    Canvas().Brush.Color = clYellow;
    Canvas().Brush.Style = bsSolid;
    Canvas().FillRect(ClientRect());
}

void TCustomSwitcher::PaintStatus(int state) {
    try {
        if (OnPaintStatus)
            OnPaintStatus(this, &Canvas(), state, TPoint{0, 0});
        else
            DefaultPaintStatus(state);
    } catch (const std::exception& e) {
        AppServices().ShowException(e);
        // Shows the failure first, then throws an error naming the switcher.
        throw EInvalidOperation(Format("TCustomSwitcher.PaintStatusEx: In %s", Name()));
    }
}

void TCustomSwitcher::DefaultPaintStatus(int state) {
    TCanvas& canvas = Canvas();
    int row = RowOf(state);
    TBmpArray& a = Array();
    const int column = Column();
    TRect r = ClientRect();
    // Rows past the array's end are clamped to its last row. For example, row 4 of a 3-row array
    // draws row 2. An empty array or an out-of-range column falls through to plain colored boxes.
    if (!a.IsEmpty() && column >= 0 && column < a.Collumns()) {
        if (row >= a.Rows()) row = a.Rows() - 1;
        a.DrawCell(canvas, {0, 0}, row, column);
        // Over a bitmap, the caption is drawn only by the pbs_TextButton style.
        if (!Caption().empty() && style_ == pbs_TextButton) {
            canvas.Brush.Style = bsClear;
            canvas.DrawText(Caption(), r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        }
        return;
    }
    TColor color;
    // Fallback colors by row: white for row 0, silver for rows 1, 2 and 4, yellow for row 3,
    // button shadow otherwise.
    switch (row) {
        case 0: color = clWhite; break;
        case 1:
        case 2:
        case 4: color = clSilver; break;
        case 3: color = clYellow; break;
        default: color = clBtnShadow;
    }
    canvas.Brush.Color = color;
    canvas.Brush.Style = bsSolid;
    canvas.Rectangle(r);
    canvas.Brush.Style = bsClear;
    canvas.DrawText(Caption(), r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

void TCustomSwitcher::Loaded() {
    TRegionControl::Loaded();
    sourcer_->Loaded();
    // Captions in the form file write line breaks as '|'.
    if (Caption().find('|') != std::string::npos) SetCaption(ReplaceAll(Caption(), "|", "\r\n"));
    // Setters skip sizing while loading, so it is done once here.
    AutoSize();
}

// ---- TSwitcher --------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TSwitcher) {
    // Publishes State and BmpArrayColumn, which the base class keeps unpublished.
    c.Int("State", &TSwitcher::State, &TSwitcher::SetState).Default(0)
     .Int("BmpArrayColumn", &TSwitcher::BmpArrayColumn, &TSwitcher::SetBmpArrayColumn).Default(0);
}

// ---- TPaintedButton ---------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TPaintedButton) {
    c.Bool("AllowAllUp", &TPaintedButton::AllowAllUp, &TPaintedButton::SetAllowAllUp).Default(false)
     .Int("GroupIndex", &TPaintedButton::GroupIndex, &TPaintedButton::SetGroupIndex).Default(0)
     .Bool("Down", &TPaintedButton::Down, &TPaintedButton::SetDown).Default(false)
     .Int("BmpArrayColumn", &TPaintedButton::BmpArrayColumn, &TPaintedButton::SetBmpArrayColumn).Default(0)
     .Event("OnPaint", &TPaintedButton::OnPaint)
     .Event("OnClick", &TPaintedButton::OnButtonClick)
     .Enum("Style", &TPaintedButton::Style, &TPaintedButton::SetStyle).Default(pbs_Button);
}

TPaintedButton::TPaintedButton(TComponent* owner) : TCustomSwitcher(owner) {
    // Adds mouse capture, click and double-click events and opaque painting to the inherited
    // style.
    controlStyle_ = controlStyle_ | TControlStyle{csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks};
}

int TPaintedButton::StateToRow(int state) const {
    // A glyphed button has two rows: pressed and down show row 1, and every other state shows row
    // 0.
    if (Glyphed()) return state == 1 || state == 4 ? 1 : 0;
    // Without a glyph: pressed and down show row 2, hot row 3, disabled row 1, and other states
    // pass through as their own row.
    switch (state) {
        case 0: return 0;
        case 1: return 2;
        case 2: return 3;
        case 3: return 1;
        case 4: return 2;
        default: return state;
    }
}

void TPaintedButton::SetStyle(TPaintedButtonStyle s) {
    if (s == style_) return;
    style_ = s;
    if (!HasState(csLoading)) AutoSize();
    Invalidate();
}

void TPaintedButton::SetAllowAllUp(bool v) {
    if (v == allowAllUp_) return;
    allowAllUp_ = v;
    NotifyGroup();
}

void TPaintedButton::SetGroupIndex(int v) {
    if (v == groupIndex_) return;
    groupIndex_ = v;
    NotifyGroup();
}

void TPaintedButton::SetDown(bool v) {
    // Only a grouped button can be down; for an ungrouped one every value becomes false.
    if (groupIndex_ == 0) v = false;
    // A down button without AllowAllUp cannot be raised here. Another button of its group going
    // down raises it through CM_BUTTONPRESSED.
    if (v == down_ || (down_ && !allowAllUp_)) return;
    down_ = v;
    if (!v) {
        SetState(0);
    } else {
        SetState(4);
        NotifyGroup();
    }
}

void TPaintedButton::NotifyGroup() {
    if (HasState(csLoading) || !Parent() || groupIndex_ == 0) return;
    // WParam carries the group index and LParam the sender.
    TMessage m{CM_BUTTONPRESSED, static_cast<uintptr_t>(groupIndex_), reinterpret_cast<intptr_t>(this), 0};
    Parent()->Broadcast(m);
}

void TPaintedButton::WndProc(TMessage& m) {
    if (m.Msg == CM_BUTTONPRESSED) {
        auto* sender = reinterpret_cast<TPaintedButton*>(m.LParam);
        // Ignores its own broadcast, other groups, and everything while it is ungrouped.
        if (sender == this || static_cast<int>(m.WParam) != groupIndex_ || groupIndex_ == 0) return;
        // Lowers itself directly rather than through SetDown, so AllowAllUp cannot hold it down.
        if (down_ && sender->down_) {
            down_ = false;
            SetState(0);
        }
        // Adopts the sender's AllowAllUp, so SetAllowAllUp on one button spreads to its whole
        // group.
        allowAllUp_ = sender->allowAllUp_;
        return;
    }
    TCustomSwitcher::WndProc(m);
}

void TPaintedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomSwitcher::MouseDown(button, shift, x, y);
    if (button != TMouseButton::Left || !Enabled()) return;
    // A grouped button shows the pressed state only when that state has a row of its own.
    if (groupIndex_ == 0 || StateToRow(1) != StateToRow(0)) SetState(1);
    pressed_ = true;
}

void TPaintedButton::MouseMove(TShiftState shift, int x, int y) {
    TCustomSwitcher::MouseMove(shift, x, y);
    if (!pressed_) return;
    // While the mouse button is held, a down button stays down. Otherwise the button shows pressed
    // inside and rest outside, so dragging off cancels the look.
    if (down_)
        SetState(4);
    else
        SetState(ClientRect().Contains({x, y}) ? 1 : 0);
}

void TPaintedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomSwitcher::MouseUp(button, shift, x, y);
    if (button != TMouseButton::Left) return;
    // A release with no press first, or after the button became hidden or disabled, only ends the
    // press.
    if (!pressed_ || !Visible() || !Enabled()) {
        pressed_ = false;
        return;
    }
    pressed_ = false;
    const bool inside = ClientRect().Contains({x, y});
    if (groupIndex_ != 0) {
        if (inside)
            SetDown(style_ == pbs_RadioButton ? true : !down_);
        else if (down_)
            SetState(4);
        // Released over it while down and kept down (a radio button, or a group that needs one
        // down): show it down again rather than pressed.
        if (inside && down_) SetState(4);
    } else {
        // An ungrouped button released inside shows hot, since the pointer is over it.
        SetState(inside ? 2 : 0);
    }
    // OnClick fires only for a release inside the button.
    if (inside) OnButtonClick(this);
}

void TPaintedButton::KeyActivate() {
    if (!Visible() || !Enabled()) return;
    // The synthetic press may run handlers that free the button; the reference tells.
    TComponentRef<TPaintedButton> self(this);
    // Both messages hit the middle of the button, so the release counts as inside and fires
    // OnClick.
    const LPARAM middle = MakeLParam(Width() / 2, Height() / 2);
    Perform(WM_LBUTTONDOWN, MK_LBUTTON, middle);
    if (!self) return;
    Perform(WM_LBUTTONUP, 0, middle);
    // The release shows the hot row, which belongs to the pointer: without it over the button,
    // the button is at rest again.
    if (self && state_ == 2 && THoverTracker::Instance().Tracked() != this) SetState(0);
}

void TPaintedButton::CMEnabledChanged(TMessage& m) {
    // Disabling shows state 3; re-enabling shows down or rest.
    if (!Enabled())
        SetState(3);
    else
        SetState(down_ ? 4 : 0);
    Repaint();
}

void TPaintedButton::Loaded() {
    TCustomSwitcher::Loaded();
    // A button loaded disabled starts in state 3.
    if (!Enabled()) SetState(3);
}

void TPaintedButton::HoverEnter() {
    TCustomSwitcher::HoverEnter();
    // Shows hot only when it is not being pressed, is enabled, and is not down.
    if (!pressed_ && Enabled() && !down_) SetState(2);
}

void TPaintedButton::HoverExit() {
    if (Enabled() && !down_) SetState(0);
}

void TPaintedButton::Paint() {
    if (!Visible()) return;
    // Disabled wins over everything, and the designer always shows the rest state.
    const int state = !Enabled() ? 3 : HasState(csDesigning) ? 0 : state_;
    bool painted = false;
    // A handler that sets painted to true replaces the default drawing.
    if (OnPaint) OnPaint(this, state, painted);
    if (!painted) PaintStatus(state);
}

void TPaintedButton::DefaultPaintStatus(int state) {
    if (Glyphed()) return PaintGlyphed(state);
    TCustomSwitcher::DefaultPaintStatus(state);
}

TPoint TPaintedButton::GlyphSize() {
    TBmpArray& a = Array();
    if (!a.Picture()->Graphic() || a.IsEmpty()) return {NoBitmapGlyph, NoBitmapGlyph};
    return {a.CellWidth(), a.CellHeight()};
}

void TPaintedButton::PaintGlyphed(int state) {
    TCanvas& canvas = Canvas();
    const TRect client = ClientRect();
    if (!Transparent()) canvas.FillRect(client);
    const TPoint glyph = GlyphSize();
    const bool multiLine = IsMultiLine(Caption());
    // A single-line caption centres the glyph vertically. For example, a client 30 high with a
    // 16-pixel glyph puts the glyph at y=7.
    const int top = multiLine ? 0 : (client.Height() - glyph.Y) / 2;
    TBmpArray& a = Array();
    const int column = Column();
    if (!a.IsEmpty() && column >= 0 && column < a.Collumns()) {
        int row = RowOf(state);
        if (row >= a.Rows()) row = a.Rows() - 1;
        if (style_ == pbs_RadioButton)
            a.DrawCell(canvas, {0, top}, row, column, RadioTransparent);
        else
            a.DrawCell(canvas, {0, top}, row, column);
    }
    // The text starts after the glyph and the gap; a 16-wide glyph puts it at x=18.
    TRect text{glyph.X + GlyphGap, 0, client.Right, client.Bottom};
    canvas.Brush.Style = bsClear;
    const uint32_t flags = DT_LEFT | DT_TOP | (multiLine ? 0 : DT_SINGLELINE);
    if (!Enabled()) {
        // A disabled caption is drawn in highlight one pixel down and right, then in shadow at its
        // own place, for an etched look.
        TRect shifted = text.Offset(1, 1);
        canvas.Font.SetColor(clBtnHighlight);
        canvas.DrawText(Caption(), shifted, flags);
        canvas.Font.SetColor(clBtnShadow);
    }
    canvas.DrawText(Caption(), text, flags);
}

void TPaintedButton::AutoSize() {
    if (!Glyphed()) return TCustomSwitcher::AutoSize();
    // Loaded sizes the button once loading ends.
    if (HasState(csLoading)) return;
    const TPoint glyph = GlyphSize();
    TCanvas measure;
    measure.Font = Font();
    TRect r{0, 0, 0, 0};
    // DT_CALCRECT only measures. The button takes the glyph's width plus the gap plus the text's
    // width, and the taller of the glyph and the text.
    measure.DrawText(Caption(), r, DT_CALCRECT | DT_LEFT | DT_TOP);
    SetBounds(Left(), Top(), glyph.X + GlyphGap + r.Width(), std::max(glyph.Y, r.Height()));
}

// ---- TAnimator --------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TAnimator) {
    c.Int("AFrameInterval", &TAnimator::AFrameInterval, &TAnimator::SetAFrameInterval).Default(200)
     .Bool("Active", &TAnimator::Active, &TAnimator::SetActive).Default(false)
     .Bool("AKeepPlane", &TAnimator::AKeepPlane, &TAnimator::SetAKeepPlane).Default(false)
     .Enum("ARepeat", &TAnimator::ARepeat).Default(rs_Repeat)
     .Int("StartingIndex", &TAnimator::StartingIndex, &TAnimator::SetStartingIndex).Default(0);
}

TAnimator::TAnimator(TComponent* owner) : TCustomSwitcher(owner), timer_(std::make_unique<TMyTimer>()) {
    // Matches the published AFrameInterval default.
    timer_->SetInterval(200);
    timer_->OnTimer = TNotifyEvent([this](TObject* sender) { Tick(sender); });
}

TAnimator::~TAnimator() {
    Destroying();
    // Disabling the timer removes it from the timer manager's list before the animator goes.
    timer_->SetEnabled(false);
}

// The timer runs only for an active, visible animator that is not loading.
void TAnimator::UpdateTimer() { timer_->SetEnabled(active_ && Visible() && !HasState(csLoading)); }

void TAnimator::SetActive(bool v) {
    active_ = v;
    // While loading the value is only stored; Loaded applies it.
    if (HasState(csLoading)) return;
    if (v) {
        // A disabled animator cannot start.
        if (!Enabled()) {
            active_ = false;
        } else {
            // Every start begins again from the first frame.
            frame_ = 0;
            if (!frames_.empty()) SetState(frames_[0]);
        }
    }
    UpdateTimer();
}

void TAnimator::Loaded() {
    TCustomSwitcher::Loaded();
    frames_.clear();
    // The frames are the rows from StartingIndex to the last one. For example, 5 rows starting at
    // 2 give frames 2, 3 and 4.
    for (int s = startingIndex_; s < Array().Rows(); ++s) frames_.push_back(s);
    if (Enabled()) SetState(startingIndex_);
    SetActive(active_);
}

void TAnimator::SetState(int s) {
    if (s == state_) return;
    const int oldRow = RowOf(state_);
    state_ = s;
    // Frames paint at once, without waiting for the next paint of the form.
    if (RowOf(s) != oldRow) Repaint();
}

void TAnimator::Tick(TObject* sender) {
    if (frames_.empty()) return;
    try {
        int next = frame_ + 1;
        if (next >= static_cast<int>(frames_.size())) {
            // At the end, rs_StopKeepLastStatus leaves the last frame shown and
            // rs_StopKeepFirstStatus goes back to the first one.
            switch (ARepeat) {
                case rs_Repeat: next = 0; break;
                case rs_StopKeepLastStatus: SetActive(false); return;
                case rs_StopKeepFirstStatus:
                    SetActive(false);
                    frame_ = 0;
                    SetState(frames_[0]);
                    return;
            }
        }
        frame_ = next;
        // A replayed tick (no sender) catches up without painting each missed frame.
        if (sender)
            SetState(frames_[static_cast<size_t>(frame_)]);
        else
            state_ = frames_[static_cast<size_t>(frame_)];
    } catch (...) {
        // The animation stops before the error reaches the timer manager, which shows it and ends
        // the tick.
        SetActive(false);
        throw;
    }
}

void TAnimator::Click() {
    // A click stops the animation.
    SetActive(false);
    TCustomSwitcher::Click();
}

void TAnimator::CMEnabledChanged(TMessage& m) {
    if (Enabled()) {
        // Re-enabling goes back to the starting row; disabling stops the animation at state 0.
        SetState(startingIndex_);
    } else {
        SetActive(false);
        SetState(0);
    }
    TCustomSwitcher::CMEnabledChanged(m);
}

void TAnimator::CMVisibleChanged(TMessage& m) {
    TCustomSwitcher::CMVisibleChanged(m);
    // Hiding stops the timer, and showing restarts it when the animator is active.
    UpdateTimer();
}

// ---- helpers ----------------------------------------------------------------------------------------

bool PaintSwitcherBackground(TCustomSwitcher& switcher, TCanvas& canvas, TControl& control) {
    // Draws the part of the switcher's current cell that lies behind another control, offset by
    // where that control's client area sits. For example, a switcher at screen (100,50) and a
    // control at (120,60) draw from (20,10). The state is used as the row directly. An empty
    // array, or a control starting above or left of the switcher, answers false.
    TBmpArray& a = switcher.Array();
    if (a.IsEmpty()) return false;
    const TPoint so = switcher.ClientToScreen({0, 0});
    const TPoint co = control.ClientToScreen({0, 0});
    if (co.X < so.X || co.Y < so.Y) return false;
    a.DrawCell(canvas, {0, 0}, switcher.State(), switcher.Column(), std::nullopt, {co.X - so.X, co.Y - so.Y});
    return true;
}

void RegisterPaintedControlClasses() {
    // Registers the bitmap array class together with the three controls.
    RegisterClasses({TBmpArray::StaticClass(), TPaintedButton::StaticClass(), TSwitcher::StaticClass(), TAnimator::StaticClass()});
}

}  // namespace qva
