/*
 * Reads the fixed file version from the version resource of a PE image, with every read checked
 * against the stream's size. ImageReader turns any out-of-range or failed read into a
 * VersionFailure with code 1, 2 or 3. ReadVersion walks the DOS header, the PE header, the
 * optional header, the section table and the three levels of the resource tree to the data, checks
 * the VS_VERSION_INFO root block and returns both halves of the file version. ReadFileVersion and
 * GetFileVersion turn the failure code into one message.
 */
#include "runtime/file_version.h"

#include "core/binary_io.h"
#include "core/file_stream.h"
#include "core/format.h"
#include "platform/exceptions.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace qva {

namespace {

// Layout of the PE image and its resources.
constexpr uint16_t kDosSignature = 0x5A4D;     // "MZ"
constexpr uint32_t kPeSignature = 0x00004550;  // "PE\0\0"
// The DOS header field that holds the file offset of the PE signature.
constexpr int64_t kLfanewOffset = 0x3C;
constexpr int64_t kCoffHeaderSize = 20;
// Optional header magic for PE32; the next constant is the one for PE32+.
constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr int64_t kSectionHeaderSize = 40;
// The resource table is the third entry of the optional header's data directories.
constexpr uint32_t kResourceDirectoryIndex = 2;
// The resource type id of version information.
constexpr uint32_t kRtVersion = 16;
constexpr uint32_t kVsVersionInfoId = 1;
// The high bit of an entry's offset marks a subdirectory, and the high bit of its name marks a
// string name rather than an id.
constexpr uint32_t kSubdirectoryFlag = 0x80000000u;
constexpr uint32_t kNameFlag = 0x80000000u;
// The signature and size of the fixed file information structure.
constexpr uint32_t kFixedFileInfoSignature = 0xFEEF04BDu;
constexpr uint32_t kFixedFileInfoSize = 52;
// A version resource is at most 64 KiB (its length field has 16 bits); anything far larger is damage.
constexpr uint32_t kMaxVersionResource = 1u << 20;

// Which of the three failures the reading ended with.
struct VersionFailure {
    // 1 means the headers or tree are unusable, 2 means the data cannot be read, and 3 means there
    // is no root block; the code becomes the message's number.
    int code;
};

// Only the fields needed to map an RVA to a file offset.
struct Section {
    uint32_t virtualAddress;
    uint32_t rawSize;
    uint32_t rawPointer;
};

class ImageReader {
public:
    // The size is read once, and every bounds check uses it.
    explicit ImageReader(TStream& s) : s_(s), size_(s.GetSize()) {}

    int64_t Size() const { return size_; }

    void Read(int64_t offset, void* buffer, int64_t count, int failure) {
        // The check uses count > size_ - offset rather than offset + count, so no sum can
        // overflow.
        if (offset < 0 || count < 0 || offset > size_ || count > size_ - offset) throw VersionFailure{failure};
        try {
            s_.Seek(offset, TSeekOrigin::soBeginning);
            s_.ReadBuffer(buffer, count);
        } catch (const EStreamError&) {
            // Stream errors become the caller's failure code, so only VersionFailure leaves the
            // reader.
            throw VersionFailure{failure};
        }
    }
    uint16_t U16(int64_t offset, int failure = 1) {
        uint8_t b[2];
        Read(offset, b, 2, failure);
        return LoadU16(b);
    }
    uint32_t U32(int64_t offset, int failure = 1) {
        uint8_t b[4];
        Read(offset, b, 4, failure);
        return LoadU32(b);
    }

private:
    TStream& s_;
    int64_t size_;
};

// The file offset of count bytes at rva, which must lie in one section's data in the file.
int64_t RvaToOffset(const std::vector<Section>& sections, uint64_t rva, uint64_t count, int64_t fileSize, int failure) {
    for (const Section& s : sections) {
        // The first section whose raw data holds the whole range wins; an address in a section's
        // virtual tail beyond rawSize is never found.
        if (rva < s.virtualAddress) continue;
        const uint64_t into = rva - s.virtualAddress;
        if (into + count > s.rawSize) continue;
        const uint64_t offset = uint64_t(s.rawPointer) + into;
        // A section that claims data past the end of the file is a failure, not a reason to try
        // the next section.
        if (offset + count > uint64_t(fileSize)) throw VersionFailure{failure};
        return static_cast<int64_t>(offset);
    }
    throw VersionFailure{failure};
}

struct DirectoryEntry {
    uint32_t name;
    uint32_t offset;
};

// The entries of the resource directory at rel (relative to the resource section).
std::vector<DirectoryEntry> ReadDirectory(ImageReader& r, const std::vector<Section>& sections, uint32_t resRva,
                                          uint32_t rel) {
    const int64_t header = RvaToOffset(sections, uint64_t(resRva) + rel, 16, r.Size(), 1);
    // Named entries and id entries together, 8 bytes each, follow the 16-byte header.
    const uint32_t count = uint32_t(r.U16(header + 12)) + r.U16(header + 14);
    // Even the largest count, 131070 entries, must fit inside one section's file data before
    // anything is allocated.
    const int64_t first = RvaToOffset(sections, uint64_t(resRva) + rel + 16, uint64_t(count) * 8, r.Size(), 1);
    std::vector<uint8_t> raw(size_t(count) * 8);
    r.Read(first, raw.data(), static_cast<int64_t>(raw.size()), 1);
    std::vector<DirectoryEntry> entries(count);
    for (uint32_t i = 0; i < count; ++i) entries[i] = {LoadU32(&raw[i * 8]), LoadU32(&raw[i * 8 + 4])};
    return entries;
}

// The subdirectory of the entry with numeric id (or, when preferFirst allows, the first entry).
uint32_t Subdirectory(const std::vector<DirectoryEntry>& entries, uint32_t id, bool orFirst) {
    const DirectoryEntry* chosen = nullptr;
    for (const DirectoryEntry& e : entries)
        if (!(e.name & kNameFlag) && e.name == id) {
            chosen = &e;
            break;
        }
    // Only the name level allows this fallback: if there is no id 1, the first version resource of
    // any id is taken.
    if (!chosen && orFirst && !entries.empty()) chosen = &entries.front();
    // A data entry where a subdirectory is required fails with code 1.
    if (!chosen || !(chosen->offset & kSubdirectoryFlag)) throw VersionFailure{1};
    // The remaining offset is relative to the start of the resource section.
    return chosen->offset & ~kSubdirectoryFlag;
}

uint64_t ReadVersion(TStream& stream) {
    ImageReader r(stream);
    if (r.U16(0) != kDosSignature) throw VersionFailure{1};
    // Example: with pe = 0x80 the signature is read at 0x80, the section count at 0x86, the
    // optional header size at 0x94, and the optional header starts at 0x98.
    const int64_t pe = r.U32(kLfanewOffset);
    if (r.U32(pe) != kPeSignature) throw VersionFailure{1};
    const uint16_t sectionCount = r.U16(pe + 6);
    const uint16_t optionalSize = r.U16(pe + 20);
    const int64_t optional = pe + 4 + kCoffHeaderSize;
    const uint16_t magic = r.U16(optional);
    int64_t rvaCountAt = 0;
    // The offset of the data directory count within the PE32 optional header; it is 108 for PE32+.
    if (magic == kPe32Magic) rvaCountAt = 92;
    else if (magic == kPe32PlusMagic) rvaCountAt = 108;
    else throw VersionFailure{1};
    const int64_t directories = optional + rvaCountAt + 4;
    // Example for PE32: the directories start at optional+96, and the resource entry is at
    // optional+112.
    const int64_t resourceEntry = directories + 8 * kResourceDirectoryIndex;
    // At least three directories must exist, and the resource entry must lie inside the declared
    // optional header.
    if (r.U32(optional + rvaCountAt) <= kResourceDirectoryIndex || resourceEntry + 8 > optional + optionalSize)
        throw VersionFailure{1};
    const uint32_t resRva = r.U32(resourceEntry);
    // A zero RVA or a zero size means the image has no resource table.
    if (resRva == 0 || r.U32(resourceEntry + 4) == 0) throw VersionFailure{1};

    const int64_t table = optional + optionalSize;
    // The whole section table must lie in the file before any header is read.
    if (table + int64_t(sectionCount) * kSectionHeaderSize > r.Size()) throw VersionFailure{1};
    std::vector<Section> sections(sectionCount);
    for (uint16_t i = 0; i < sectionCount; ++i) {
        const int64_t h = table + int64_t(i) * kSectionHeaderSize;
        // VirtualAddress, SizeOfRawData and PointerToRawData, at offsets 12, 16 and 20 of each
        // header.
        sections[i] = {r.U32(h + 12), r.U32(h + 16), r.U32(h + 20)};
    }

    // Type, name, language: exactly three levels, so a directory that points back up the tree ends
    // in a subdirectory where the data entry should be and is refused.
    const uint32_t names = Subdirectory(ReadDirectory(r, sections, resRva, 0), kRtVersion, false);
    const uint32_t languages = Subdirectory(ReadDirectory(r, sections, resRva, names), kVsVersionInfoId, true);
    const std::vector<DirectoryEntry> langEntries = ReadDirectory(r, sections, resRva, languages);
    // Only the first language is used, and it must be a data entry.
    if (langEntries.empty() || (langEntries.front().offset & kSubdirectoryFlag)) throw VersionFailure{1};
    // The 16-byte data entry holds an RVA relative to the image, not the resource section, so the
    // data is mapped from dataRva alone.
    const int64_t dataEntry = RvaToOffset(sections, uint64_t(resRva) + langEntries.front().offset, 16, r.Size(), 1);
    const uint32_t dataRva = r.U32(dataEntry);
    const uint32_t dataSize = r.U32(dataEntry + 4);
    if (dataSize == 0) throw VersionFailure{1};
    // Larger than any valid version resource, so the data is treated as unreadable rather than
    // allocated.
    if (dataSize > kMaxVersionResource) throw VersionFailure{2};
    const int64_t dataAt = RvaToOffset(sections, dataRva, dataSize, r.Size(), 2);
    std::vector<uint8_t> data(dataSize);
    r.Read(dataAt, data.data(), dataSize, 2);

    // The root block: length, value length, type, the key "VS_VERSION_INFO" in UTF-16, padding to
    // 32 bits, then the fixed file information.
    static constexpr char kKey[] = "VS_VERSION_INFO";
    constexpr size_t keyAt = 6;
    constexpr size_t keyBytes = sizeof kKey * 2;
    // Example: the key takes 32 bytes including its terminating zero, from 6 up to 38, and
    // rounding up gives 40.
    constexpr size_t valueAt = (keyAt + keyBytes + 3) & ~size_t(3);
    // This single check keeps every later fixed-offset load from data in range.
    if (data.size() < valueAt + kFixedFileInfoSize) throw VersionFailure{3};
    // A declared length beyond the data is clamped, so the next checks never pass on bytes that
    // are not there.
    const size_t blockLength = std::min<size_t>(LoadU16(&data[0]), data.size());
    const uint16_t valueLength = LoadU16(&data[2]);
    for (size_t i = 0; i < sizeof kKey; ++i)
        if (LoadU16(&data[keyAt + 2 * i]) != static_cast<uint8_t>(kKey[i])) throw VersionFailure{3};
    if (valueLength < kFixedFileInfoSize || valueAt + kFixedFileInfoSize > blockLength) throw VersionFailure{3};
    if (LoadU32(&data[valueAt]) != kFixedFileInfoSignature) throw VersionFailure{3};
    // The most and least significant halves of the file version, at offsets 8 and 12 of the fixed
    // information.
    return (uint64_t(LoadU32(&data[valueAt + 8])) << 32) | LoadU32(&data[valueAt + 12]);
}

}  // namespace

uint64_t ReadFileVersion(TStream& stream, std::string_view name) {
    try {
        return ReadVersion(stream);
    } catch (const VersionFailure& f) {
        // Every failure code leaves as one Exception with the code in its message.
        throw Exception(Format("LowUtils.GetFileVersion: File %s does not have file version info (%d)", name, f.code));
    }
}

uint64_t GetFileVersion(std::string_view name) {
    std::unique_ptr<TFileStream> file;
    try {
        file = std::make_unique<TFileStream>(name, fmOpenRead | fmShareDenyWrite);
    } catch (const Exception&) {
        // A file that cannot be opened has no version size, as for the platform.
        throw Exception(Format("LowUtils.GetFileVersion: File %s does not have file version info (%d)", name, 1));
    }
    // The file stays open for the whole reading, and the unique_ptr closes it on return or on a
    // throw.
    return ReadFileVersion(*file, name);
}

}  // namespace qva
