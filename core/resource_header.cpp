/*
 * Reads, writes and checks the resource header in front of a binary component stream, and converts
 * between object text and header-wrapped binary. ObjectTextToResource first converts the text into
 * memory, so the class name and full size are known before the header is written.
 */
#include "core/resource_header.h"

#include "core/binary_io.h"
#include "core/component_stream_format.h"
#include "core/object_text.h"
#include "core/strings.h"
#include "platform/exceptions.h"

#include <cstring>

namespace qva {

bool HasResourceHeader(TStream& input) {
    uint8_t b = 0;
    if (input.Read(&b, 1) != 1) return false;
    // Only one byte is read and then given back; an empty input answers false without seeking.
    input.Seek(-1, TSeekOrigin::soCurrent);
    return b == kResourceHeaderStart[0];
}

TResourceHeader ReadResourceHeader(TStream& input) {
    auto fail = [] { throw EReadError("Invalid resource header"); };
    uint8_t b[4];
    if (input.Read(b, 3) != 3 || std::memcmp(b, kResourceHeaderStart, 3) != 0) fail();
    TResourceHeader h;
    for (;;) {
        uint8_t c;
        if (input.Read(&c, 1) != 1) fail();
        if (c == 0) break;
        // FF as the first name byte marks a numbered resource, so number 1 gives the name "#1".
        if (h.Name.empty() && c == 0xFF) {
            // A numbered resource: FF then the 16-bit number instead of a name.
            if (input.Read(b, 2) != 2) fail();
            h.Name = "#" + std::to_string(LoadU16(b));
            break;
        }
        if (h.Name.size() >= 255) fail();
        h.Name += char(c);
    }
    if (input.Read(b, 2) != 2) fail();
    h.Flags = LoadU16(b);
    if (input.Read(b, 4) != 4) fail();
    h.Size = LoadU32(b);
    // A header announcing more bytes than remain after it is rejected.
    if (int64_t(h.Size) > input.GetSize() - input.GetPosition()) fail();
    return h;
}

void WriteResourceHeader(TStream& output, const TResourceHeader& header) {
    TMemoryStream h;
    h.WriteBuffer(kResourceHeaderStart, sizeof kResourceHeaderStart);
    // The name is written as given and always zero-ended, so numbered names are not written back
    // in their FF form.
    h.WriteBuffer(header.Name);
    WriteU8(h, 0);
    WriteU16(h, header.Flags);
    WriteU32(h, header.Size);
    output.WriteBuffer(h.View());
}

void ObjectResourceToText(TStream& input, TStream& output) {
    ReadResourceHeader(input);
    ObjectBinaryToText(input, output);
}

void ObjectTextToResource(TStream& input, TStream& output) {
    TMemoryStream binary;
    ObjectTextToBinary(input, binary);
    const std::string_view b = binary.View();
    // The resource is named after the object's class: skip the signature and any prefix.
    size_t p = sizeof kFilerSignature;
    // A high nibble of F marks a prefix byte; with ffChildPos a typed integer follows, its type
    // byte then 1, 2, 4 or 8 bytes.
    if (p < b.size() && (uint8_t(b[p]) & 0xF0) == 0xF0) {
        const bool hasPos = (uint8_t(b[p]) & ffChildPos) != 0;
        ++p;
        if (hasPos) {
            const uint8_t t = uint8_t(b[p]);
            p += 1 + (t == vaInt8 ? 1 : t == vaInt16 ? 2 : t == vaInt32 ? 4 : 8);
        }
    }
    TResourceHeader h;
    const size_t n = uint8_t(b[p]);
    h.Name = UpperCase(b.substr(p + 1, n));
    // The size covers the whole binary, signature included.
    h.Size = uint32_t(b.size());
    WriteResourceHeader(output, h);
    output.WriteBuffer(b);
}

}  // namespace qva
