// Region files as the region editor writes them, built from a description and records, for the
// tests of the region pool and of the tools that show region files.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qva::test {

struct RegionRecord {
    uint16_t Shape = 0;  // 0 rectangle, 1 circle, 2 polygon, anything else to test refusals
    int16_t Level = 0;
    int16_t TabOrder = 0;
    int16_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    std::string Name;
    std::string Data;
    std::vector<std::pair<int16_t, int16_t>> Points;  // polygons
};

// `count` overrides the number of regions the header announces.
std::string RegionFileBytes(const std::string& description, const std::vector<RegionRecord>& records, int count = -1);

}  // namespace qva::test
