// Small parameter holder that form files and book cards carry.
#pragma once

#include "core/component.h"
#include "core/component_list.h"
#include "core/published.h"
#include "core/string_list.h"

#include <memory>
#include <string>

namespace qva {

class TFormPar : public TInterfacedComponent {
    QVA_CLASS(TFormPar, TInterfacedComponent)
    explicit TFormPar(TComponent* owner = nullptr);
    ~TFormPar() override;

    // Created on first read; owned.
    TStringList* ParList();
    bool HasParList() const { return static_cast<bool>(parList_); }
    // Assigning to or from a form is accepted and does nothing; between parameter holders the
    // published values are copied.
    void Assign(const TPersistent* source) override;

    std::string Description;
    std::string AddressName = "***";
    std::string Ances;

private:
    std::unique_ptr<TStringList> parList_;
};

}  // namespace qva
