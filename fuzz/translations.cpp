// Translation files, plain or in the compressed container: any bytes either load or fail with an
// exception; nothing is read past the end and no count or length makes the reader allocate more
// than the file could hold.
#include "media/sentence_translations.h"
#include "runtime/compressed_stream.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qva::TVivexSentTrans trans;
    try {
        auto stream = qva::OpenVirtStream(std::make_unique<qva::TBytesStream>(data, size));
        trans.LoadFromStream(*stream, "fuzz.bin");
        for (int i = 0; i < trans.Count(); ++i) (void)trans.FindItem(trans.Items(i).Id);
    } catch (const qva::Exception&) {
    }
    return 0;
}
