// The jump dispatcher: every change of the shown forms that an address asks for goes through the
// one TAppDispecer of the process. It lets its owner expand the address, finds the top-level form
// the "Root" item names (or creates it from its form file), binds the address into that form's
// hook windows, shows the form, and one timer tick later tells the forms it created that the jump
// is complete.
//
// Jumps requested from a click are posted (PostNextJump): the owner window runs them from its
// WM_HOOKJUMP handler (RunPostedJump), after the click handler has returned.
#pragma once

#include "core/component.h"
#include "core/event.h"
#include "core/string_list.h"
#include "framework/framework_messages.h"
#include "navigation/address.h"
#include "platform/exceptions.h"
#include "ui/controls.h"

#include <memory>
#include <string>
#include <vector>

namespace qva {

class TMyTimer;
class TSXForm;

// Ends a jump whose root form was shown modally, once that form has closed. Not silent: a caller
// that does not expect it shows it.
class ESkipModalJumps : public Exception {
public:
    ESkipModalJumps() : Exception("") {}
    const char* ClassName() const noexcept override { return "ESkipModalJumps"; }
};
// Raised by a form while it is being bound to abandon the jump without a message.
QVA_DECLARE_EXCEPTION(EBindInterrupt, Exception);

using TExpandAddrEvent = TEvent<TAddress*>;
using TSXFormEvent = TEvent<TSXForm*>;
using TContextChangingEvent = TEvent<int, void*>;
// Sender, and the automation object it creates.
using TCreateAutomatEvent = TEvent<TObject*, TObject*&>;

class TAppDispecer : public TComponent {
    QVA_CLASS(TAppDispecer, TComponent)
    explicit TAppDispecer(TComponent* owner = nullptr);
    ~TAppDispecer() override;

    // ---- jumps ----
    // Shows the address (none: the home address, Contents). Posted instead when PostNextJump is set.
    void JumpTo(std::unique_ptr<TAddress> address);
    void JumpToPerAddress(const TPerAddress& address);
    // The jump proper: answers the top-level form, or null when a bound form interrupted the jump.
    // The address is freed whatever happens.
    TSXForm* SetData(std::unique_ptr<TAddress> address, bool show);
    // The owner window's WM_HOOKJUMP: runs the jump posted with that second parameter. A parameter
    // that names no posted jump of this dispatcher is ignored. The end of a modal root form is a
    // normal end here.
    void RunPostedJump(LPARAM posted);

    // ---- what forms and hook windows call ----
    // Creates the form a hook item names: a top-level form owned by `owner` when `parent` is null,
    // else a child of `parent`. The form gets the item's state and a copy of the item.
    TSXForm* BindForm(TComponent* owner, TWinControl* parent, TAddrItem& item);
    // WM_HOOKBIND to the form, then to each control it owns.
    void SendBind(TSXForm& form, TAddress& address);
    // A hook window is about to change its content: the first such change of a jump is reported.
    void DataChanged(TSXForm* form);
    // Every form's destructor: the form leaves the list of created forms.
    void FormDestroyed(TSXForm* form);
    void ContextChanging(int id, void* par);

    // ---- the owner window ----
    // The window posted jumps go to (the hidden main window sets itself).
    TWinControl* OwnerWindow() const { return ownerWindow_.Get(); }
    void SetOwnerWindow(TWinControl* window) { ownerWindow_ = window; }

    // ---- published ----
    std::string DataName;
    TPerAddress* Contents() const { return contents_.get(); }
    bool CreateLibrary = false;
    TExpandAddrEvent OnExpandAddr;
    TSXFormEvent OnDataChanged;
    TNotifyEvent OnAfterDataChanged;
    TCreateAutomatEvent OnCreateAutomat;
    TContextChangingEvent OnContextChanging;
    const std::string& FileName() const { return fileName_; }
    // Reads the ancestor table from the file (a name without a drive is taken from the data root);
    // "Ances List file does not exist <path>" when it is missing (the name stays).
    void SetFileName(const std::string& name);
    TStringList* AncesList() const { return ancesList_.get(); }
    TNotifyEvent OnCancelProcesses;

    bool JumpInProgress() const { return jumpInProgress_; }
    bool DataChangedReported() const { return dataChangedReported_; }
    // The forms the current jump created, in creation order (those still alive).
    std::vector<TSXForm*> CreatedForms() const;

protected:
    void Loaded() override;

private:
    void AfterJumpTimer(TObject*);
    void AfterDataChangedTimer(TObject*);
    void LoadAncesList(const std::string& path);
    void PostJump(std::unique_ptr<TAddress> address);
    TSXForm* FindRootForm(TAddrItem& root) const;
    TSXForm* ShowRootForm(TSXForm& form, TAddrItem& root);

    std::unique_ptr<TPerAddress> contents_;
    std::string fileName_;
    std::unique_ptr<TStringList> ancesList_;
    TComponentRef<TWinControl> ownerWindow_;
    bool jumpInProgress_ = true;
    bool dataChangedReported_ = true;
    std::vector<TComponentRef<TSXForm>> createdForms_;
    std::unique_ptr<TMyTimer> afterJumpTimer_;
    std::unique_ptr<TMyTimer> afterDataChangedTimer_;
    // Posted jumps not yet run; a jump's address belongs to the dispatcher until it runs.
    std::vector<std::unique_ptr<TAddress>> posted_;
};

// The dispatcher of the process; "Missing App Dispecer..." while there is none.
TAppDispecer& Dispecer();
// The dispatcher, or null.
TAppDispecer* DispecerIfAny();

// When set, the next jump is posted to the owner window instead of run at once; controls set it
// before jumping from a click, so that the forms change after the click handler has returned.
bool PostNextJump();
void SetPostNextJump(bool post);

// TAppDispecer and THookWindow.
void RegisterDispatcherClasses();

}  // namespace qva
