// Outline files: any bytes, as a binary component stream ("TPF0" first), object text ("object"
// first) or indented text lines, either fill an outline whose rows, indexes and written form then
// hold together, or fail with an exception.
#include "browsing/outline_object.h"
#include "core/stream.h"
#include "core/strings.h"
#include "runtime/object_io.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr size_t kMaxInput = 32 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qva;
    static const bool registered = [] {
        RegisterOutlineClasses();
        return true;
    }();
    (void)registered;
    if (size > kMaxInput) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    TObjectOutline outline(nullptr);
    outline.SetBounds(0, 0, 200, 300);
    try {
        TStringStream stream(input);
        if (input.compare(0, 4, "TPF0") == 0) {
            outline.LoadFromStream(stream, oft_Binary, "fuzz.dfm");
        } else if (StartsText("object", TrimLeft(input))) {
            outline.LoadFromStream(stream, oft_ObjectText, "fuzz.otx");
        } else {
            outline.LoadLinesFromStream(stream);
        }
    } catch (const Exception&) {
    }
    // Whatever was read must make a consistent tree.
    try {
        outline.ExpandToLevel(3);
        for (int row = 0; row < outline.RowCount(); ++row)
            if (TOutlineNode* n = outline.VisibleNode(row)) (void)n->Index();
        for (int i = outline.ItemCount(); i > 0; --i) (void)outline.Items(i);
        outline.FullExpand();
        (void)ObjectToBinaryString(&outline);
        outline.Clear();
    } catch (const Exception&) {
    }
    return 0;
}
