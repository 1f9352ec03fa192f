// The version-resource reader over arbitrary bytes: any input ends in a version or in one of the
// reader's own messages, never in a crash, a hang or a huge allocation.
#include "core/stream.h"
#include "platform/exceptions.h"
#include "runtime/file_version.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qva::TBytesStream stream(data, size);
    try {
        qva::ReadFileVersion(stream, "fuzz.exe");
    } catch (const qva::Exception&) {
    }
    return 0;
}
