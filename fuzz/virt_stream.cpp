// Opening arbitrary bytes as a possibly compressed data file: either the content comes back (as
// itself, or expanded) or an exception carries a message; nothing else.
#include "runtime/compressed_stream.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool signed_ = size >= 4 && std::memcmp(data, qva::kCompressedSignature, 4) == 0;
    std::string content;
    try {
        qva::TVirtStream v(std::make_unique<qva::TBytesStream>(data, size));
        content = v.ReadToEnd();
    } catch (const qva::Exception& e) {
        if (!signed_ || e.Message.empty()) std::abort();
        return 0;
    }
    if (!signed_) {
        if (content != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
        return 0;
    }
    if (content.size() > (1u << 16)) return 0;
    // Small content is stored plain, and plain content that happens to begin with the signature
    // cannot be told from a container: the format's own ambiguity, not a fault.
    if (content.size() <= 1000 && content.size() >= 4 && std::memcmp(content.data(), qva::kCompressedSignature, 4) == 0)
        return 0;
    // What was expanded packs and opens again to the same bytes.
    qva::TStringStream source(content), packed;
    qva::CompressStream(source, packed);
    packed.SetPosition(0);
    qva::TVirtStream again(std::make_unique<qva::TStringStream>(packed.DataString()));
    if (again.ReadToEnd() != content) std::abort();
    return 0;
}
