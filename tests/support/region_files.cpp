/*
 * Builds a region file as little-endian bytes: a 46-byte header that carries the region count and
 * the description length, then the description, then each record with its shape, level, tab order,
 * bounds, length-prefixed name and data, and a tail that depends on the shape.
 */
#include "support/region_files.h"

namespace qva::test {

namespace {

// Writes the low byte first, so 0x1234 becomes 0x34 then 0x12.
void Put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void PutText(std::string& out, const std::string& s) {
    Put16(out, static_cast<uint16_t>(s.size()));
    out += s;
}

}  // namespace

std::string RegionFileBytes(const std::string& description, const std::vector<RegionRecord>& records, int count) {
    // The editor fills the uninterpreted header bytes; any content must do.
    std::string out(46, '\x5A');
    // A negative count announces the real number of records, while any other value lets a test
    // announce more or fewer than are written; the value is cut to 16 bits.
    const uint16_t n = static_cast<uint16_t>(count < 0 ? static_cast<int>(records.size()) : count);
    out[8] = static_cast<char>(n & 0xFF);
    out[9] = static_cast<char>(n >> 8);
    const uint32_t len = static_cast<uint32_t>(description.size());
    // The description length goes into header bytes 34 to 37, low byte first.
    for (int i = 0; i < 4; ++i) out[34 + i] = static_cast<char>((len >> (8 * i)) & 0xFF);
    out += description;
    for (const RegionRecord& r : records) {
        Put16(out, r.Shape);
        Put16(out, static_cast<uint16_t>(r.Level));
        Put16(out, static_cast<uint16_t>(r.TabOrder));
        for (int16_t v : {r.Left, r.Top, r.Right, r.Bottom}) Put16(out, static_cast<uint16_t>(v));
        PutText(out, r.Name);
        PutText(out, r.Data);
        if (r.Shape == 1) out += std::string("\x01\x02\x03\x04\x05\x06", 6);
        if (r.Shape == 2) {
            Put16(out, static_cast<uint16_t>(r.Points.size()));
            for (auto [x, y] : r.Points) {
                Put16(out, static_cast<uint16_t>(x));
                Put16(out, static_cast<uint16_t>(y));
            }
        }
    }
    return out;
}

}  // namespace qva::test
