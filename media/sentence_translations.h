// The sentence translations of a slide show: numbered texts read from a ".bin" translation file
// (plain, or inside the compressed container) and looked up by the number a sound mark carries.
#pragma once

#include "core/stream.h"
#include "platform/exceptions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qva {

// A translation file whose counts or lengths do not fit its size.
QVA_DECLARE_EXCEPTION(ETranslationFileError, EReadError);

struct TSentItem {
    int32_t Id = 0;
    std::string Text;
};

class TVivexSentTrans {
public:
    // Opens name through the context's data files (fatal on failure) and appends its items.
    void LoadFromFile(const std::string& name);
    // Reads a translation file from the stream's position to its end and appends its items. The
    // counts and lengths are checked against the bytes that are left before anything is
    // allocated; a file that does not fit fails with ETranslationFileError naming `source`, and
    // then nothing is appended.
    void LoadFromStream(TStream& stream, const std::string& source = "stream");

    int Count() const { return static_cast<int>(items_.size()); }
    const TSentItem& Items(int index) const;
    // The first item with that number; "TVivexDictionary.FindItem: Cannot find Dictionary Item \"%d\"".
    const TSentItem& FindItem(int32_t id) const;
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TSentItem>> items_;
};

// Writes the translation file format (the 4 uninterpreted header bytes are written as zero).
void SaveSentTrans(const std::vector<TSentItem>& items, TStream& stream);

}  // namespace qva
