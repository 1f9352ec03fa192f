// Media scripts: any text either reads as a script (which is then sorted and searched as a player
// would) or fails with an exception.
#include "app/data_classes.h"
#include "media/media_script.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool registered = [] {
        qva::RegisterDataClasses();
        return true;
    }();
    (void)registered;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        std::unique_ptr<qva::TMediaScript> script(qva::MediaScriptFromText(text, nullptr, "fuzz.Msc"));
        if (!script) return 0;
        script->SortByTime();
        for (int i = 0; i < script->Count(); ++i) {
            qva::TNSBookmark* b = script->Bookmarks(i);
            (void)script->BookmarkAt(b->Time);
            (void)script->NextBookmark(b);
            (void)script->IndexOfId(b->Id);
        }
    } catch (const qva::Exception&) {
    }
    return 0;
}
