// Region files from the CD: every input either loads into the pool or is refused with
// ERegionFileError (and then leaves the pool empty), never a crash, a hang or a huge allocation;
// what loads can be hit-tested, moved and painted.
#include "core/stream.h"
#include "framework/regions.h"
#include "ui/graphics/canvas.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qva::TRegionPool pool;
    qva::TStringStream stream(std::string(reinterpret_cast<const char*>(data), size));
    try {
        pool.LoadFromStream(stream);
    } catch (const qva::ERegionFileError&) {
        if (pool.Count() != 0) __builtin_trap();
        return 0;
    }
    qva::TSurface screen(64, 48, 0x808080);
    qva::TCanvas canvas(&screen);
    for (int i = 0; i < pool.Count(); ++i) {
        qva::TRegion* r = pool.RegionAt(i);
        if (!r) __builtin_trap();
        // Shapes are small; polygons of huge extent are clipped to the little canvas by painting.
        r->ContainsPoint(3, 4);
        r->GetBounds();
        r->SetOrigin(-2, 5);
        r->ContainsPoint(0, 5);
        r->Fill(canvas);
        r->Outline(canvas);
        if (pool.IndexOfName(r->Name) > i) __builtin_trap();
    }
    return 0;
}
