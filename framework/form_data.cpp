#include "framework/form_data.h"

#include "core/app_services.h"
#include "core/class_registry.h"
#include "core/format.h"
#include "core/strings.h"

namespace qva {

namespace {

constexpr const char* kNone = "None";

// The registered class of that name when it descends from `base` and can be made; else the
// message the user sees, and null.
const TClass* ClassForName(const std::string& name, const TClass* base) {
    const TClass* cls = GetClass(name);
    // Only a class of the right family is taken: anything else registered under that name would
    // be held as what it is not.
    const bool item = base->InheritsFrom(TCollectionItem::StaticClass());
    if (cls && cls->InheritsFrom(base) && (item ? cls->CreateItem != nullptr : cls->Create != nullptr)) return cls;
    AppServices().ShowMessage(Format("Class %s not found.", name));
    return nullptr;
}

}  // namespace

QVA_DEFINE_CLASS(TFormDataObj) {}

QVA_DEFINE_CLASS(TFormData) {
    c.Str("DataClass", &TFormData::DataClass, &TFormData::SetDataClass).Default(kNone)
     .Object("Data", &TFormData::Data)
     .Str("ItemClass", &TFormData::ItemClass, &TFormData::SetItemClass).Default(kNone)
     .Collection("Items", &TFormData::Items)
     .Str("Descr", &TFormData::Descr);
}

TFormData::TFormData(TComponent* owner) : TComponent(owner) {}
TFormData::~TFormData() = default;

std::string TFormData::DataClass() const { return data_ ? data_->ClassType()->Name : kNone; }

void TFormData::SetDataClass(const std::string& name) {
    if (SameText(name, DataClass())) return;
    data_.reset();
    if (SameText(name, kNone)) return;
    const TClass* cls = ClassForName(name, TFormDataObj::StaticClass());
    if (!cls) return;
    std::unique_ptr<TObject> made(cls->Create(this));
    data_.reset(static_cast<TFormDataObj*>(made.release()));
    data_->formData_ = this;
}

std::string TFormData::ItemClass() const { return items_ ? items_->ItemClass()->Name : kNone; }

void TFormData::SetItemClass(const std::string& name) {
    if (SameText(name, ItemClass())) return;
    items_.reset();
    if (SameText(name, kNone)) return;
    const TClass* cls = ClassForName(name, TCollectionItem::StaticClass());
    if (!cls) return;
    items_ = std::make_unique<TCollectionEx>(cls, this);
    items_->PropName = "Items";
}

void RegisterFormDataClasses() { RegisterClasses({TFormData::StaticClass(), TFormDataObj::StaticClass()}); }

}  // namespace qva
