/*
 * Tells the three form-file layouts apart by their first bytes and turns each into a binary
 * component stream. The stream overload peeks and then restores the position, so FormFileToBinary
 * reads the whole object from its original start.
 */
#include "core/form_file.h"

#include "core/component_stream_format.h"
#include "core/object_text.h"
#include "core/resource_header.h"

#include <algorithm>
#include <cstring>

namespace qva {

TFormFileFormat DetectFormFileFormat(std::string_view head) {
    // The resource header's start byte is checked before the signature. Any other input shorter
    // than the signature, including empty input, is taken for object text.
    if (!head.empty() && uint8_t(head[0]) == kResourceHeaderStart[0]) return TFormFileFormat::ResourceHeader;
    if (head.size() >= sizeof kFilerSignature && std::memcmp(head.data(), kFilerSignature, sizeof kFilerSignature) == 0)
        return TFormFileFormat::Binary;
    return TFormFileFormat::ObjectText;
}

TFormFileFormat DetectFormFileFormat(TStream& input) {
    const int64_t start = input.GetPosition();
    char head[sizeof kFilerSignature] = {};
    const int64_t n = input.Read(head, sizeof head);
    input.SetPosition(start);
    // A short read gives a shorter view; a negative count is clamped to an empty view.
    return DetectFormFileFormat(std::string_view(head, size_t(std::max<int64_t>(n, 0))));
}

void FormFileToBinary(TStream& input, TStream& output) {
    switch (DetectFormFileFormat(input)) {
        case TFormFileFormat::ResourceHeader: {
            const TResourceHeader header = ReadResourceHeader(input);
            // Only header.Size bytes after the header are copied, and nothing at all when Size is
            // zero or less.
            if (header.Size > 0) output.CopyFrom(input, header.Size);
            break;
        }
        case TFormFileFormat::Binary:
            output.CopyFrom(input, input.GetSize() - input.GetPosition());
            break;
        case TFormFileFormat::ObjectText:
            ObjectTextToBinary(input, output);
            break;
    }
}

}  // namespace qva
