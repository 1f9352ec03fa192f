// BMP files from the CD or from anywhere else: every input either loads or is refused with
// EInvalidGraphic, never a crash, a hang or a huge allocation; what loads can be drawn and saved.
#include "core/stream.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/canvas.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qva::TBitmap bitmap;
    try {
        bitmap.LoadFromBytes(data, size);
    } catch (const qva::EInvalidGraphic&) {
        return 0;
    }
    qva::TSurface screen(64, 48, 0x808080);
    qva::TCanvas canvas(&screen);
    bitmap.SetTransparent(true);
    canvas.Draw(-3, -2, bitmap);
    canvas.StretchDraw({5, 5, 40, 30}, bitmap);
    if (static_cast<int64_t>(bitmap.Width()) * bitmap.Height() <= 256 * 256) {
        qva::TMemoryStream out;
        bitmap.SaveToStream(out);
        out.SetPosition(0);
        qva::TBitmap again;
        again.LoadFromStream(out);
        if (again.Width() != bitmap.Width() || again.Height() != bitmap.Height()) __builtin_trap();
    }
    return 0;
}
