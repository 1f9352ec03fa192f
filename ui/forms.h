// Forms: top-level windows on the virtual screen, each one surface of it, with a plain classic
// frame and caption when bordered, and the screen object that routes the desktop's input to them.
//
// A form paints into its TTopSurface; the screen object (TScreen) keeps the forms in z-order,
// knows the active one, and turns input events into window messages: WM_NCHITTEST decides whether
// a press lands in the client area (mouse messages to the control under it) or on the caption
// (the form follows the pointer until the button is released), so a borderless form that answers
// HTCAPTION is moved by dragging. A press where the hit test answers a sizing code (HTLEFT ..
// HTBOTTOMRIGHT) sizes the form while the button is held, whether the classic frame answered it or
// a borderless form's own hit test did. The screen object also keeps the pointer's shape: the
// control under it chooses (WM_SETCURSOR), sizing codes show the sizing arrows, and the screen's
// own Cursor, when set, overrides everything (the hourglass while busy).
#pragma once

#include "platform/cursor.h"

#include "ui/controls.h"
#include "ui/graphics/icon.h"
#include "ui/screen/virtual_screen.h"

#include <memory>
#include <vector>

namespace qva {

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
QVA_DECLARE_ENUM_INFO(TFormBorderStyle);
// A control's border (edits, list boxes, panels, grids): the first two values of a form's.
using TBorderStyle = TFormBorderStyle;
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
QVA_DECLARE_ENUM_INFO(TBorderIcon);
using TBorderIcons = TSet<TBorderIcon>;
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter };
QVA_DECLARE_ENUM_INFO(TPosition);
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
QVA_DECLARE_ENUM_INFO(TFormStyle);
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
QVA_DECLARE_ENUM_INFO(TWindowState);

using TCloseEvent = TEvent<TObject*, TCloseAction&>;
using TCloseQueryEvent = TEvent<TObject*, bool&>;

class TScreen;
class TForm;

// A form's menu bar. The menu classes provide it; the form only gives it room under the caption
// and hands it the presses there.
class IMenuBar {
public:
    virtual ~IMenuBar() = default;
    // 0 when the bar has nothing to show.
    virtual int BarHeight(TForm& form) = 0;
    // `bar` is in window coordinates, as the canvas is.
    virtual void PaintBar(TForm& form, TCanvas& canvas, const TRect& bar) = 0;
    // A left press at a point of the bar (bar coordinates).
    virtual void BarMouseDown(TForm& form, TPoint p) = 0;
    // A key pressed in the form, offered to the menu first (shortcuts, Alt+letter); answers
    // whether the menu took it.
    virtual bool MenuKey(TForm& form, uint16_t key, TShiftState shift) { return false; }
};

class TForm : public TScrollingWinControl {
    QVA_CLASS(TForm, TScrollingWinControl)
    // A hidden form on the screen object's virtual screen (Screen() must be set up). The plain
    // form class has no layout of its own; it reads a form file handed to CreateFormFromStream.
    explicit TForm(TComponent* owner = nullptr);
    // A bare form, no layout read: descendants construct through it and then read their layout
    // (QVA_FORM_CONSTRUCTORS).
    struct TNoLayout {};
    TForm(TComponent* owner, TNoLayout);
    ~TForm() override;

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle s);
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons i) { borderIcons_ = i; Invalidate(); }
    TPosition Position() const { return position_; }
    void SetPosition(TPosition p) { position_ = p; }
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle s);
    // The main menu shown as the form's menu bar (a component that is an IMenuBar); null for none.
    TComponent* Menu() const { return menu_.Get(); }
    void SetMenu(TComponent* menu);
    // The bar's height, and where it lies in window coordinates.
    int MenuHeight() const;
    TRect MenuBarRect() const;
    // The menu tells the form when its bar changed.
    void MenuChanged();
    // A minimised form stays Visible but shows nothing until restored; a maximised one covers the
    // screen with its border outside it. Both return to the bounds it had when last normal.
    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState s);
    TRect RestoreBounds() const { return windowState_ == wsNormal ? BoundsRect() : normalBounds_; }
    // Above the other forms of its band, and active (a minimised form stays where it is).
    void BringToFront() override;
    // Where a caption button lies (HTMINBUTTON, HTMAXBUTTON or HTCLOSE; window coordinates);
    // empty when the form does not show it. A shown button may still be disabled.
    TRect CaptionButtonRect(int hit) const;
    bool CaptionButtonEnabled(int hit) const;
    // The caption button drawn pressed while the mouse holds it (0: none).
    void SetPushedCaptionButton(int hit);
    // The smallest size that sizing by dragging leaves.
    virtual TPoint MinTrackSize() const;
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool v) { keyPreview_ = v; }
    // The control that takes the focus when the form shows.
    TComponent* ActiveControl() const { return activeControl_.Get(); }
    void SetActiveControl(TComponent* c);
    // A form file records the resolution it was designed at (PixelsPerInch) and its font's text
    // height; a Scaled form designed at another resolution is scaled to the screen's when read.
    bool Scaled() const { return scaled_; }
    void SetScaled(bool v) { scaled_ = v; }
    int DesignPixelsPerInch() const { return designPixelsPerInch_; }
    bool AutoScroll() const { return autoScroll_; }
    void SetAutoScroll(bool v) { autoScroll_ = v; }
    const std::string& HelpFile() const { return helpFile_; }
    void SetHelpFile(const std::string& f) { helpFile_ = f; }
    // The icon as the form file holds it; kept so the file reads and writes back whole.
    TIcon& Icon() { return icon_; }
    TIcon* IconObject() { return &icon_; }
    // The client area's size; setting it sizes the form around it.
    void SetClientWidth(int w);
    void SetClientHeight(int h);
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }

    // The frame's widths: border on each side, and the caption bar height (0 for bsNone).
    int BorderWidth() const;
    int CaptionHeight() const;

    void Show();
    void Hide();
    // Asks OnCloseQuery, then OnClose decides: hide (default), free, or nothing.
    void Close();
    bool Active() const;
    TTopSurface& Surface() { return *surface_; }

    // The modal result a modal loop waits for; setting it nonzero ends the loop.
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int r) { modalResult_ = r; }

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnPaint;
    TNotifyEvent OnResize;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    void SetBounds(int left, int top, int width, int height) override;
    // A form stays a window of its own, even when a form file holds it inside another form: it is
    // streamed as a component of its owner, never as a control of a parent.
    bool HasParent() const override { return false; }
    void SetParentComponent(TComponent*) override {}
    TComponent* GetChildOwner() override { return nullptr; }

    // Sent by the screen object when activation changes.
    void Activate(bool on);

    // Old creation order: OnCreate runs as soon as the layout is read, before the constructor
    // of the form's class goes on; otherwise after construction.
    bool OldCreateOrder() const { return oldCreateOrder_; }
    void SetOldCreateOrder(bool v) { oldCreateOrder_ = v; }

    // Reads the layout chain of `cls` (the ancestors' resources first, each the difference to the
    // one before; a form file handed to CreateFormFromStream stands for cls's own), runs OnCreate
    // in the old order. EResNotFound "Resource %s not found" when cls itself has no layout. A form
    // family that finds its layouts elsewhere (form files for its ancestors too) reads its own chain.
    virtual void InitLayout(const TClass* cls);
    // OnCreate in the new order, then shows the form when its layout asked to be visible.
    void AfterConstruction();

    // A form placed in another window is a child window there: it shows and hides with its parent's
    // painting, and its own surface stays off the screen until it is a top-level window again.
    void SetParent(TWinControl* parent) override;

protected:
    // The form file CreateFormFromStream handed in for the form being constructed; taken from its
    // slot (cleared at once, so forms created while this one loads read only their resources).
    static TStream* TakeFormFile();
    // Reads a layout chain's streams, ancestors first, into the form (named after the last root
    // unless it has a name), marked as being created throughout.
    void ReadLayouts(const std::vector<TStream*>& streams);
    void DefineProperties(TFiler& filer) override;
    void DoCreate();
    // Runs OnDestroy, once. The form's destructor does it last of all; a form class whose own
    // methods handle OnDestroy calls it first in its destructor, while the object is still whole.
    void DoDestroy();
    void WndProc(TMessage& m) override;
    // The classic frame: border, caption bar and menu bar (none for bsNone).
    void WMNCCalcSize(TMessage& m) override;
    void WMNCHitTest(TMessage& m) override;
    void WMEraseBkgnd(TMessage& m) override;
    void WMNCPaint(TMessage& m) override;
    // Realise GetPalette's palette: in the foreground when the form becomes active (answers 1
    // when it has a palette), in the background when another window realised one.
    virtual void WMQueryNewPalette(TMessage& m);
    virtual void WMPaletteChanged(TMessage& m);
    // SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE and SC_CLOSE, from the caption buttons or code;
    // SC_MOVE and SC_SIZE, from a press on the caption or a sizing border, start the drag that
    // moves or sizes the form (a maximised form stays put).
    virtual void WMSysCommand(TMessage& m);
    void PaintWindow(TCanvas& canvas) override;
    void Resize() override;
    void Loaded() override;
    TColor DefaultColor() const override { return clBtnFace; }
    void KeyDown(uint16_t& key, TShiftState shift) override;
    virtual bool CloseQuery();

private:
    friend class TScreen;
    void PlaceOnShow();
    void ApplyWindowState(TWindowState old);
    bool RealizeFormPalette(bool background);
    // Shows the surface (raised and active) unless minimised, or takes it off the screen.
    void ShowSurface();
    void DrawCaptionButton(TCanvas& canvas, int hit);
    void SetVisibleStreamed(bool v);
    void TakeUniqueName(const std::string& name);
    std::unique_ptr<TTopSurface> surface_;
    TWindowState windowState_ = wsNormal;
    TRect normalBounds_;
    int pushedButton_ = 0;
    TScreen* screen_;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons borderIcons_ = {biSystemMenu, biMinimize, biMaximize};
    TPosition position_ = poDesigned;
    TFormStyle formStyle_ = fsNormal;
    bool keyPreview_ = false;
    TComponentRef<TComponent> menu_;
    TComponentRef<TComponent> activeControl_;
    bool scaled_ = true;
    bool autoScroll_ = true;
    int designPixelsPerInch_ = 0;  // 0: not recorded
    int designTextHeight_ = 0;
    std::string helpFile_;
    TIcon icon_;
    void ScaleToScreen();
    bool active_ = false;
    bool placed_ = false;
    bool visibleAfterLoad_ = false;
    bool creating_ = false;
    bool destroyed_ = false;
    bool oldCreateOrder_ = false;
    int modalResult_ = 0;
};

// The screen object: the forms, bottom first, the active one, and input routing.
class TScreen {
public:
    explicit TScreen(TVirtualScreen& screen);
    ~TScreen();

    TVirtualScreen& VirtualScreen() { return screen_; }
    int Width() const { return screen_.Width(); }
    int Height() const { return screen_.Height(); }
    int PixelsPerInch() const { return 96; }
    // Overrides every control's cursor while not crDefault (crHourGlass while busy).
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor c);
    // The platform's pointer the screen shapes; none until set (the application sets it).
    void SetCursorService(ICursor* cursor);
    // The cursor for the pointer at a screen point, as it would be shown now.
    TCursor CursorAt(TPoint p);
    // The hit-test code of a form at a screen point (what a press there would do): sizing codes
    // turn to HTBORDER while the form is maximised.
    LRESULT HitTest(TForm* form, TPoint p);
    // The control under the pointer (null over the desktop or a frame), and where the pointer is.
    TControl* MouseControl() const;
    TPoint CursorPos() const { return cursorPos_; }

    // Forms, topmost first.
    int FormCount() const { return static_cast<int>(ZOrderedForms().size()); }
    TForm* Forms(int i) const;
    TForm* ActiveForm() const { return active_; }
    void SetActiveForm(TForm* form);
    // The visible, enabled form under a screen point.
    TForm* FormAt(TPoint p) const;
    // Tells every form that `source` realised a palette (WM_PALETTECHANGED, WParam its handle).
    void PaletteChanged(TWinControl* source);
    // Makes the topmost other visible, enabled, unminimised form active (or none).
    void ActivateNext(TForm* leaving);
    // While minimised no form shows (forms shown meanwhile wait); restoring shows the forms that
    // are visible and not minimised themselves, in their old order, with the old active one.
    void SetMinimized(bool on);
    bool Minimized() const { return minimized_; }

    // Top-level windows that are not forms (hint windows): painted with the forms, never active,
    // and transparent to the mouse.
    void AddPopup(TWinControl* w);
    void RemovePopup(TWinControl* w);

    // One input event, as window messages to the forms.
    void DispatchInput(const TInputEvent& e);
    // Starts the drag that moves (HTCAPTION) or sizes (a sizing code) the form from a press at a
    // screen point; the form follows the pointer until the left button is released. A form's
    // SC_MOVE and SC_SIZE commands call it.
    void BeginMoveSize(TForm* form, int hit, TPoint start);
    // Paints every form's invalidated areas and composes the screen.
    void UpdateAll();

    void AddForm(TForm* f);
    void RemoveForm(TForm* f);

private:
    TVirtualScreen& screen_;
    std::vector<TForm*> all_;
    // Rebuilt from the surfaces' z-order on every call: forms are few, and a cached list would go
    // stale whenever a form is raised, shown or freed.
    const std::vector<TForm*>& ZOrderedForms() const;
    mutable std::vector<TForm*> forms_;
    TForm* active_ = nullptr;
    TCursor cursor_ = crDefault;
    void ApplyCursor();
    void DispatchMouseEvent(TMsgId msg, const TInputEvent& e);
    // A caption drag in progress.
    TForm* dragForm_ = nullptr;
    TPoint dragOffset_;
    // A sizing drag in progress: the code, where the press was, and the bounds then.
    TForm* sizeForm_ = nullptr;
    LRESULT sizeHit_ = 0;
    TPoint sizeStart_;
    TRect sizeBounds_;
    // A caption button held down.
    TForm* buttonForm_ = nullptr;
    int buttonHit_ = 0;
    std::vector<TWinControl*> popups_;
    bool minimized_ = false;
    TForm* activeBeforeMinimize_ = nullptr;
    ICursor* cursorService_ = nullptr;
    TPoint cursorPos_{-1, -1};
    // The form that took the press keeps the mouse until the release.
    TForm* mouseForm_ = nullptr;
};

// The screen object forms attach to; null until one is created (TScreen sets and clears it).
TScreen* Screen();

// The window message an input event becomes (the button's own press, double-click and release
// messages, WM_MOUSEWHEEL, the key messages), and activation changes as CM_ACTIVATE and
// CM_DEACTIVATE; 0 for an event that becomes none.
TMsgId InputMessage(const TInputEvent& e);

void RegisterFormClasses();

// The class name of the form in a binary component stream (the stream's position is kept).
std::string ReadFormClassName(TStream& stream);
// Creates the form the stream names through the class registry; its layout is the stream, read
// after its ancestors' built-in layouts. EClassNotFound for an unknown class.
TForm* CreateFormFromStream(TStream& stream, TComponent* owner);

}  // namespace qva

// The constructors of a form class with a designed layout: `new C(owner)` reads the layouts of C
// and its ancestors and runs OnCreate. A class that needs code of its own in its constructor writes
// the pair by hand: the owner constructor delegates to the TNoLayout one, calls InitLayout with its
// own class, runs its code and ends with AfterConstruction.
#define QVA_FORM_CONSTRUCTORS(C, Base)                                                          \
    explicit C(::qva::TComponent* owner = nullptr) : C(owner, ::qva::TForm::TNoLayout{}) {      \
        InitLayout(C::StaticClass());                                                           \
        AfterConstruction();                                                                    \
    }                                                                                           \
    C(::qva::TComponent* owner, ::qva::TForm::TNoLayout tag) : Base(owner, tag) {}
