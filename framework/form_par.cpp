/*
 * Publishes the parameter holder's fields to form files and copies them between holders.
 */
#include "core/class_registry.h"
#include "framework/form_par.h"

namespace qva {

QVA_DEFINE_CLASS(TFormPar) {
    c.Str("Description", &TFormPar::Description)
     .Str("AddressName", &TFormPar::AddressName)
     .Strings("ParList", &TFormPar::ParList, 0)
     .Str("Ances", &TFormPar::Ances);
}

TFormPar::TFormPar(TComponent* owner) : TInterfacedComponent(owner) {}
TFormPar::~TFormPar() = default;

TStringList* TFormPar::ParList() {
    if (!parList_) parList_ = std::make_unique<TStringList>();
    return parList_.get();
}

void TFormPar::Assign(const TPersistent* source) {
    if (auto* p = dynamic_cast<const TFormPar*>(source)) {
        Description = p->Description;
        AddressName = p->AddressName;
        Ances = p->Ances;
        // Copying follows the source's list: its lines go into our list, made if needed, or our
        // list is dropped, so HasParList afterwards matches the source's.
        if (p->parList_)
            ParList()->Assign(p->parList_.get());
        else
            parList_.reset();
        return;
    }
    // Forms are the one other kind a form file hands us; they carry nothing to copy.
    const TClass* form = GetClass("TSXForm");
    // GetClass answers null when nothing is registered as TSXForm; then the form check is skipped
    // and the base Assign decides.
    if (source && form && source->InheritsFrom(form)) return;
    inherited::Assign(source);
}

}  // namespace qva
