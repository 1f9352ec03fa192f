// Translation files: any bytes either load or fail with an exception; nothing is read past the end
// and no count or length makes the reader allocate more than the file could hold.
#include "media/sentence_translations.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qva::TBytesStream stream(data, size);
    qva::TVivexSentTrans trans;
    try {
        trans.LoadFromStream(stream, "fuzz.bin");
        for (int i = 0; i < trans.Count(); ++i) (void)trans.FindItem(trans.Items(i).Id);
    } catch (const qva::Exception&) {
    }
    return 0;
}
