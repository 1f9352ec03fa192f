// The form base of every window of the program: its layout is read from built-in resources or from
// form files on the CD (each ancestor's in turn), it can be hosted in another form's hook window
// (it then fills it, paints the host's background and hears of hook events through HookNotify),
// it keeps a small state that travels with its address, and it can hand its window frame to a
// non-client manager.
#pragma once

#include "framework/framework_messages.h"
#include "navigation/address.h"
#include "ui/forms.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qva {

class TNCManager;
class TReadFormObj;
class TSXForm;
class TSwitcher;

// What a form needs of the window that hosts it. The dispatcher's hook windows implement it; they
// are container controls of their own family, so this is a mixin, not a base control.
class TAbstrHookWindow {
public:
    virtual ~TAbstrHookWindow() = default;
    // The control the hosted form is a child of.
    virtual TWinControl& HookControl() = 0;
    // The switcher whose picture is the host's background; null when it has none.
    virtual TSwitcher* BkgndSwitcher() = 0;
    // The form shown in the hook now, or null.
    virtual TSXForm* HostedForm() = 0;
    // The form the hook window belongs to: its owner, when that is a TSXForm.
    virtual TSXForm* OwnerForm();
};

// What a form knows of the sound marks it owns: at most one of them is active at a time.
class TActivatableMark {
public:
    virtual ~TActivatableMark() = default;
    virtual void SetActive(bool active) = 0;
};

// HookNotify codes.
enum : uint8_t {
    hn_Hooked = 0,          // the form was placed in a hook window
    hn_Unhooking = 1,       // the form is about to be dropped from its hook window
    hn_ChildHooked = 2,     // a sub-form was placed in one of this form's hooks (sender: it)
    hn_HookedInto = 3,      // this form was placed in a hook of another form (sender: that form)
    hn_NothingToBind = 5,   // an address had no item for one of this form's hooks (sender: the hook)
    hn_JumpComplete = 6,    // the jump that created the form is complete
    hn_SubJumpComplete = 7, // the jump of a sub-form is complete (sender: the sub-form)
    hn_CloseQuery = 10,     // the form (or the form hosting it) is asked whether it may close
};

// A creation handler of the old order that raises is reported; then the form is kept (True) or its
// construction abandoned silently (False). The hidden main window turns it off once the program
// could not start, so that no half-made form shows afterwards.
bool KeepFormOnCreateError();
void SetKeepFormOnCreateError(bool keep);

class TSXForm : public TForm {
    QVA_CLASS(TSXForm, TForm)
    QVA_FORM_CONSTRUCTORS(TSXForm, TForm)
    ~TSXForm() override;

    // Reads the chain of `cls` through the active form reader (form files for the ancestors it
    // names) or from the built-in resources, each of them plain or compressed.
    void InitLayout(const TClass* cls) override;

    // Hook and dispatcher events (the hn_ codes). The base answers only hn_NothingToBind, with a
    // message naming the hook window.
    virtual void HookNotify(uint8_t code, TObject* sender);
    // Takes the hook window's client rectangle as the form's bounds.
    virtual void FitToHook(TAbstrHookWindow* hook);
    // The state as four bytes, little-endian; loading adds one to the counter (so the state of a
    // form shown again counts how often it came back). No stream: nothing to load.
    virtual void LoadState(TStream* stream);
    virtual void SaveState(TStream& stream);
    // The description and the identifier of the place the form shows: the proposed text when
    // there is one, else the caption.
    virtual std::string GetDescr(const std::string& proposed);
    virtual std::string GetId(const std::string& proposed);
    // A sound mark of this form became active: every other one the form owns goes inactive.
    virtual void MarkActivated(TComponent* mark);

    TAbstrHookWindow* HookWindow() const { return hookControl_ ? hookWindow_ : nullptr; }
    // The dispatcher records the hook window it places the form in (null when it drops it).
    void SetHookWindow(TAbstrHookWindow* hook);
    // The hook item that bound this form (a private copy), or null.
    TAddrItem* BoundItem() const { return boundItem_.get(); }
    void SetBoundItem(TAddrItem* item);
    // Both none: the same; one none: not; else the hook items' equality.
    bool SameBoundItem(TAddrItem* item) const;
    int32_t StateCounter() const { return stateCounter_; }
    void SetStateCounter(int32_t v) { stateCounter_ = v; }
    TNCManager* NCManager() const { return ncManager_; }

    // The form that owns this form's hook window, and the outermost form of that chain.
    TSXForm* HostForm() const;
    TSXForm* RootForm();
    // The form's state as a text (the FormStatus of its hook item) and back; an empty text loads
    // nothing.
    std::string StateText();
    void SetStateText(const std::string& text);
    void LoadAddrState(TAddrItem* item);

    // The owned component named name + index (index -1: name alone), ignoring case; "Control %s%d
    // not found" when there is none.
    TComponent* FindControl(const std::string& name, int index);
    // The message to the form and to every owned control: the form first, answering the last
    // control's answer; or the controls first, answering the form's.
    LRESULT BroadcastFirst(TMsgId msg, WPARAM first, LPARAM second);
    LRESULT BroadcastLast(TMsgId msg, WPARAM first, LPARAM second);

    // The host hook window's background switcher, or null when the form is not hosted.
    TSwitcher* BkgndBmp() const;
    HPALETTE GetPalette() override;

    // Handlers the base resource binds.
    void FormClose(TObject* sender, TCloseAction& action) {}
    void FormHide(TObject* sender) {}
    void FormShow(TObject* sender) {}
    void FormCreate(TObject* sender) {}
    // Asks the forms hosted in this form's hooks (innermost first), then this one, with
    // hn_CloseQuery; the answer stays as it was.
    void FormCloseQuery(TObject* sender, bool& canClose);

protected:
    void WndProc(TMessage& m) override;
    void WMEraseBkgnd(TMessage& m) override;
    virtual void WMHookCollect(TMessage& m);
    // Attaches or detaches the non-client manager; while one is attached, the frame's size, hit
    // test and painting are its.
    virtual void WMNCManager(TMessage& m);
    // Before the window's final destruction the form goes invisible, so nothing shows it half torn
    // down and no one counts it among the shown forms.
    void WMNCDestroy();

private:
    void SetBkgndBmpRefused(TSwitcher*);
    void NotifyCloseQuery();
    // Runs OnCreate in the old creation order, under the KeepFormOnCreateError rule.
    void CreateOldOrder();

    TAbstrHookWindow* hookWindow_ = nullptr;
    TComponentRef<TComponent> hookControl_;
    std::unique_ptr<TAddrItem> boundItem_;
    int32_t stateCounter_ = 0;
    TNCManager* ncManager_ = nullptr;
};

void RegisterSXFormClasses();

}  // namespace qva
