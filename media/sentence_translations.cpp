/*
 * Reads and writes the sentence-translation format: an 8-byte header of 4 uninterpreted bytes and
 * a 32-bit item count, then for each item a 32-bit Id, a 32-bit text length and the text bytes.
 * Loading reads every item into a local list and appends it to items_ only after the whole stream
 * has passed its size checks, so a damaged file leaves the earlier items as they were.
 */
#include "media/sentence_translations.h"

#include "core/binary_io.h"
#include "core/format.h"
#include "runtime/compressed_stream.h"
#include "runtime/context.h"

namespace qva {

namespace {

constexpr int64_t kHeaderSize = 8;      // 4 bytes not interpreted, then the item count
constexpr int64_t kItemHeaderSize = 8;  // Id, then the text length

[[noreturn]] void Damaged(const std::string& source, const std::string& why) {
    throw ETranslationFileError(Format("TVivexSentTrans.LoadFromFile: Damaged translation file \"%s\" (%s)", source, why));
}

}  // namespace

void TVivexSentTrans::LoadFromStream(TStream& stream, const std::string& source) {
    // left tracks the unread bytes, and each header and text read is subtracted from it, so every
    // check compares against what truly remains.
    int64_t left = stream.GetSize() - stream.GetPosition();
    if (left < kHeaderSize) Damaged(source, "no header");
    ReadI32(stream);
    int32_t count = ReadI32(stream);
    left -= kHeaderSize;
    // A zero or negative count appends nothing and raises no error.
    if (count < 1) return;
    // Every item takes at least its 8 header bytes: a count the file cannot hold is refused before
    // anything is allocated for it.
    if (count > left / kItemHeaderSize) Damaged(source, Format("%d items do not fit", count));
    std::vector<std::unique_ptr<TSentItem>> read;
    read.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        // The count check assumed empty texts, so earlier texts may already have used the bytes:
        // with 24 bytes left and a count of 3, a first text of 10 bytes leaves only 6 for the
        // second header.
        if (left < kItemHeaderSize) Damaged(source, Format("item %d is cut off", i + 1));
        auto item = std::make_unique<TSentItem>();
        item->Id = ReadI32(stream);
        int32_t length = ReadI32(stream);
        left -= kItemHeaderSize;
        // The length is checked after its own header is subtracted: with 12 bytes left, a length
        // of 13 fails.
        if (length < 0 || length > left) Damaged(source, Format("text of item %d has a wrong length", i + 1));
        item->Text.resize(static_cast<size_t>(length));
        if (length > 0) stream.ReadBuffer(item->Text.data(), length);
        left -= length;
        read.push_back(std::move(item));
    }
    for (auto& item : read) items_.push_back(std::move(item));
}

void TVivexSentTrans::LoadFromFile(const std::string& name) {
    std::unique_ptr<TVirtStream> stream = GetContext().OpenDataFile(name, 0, true);
    LoadFromStream(*stream, name);
}

const TSentItem& TVivexSentTrans::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EListError(Format("List index out of bounds (%d)", index));
    return *items_[static_cast<size_t>(index)];
}

const TSentItem& TVivexSentTrans::FindItem(int32_t id) const {
    // A linear scan, so with duplicate Ids the earliest item loaded wins.
    for (const auto& item : items_)
        if (item->Id == id) return *item;
    throw Exception(Format("TVivexDictionary.FindItem: Cannot find Dictionary Item \"%d\"", id));
}

void SaveSentTrans(const std::vector<TSentItem>& items, TStream& stream) {
    WriteI32(stream, 0);
    WriteI32(stream, static_cast<int32_t>(items.size()));
    for (const auto& item : items) {
        WriteI32(stream, item.Id);
        WriteI32(stream, static_cast<int32_t>(item.Text.size()));
        stream.WriteBuffer(item.Text);
    }
}

}  // namespace qva
