/*
 * Checks ReadFileVersion against PE images built in memory by BuildPeImage, for both PE32 and
 * PE32+. It also checks the error code each kind of damage puts into the message.
 */
#include "platform/exceptions.h"
#include "runtime/file_version.h"
#include "support/pe_writer.h"

#include <gtest/gtest.h>

namespace qva {
namespace {

using test::BuildPeImage;
using test::PeImage;
using test::PeOptions;
using test::PutU32;

std::string VersionError(const std::string& bytes) {
    TStringStream s(bytes);
    try {
        ReadFileVersion(s, "x.exe");
    } catch (const Exception& e) {
        return e.Message;
    }
    return "no error";
}

// Builds the expected message for an error code.
std::string Message(int code) {
    return "LowUtils.GetFileVersion: File x.exe does not have file version info (" + std::to_string(code) + ")";
}

TEST(FileVersion, ReadsPe32AndPe32Plus) {
    for (bool plus : {false, true}) {
        PeOptions o;
        o.pe32Plus = plus;
        // Parts 4, 10, 2 and 7, from high to low.
        o.fileVersion = 0x0004000A00020007ull;
        TStringStream s(BuildPeImage(o).bytes);
        EXPECT_EQ(ReadFileVersion(s, "x.exe"), 0x0004000A00020007ull) << plus;
    }
}

// Code 1 covers files that are not readable PE images, a damaged resource tree and a zero data
// size. Code 2 covers version data lying beyond the file. Code 3 covers wrong contents inside the
// version data, such as its root key or fixed-info signature.
TEST(FileVersion, MissingOrDamagedResourcesGiveTheirMessages) {
    PeOptions noVersion;
    noVersion.withVersionResource = false;
    PeOptions wrongKey;
    wrongKey.rootKey = "VS_VERSION_INFX";
    const PeImage good = BuildPeImage();

    struct Case {
        const char* what;
        std::string bytes;
        int code;
    };
    std::vector<Case> cases = {
        {"empty file", "", 1},
        {"not a PE", "MZ just some text", 1},
        {"no version resource", BuildPeImage(noVersion).bytes, 1},
        {"no root block", BuildPeImage(wrongKey).bytes, 3},
        {"truncated image", good.bytes.substr(0, good.versionData - 20), 1},
        {"data cut short", good.bytes.substr(0, good.versionData + 30), 2},
    };
    auto patched = [&](const char* what, size_t at, uint32_t value, int code) {
        std::string b = good.bytes;
        PutU32(b, at, value);
        cases.push_back({what, b, code});
    };
    // Offset 0x3C of the DOS header holds the PE header offset; the other patches go to offsets
    // that BuildPeImage records.
    patched("PE header outside the file", 0x3C, 0x7FFFFFF0, 1);
    patched("type directory points back to the root", good.typeEntry + 4, 0x80000000u, 1);
    patched("data entry is a directory", good.resourceDirectory + 0x30 + 0x14, 0x80000000u | 0x30, 1);
    patched("huge entry count", good.resourceDirectory + 0x0C, 0xFFFFFFFF, 1);
    patched("data outside the file", good.dataEntry, 0x7FFF0000, 2);
    patched("huge data size", good.dataEntry + 4, 0xFFFFFFF0u, 2);
    patched("zero data size", good.dataEntry + 4, 0, 1);
    patched("bad fixed-info signature", good.versionData + 40, 0x12345678, 3);
    // Both 16-bit halves become 0x20, a 32-byte block that claims a 32-byte value.
    patched("root block shorter than its value", good.versionData, 0x00200020, 3);
    for (const Case& c : cases) EXPECT_EQ(VersionError(c.bytes), Message(c.code)) << c.what;
}

}  // namespace
}  // namespace qva
