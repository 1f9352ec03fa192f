/*
 * Builds a fixed array of class descriptors for the standard controls, menus, notebook pages and
 * menu items, then registers each descriptor with the class registry under its own name. A name
 * that already resolves is skipped.
 */
#include "ui/std/standard_classes.h"

#include "core/class_registry.h"
#include "ui/std/buttons.h"
#include "ui/std/edits.h"
#include "ui/std/ext_ctrls.h"
#include "ui/std/grids.h"
#include "ui/std/group_boxes.h"
#include "ui/std/header.h"
#include "ui/std/labels.h"
#include "ui/std/list_boxes.h"
#include "ui/std/mask_edit.h"
#include "ui/std/menus.h"
#include "ui/std/progress_bar.h"
#include "ui/std/scroll_bars.h"
#include "ui/std/scroll_box.h"
#include "ui/std/tabs.h"

namespace qva {

void RegisterStandardClasses() {
    // The array order is the registration order; a later entry never replaces an earlier one,
    // because each is checked by name first.
    const TClass* const classes[] = {
        TMainMenu::StaticClass(),
        TPopupMenu::StaticClass(),
        TLabel::StaticClass(),
        TEdit::StaticClass(),
        TMemo::StaticClass(),
        TButton::StaticClass(),
        TCheckBox::StaticClass(),
        TRadioButton::StaticClass(),
        TListBox::StaticClass(),
        TComboBox::StaticClass(),
        TScrollBar::StaticClass(),
        TGroupBox::StaticClass(),
        TRadioGroup::StaticClass(),
        TPanel::StaticClass(),
        TBitBtn::StaticClass(),
        TSpeedButton::StaticClass(),
        TTabSet::StaticClass(),
        TNotebook::StaticClass(),
        TTabbedNotebook::StaticClass(),
        TMaskEdit::StaticClass(),
        TStringGrid::StaticClass(),
        TDrawGrid::StaticClass(),
        TImage::StaticClass(),
        TShape::StaticClass(),
        TBevel::StaticClass(),
        THeader::StaticClass(),
        TScrollBox::StaticClass(),
        TSplitter::StaticClass(),
        // Not in form files of the CD's day, but the program's own forms use them.
        TProgressBar::StaticClass(),
        TPage::StaticClass(),
        TTabPage::StaticClass(),
        TMenuItem::StaticClass(),
    };
    // The check is by name rather than by class object, so a different class registered earlier
    // under a standard name keeps that name and this descriptor is skipped.
    for (const TClass* c : classes)
        if (!GetClass(c->Name)) RegisterClass(c);
}

}  // namespace qva
