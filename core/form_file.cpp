#include "core/form_file.h"

#include "core/component_stream_format.h"
#include "core/object_text.h"
#include "core/resource_header.h"

#include <cstring>

namespace qva {

TFormFileFormat DetectFormFileFormat(TStream& input) {
    const int64_t start = input.GetPosition();
    char head[sizeof kFilerSignature] = {};
    const int64_t n = input.Read(head, sizeof head);
    input.SetPosition(start);
    if (n >= 1 && uint8_t(head[0]) == kResourceHeaderStart[0]) return TFormFileFormat::ResourceHeader;
    if (n == int64_t(sizeof head) && std::memcmp(head, kFilerSignature, sizeof head) == 0) return TFormFileFormat::Binary;
    return TFormFileFormat::ObjectText;
}

void FormFileToBinary(TStream& input, TStream& output) {
    switch (DetectFormFileFormat(input)) {
        case TFormFileFormat::ResourceHeader: {
            const TResourceHeader header = ReadResourceHeader(input);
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
