// A small CD and program for the dispatcher's tests: form files on E: (a root form with a hook
// window, sub-forms for it, one with a button that jumps), forms that log their hook notices, and a
// stand-in for the hidden main window that owns the dispatcher, expands the named addresses and
// runs posted jumps.
#pragma once

#include "app/program_start.h"
#include "framework/sx_form.h"
#include "navigation/jump_dispatcher.h"
#include "navigation/hook_window.h"
#include "support/app_rig.h"
#include "support/recording_services.h"
#include "support/temp_dir.h"

#include <memory>
#include <string>
#include <vector>

namespace qva::test {

// Logs each hook notice as "Name:code" (":Sender" when the sender is a component) and each
// WM_HOOKJUMP it gets as "Name:hookjump:first:second".
class TJumpForm : public TSXForm {
    QVA_CLASS(TJumpForm, TSXForm)
    QVA_FORM_CONSTRUCTORS(TJumpForm, TSXForm)
    void HookNotify(uint8_t code, TObject* sender) override;

    static inline std::vector<std::string>* Log = nullptr;
    // While set, every TJumpForm being bound abandons the jump.
    static inline bool InterruptBind = false;

protected:
    void WndProc(TMessage& m) override;
};

// A form class whose ancestor's layout comes from the form file the ancestor table names.
class TJumpLeafForm : public TJumpForm {
    QVA_CLASS(TJumpLeafForm, TJumpForm)
    QVA_FORM_CONSTRUCTORS(TJumpLeafForm, TJumpForm)
};

// Stands in for the hidden main window: owns the dispatcher, expands addresses with the program's
// table (plus "Popup", a modal root form) and runs posted jumps, reporting their failures.
class TOwnerStandIn : public TForm {
    QVA_CLASS(TOwnerStandIn, TForm)
    explicit TOwnerStandIn(TComponent* owner);
    TAppDispecer* Dispatcher;

protected:
    void WndProc(TMessage& m) override;
};

struct JumpRig {
    JumpRig();
    ~JumpRig();
    // A form file on the CD, from object text ("Main\\DemoMain.dfm" under E:\DATA\).
    void WriteForm(const std::string& name, const std::string& objectText);
    void WriteFile(std::string name, const std::string& bytes);
    // Lets the completion timers tick and handles what waits.
    void Settle();
    // An address by name, expanded by the owner when jumped to.
    static std::unique_ptr<TAddress> Named(const std::string& name);
    TSXForm* FormNamed(const std::string& name) const;

    VirtualDrives drives;
    AppRig rig{640, 480};
    RecordingServices services;
    TApplicationConnection connection{rig.app};
    std::vector<std::string> log;
    TOwnerStandIn* owner;
    TAppDispecer* d;
};

}  // namespace qva::test
