/*
 * Calls each subsystem's registration routine in turn and then registers five more classes
 * directly, so that every class they cover is known to the class registry by name before any file
 * that names one is read. A class added to the data model is only found once it is registered here
 * or in one of the called routines.
 */
#include "app/data_classes.h"

#include "app/access_data.h"
#include "app/hidden_form.h"
#include "app/splash_form.h"
#include "browsing/demo_main.h"
#include "browsing/medview.h"
#include "browsing/outline_object.h"
#include "core/class_registry.h"
#include "framework/form_par.h"
#include "framework/framework_classes.h"
#include "framework/my_timer.h"
#include "media/mci_player.h"
#include "media/media_script.h"
#include "media/presentation_form.h"
#include "media/rich_text.h"
#include "media/slide_show_dlg.h"
#include "media/sound_text.h"
#include "media/sx_scrolling.h"
#include "navigation/addr_history_item.h"
#include "navigation/address.h"
#include "navigation/jump_dispatcher.h"
#include "runtime/book_card.h"
#include "runtime/file_source.h"
#include "runtime/run_files_manager.h"
#include "runtime/sel_inst_form.h"

namespace qva {

void RegisterDataClasses() {
    RegisterAccessDataClasses();
    RegisterAddressClasses();
    RegisterDispatcherClasses();
    RegisterMediaScriptClasses();
    RegisterMciPlayerClasses();
    RegisterSplashClasses();
    RegisterRichTextClasses();
    RegisterSoundTextClasses();
    RegisterPresentationClasses();
    RegisterSlideShowDlgClasses();
    RegisterScrollingClasses();
    RegisterBookCardClasses();
    RegisterRunObjClasses();
    RegisterSelInstForm();
    RegisterFrameworkClasses();
    RegisterHiddenFormClasses();
    RegisterMedviewClasses();
    RegisterDemoMainClasses();
    RegisterOutlineClasses();
    // These classes are covered by none of the routines above, so they are registered here
    // directly as one list of their static class descriptors.
    RegisterClasses({TMyTimer::StaticClass(), TFileSourcer::StaticClass(), THistoryListEx::StaticClass(),
                     TQvaDemoHistListItem::StaticClass(), TAddrHistoryItem::StaticClass()});
}

}  // namespace qva
