// Settings of the object framework's lookup editors.
#pragma once

#include "core/component.h"
#include "core/event.h"
#include "core/published.h"

#include <string>

namespace qva {

enum TLookupEditInfoStyle { le_NoEdit };
QVA_DECLARE_ENUM_INFO(TLookupEditInfoStyle);
using TLookupEditInfoStyles = TSet<TLookupEditInfoStyle>;

// Settings of the object framework's lookup editors, owned by a component.
class TLookupEditInfo : public TPersistent {
    QVA_CLASS(TLookupEditInfo, TPersistent)
    explicit TLookupEditInfo(TComponent* owner = nullptr) : owner_(owner) {}
    TPersistent* GetOwner() const override { return owner_; }
    void Assign(const TPersistent* source) override;

    std::string Descr;
    TComponentRef<TComponent> PopupMenu;
    TEvent<TObject*, TObject*, std::string&> OnGetItemText;
    TNotifyEvent OnInsertItemClick;
    TEvent<TObject*, TObject*> OnEditItem;
    TLookupEditInfoStyles Styles;

private:
    TComponent* owner_;
};

}  // namespace qva
