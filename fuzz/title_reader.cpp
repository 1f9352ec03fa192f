// Title files: any bytes either read as a title or fail with an exception, and a title read shows
// each of its topics in a viewer (markup, pictures that are not there, pop-ups), sizes it for a
// scroll box and answers point queries over it.
#include "headless_program.h"

#include "app/data_classes.h"
#include "browsing/medview.h"
#include "browsing/mv_hotspot.h"
#include "browsing/view_proc.h"
#include "media/sx_scrolling.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace {

// Larger files only make each run slower without reaching new code.
constexpr size_t kMaxInput = 32 * 1024;
// Topics beyond these are read but not shown: showing is the slow part.
constexpr int kMaxTopicsShown = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qva;
    static const bool registered = [] {
        RegisterDataClasses();
        return true;
    }();
    (void)registered;
    if (size > kMaxInput) return 0;
    std::unique_ptr<TMVTitle> title;
    try {
        title = ReadTitle(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const Exception& e) {
        fuzz::ReportRefusal(e);
        return 0;
    }
    for (int i = 0; i < title->Count(); ++i) (void)TopicLinks(*title->Topic(i));

    fuzz::THeadlessProgram program;
    TForm form;
    form.SetBounds(0, 0, 300, 220);
    auto* box = new TSXScrollBox(&form);
    box->SetParent(&form);
    box->SetBounds(0, 0, 280, 200);
    auto* bar = new TSXScrollBar(&form);
    bar->SetParent(&form);
    box->SetSXScrollBar(bar);
    auto* viewer = new TMedview(&form);
    viewer->SetParent(box);
    const int count = title->Count();
    viewer->SetTitle(std::move(title));
    program.ShowAndPaint(form);
    for (int i = 0; i < count && i < kMaxTopicsShown; ++i) {
        try {
            viewer->ShowTopic(viewer->Title()->Topic(i)->Context);
            if (viewer->TopicIndex() != i && !viewer->PopupShowing()) viewer->SetTopicIndex(i);
            AdjustMediaView(viewer, box, 100);
            TMVPointInfo info;
            for (int y = 0; y < viewer->Height(); y += 9) (void)MV_GetPointInfo(viewer->lpMVSR(), {y % 280, y}, 0, info);
        } catch (const Exception&) {
            // Two topics may share a context string; a topic may fail to lay out in no room.
        }
        program.Screen.UpdateAll();
    }
    return 0;
}
