/*
 * Copies and streams a window icon's bytes. Assign takes the bytes of another TIcon and hands any
 * other source to the base class. The binary "Data" property reads the rest of the stream into the
 * buffer and writes the buffer back unchanged.
 */
#include "ui/graphics/icon.h"

#include "core/filer.h"
#include "core/published.h"
#include "core/stream.h"
#include "platform/exceptions.h"

namespace qva {

QVA_DEFINE_CLASS(TIcon) {}

void TIcon::Assign(const TPersistent* source) {
    if (auto* icon = dynamic_cast<const TIcon*>(source)) {
        data_ = icon->data_;
        return;
    }
    TPersistent::Assign(source);
}

void TIcon::DefineProperties(TFiler& filer) {
    TPersistent::DefineProperties(filer);
    // The data is the icon file itself, with no size or class prefix.
    filer.DefineBinaryProperty(
        "Data",
        [this](TStream& s) {
            // The icon is everything from the stream's current position to its end, so the buffer
            // is sized from that difference.
            std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize() - s.GetPosition()));
            if (!bytes.empty()) s.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
            data_ = std::move(bytes);
        },
        [this](TStream& s) {
            if (!data_.empty()) s.WriteBuffer(data_.data(), static_cast<int64_t>(data_.size()));
        },
        !data_.empty());
}

}  // namespace qva
