/*
 * Assembles a minimal PE image in memory with one resource section. A 0x200-byte header page holds
 * the MZ stub, PE signature, COFF and optional headers and one section entry. The section that
 * follows holds a three-level resource directory and one VS_VERSIONINFO block. PutU16 and PutU32
 * grow the string as needed, so fields can be written at any offset in any order. The returned
 * PeImage records the file offsets of the main structures so that tests can damage them.
 */
#include "support/pe_writer.h"

namespace qva::test {

void PutU16(std::string& bytes, size_t at, uint16_t v) {
    // Writing past the end zero-fills the gap first.
    if (bytes.size() < at + 2) bytes.resize(at + 2, '\0');
    bytes[at] = char(v & 0xFF);
    bytes[at + 1] = char(v >> 8);
}

void PutU32(std::string& bytes, size_t at, uint32_t v) {
    PutU16(bytes, at, uint16_t(v & 0xFFFF));
    PutU16(bytes, at + 2, uint16_t(v >> 16));
}

PeImage BuildPeImage(const PeOptions& o) {
    PeImage img;
    std::string& b = img.bytes;
    constexpr uint32_t kSectionRva = 0x1000;
    constexpr size_t kSectionFile = 0x200;
    constexpr size_t kLfanew = 0x80;

    b.assign(kSectionFile, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    // Offset 0x3C holds the position of the PE header, here 0x80.
    PutU32(b, 0x3C, kLfanew);
    img.peHeader = kLfanew;
    b.replace(kLfanew, 4, std::string("PE\0\0", 4));
    const size_t coff = kLfanew + 4;
    const uint16_t optionalSize = o.pe32Plus ? 240 : 224;
    PutU16(b, coff + 0, o.pe32Plus ? 0x8664 : 0x14C);
    PutU16(b, coff + 2, 1);  // sections
    PutU16(b, coff + 16, optionalSize);
    PutU16(b, coff + 18, o.pe32Plus ? 0x0022 : 0x0102);
    const size_t opt = coff + 20;
    PutU16(b, opt, o.pe32Plus ? 0x20B : 0x10B);
    // The data-directory count sits at an offset that depends on the format; the 16 eight-byte
    // directories follow it.
    const size_t rvaCount = opt + (o.pe32Plus ? 108 : 92);
    PutU32(b, rvaCount, 16);
    const size_t dirs = rvaCount + 4;

    // The resource section.
    std::string r(0x58, '\0');
    const uint32_t typeId = o.withVersionResource ? 16 : 3;
    // Three directory levels sit at 0x00, 0x18 and 0x30 of the section. Each has an entry count at
    // +0x0E and one id entry at +0x10. An offset with the 0x80000000 bit set points to the next
    // level, and the last level points to the data entry at 0x48.
    PutU16(r, 0x0E, 1);
    PutU32(r, 0x10, typeId);
    PutU32(r, 0x14, 0x80000000u | 0x18);
    PutU16(r, 0x18 + 0x0E, 1);
    PutU32(r, 0x18 + 0x10, 1);
    PutU32(r, 0x18 + 0x14, 0x80000000u | 0x30);
    PutU16(r, 0x30 + 0x0E, 1);
    PutU32(r, 0x30 + 0x10, 0x409);
    PutU32(r, 0x30 + 0x14, 0x48);
    // VS_VERSIONINFO
    std::string v;
    // Offset 2 holds 52, the size of the fixed block; the total length at offset 0 is filled in
    // once the size is known.
    PutU16(v, 2, 52);
    PutU16(v, 4, 0);
    size_t at = 6;
    // The key is widened byte by byte to UTF-16 and ended with a zero word, then padded to 4
    // bytes: "VS_VERSION_INFO" ends at 6 + 32 = 38 and aligns to 40.
    for (char c : o.rootKey) PutU16(v, at, uint8_t(c)), at += 2;
    PutU16(v, at, 0);
    at += 2;
    at = (at + 3) & ~size_t(3);
    v.resize(at, '\0');
    PutU32(v, at + 0, 0xFEEF04BDu);
    PutU32(v, at + 4, 0x00010000u);
    // Each version is stored as two 32-bit halves, high half first.
    PutU32(v, at + 8, uint32_t(o.fileVersion >> 32));
    PutU32(v, at + 12, uint32_t(o.fileVersion));
    PutU32(v, at + 16, uint32_t(o.fileVersion >> 32));  // product version
    PutU32(v, at + 20, uint32_t(o.fileVersion));
    PutU32(v, at + 24, 0x3F);
    PutU32(v, at + 32, 0x40004);  // VOS_NT_WINDOWS32
    PutU32(v, at + 36, 1);        // VFT_APP
    v.resize(at + 52, '\0');
    PutU16(v, 0, uint16_t(v.size()));
    // The data entry gives the block's RVA, which is the section RVA plus 0x58, where the block
    // follows the directory.
    PutU32(r, 0x48, kSectionRva + 0x58);
    PutU32(r, 0x4C, uint32_t(v.size()));
    r += v;
    while (r.size() % 0x200) r += '\0';

    // The single section entry follows the optional header directly.
    const size_t table = opt + optionalSize;
    b.replace(table, 8, std::string(".rsrc\0\0\0", 8));
    PutU32(b, table + 8, uint32_t(r.size()));
    PutU32(b, table + 12, kSectionRva);
    PutU32(b, table + 16, uint32_t(r.size()));
    PutU32(b, table + 20, uint32_t(kSectionFile));
    PutU32(b, table + 36, 0x40000040u);
    // The third data-directory slot (16 bytes in) gets the section's RVA and size.
    PutU32(b, dirs + 16, kSectionRva);
    PutU32(b, dirs + 20, uint32_t(r.size()));
    // Keeps the section starting at exactly file offset 0x200.
    b.resize(kSectionFile, '\0');
    b += r;

    img.resourceRva = kSectionRva;
    img.resourceDirectory = kSectionFile;
    // Offsets in the file, that is, section-relative positions plus 0x200.
    img.typeEntry = kSectionFile + 0x10;
    img.dataEntry = kSectionFile + 0x48;
    img.versionData = kSectionFile + 0x58;
    return img;
}

}  // namespace qva::test
