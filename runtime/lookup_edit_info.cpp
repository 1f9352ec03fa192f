/*
 * Registers the lookup-editor settings with the class registry: the name of the single style value
 * and the published properties, with an empty Styles as the default.
 */
#include "runtime/lookup_edit_info.h"

namespace qva {

QVA_DEFINE_ENUM_INFO(TLookupEditInfoStyle, "le_NoEdit")

QVA_DEFINE_CLASS(TLookupEditInfo) {
    c.Str("Descr", &TLookupEditInfo::Descr)
     .Ref("PopupMenu", &TLookupEditInfo::PopupMenu)
     .Event("OnGetItemText", &TLookupEditInfo::OnGetItemText)
     .Event("OnInsertItemClick", &TLookupEditInfo::OnInsertItemClick)
     .Event("OnEditItem", &TLookupEditInfo::OnEditItem)
     .Set("Styles", &TLookupEditInfo::Styles).DefaultEmpty();
}

void TLookupEditInfo::Assign(const TPersistent* source) {
    if (auto* src = dynamic_cast<const TLookupEditInfo*>(source)) {
        Descr = src->Descr;
        // The popup menu is shared by reference, not duplicated.
        PopupMenu = src->PopupMenu.Get();
        OnGetItemText = src->OnGetItemText;
        OnInsertItemClick = src->OnInsertItemClick;
        OnEditItem = src->OnEditItem;
        Styles = src->Styles;
        return;
    }
    // Any other source goes to the base Assign.
    TPersistent::Assign(source);
}

}  // namespace qva
