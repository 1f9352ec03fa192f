// Small data holders a form file may carry: TFormData names, by class, a data object and a
// collection of items and holds them; TFormDataObj is the base of such data objects.
#pragma once

#include "core/collection_ex.h"
#include "core/component.h"
#include "core/published.h"

#include <memory>
#include <string>

namespace qva {

class TFormData;

// A data object knows the TFormData that holds it.
class TFormDataObj : public TPersistent {
    QVA_CLASS(TFormDataObj, TPersistent)
    TFormDataObj() = default;
    TFormData* FormData() const { return formData_; }

private:
    friend class TFormData;
    TFormData* formData_ = nullptr;
};

class TFormData : public TComponent {
    QVA_CLASS(TFormData, TComponent)
    explicit TFormData(TComponent* owner = nullptr);
    ~TFormData() override;

    // The data object's class name, "None" when there is none. Another name replaces the object
    // with a new one of the registered class of that name; an unknown name is shown as "Class %s
    // not found." and leaves none.
    std::string DataClass() const;
    void SetDataClass(const std::string& name);
    TFormDataObj* Data() const { return data_.get(); }
    // The same for the item collection and its items' class.
    std::string ItemClass() const;
    void SetItemClass(const std::string& name);
    TCollectionEx* Items() const { return items_.get(); }

    std::string Descr;

private:
    std::unique_ptr<TFormDataObj> data_;
    std::unique_ptr<TCollectionEx> items_;
};

void RegisterFormDataClasses();

}  // namespace qva
