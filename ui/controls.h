// Controls: the window messages, the control classes every visible thing of the program is built
// from, and how they paint and take input.
//
// A windowed control (TWinControl) is a window: it has a handle (an id into the window table),
// children in z-order (the last one on top), focus and tab order. A graphic control
// (TGraphicControl) has no window: its parent paints it, after its own painting, on the parent's
// canvas. Only a top-level windowed control (a form, or any control without a parent) holds
// pixels: it paints into the surface it is given, and each windowed child paints its own area of
// it, clipped to what it shows.
//
// Painting follows the invalidated areas: Invalidate marks an area of the top-level window,
// Update paints what is marked. Each windowed control that shows in the area gets WM_ERASEBKGND
// (clipped to its area less its windowed children and its opaque graphic children; answering
// nonzero says the background is done) and WM_PAINT (clipped the same way, except opaque graphic
// children, which then paint themselves over it).
//
// Input: the top-level window hands mouse messages to the topmost visible, enabled control under
// the pointer (disabled ones let them through to their parent); a control with csCaptureMouse keeps
// the mouse from the press to the release. Key messages go to the focused control.
#pragma once

#include "core/classes.h"
#include "core/geometry.h"
#include "core/published.h"
#include "platform/input_events.h"
#include "ui/graphics/canvas.h"
#include "ui/graphics/colors.h"
#include "ui/graphics/region.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qva {

// ---- Messages ---------------------------------------------------------------------------------------

using TMsgId = uint32_t;

constexpr TMsgId WM_NULL = 0x0000;
constexpr TMsgId WM_CREATE = 0x0001;
constexpr TMsgId WM_DESTROY = 0x0002;
constexpr TMsgId WM_MOVE = 0x0003;
constexpr TMsgId WM_SIZE = 0x0005;
constexpr TMsgId WM_ACTIVATE = 0x0006;
constexpr TMsgId WM_SETFOCUS = 0x0007;
constexpr TMsgId WM_KILLFOCUS = 0x0008;
constexpr TMsgId WM_ENABLE = 0x000A;
constexpr TMsgId WM_SETTEXT = 0x000C;
constexpr TMsgId WM_PAINT = 0x000F;
constexpr TMsgId WM_CLOSE = 0x0010;
constexpr TMsgId WM_QUIT = 0x0012;
constexpr TMsgId WM_ERASEBKGND = 0x0014;
constexpr TMsgId WM_SHOWWINDOW = 0x0018;
constexpr TMsgId WM_ACTIVATEAPP = 0x001C;
constexpr TMsgId WM_SETCURSOR = 0x0020;
constexpr TMsgId WM_CONTEXTMENU = 0x007B;
constexpr TMsgId WM_NCCALCSIZE = 0x0083;
constexpr TMsgId WM_NCHITTEST = 0x0084;
constexpr TMsgId WM_NCPAINT = 0x0085;
constexpr TMsgId WM_GETDLGCODE = 0x0087;
constexpr TMsgId WM_NCLBUTTONDOWN = 0x00A1;
constexpr TMsgId WM_KEYDOWN = 0x0100;
constexpr TMsgId WM_KEYUP = 0x0101;
constexpr TMsgId WM_CHAR = 0x0102;
constexpr TMsgId WM_SYSKEYDOWN = 0x0104;
constexpr TMsgId WM_SYSKEYUP = 0x0105;
constexpr TMsgId WM_COMMAND = 0x0111;
constexpr TMsgId WM_SYSCOMMAND = 0x0112;
constexpr TMsgId WM_TIMER = 0x0113;
constexpr TMsgId WM_MOUSEMOVE = 0x0200;
constexpr TMsgId WM_LBUTTONDOWN = 0x0201;
constexpr TMsgId WM_LBUTTONUP = 0x0202;
constexpr TMsgId WM_LBUTTONDBLCLK = 0x0203;
constexpr TMsgId WM_RBUTTONDOWN = 0x0204;
constexpr TMsgId WM_RBUTTONUP = 0x0205;
constexpr TMsgId WM_RBUTTONDBLCLK = 0x0206;
constexpr TMsgId WM_MBUTTONDOWN = 0x0207;
constexpr TMsgId WM_MBUTTONUP = 0x0208;
constexpr TMsgId WM_MBUTTONDBLCLK = 0x0209;
constexpr TMsgId WM_MOUSEWHEEL = 0x020A;
constexpr TMsgId WM_QUERYNEWPALETTE = 0x030F;
constexpr TMsgId WM_PALETTECHANGED = 0x0311;
constexpr TMsgId WM_USER = 0x0400;
constexpr TMsgId WM_APP = 0x8000;

// The framework's own notifications, numbered from 0xB000 in the order the form framework has always
// used (activation 0xB000, deactivation 0xB001, application key-down 0xB016, application system
// command 0xB017 are seen by message hooks that filter on them).
constexpr TMsgId CM_BASE = 0xB000;
constexpr TMsgId CM_ACTIVATE = CM_BASE + 0;
constexpr TMsgId CM_DEACTIVATE = CM_BASE + 1;
constexpr TMsgId CM_GOTFOCUS = CM_BASE + 2;
constexpr TMsgId CM_LOSTFOCUS = CM_BASE + 3;
constexpr TMsgId CM_CANCELMODE = CM_BASE + 4;
constexpr TMsgId CM_DIALOGKEY = CM_BASE + 5;
constexpr TMsgId CM_DIALOGCHAR = CM_BASE + 6;
constexpr TMsgId CM_FOCUSCHANGED = CM_BASE + 7;
constexpr TMsgId CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr TMsgId CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr TMsgId CM_HITTEST = CM_BASE + 10;
constexpr TMsgId CM_VISIBLECHANGED = CM_BASE + 11;
constexpr TMsgId CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr TMsgId CM_COLORCHANGED = CM_BASE + 13;
constexpr TMsgId CM_FONTCHANGED = CM_BASE + 14;
constexpr TMsgId CM_CURSORCHANGED = CM_BASE + 15;
constexpr TMsgId CM_CTL3DCHANGED = CM_BASE + 16;
constexpr TMsgId CM_PARENTCTL3DCHANGED = CM_BASE + 17;
constexpr TMsgId CM_TEXTCHANGED = CM_BASE + 18;
constexpr TMsgId CM_MOUSEENTER = CM_BASE + 19;
constexpr TMsgId CM_MOUSELEAVE = CM_BASE + 20;
constexpr TMsgId CM_MENUCHANGED = CM_BASE + 21;
constexpr TMsgId CM_APPKEYDOWN = CM_BASE + 22;
constexpr TMsgId CM_APPSYSCOMMAND = CM_BASE + 23;
constexpr TMsgId CM_BUTTONPRESSED = CM_BASE + 24;
constexpr TMsgId CM_SHOWINGCHANGED = CM_BASE + 25;
constexpr TMsgId CM_ENTER = CM_BASE + 26;
constexpr TMsgId CM_EXIT = CM_BASE + 27;
constexpr TMsgId CM_DESIGNHITTEST = CM_BASE + 28;
constexpr TMsgId CM_ICONCHANGED = CM_BASE + 29;
constexpr TMsgId CM_WANTSPECIALKEY = CM_BASE + 30;
constexpr TMsgId CM_INVOKEHELP = CM_BASE + 31;
constexpr TMsgId CM_WINDOWHOOK = CM_BASE + 32;
constexpr TMsgId CM_RELEASE = CM_BASE + 33;
constexpr TMsgId CM_SHOWHINTCHANGED = CM_BASE + 34;
constexpr TMsgId CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
constexpr TMsgId CM_SYSCOLORCHANGE = CM_BASE + 36;
constexpr TMsgId CM_WININICHANGE = CM_BASE + 37;
constexpr TMsgId CM_FONTCHANGE = CM_BASE + 38;
constexpr TMsgId CM_TIMECHANGE = CM_BASE + 39;
constexpr TMsgId CM_TABSTOPCHANGED = CM_BASE + 40;
constexpr TMsgId CM_UIACTIVATE = CM_BASE + 41;
constexpr TMsgId CM_UIDEACTIVATE = CM_BASE + 42;
constexpr TMsgId CM_DOCWINDOWACTIVATE = CM_BASE + 43;
constexpr TMsgId CM_CONTROLLISTCHANGE = CM_BASE + 44;
constexpr TMsgId CM_GETDATALINK = CM_BASE + 45;
constexpr TMsgId CM_CHILDKEY = CM_BASE + 46;
constexpr TMsgId CM_DRAG = CM_BASE + 47;
constexpr TMsgId CM_HINTSHOW = CM_BASE + 48;
constexpr TMsgId CM_DIALOGHANDLE = CM_BASE + 49;
constexpr TMsgId CM_ISTOOLCONTROL = CM_BASE + 50;
constexpr TMsgId CM_RECREATEWND = CM_BASE + 51;
constexpr TMsgId CM_INVALIDATE = CM_BASE + 52;
constexpr TMsgId CM_SYSFONTCHANGED = CM_BASE + 53;
constexpr TMsgId CM_CONTROLCHANGE = CM_BASE + 54;
constexpr TMsgId CM_CHANGED = CM_BASE + 55;

// WM_GETDLGCODE answers: which keys a focused control keeps from the dialog's own handling.
// Windowed controls keep typed characters unless they answer otherwise (buttons leave them to
// the accelerators of the dialog).
constexpr intptr_t DLGC_WANTARROWS = 0x0001;
constexpr intptr_t DLGC_WANTTAB = 0x0002;
constexpr intptr_t DLGC_WANTALLKEYS = 0x0004;
constexpr intptr_t DLGC_HASSETSEL = 0x0008;
constexpr intptr_t DLGC_DEFPUSHBUTTON = 0x0010;
constexpr intptr_t DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr intptr_t DLGC_RADIOBUTTON = 0x0040;
constexpr intptr_t DLGC_WANTCHARS = 0x0080;
constexpr intptr_t DLGC_STATIC = 0x0100;
constexpr intptr_t DLGC_BUTTON = 0x2000;

// WM_NCHITTEST answers.
constexpr int HTERROR = -2;
constexpr int HTTRANSPARENT = -1;
constexpr int HTNOWHERE = 0;
constexpr int HTCLIENT = 1;
constexpr int HTCAPTION = 2;
constexpr int HTSYSMENU = 3;
constexpr int HTMENU = 5;
constexpr int HTMINBUTTON = 8;
constexpr int HTMAXBUTTON = 9;
constexpr int HTLEFT = 10;
constexpr int HTRIGHT = 11;
constexpr int HTTOP = 12;
constexpr int HTTOPLEFT = 13;
constexpr int HTTOPRIGHT = 14;
constexpr int HTBOTTOM = 15;
constexpr int HTBOTTOMLEFT = 16;
constexpr int HTBOTTOMRIGHT = 17;
constexpr int HTBORDER = 18;
constexpr int HTCLOSE = 20;
inline bool IsSizingHitCode(intptr_t hit) { return hit >= HTLEFT && hit <= HTBOTTOMRIGHT; }

// WM_SYSCOMMAND commands (the caption buttons send them).
constexpr uintptr_t SC_SIZE = 0xF000;
constexpr uintptr_t SC_MOVE = 0xF010;
constexpr uintptr_t SC_MINIMIZE = 0xF020;
constexpr uintptr_t SC_MAXIMIZE = 0xF030;
constexpr uintptr_t SC_CLOSE = 0xF060;
constexpr uintptr_t SC_RESTORE = 0xF120;

// WM_ACTIVATE states.
constexpr int WA_INACTIVE = 0;
constexpr int WA_ACTIVE = 1;
constexpr int WA_CLICKACTIVE = 2;

// Mouse message WParam bits.
constexpr uint32_t MK_LBUTTON = 0x0001;
constexpr uint32_t MK_RBUTTON = 0x0002;
constexpr uint32_t MK_SHIFT = 0x0004;
constexpr uint32_t MK_CONTROL = 0x0008;
constexpr uint32_t MK_MBUTTON = 0x0010;

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// TMessage (core/classes.h) carries them: Msg, WParam, LParam, Result.

// Mouse positions travel in LParam as two signed 16-bit halves (x low).
inline LPARAM MakeLParam(int lo, int hi) {
    return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(lo)) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(hi)) << 16));
}
inline int LoWordSigned(LPARAM l) { return static_cast<int16_t>(static_cast<uint32_t>(l) & 0xFFFF); }
inline int HiWordSigned(LPARAM l) { return static_cast<int16_t>((static_cast<uint32_t>(l) >> 16) & 0xFFFF); }
inline TPoint PointFromLParam(LPARAM l) { return {LoWordSigned(l), HiWordSigned(l)}; }

// ---- Control enumerations -----------------------------------------------------------------------------

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
QVA_DECLARE_ENUM_INFO(TAlign);

// Form files record how a control takes part in drag and drop; nothing here drags yet.
enum TDragMode { dmManual, dmAutomatic };
QVA_DECLARE_ENUM_INFO(TDragMode);
// Which window scroll bars a control shows (memos, list boxes, grids, scroll boxes).
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
QVA_DECLARE_ENUM_INFO(TScrollStyle);

// Horizontal placement of a control's text (labels, panels, check boxes, edits).
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
QVA_DECLARE_ENUM_INFO(TAlignment);

enum TControlStyleFlag {
    csAcceptsControls,
    csCaptureMouse,
    csDesignInteractive,
    csClickEvents,
    csFramed,
    csSetCaption,
    csOpaque,
    csDoubleClicks,
    csFixedWidth,
    csFixedHeight,
    csNoDesignVisible,
    csReplicatable,
    csNoStdEvents,
    csDisplayDragImage,
    csReflector,
    csActionClient,
    csMenuEvents,
};
using TControlStyle = TSet<TControlStyleFlag>;

using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// Form files name cursors ("crHandPoint"); values without a name are written as numbers.
std::optional<std::string> CursorToIdent(int64_t cursor);
std::optional<int64_t> IdentToCursor(std::string_view ident);

using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TEvent<TObject*, TShiftState, int, int>;
using TKeyEvent = TEvent<TObject*, uint16_t&, TShiftState>;
using TKeyPressEvent = TEvent<TObject*, char&>;

class TWinControl;
class TControl;

// What a control's PopupMenu can do when the user asks for a context menu. The menu classes
// implement it; controls know nothing else of menus.
class IContextMenu {
public:
    virtual ~IContextMenu() = default;
    virtual bool AutoPopup() const = 0;
    // Opens the menu at a screen point on behalf of `control`.
    virtual void PopupFor(TControl* control, int screenX, int screenY) = 0;
    // Runs the item whose shortcut the key is; answers whether one ran.
    virtual bool ShortCutKey(uint16_t key, TShiftState shift) { return false; }
};

// A colour property of a control's stream: read and written by name where the colour has one
// ("clBtnFace"), as an integer otherwise.
void DefineColorProperty(TFiler& filer, const std::string& name, const std::function<TColor()>& get,
                         const std::function<void(TColor)>& set, bool hasData);

// ---- TControl -------------------------------------------------------------------------------------------

class TControl : public TComponent {
    QVA_CLASS(TControl, TComponent)
    explicit TControl(TComponent* owner = nullptr);
    ~TControl() override;

    // Sends a message straight to the control's WndProc and answers its result.
    LRESULT Perform(TMsgId msg, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual void WndProc(TMessage& message);
    // What a control does with a message none of its handlers took.
    void DefaultHandler(TMessage& message) override {}

    // Geometry (parent's client coordinates).
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return qva::Bounds(left_, top_, width_, height_); }
    void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
    virtual TRect ClientRect() const { return {0, 0, width_, height_}; }
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }
    // Where the client area's origin lies within the control (non-zero for a framed window).
    virtual TPoint ClientOrigin() const { return {0, 0}; }
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;
    // The control's client origin within the top-level window's pixels.
    TPoint OriginInTopLevel() const;

    TAlign Align() const { return align_; }
    void SetAlign(TAlign a);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible, and every parent visible.
    bool Showing() const;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);

    TColor Color() const { return color_; }
    void SetColor(TColor c);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool v);
    TFont& Font() { return font_; }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool v);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor c) { cursor_ = c; }
    TCursor DragCursor() const { return dragCursor_; }
    void SetDragCursor(TCursor c) { dragCursor_ = c; }
    TDragMode DragMode() const { return dragMode_; }
    void SetDragMode(TDragMode m) { dragMode_ = m; }
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& h) { hint_ = h; }
    // Whether the hint shows when the pointer rests here. With ParentShowHint (the default) the
    // control follows its parent's ShowHint; setting ShowHint turns ParentShowHint off.
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool v);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool v);
    TComponent* PopupMenu() const { return popupMenu_.Get(); }
    void SetPopupMenu(TComponent* m) { popupMenu_ = m; }
    const std::string& Caption() const { return text_; }
    void SetCaption(const std::string& s) { SetText(s); }
    const std::string& Text() const { return text_; }
    void SetText(const std::string& s);

    TControlStyle ControlStyle() const { return controlStyle_; }
    void SetControlStyle(TControlStyle s) { controlStyle_ = s; }

    // The logical palette the control's pictures need (null: none). A form realises its palette
    // when it becomes active (WM_QUERYNEWPALETTE) and in the background when another window
    // realised one (WM_PALETTECHANGED).
    virtual HPALETTE GetPalette() { return nullptr; }

    // Marks the control's area for painting; Update paints what is marked now; Repaint both.
    virtual void Invalidate();
    void InvalidateRect(const TRect& clientRect);
    virtual void Update();
    void Repaint() {
        Invalidate();
        Update();
    }
    // Raises the control above its siblings (a form: above the other forms, and activates it).
    virtual void BringToFront();
    virtual void SendToBack();

    // Streaming.
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* parent) override;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

    // Calls OnClick.
    virtual void Click();
    virtual void DblClick();

protected:
    friend class TWinControl;
    // Message handlers WndProc dispatches to.
    virtual void WMMouse(TMessage& m);
    virtual void WMSetCursor(TMessage& m);
    // Opens the PopupMenu of this control or of the nearest parent that has one.
    virtual void WMContextMenu(TMessage& m);
    virtual void CMMouseEnter(TMessage& m) { DefaultHandler(m); }
    virtual void CMMouseLeave(TMessage& m) { DefaultHandler(m); }
    virtual void CMEnabledChanged(TMessage& m) { Invalidate(); }
    virtual void CMVisibleChanged(TMessage& m) {}
    virtual void CMColorChanged(TMessage& m) { Invalidate(); }
    virtual void CMFontChanged(TMessage& m) { Invalidate(); }
    virtual void CMTextChanged(TMessage& m) { Invalidate(); }
    virtual void CMParentColorChanged(TMessage& m);
    virtual void CMParentShowHintChanged(TMessage& m);
    virtual void CMParentFontChanged(TMessage& m);

    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // Paints a graphic control (or, for a windowed one, nothing; see TWinControl).
    virtual void PaintControl(TCanvas& canvas) {}
    void Loaded() override;
    // Called after the bounds changed.
    virtual void Resize() {}
    void DefineProperties(TFiler& filer) override;
    // The colour a new control of the class has (written only when it differs).
    virtual TColor DefaultColor() const { return clWindow; }

    TControlStyle controlStyle_ = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    TFont font_;
    bool pressed_ = false;  // a click began on this control

private:
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TAlign align_ = alNone;
    bool visible_ = true;
    bool enabled_ = true;
    TWinControl* parent_ = nullptr;
    // A font set on the control (read or assigned) is its own: ParentFont goes off, and children
    // that keep theirs follow.
    void FontChanged();
    // Takes the parent's font while keeping ParentFont on.
    void AssignParentFont();
    TFont* FontObject() { return &font_; }
    bool IsFontStored() const { return !parentFont_; }

    TColor color_ = clWindow;
    bool parentColor_ = false;
    bool parentFont_ = true;
    bool takingParentFont_ = false;
    TCursor cursor_ = crDefault;
    TCursor dragCursor_ = crDrag;
    TDragMode dragMode_ = dmManual;
    std::string hint_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    bool IsShowHintStored() const { return !parentShowHint_; }
    void ShowHintChanged();
    TComponentRef<TComponent> popupMenu_;
    std::string text_;
};

// ---- TGraphicControl ----------------------------------------------------------------------------------

class TGraphicControl : public TControl {
    QVA_CLASS(TGraphicControl, TControl)
    explicit TGraphicControl(TComponent* owner = nullptr);
    // Valid while the control paints (its parent's canvas, origin and clip set to the control).
    TCanvas& Canvas() { return *canvas_; }

protected:
    void PaintControl(TCanvas& canvas) override;
    virtual void Paint() {}

private:
    TCanvas* canvas_ = nullptr;
};

// ---- TWinControl ----------------------------------------------------------------------------------------

using THandle = uint32_t;  // 0: no window

class TWinControl : public TControl {
    QVA_CLASS(TWinControl, TControl)
    explicit TWinControl(TComponent* owner = nullptr);
    ~TWinControl() override;

    // Children, bottom of the z-order first.
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int i) const { return controls_.at(static_cast<size_t>(i)); }
    bool ContainsControl(const TControl* c) const;
    // The topmost visible control directly under the client point; disabled ones are skipped
    // unless allowed; null when none.
    TControl* ControlAtPos(TPoint p, bool allowDisabled = false, bool allowWinControls = true) const;
    // Sends the message to every child.
    void Broadcast(TMessage& m);
    void InsertControl(TControl* c);
    void RemoveControl(TControl* c);

    // The window handle, created on first use; the same id until DestroyHandle/RecreateWnd.
    THandle Handle();
    bool HandleAllocated() const { return handle_ != 0; }
    void DestroyHandle();
    void RecreateWnd();
    // The windowed control a handle names; null when none.
    static TWinControl* FindControl(THandle handle);

    // Focus and tab order.
    bool Focused() const;
    bool CanFocus() const;
    virtual void SetFocus();
    bool TabStop() const { return tabStop_; }
    // The raised 3-D look of the era's dialogs (kept as the form file says; every control here
    // draws the 3-D look) and the help topic of the control.
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool v) { ctl3D_ = v; }
    bool ParentCtl3D() const { return parentCtl3D_; }
    void SetParentCtl3D(bool v) { parentCtl3D_ = v; }
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int v) { helpContext_ = v; }
    void SetTabStop(bool v) { tabStop_ = v; }
    int TabOrder() const;
    void SetTabOrder(int order);
    // The children in tab order (then the grandchildren within each, when `all`).
    std::vector<TWinControl*> GetTabOrderList() const;
    // Moves focus to the next (or previous) tab stop within this control, wrapping around.
    void SelectNext(TWinControl* current, bool forward = true);
    // The top-level window of this control.
    TWinControl* TopLevel();
    // The focused control of this top-level window.
    TWinControl* FocusedControl() const { return focused_; }

    // Top-level painting target: the pixels of the top-level window; `changed` hears which area
    // (window coordinates) was painted.
    void SetPaintSurface(TSurface* surface, std::function<void(const TRect&)> changed = {});
    TSurface* PaintSurface() const { return surface_; }
    // The area waiting for painting, in top-level window coordinates.
    const TRgn& UpdateRegion() const { return updateRgn_; }
    void InvalidateTopLevel(const TRect& windowRect);
    void Invalidate() override;
    void Update() override;

    // Top-level input: a mouse message at a window point (top-level coordinates) goes to the
    // control under it (or the capture). Answers the control that took it.
    TControl* DispatchMouse(TMsgId msg, TShiftState shift, TPoint windowPoint);
    // The control a mouse message at the window point (top-level coordinates) would go to: the
    // capture, else the innermost visible, enabled control under it, else this one; null when
    // this window is disabled.
    TControl* ControlAtWindowPoint(TPoint windowPoint);
    // The control that took the last mouse move (the one the pointer is over).
    TControl* MouseControl() const { return hover_; }
    // Key messages go to the focused control (or this one). Answers whether one was sent.
    void DispatchKey(TMsgId msg, WPARAM key, TShiftState shift);
    TControl* MouseCapture() const { return capture_; }
    void SetMouseCapture(TControl* c) { capture_ = c; }

    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    void GetChildren(const TGetChildProc& proc, TComponent* root) override;
    void SetChildOrder(TComponent* child, int order) override;

    // Lays the aligned children out in the client area (top, bottom, left, right, then client).
    void Realign();
    // The part of the client area aligned children share (a panel keeps its bevels and border
    // out of it).
    virtual void AdjustClientRect(TRect& r) const {}
    void SetBounds(int left, int top, int width, int height) override;

protected:
    void WndProc(TMessage& m) override;
    virtual void WMPaint(TMessage& m);
    // Fills the clipped area with Color; answers 1.
    virtual void WMEraseBkgnd(TMessage& m);
    virtual void WMNCHitTest(TMessage& m) { m.Result = HTCLIENT; }
    virtual void WMKey(TMessage& m);
    virtual void WMSetFocus(TMessage& m);
    virtual void WMKillFocus(TMessage& m);
    virtual void WMSize(TMessage& m) { Realign(); }
    virtual void KeyDown(uint16_t& key, TShiftState shift);
    virtual void KeyPress(char& key);
    virtual void KeyUp(uint16_t& key, TShiftState shift);
    // Paints the window's own content (TCustomControl calls Paint); the canvas is clipped and has
    // its origin at the client area.
    virtual void PaintWindow(TCanvas& canvas) {}
    virtual void CreateWnd() {}
    virtual void DestroyWnd() {}
    // A child was added, removed, moved, resized, shown or hidden (scrolling containers follow
    // their children's extent).
    virtual void ChildBoundsChanged(TControl* child) {}
    void Resize() override;
    void Loaded() override;

    // The canvas during WM_PAINT / WM_ERASEBKGND.
    TCanvas* paintCanvas_ = nullptr;

private:
    friend class TControl;
    // Paints `area` (top-level coordinates) of this control and its children.
    void PaintArea(const TRgn& area);
    void PaintGraphicChildren(TCanvas& canvas, const TRgn& deviceClip);
    void AlignChildren();
    TRgn VisibleArea() const;  // top-level coordinates, clipped by the parents

    std::vector<TControl*> controls_;
    std::vector<TWinControl*> tabList_;
    THandle handle_ = 0;
    bool tabStop_ = false;
    bool ctl3D_ = true;
    bool parentCtl3D_ = true;
    int helpContext_ = 0;
    int aligning_ = 0;
    // Top-level state.
    TSurface* surface_ = nullptr;
    std::function<void(const TRect&)> surfaceChanged_;
    TRgn updateRgn_;
    TWinControl* focused_ = nullptr;
    TControl* capture_ = nullptr;
    TControl* hover_ = nullptr;
};

// A windowed control that paints itself on its own Canvas.
class TCustomControl : public TWinControl {
    QVA_CLASS(TCustomControl, TWinControl)
    explicit TCustomControl(TComponent* owner = nullptr);
    // Valid while the control paints.
    TCanvas& Canvas() { return *paintCanvas_; }

protected:
    void PaintWindow(TCanvas& canvas) override;
    virtual void Paint() {}
};

// A windowed control whose content may be larger than its client area and is scrolled by an
// offset; children lie at their positions less the scroll offset.
class TScrollingWinControl : public TWinControl {
    QVA_CLASS(TScrollingWinControl, TWinControl)
    using TWinControl::TWinControl;
    TPoint ScrollPos() const { return scroll_; }
    // Moves the content so that content point `pos` lies at the client origin.
    void ScrollTo(TPoint pos);

private:
    TPoint scroll_;
};

// Registers the control classes by name so that form files may name them (idempotent).
void RegisterControlClasses();

}  // namespace qva
