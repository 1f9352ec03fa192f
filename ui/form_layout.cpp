// Constructing forms with their designed layout: the chain of layouts of the form's class and its
// ancestors (built-in resources, or a form file handed in for the form's own class), OnCreate in
// the old or new order, and showing forms whose layout asks to be visible.
#include "core/class_registry.h"
#include "core/format.h"
#include "core/reader.h"
#include "core/scope_guard.h"
#include "core/stream.h"
#include "ui/application.h"
#include "ui/form_resources.h"
#include "ui/forms.h"

#include <memory>
#include <utility>
#include <vector>

namespace qva {

namespace {

// The form file of the next form to construct; taken (and cleared) by that form's InitLayout, so a
// form created while another one loads reads only its resources.
TStream* gFormFile = nullptr;

std::pair<std::string, std::string> PeekRoot(TStream& stream);

}  // namespace

TStream* TForm::TakeFormFile() { return std::exchange(gFormFile, nullptr); }

void TForm::InitLayout(const TClass* cls) {
    TStream* file = TakeFormFile();
    std::vector<const TClass*> chain;
    for (const TClass* k = cls; k && k != TForm::StaticClass(); k = k->Parent) chain.insert(chain.begin(), k);
    std::vector<std::unique_ptr<TMemoryStream>> owned;
    std::vector<TStream*> streams;
    bool own = false;
    for (const TClass* k : chain) {
        if (k == cls && file) {
            streams.push_back(file);
            own = true;
            continue;
        }
        const TFormResource* res = FindFormResource(k->Name);
        if (!res) continue;
        auto m = std::make_unique<TMemoryStream>();
        m->WriteBuffer(res->Data, res->Size);
        m->SetPosition(0);
        streams.push_back(m.get());
        owned.push_back(std::move(m));
        if (k == cls) own = true;
    }
    if (cls == TForm::StaticClass() && file) {
        streams.push_back(file);
        own = true;
    }
    // The plain form class has no layout of its own; every other form class must.
    if (!own && cls != TForm::StaticClass()) throw EResNotFound(Format("Resource %s not found", cls->Name));
    ReadLayouts(streams);
    if (oldCreateOrder_) DoCreate();
}

void TForm::ReadLayouts(const std::vector<TStream*>& streams) {
    if (streams.empty()) return;
    if (Name().empty()) TakeUniqueName(PeekRoot(*streams.back()).second);
    creating_ = true;
    TScopeExit restore([&] { creating_ = false; });
    ReadComponentChain(this, streams);
}

void TForm::AfterConstruction() {
    if (!oldCreateOrder_) DoCreate();
    if (visibleAfterLoad_) {
        visibleAfterLoad_ = false;
        Show();
    }
}

void TForm::DoCreate() {
    try {
        OnCreate(this);
    } catch (...) {
        // The platform reports a failing creation handler and keeps the form.
        if (TApplication* app = Application())
            app->HandleException(this);
        else
            throw;
    }
}

namespace {

// The class and component name of a stream's root record; the stream's position is kept.
std::pair<std::string, std::string> PeekRoot(TStream& stream) {
    const int64_t pos = stream.GetPosition();
    TReader r(stream);
    std::pair<std::string, std::string> names;
    {
        TScopeExit restore([&] { stream.SetPosition(pos); });
        r.ReadSignature();
        uint8_t flags = 0;
        int childPos = 0;
        r.ReadPrefix(flags, childPos);
        names.first = r.ReadStr();
        names.second = r.ReadStr();
    }
    return names;
}

}  // namespace

std::string ReadFormClassName(TStream& stream) { return PeekRoot(stream).first; }

void TForm::TakeUniqueName(const std::string& name) {
    // A second form of a class under the same owner becomes Name_1, Name_2 ...
    auto taken = [&](const std::string& n) {
        if (!Owner()) return false;
        TComponent* c = Owner()->FindComponent(n);
        return c && c != this;
    };
    std::string unique = name;
    for (int i = 1; !name.empty() && taken(unique); ++i) unique = name + "_" + std::to_string(i);
    SetName(unique);
}

TForm* CreateFormFromStream(TStream& stream, TComponent* owner) {
    const std::string name = ReadFormClassName(stream);
    const TClass* cls = FindClass(name);
    if (!cls->InheritsFrom(TForm::StaticClass()) || !cls->Create)
        throw EReadError(Format("%s is not a form class", name));
    gFormFile = &stream;
    TObject* obj = nullptr;
    {
        TScopeExit restore([&] { gFormFile = nullptr; });
        obj = cls->Create(owner);
    }
    return static_cast<TForm*>(obj);
}

}  // namespace qva
