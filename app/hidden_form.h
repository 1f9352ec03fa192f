// The application's main form, a window the user never sees. It owns the jump dispatcher and the
// palette every painted control shares, installs the application-wide activation, idle and hint
// handlers, answers a second start of the program, and once shown makes the first jump (which
// opens the presentation's own windows) and then hides itself. Closing it ends the program.
//
// Two layers: TSXMainHiddenForm serves any program of this framework; TDemoHiddenForm is the
// presentation's, with the table of named addresses, its palette picture and its caption.
#pragma once

#include "framework/bmp_array.h"
#include "framework/my_timer.h"
#include "framework/sx_form.h"
#include "navigation/jump_dispatcher.h"
#include "ui/application.h"

#include <array>
#include <functional>
#include <memory>

namespace qva {

class TMediaScriptPlayer;

class TSXMainHiddenForm : public TSXForm {
    QVA_CLASS(TSXMainHiddenForm, TSXForm)
    explicit TSXMainHiddenForm(TComponent* owner = nullptr);
    TSXMainHiddenForm(TComponent* owner, TNoLayout tag);
    // FormDestroy, the class's own handler, runs while the form is still whole.
    ~TSXMainHiddenForm() override { DoDestroy(); }

    TAppDispecer* AppDispecer = nullptr;
    TBmpArray* Palette = nullptr;

    // The last client of the automation server went away: the program closes when it has no main
    // frame window of its own to stay for (this one never has) or is minimised.
    virtual void LastRelease(bool& shutdown);
    // The application became active: framework timers and idle steps (hover tracking) run.
    virtual void AppActivate(TObject* sender);
    // Another application is active: the timers go on, the idle steps stop.
    virtual void AppDeactivate(TObject* sender);
    // The first jump (to the dispatcher's Contents); false when it failed, after the error was
    // shown. Either way the window hides itself at the next timer tick.
    virtual bool StartApplication();

    // The hidden window takes part in no jump.
    void HookNotify(uint8_t code, TObject* sender) override {}
    // The application palette.
    HPALETTE GetPalette() override;

    // Handlers its layout binds.
    virtual void FormCreate(TObject* sender);
    void FormShow(TObject* sender);
    void FormCloseQuery(TObject* sender, bool& canClose) { canClose = true; }
    // The main form closing ends the program.
    void FormClose(TObject* sender, TCloseAction& action);
    void FormDestroy(TObject* sender);
    // Named addresses: this base knows none, so it only drops what a name asked for.
    virtual void AppDispecerExpandAddr(TAddress* address);
    // Data changes and cancellations concern the main frame window, which this program has none of.
    void AppDispecerDataChanged(TSXForm* form) {}
    void AppDispecerAfterDataChanged(TObject* sender) {}
    void AppDispecerCancelProcesses(TObject* sender) {}

protected:
    void WndProc(TMessage& m) override;

private:
    void ForwardShowHint(std::string& hint, bool& canShow, THintInfo& info);
    void HideTimerTick(TObject* sender);

    TComponentRef<TMyTimer> hideTimer_;
};

// What the hidden window tells the presentation's main window when the application is activated
// again: its hypertext view repaints.
class TActivationListener {
public:
    virtual ~TActivationListener() = default;
    virtual void RepaintViewer() = 0;
};

class TDemoHiddenForm : public TSXMainHiddenForm {
    QVA_CLASS(TDemoHiddenForm, TSXMainHiddenForm)
    QVA_FORM_CONSTRUCTORS(TDemoHiddenForm, TSXMainHiddenForm)

    // Also tells the main window (MainWindowRef), when there is one that listens.
    void AppActivate(TObject* sender) override;
    void FormCreate(TObject* sender) override;
    // The program's named addresses (navigation/address.h), their form files found in the
    // current language's folder or in "Default".
    void AppDispecerExpandAddr(TAddress* address) override;
};

// The presentation's main window registers itself here while it lives; the hidden window tells it
// (when it listens) that the application is active again.
TComponentRef<TForm>& MainWindowRef();

// The main hidden window while it exists, and the same object as the presentation's.
TSXMainHiddenForm* MainHiddenForm();
TDemoHiddenForm* DemoHiddenForm();

// The hint hooks the hidden window's show-hint handler calls, in order, with its three arguments:
// a hook may change the text, suppress the hint or change where and how it shows. The outline
// control sets one of them.
std::array<TShowHintEvent, 2>& ShowHintHooks();

// Makes the media-script player of the presentations: a new one on each call, owned by the caller.
// Empty while the program has no player to make.
using TPlayerFactory = std::function<std::unique_ptr<TMediaScriptPlayer>()>;
TPlayerFactory& PlayerFactory();

void RegisterHiddenFormClasses();

}  // namespace qva
