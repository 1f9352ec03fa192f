/*
 * Runs the jumps of the process. JumpTo checks the address's data set, then posts it to the owner
 * window or runs SetData, which expands the address, finds or creates the top-level form its
 * "Root" item names and broadcasts WM_HOOKBIND through it so hook windows bind their items. Each
 * SetData restarts a one-tick timer; when it fires the jump is over and every still-living form
 * BindForm created meanwhile hears hn_JumpComplete. Hook windows report the first content change
 * of a jump through DataChanged, which raises OnDataChanged at once and OnAfterDataChanged a tick
 * later. The dispatcher also publishes its ancestor table to the context.
 */
#include "navigation/jump_dispatcher.h"

#include "core/class_registry.h"
#include "core/file_stream.h"
#include "core/files.h"
#include "core/format.h"
#include "core/published.h"
#include "core/strings.h"
#include "framework/my_timer.h"
#include "framework/read_form_obj.h"
#include "framework/sx_form.h"
#include "navigation/hook_window.h"
#include "runtime/compressed_stream.h"
#include "runtime/context.h"
#include "ui/application.h"
#include "ui/form_resources.h"

#include <algorithm>
#include <utility>

namespace qva {

namespace {

// Set by each constructor, so the last dispatcher built wins; cleared only by the destructor of
// the one it points at.
TAppDispecer* theDispecer = nullptr;
// One-shot: JumpTo resets it before posting, so only the next jump is posted.
bool postNextJump = false;

// The messages that mean the user is doing something: keys, mouse buttons and the wheel (not mere
// movement), commands, and the application's activation, key and system-command notifications.
bool IsUserInput(TMsgId msg) {
    return (msg >= 0x0100 && msg <= 0x0108) || (msg >= 0x0201 && msg <= 0x020A) || msg == WM_COMMAND ||
           msg == CM_ACTIVATE || msg == CM_DEACTIVATE || msg == CM_APPKEYDOWN || msg == CM_APPSYSCOMMAND;
}

// A form from a layout built into the program.
TForm* CreateFormFromResource(const std::string& resName, TComponent* owner, TWinControl* parent) {
    const TFormResource* res = FindFormResource(resName);
    if (!res) throw EResNotFound(Format("Resource %s not found", resName));
    std::unique_ptr<TStream> layout = OpenVirtStream(std::make_unique<TBytesStream>(res->Data, res->Size));
    // A child form gets its parent and no owner; only a top-level form is given the owner.
    TForm* form = CreateFormFromStream(*layout, parent ? nullptr : owner);
    if (parent) form->SetParent(parent);
    return form;
}

}  // namespace

QVA_DEFINE_CLASS(TAppDispecer) {
    c.Str("DataName", &TAppDispecer::DataName)
     .Object("Contents", &TAppDispecer::Contents)
     .Bool("CreateLibrary", &TAppDispecer::CreateLibrary).Default(false)
     .Event("OnExpandAddr", &TAppDispecer::OnExpandAddr)
     .Event("OnDataChanged", &TAppDispecer::OnDataChanged)
     .Event("OnAfterDataChanged", &TAppDispecer::OnAfterDataChanged)
     .Event("OnCreateAutomat", &TAppDispecer::OnCreateAutomat)
     .Event("OnContextChanging", &TAppDispecer::OnContextChanging)
     .Str("FileName", &TAppDispecer::FileName, &TAppDispecer::SetFileName)
     .Strings("AncesList", &TAppDispecer::AncesList, 0)
     .Event("OnCancelProcesses", &TAppDispecer::OnCancelProcesses);
}

TAppDispecer& Dispecer() {
    if (!theDispecer) MissingDispatcher();
    return *theDispecer;
}

TAppDispecer* DispecerIfAny() { return theDispecer; }

bool PostNextJump() { return postNextJump; }
void SetPostNextJump(bool post) { postNextJump = post; }

TAppDispecer::TAppDispecer(TComponent* owner)
    : TComponent(owner),
      contents_(std::make_unique<TPerAddress>()),
      ancesList_(std::make_unique<TStringList>()),
      afterJumpTimer_(std::make_unique<TMyTimer>()),
      afterDataChangedTimer_(std::make_unique<TMyTimer>()) {
    // Both timers fire on the first tick after being enabled and disable themselves in their
    // handlers.
    for (TMyTimer* timer : {afterJumpTimer_.get(), afterDataChangedTimer_.get()}) timer->SetInterval(1);
    afterJumpTimer_->OnTimer = [this](TObject* sender) { AfterJumpTimer(sender); };
    afterDataChangedTimer_->OnTimer = [this](TObject* sender) { AfterDataChangedTimer(sender); };
    theDispecer = this;
    // The handler goes through Dispecer(), the current global, not necessarily this instance.
    SetPerAddressJumpHandler([](const TPerAddress& address) { Dispecer().JumpToPerAddress(address); });
    if (TApplication* app = Application(); app && !HasState(csDesigning))
        app->HookMessages(this, [this](const TMsg& m) {
            if (OnCancelProcesses && IsUserInput(m.Message)) OnCancelProcesses(nullptr);
        });
}

TAppDispecer::~TAppDispecer() {
    if (TApplication* app = Application()) app->UnhookMessages(this);
    // An older dispatcher being destroyed leaves a newer one's global and handler in place.
    if (theDispecer == this) {
        theDispecer = nullptr;
        SetPerAddressJumpHandler({});
    }
}

// ---- jumps ----------------------------------------------------------------------------------------

void TAppDispecer::JumpTo(std::unique_ptr<TAddress> address) {
    // A new jump cancels the completion notice of an earlier one.
    afterJumpTimer_->SetEnabled(false);
    // Forms of an earlier jump not yet notified lose their completion notice.
    createdForms_.clear();
    // An empty DataName, or one equal to the context's ignoring case, passes.
    if (address && !address->DataName.empty() && !SameText(address->DataName, GetContext().GetDataName()))
        throw Exception(Format("TAppDispecer.JumpTo: The address belongs to the data set \"%s\", whose jumps go to the "
                               "notebook automation server; that server is not available on this system",
                               address->DataName));
    if (postNextJump) {
        postNextJump = false;
        PostJump(std::move(address));
        return;
    }
    SetData(std::move(address), true);
}

void TAppDispecer::JumpToPerAddress(const TPerAddress& address) {
    auto full = std::make_unique<TAddress>();
    full->Assign(&address);
    JumpTo(std::move(full));
}

void TAppDispecer::PostJump(std::unique_ptr<TAddress> address) {
    TWinControl* owner = OwnerWindow();
    TApplication* app = Application();
    if (!owner || !app) throw EInvalidOperation("TAppDispecer.JumpTo: No owner window to post the jump to");
    if (!address) address = std::make_unique<TAddress>();
    // The address's own pointer value is the message parameter; posted_ keeps it alive until
    // RunPostedJump. A failed post pops the entry, which frees the address before throwing.
    const auto posted = reinterpret_cast<LPARAM>(address.get());
    posted_.push_back(std::move(address));
    if (!app->PostMessage(owner->Handle(), WM_HOOKJUMP, 0, posted)) {
        posted_.pop_back();
        throw EInvalidOperation("TAppDispecer.JumpTo: The jump could not be posted");
    }
}

void TAppDispecer::RunPostedJump(LPARAM posted) {
    auto it = std::find_if(posted_.begin(), posted_.end(),
                           [posted](const auto& a) { return reinterpret_cast<LPARAM>(a.get()) == posted; });
    // Compared by pointer value only, so a stale or foreign parameter is never dereferenced.
    if (it == posted_.end()) return;
    std::unique_ptr<TAddress> address = std::move(*it);
    // Removed from posted_ before running, so the address is freed even if SetData throws.
    posted_.erase(it);
    try {
        SetData(std::move(address), true);
    } catch (const ESkipModalJumps&) {
        // The modal root form has closed: that is how such a jump ends.
    }
}

TSXForm* TAppDispecer::SetData(std::unique_ptr<TAddress> address, bool show) {
    // One tick after the last SetData the jump is complete.
    afterJumpTimer_->SetEnabled(false);
    // Disabling then enabling restarts the tick, so nested or successive SetData calls delay
    // completion until after the last one.
    afterJumpTimer_->SetEnabled(true);
    if (!jumpInProgress_) {
        jumpInProgress_ = true;
        // Only the first SetData of a jump re-arms DataChanged's once-per-jump report.
        dataChangedReported_ = false;
    }
    try {
        if (!address) {
            address = std::make_unique<TAddress>();
            address->SetName("Contents");
        }
        if (!address->DataName.empty()) GetContext().SetDataName(address->DataName);
        // A null address becomes "Contents" and is filled from the published Contents address.
        if (SameText(address->Name(), "Contents")) address->Assign(contents_.get());
        OnExpandAddr(address.get());
        // OnExpandAddr must turn a named address into hooks and clear its name; a name still
        // present means nothing expanded it.
        if (!address->Name().empty())
            throw Exception("TAppDispecer.SetData: Not expanded addr - " + address->Name());
        TAddrItem* root = FindHook(*address->Hooks(), "Root");
        if (!root) throw Exception("TAppDispecer.SetData: Missing \"Root\" HookItem");

        // A top-level form already bound to the same root item is reused; otherwise one is created
        // with the application as owner and no parent.
        TSXForm* form = FindRootForm(*root);
        if (!form) form = BindForm(Application(), nullptr, *root);
        SendBind(*form, *address);
        if (show && !form->Visible()) {
            auto* value = dynamic_cast<TFormValue*>(root->AddrItem());
            if (value && value->Styles.Contains(ps_ShowModal)) {
                // ShowModal returns once the form has closed; the exception then ends the jump,
                // and RunPostedJump treats it as a normal end. Other exceptions reach the caller.
                if (TApplication* app = Application()) app->ShowModal(*form);
                throw ESkipModalJumps();
            }
            form->Show();
        }
        return form;
    } catch (const EBindInterrupt&) {
        return nullptr;
    }
}

TSXForm* TAppDispecer::FindRootForm(TAddrItem& root) const {
    TScreen* screen = Screen();
    if (!screen) return nullptr;
    for (int i = 0; i < screen->FormCount(); ++i)
        if (auto* form = dynamic_cast<TSXForm*>(screen->Forms(i)); form && form->SameBoundItem(&root)) return form;
    return nullptr;
}

TSXForm* TAppDispecer::BindForm(TComponent* owner, TWinControl* parent, TAddrItem& item) {
    TForm* created = nullptr;
    switch (item.ItemType()) {
        // An item type this switch does not list leaves created null and ends in the EInvalidCast
        // below, naming "nothing".
        case ai_M14Value: throw Exception("TAddrItem.FillReadFormObject: Cannot bind .M14 source");
        case ai_ResValue:
            created = CreateFormFromResource(static_cast<TResValue*>(item.AddrItem())->ResName, owner, parent);
            break;
        case ai_FormValue: {
            TReadFormObj reader(owner, parent, ContextAncestors());
            reader.SetFileName(static_cast<TFormValue*>(item.AddrItem())->FileName);
            created = reader.CreateForm();
            break;
        }
        case ai_FileValue: {
            // A plain file says nothing the reader could create a form from: it tells why.
            TReadFormObj reader(owner, parent, ContextAncestors());
            created = reader.CreateForm();
            break;
        }
    }
    auto* form = dynamic_cast<TSXForm*>(created);
    if (!form) {
        const std::string cls = created ? created->ClassName() : std::string("nothing");
        // A created form of the wrong class is freed before the error.
        delete created;
        throw EInvalidCast("Invalid class typecast: the form file holds a " + cls + ", not a TSXForm");
    }
    form->LoadAddrState(&item);
    form->SetBoundItem(&item);
    // Kept only by reference, so a freed form reads as null when the completion notice runs.
    createdForms_.emplace_back(form);
    return form;
}

void TAppDispecer::SendBind(TSXForm& form, TAddress& address) {
    // The dispatcher and address pointers ride in the message parameters and
    // THookWindow::WMHookBind casts them back; the broadcast is synchronous, so the address
    // outlives it.
    form.BroadcastFirst(WM_HOOKBIND, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&address));
}

// ---- completion and data changes ------------------------------------------------------------------

void TAppDispecer::AfterJumpTimer(TObject*) {
    afterJumpTimer_->SetEnabled(false);
    jumpInProgress_ = false;
    // The list is taken and emptied first; forms created by notice handlers join the new list and
    // wait for the next tick.
    const std::vector<TComponentRef<TSXForm>> done = std::exchange(createdForms_, {});
    for (const auto& ref : done) {
        // A form that an earlier notice freed hears nothing.
        TSXForm* form = ref.Get();
        if (!form) continue;
        form->HookNotify(hn_JumpComplete, nullptr);
        // A form freed by its own notice leaves a null reference, and its host then hears nothing.
        if (!ref) continue;
        if (TSXForm* host = form->HostForm()) host->HookNotify(hn_SubJumpComplete, form);
    }
}

void TAppDispecer::DataChanged(TSXForm* form) {
    // Reported once per jump; SetData re-arms it when a new jump starts.
    if (dataChangedReported_) return;
    dataChangedReported_ = true;
    afterDataChangedTimer_->SetEnabled(true);
    OnDataChanged(form);
}

void TAppDispecer::AfterDataChangedTimer(TObject*) {
    afterDataChangedTimer_->SetEnabled(false);
    OnAfterDataChanged(this);
}

void TAppDispecer::FormDestroyed(TSXForm* form) {
    // Also drops references that have already gone null.
    std::erase_if(createdForms_, [form](const TComponentRef<TSXForm>& ref) { return !ref || ref.Get() == form; });
}

std::vector<TSXForm*> TAppDispecer::CreatedForms() const {
    std::vector<TSXForm*> forms;
    for (const auto& ref : createdForms_)
        if (ref) forms.push_back(ref.Get());
    return forms;
}

void TAppDispecer::ContextChanging(int id, void* par) { OnContextChanging(id, par); }

// ---- ancestor table -------------------------------------------------------------------------------

void TAppDispecer::SetFileName(const std::string& name) {
    if (name == fileName_) return;
    fileName_ = name;
    // While loading, only the name is stored; Loaded handles the table.
    if (HasState(csLoading)) return;
    const std::string path = GetContext().ExpandDataPath(name);
    if (!FileExists(path)) throw Exception("Ances List file does not exist " + path);
    LoadAncesList(path);
    // At design time the table is read but not handed to the context.
    if (!HasState(csDesigning)) GetContext().SetAncesList(*ancesList_);
}

void TAppDispecer::LoadAncesList(const std::string& path) {
    ancesList_->Clear();
    TFileStream file(path, fmOpenRead);
    ancesList_->LoadFromStream(file);
}

void TAppDispecer::Loaded() {
    TComponent::Loaded();
    // At run time the table streamed with the component goes to the context and the file is not
    // read; at design time the file is read when it exists, without an error otherwise.
    if (!HasState(csDesigning)) {
        GetContext().SetAncesList(*ancesList_);
        return;
    }
    if (fileName_.empty()) return;
    const std::string path = GetContext().ExpandDataPath(fileName_);
    if (FileExists(path)) LoadAncesList(path);
}

void RegisterDispatcherClasses() { RegisterClasses({TAppDispecer::StaticClass(), THookWindow::StaticClass()}); }

}  // namespace qva
