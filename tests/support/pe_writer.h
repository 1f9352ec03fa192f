// Builds small PE images with a version resource, for the tests and the fuzz corpus of the version
// reader. The offsets of the interesting structures are returned so that tests can damage them.
#pragma once

#include <cstdint>
#include <string>

namespace qva::test {

struct PeOptions {
    bool pe32Plus = false;
    uint64_t fileVersion = 0x0001000200030004ull;  // 1.2.3.4
    bool withVersionResource = true;                // false: only an icon-type entry
    std::string rootKey = "VS_VERSION_INFO";
};

struct PeImage {
    std::string bytes;
    size_t peHeader = 0;           // "PE\0\0"
    size_t resourceDirectory = 0;  // root directory of the resources
    size_t typeEntry = 0;          // the root's only entry (type id, offset)
    size_t dataEntry = 0;          // RVA, size, code page, reserved
    size_t versionData = 0;        // the VS_VERSIONINFO block
    uint32_t resourceRva = 0;
};

PeImage BuildPeImage(const PeOptions& options = {});

// Little-endian stores into the image's bytes.
void PutU16(std::string& bytes, size_t at, uint16_t v);
void PutU32(std::string& bytes, size_t at, uint32_t v);

}  // namespace qva::test
