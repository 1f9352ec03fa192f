// Controls: the control classes every visible thing of the program is built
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

#include "core/component.h"
#include "core/event.h"
#include "core/published.h"
#include "platform/geometry.h"
#include "platform/input_events.h"
#include "ui/cursors.h"
#include "ui/graphics/canvas.h"
#include "ui/graphics/colors.h"
#include "ui/graphics/region.h"
#include "ui/messages.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qva {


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

// Window coordinates are 16-bit numbers on the platform: a position lies within -32768..32767 and a
// size within 0..32767, whatever a form file says, so sums of a few of them never overflow.
constexpr int kMinWindowCoord = -32768;
constexpr int kMaxWindowCoord = 32767;

// ---- TControl -------------------------------------------------------------------------------------------

class TControl : public TComponent {
    QVA_CLASS(TControl, TComponent)
    explicit TControl(TComponent* owner = nullptr);
    ~TControl() override;

    // Sends a message straight to the control's WndProc and answers its result.
    LRESULT Perform(TMsgId msg, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual void WndProc(TMessage& message);
    // A message dispatched through the object model (a component list's broadcast) is handled
    // where every other message to a control is: in WndProc.
    void Dispatch(TMessage& message) override { WndProc(message); }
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

    // Keyboard access for controls without a window of their own (painted buttons, hotspots): the
    // top-level window keeps one of them as its key item and marks it; Tab steps through the key
    // items and the windowed tab stops, Enter and Space activate the key item.
    virtual bool WantsKeyFocus() const { return false; }
    // Wants it, and it and every parent are visible and enabled.
    bool CanKeyFocus() const;
    bool KeyFocused() const;
    // What Enter or Space on the key item does: what a click does.
    virtual void KeyActivate() { Click(); }

protected:
    friend class TWinControl;
    // Marks the key item over what it painted (the canvas at the control's origin): a dotted frame.
    virtual void PaintKeyFocus(TCanvas& canvas);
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

// The pair of scroll bars a window shows in its frame, inside its edge. The standard controls'
// bars implement it; the frame layer of TWinControl lays them out, paints them and hit-tests them.
class IWindowScrollBars {
public:
    virtual ~IWindowScrollBars() = default;
    // Lays the shown bars out inside `inner` (window coordinates) and answers what they leave
    // for the client area.
    virtual TRect Layout(const TRect& inner) = 0;
    // Paints the shown bars (the canvas's origin at the window's top-left corner).
    virtual void Paint(TCanvas& canvas) const = 0;
    // HTVSCROLL or HTHSCROLL on a bar, HTNOWHERE on the blank corner between two, HTCLIENT
    // elsewhere (window coordinates).
    virtual int HitTest(TPoint p) const = 0;
};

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
    // The key item of this top-level window (null: none). Setting one takes the focus from a
    // windowed child, so that Enter and Space reach the item; focusing a windowed child clears it.
    TControl* KeyItem() const { return keyItem_.Get(); }
    void SetKeyItem(TControl* item);
    // Moves to the next (or previous) key stop of the window, wrapping around: the key items and
    // windowed tab stops, each container's key items before its windowed children in tab order.
    // Hidden and disabled ones are passed over. Answers false when there is none.
    bool SelectNextKeyStop(bool forward = true);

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

    // The frame (non-client area): whatever lies between the window's bounds and its client
    // area. The client area is what WM_NCCALCSIZE leaves of the window, asked afresh each time,
    // so a handler of that message (a form's frame, a non-client manager) decides it alone.
    TRect ClientRect() const override;
    TPoint ClientOrigin() const override;
    // The client area in window coordinates.
    TRect ClientRectInWindow() const;
    // The frame changed (a border style, the scroll bars shown, a menu bar): lays the children out
    // again and repaints the whole window.
    void FrameChanged();

    // Lays the aligned children out in the client area (top, bottom, left, right, then client).
    void Realign();
    // The part of the client area aligned children share (a panel keeps its bevels and border
    // out of it).
    virtual void AdjustClientRect(TRect& r) const {}
    void SetBounds(int left, int top, int width, int height) override;

    // Moves what the client area shows by (dx, dy) pixels, children not aligned included, as
    // scrolling does: the pixels that stay in view move along in the window's pixels and only the
    // strip that comes into view is marked for painting (an area already waiting moves with its
    // pixels). Where a window above covers part of the client area, or nothing holds pixels yet,
    // the whole client area is marked instead.
    void ScrollContent(int dx, int dy);
    // The part of the client area no other window covers, clipped by the parents (top-level
    // coordinates).
    TRgn UnobscuredClientArea() const;

protected:
    void WndProc(TMessage& m) override;
    virtual void WMPaint(TMessage& m);
    // Fills the clipped area with Color; answers 1.
    virtual void WMEraseBkgnd(TMessage& m);
    // The frame from the control's style: the sunken edge when HasClientEdge, then the bars of
    // WindowScrollBars. WM_NCCALCSIZE takes their strips off the proposed client area,
    // WM_NCHITTEST answers HTCLIENT, HTVSCROLL, HTHSCROLL or HTBORDER (the edge), WM_NCPAINT
    // draws them.
    virtual void WMNCCalcSize(TMessage& m);
    virtual void WMNCHitTest(TMessage& m);
    virtual void WMNCPaint(TMessage& m);
    // The sunken two-pixel edge of a bordered control (BorderStyle bsSingle).
    virtual bool HasClientEdge() const { return false; }
    // The scroll bars shown in the frame; null for none.
    virtual IWindowScrollBars* WindowScrollBars() { return nullptr; }
    virtual void WMKey(TMessage& m);
    virtual void WMSetFocus(TMessage& m);
    virtual void WMKillFocus(TMessage& m);
    virtual void WMSize(TMessage& m) { Realign(); }
    virtual void KeyDown(uint16_t& key, TShiftState shift);
    // A top-level window's key item changed (null: none left).
    virtual void KeyItemChanged(TControl* item) {}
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
    // Moves the children that are not aligned by (dx, dy) as ScrollContent moves the pixels. A
    // window that knows which of its many children can show overrides it to move only those.
    virtual void ScrollChildren(int dx, int dy);
    // Puts a child at (left, top) with no repaint: its pixels moved with the content, or it lies
    // where the content that comes into view is painted.
    void MoveScrolledChild(TControl* child, int left, int top);
    // Lays the aligned children out in the client area less AdjustClientRect (top, bottom, left,
    // right, then client); a container that lays them out its own way overrides it.
    virtual void AlignControls();
    void Resize() override;
    void Loaded() override;

    // The canvas during WM_PAINT / WM_ERASEBKGND.
    TCanvas* paintCanvas_ = nullptr;

private:
    friend class TControl;
    // Paints `area` (top-level coordinates) of this control and its children.
    void PaintArea(const TRgn& area);
    void PaintGraphicChildren(TCanvas& canvas, const TRgn& deviceClip);
    TRgn VisibleArea() const;  // top-level coordinates, clipped by the parents
    // Tab, Shift+Tab, and Enter or Space on the key item; answers whether the key was used.
    bool HandleKeyStopKey(uint16_t key, TShiftState shift);
    void CollectKeyStops(std::vector<TControl*>& out) const;

    std::vector<TControl*> controls_;
    std::vector<TWinControl*> tabList_;
    THandle handle_ = 0;
    bool tabStop_ = false;
    bool ctl3D_ = true;
    bool parentCtl3D_ = true;
    int helpContext_ = 0;
    int aligning_ = 0;
    // A WM_NCCALCSIZE handler that asks for the client area meets the whole window, not itself.
    mutable bool calculatingFrame_ = false;
    // Top-level state.
    TSurface* surface_ = nullptr;
    std::function<void(const TRect&)> surfaceChanged_;
    TRgn updateRgn_;
    TWinControl* focused_ = nullptr;
    TComponentRef<TControl> keyItem_;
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
