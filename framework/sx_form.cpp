#include "framework/sx_form.h"

#include "core/app_services.h"
#include "core/binary_io.h"
#include "core/class_registry.h"
#include "core/format.h"
#include "core/strings.h"
#include "framework/nc_manager.h"
#include "framework/painted_controls.h"
#include "framework/read_form_obj.h"
#include "navigation/address.h"
#include "navigation/jump_dispatcher.h"
#include "runtime/compressed_stream.h"
#include "ui/application.h"
#include "ui/form_resources.h"

#include <utility>

namespace qva {

namespace {

bool keepFormOnCreateError = true;

// The layouts of one form's chain, ancestors first, and what keeps their streams alive while they
// are read.
struct TLayoutChain {
    std::vector<TStream*> Streams;
    std::vector<std::unique_ptr<TStream>> OwnedStreams;
    std::vector<std::unique_ptr<TReadFormObj>> Readers;
};

// Collects the layout of class k after those of its ancestors: from the reader's form file when it
// has one (the ancestors' readers get theirs from the reader's callback), else from the built-in
// resource named after the class, plain or compressed. `ownFile`, a form file handed in by the
// platform's form-file creation, stands for the layout of `own`. Answers whether k has a layout.
bool CollectLayouts(const TClass* k, TReadFormObj* reader, const TClass* own, TStream* ownFile, TLayoutChain& chain) {
    if (!k || k == TComponent::StaticClass() || k == TForm::StaticClass()) return false;
    std::unique_ptr<TReadFormObj> ancestor;
    if (reader) ancestor = reader->MakeAncestorReader(k->Parent);
    // Whether an ancestor has a layout of its own does not matter: only the form's class must.
    CollectLayouts(k->Parent, ancestor.get(), own, nullptr, chain);
    if (ancestor) chain.Readers.push_back(std::move(ancestor));
    if (k == own && ownFile) {
        chain.Streams.push_back(ownFile);
        return true;
    }
    if (reader)
        if (TStream* file = reader->Stream()) {
            chain.Streams.push_back(file);
            return true;
        }
    const TFormResource* res = FindFormResource(k->Name);
    if (!res) return false;
    std::unique_ptr<TStream> layout = OpenVirtStream(std::make_unique<TBytesStream>(res->Data, res->Size));
    chain.Streams.push_back(layout.get());
    chain.OwnedStreams.push_back(std::move(layout));
    return true;
}

}  // namespace

bool KeepFormOnCreateError() { return keepFormOnCreateError; }
void SetKeepFormOnCreateError(bool keep) { keepFormOnCreateError = keep; }

TSXForm* TAbstrHookWindow::OwnerForm() { return dynamic_cast<TSXForm*>(HookControl().Owner()); }

QVA_DEFINE_CLASS(TSXForm) {
    c.Ref("BkgndBmp", &TSXForm::BkgndBmp, &TSXForm::SetBkgndBmpRefused).Stored(false)
     .Method("FormClose", &TSXForm::FormClose)
     .Method("FormHide", &TSXForm::FormHide)
     .Method("FormShow", &TSXForm::FormShow)
     .Method("FormCreate", &TSXForm::FormCreate)
     .Method("FormCloseQuery", &TSXForm::FormCloseQuery);
}

TSXForm::~TSXForm() {
    DoDestroy();
    WMNCDestroy();
    if (TAppDispecer* d = DispecerIfAny()) d->FormDestroyed(this);
}

void TSXForm::InitLayout(const TClass* cls) {
    // Both slots are emptied before anything is read, so that a form created while this one loads
    // reads only its resources.
    TReadFormObj* reader = TakeActiveFormReader();
    TStream* file = TakeFormFile();
    if (HasState(csDesigning)) return;
    if (reader && reader->Parent()) SetParent(reader->Parent());
    TLayoutChain chain;
    if (!CollectLayouts(cls, reader, cls, file, chain)) throw EResNotFound(Format("Resource %s not found", cls->Name));
    ReadLayouts(chain.Streams);
    if (OldCreateOrder()) CreateOldOrder();
}

void TSXForm::CreateOldOrder() {
    try {
        OnCreate(this);
    } catch (...) {
        if (TApplication* app = Application()) {
            app->HandleException(this);
        } else {
            try {
                throw;
            } catch (const std::exception& e) {
                AppServices().ShowException(e);
            }
        }
        if (!KeepFormOnCreateError()) Abort();
    }
}

// ---- hooks ---------------------------------------------------------------------------------------------

void TSXForm::HookNotify(uint8_t code, TObject* sender) {
    if (code != hn_NothingToBind) return;
    const auto* hook = dynamic_cast<const TComponent*>(sender);
    AppServices().ShowMessage("Nothing to bind on AddrItem - " + (hook ? hook->Name() : std::string()));
}

void TSXForm::FitToHook(TAbstrHookWindow* hook) {
    if (hook) SetBoundsRect(hook->HookControl().ClientRect());
}

void TSXForm::SetHookWindow(TAbstrHookWindow* hook) {
    hookWindow_ = hook;
    hookControl_ = hook ? &hook->HookControl() : nullptr;
}

void TSXForm::SetBoundItem(TAddrItem* item) {
    if (item == boundItem_.get()) return;
    if (!item) {
        boundItem_.reset();
        return;
    }
    auto copy = std::make_unique<TAddrItem>();
    copy->Assign(item);
    boundItem_ = std::move(copy);
}

bool TSXForm::SameBoundItem(TAddrItem* item) const {
    if (!boundItem_ || !item) return !boundItem_ && !item;
    return boundItem_->SameAs(*item);
}

TSXForm* TSXForm::HostForm() const {
    TAbstrHookWindow* hook = HookWindow();
    return hook ? hook->OwnerForm() : nullptr;
}

TSXForm* TSXForm::RootForm() {
    TSXForm* form = this;
    // A host chain never loops in a sound program; the bound keeps a broken one from hanging.
    for (int depth = 0; depth < 1000; ++depth) {
        TSXForm* host = form->HostForm();
        if (!host) break;
        form = host;
    }
    return form;
}

// ---- state ---------------------------------------------------------------------------------------------

void TSXForm::SaveState(TStream& stream) { WriteI32(stream, stateCounter_); }

void TSXForm::LoadState(TStream* stream) {
    if (!stream) return;
    const int32_t saved = ReadI32(*stream);
    stateCounter_ = static_cast<int32_t>(static_cast<uint32_t>(saved) + 1u);
}

std::string TSXForm::StateText() {
    TStringStream s;
    SaveState(s);
    return s.DataString();
}

void TSXForm::SetStateText(const std::string& text) {
    if (text.empty()) {
        LoadState(nullptr);
        return;
    }
    TStringStream s(text);
    LoadState(&s);
}

void TSXForm::LoadAddrState(TAddrItem* item) { SetStateText(item ? item->AddrItem()->FormStatus : std::string()); }

std::string TSXForm::GetDescr(const std::string& proposed) { return proposed.empty() ? Caption() : proposed; }

std::string TSXForm::GetId(const std::string& proposed) { return proposed.empty() ? GetDescr(std::string()) : proposed; }

void TSXForm::WMHookCollect(TMessage& m) {
    auto* address = reinterpret_cast<TAddress*>(m.WParam);
    if (!address) return;
    TAddrItem* item = AddHook(*address->Hooks());
    if (boundItem_) {
        item->Assign(boundItem_.get());
        item->AddrItem()->FormStatus = StateText();
    }
    address->Descr = GetDescr(address->Descr);
    address->Id = GetId(address->Id);
}

// ---- controls ------------------------------------------------------------------------------------------

TComponent* TSXForm::FindControl(const std::string& name, int index) {
    const std::string wanted = index == -1 ? name : name + std::to_string(index);
    for (int i = 0; i < ComponentCount(); ++i)
        if (SameText(Components(i)->Name(), wanted)) return Components(i);
    throw Exception(Format("Control %s%d not found", name, index));
}

namespace {

// The owned controls, guarded: a control a handler frees is skipped, not called.
std::vector<TComponentRef<TControl>> OwnedControls(TComponent& owner) {
    std::vector<TComponentRef<TControl>> controls;
    for (int i = 0; i < owner.ComponentCount(); ++i)
        if (auto* c = dynamic_cast<TControl*>(owner.Components(i))) controls.emplace_back(c);
    return controls;
}

}  // namespace

LRESULT TSXForm::BroadcastFirst(TMsgId msg, WPARAM first, LPARAM second) {
    LRESULT result = Perform(msg, first, second);
    for (const auto& c : OwnedControls(*this))
        if (c) result = c->Perform(msg, first, second);
    return result;
}

LRESULT TSXForm::BroadcastLast(TMsgId msg, WPARAM first, LPARAM second) {
    for (const auto& c : OwnedControls(*this))
        if (c) c->Perform(msg, first, second);
    return Perform(msg, first, second);
}

void TSXForm::MarkActivated(TComponent* mark) {
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent* c = Components(i);
        if (c == mark) continue;
        if (auto* other = dynamic_cast<TActivatableMark*>(c)) other->SetActive(false);
    }
}

void TSXForm::FormCloseQuery(TObject*, bool&) { NotifyCloseQuery(); }

void TSXForm::NotifyCloseQuery() {
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* hook = dynamic_cast<TAbstrHookWindow*>(Components(i)))
            if (TSXForm* hosted = hook->HostedForm()) hosted->NotifyCloseQuery();
    HookNotify(hn_CloseQuery, nullptr);
}

// ---- painting and frame --------------------------------------------------------------------------------

TSwitcher* TSXForm::BkgndBmp() const {
    TAbstrHookWindow* hook = HookWindow();
    return hook ? hook->BkgndSwitcher() : nullptr;
}

void TSXForm::SetBkgndBmpRefused(TSwitcher*) { throw EReadError("Property BkgndBmp is read-only"); }

HPALETTE TSXForm::GetPalette() {
    TSwitcher* bkgnd = BkgndBmp();
    return bkgnd ? bkgnd->GetPalette() : nullptr;
}

void TSXForm::WMEraseBkgnd(TMessage& m) {
    m.Result = 1;
    TCanvas* canvas = TWMPaint{m}.Canvas();
    if (!canvas) return;
    if (TSwitcher* bkgnd = BkgndBmp()) {
        PaintSwitcherBackground(*bkgnd, *canvas, *this);
        return;
    }
    if (Color() != clNone) TForm::WMEraseBkgnd(m);
}

void TSXForm::WndProc(TMessage& m) {
    switch (m.Msg) {
        case WM_HOOKCOLLECT: return WMHookCollect(m);
        case WM_NCMANAGER: return WMNCManager(m);
        case WM_NCCALCSIZE:
        case WM_NCHITTEST:
        case WM_NCPAINT:
            if (ncManager_ && ncManager_->NCMessage(m)) return;
            break;
        default: break;
    }
    TForm::WndProc(m);
}

void TSXForm::WMNCManager(TMessage& m) {
    if ((m.WParam & 0xFF) != 0) {
        ncManager_ = reinterpret_cast<TNCManager*>(m.LParam);
        // The frame's size comes from the manager now: the window is made again around it.
        RecreateWnd();
    } else {
        ncManager_ = nullptr;
    }
    FrameChanged();
}

void TSXForm::WMNCDestroy() {
    // Only the flag: the handlers of the form's class are gone by the time the window is.
    TControl::SetVisible(false);
}

void RegisterSXFormClasses() { RegisterClass(TSXForm::StaticClass()); }

}  // namespace qva
