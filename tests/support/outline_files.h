// Outline files in the node-list encodings of older files, for tests that read them: "Nodes" (the
// records in the component reader's form) and "BinNodes" (raw records in a binary property).
#pragma once

#include <string>
#include <vector>

namespace qva::test {

// One node of such a list: its class, its record (text, tag 5, bold; a jump's context string, an
// HTML node's id 7 and disabled flag), then its children.
struct OutlineNodeEntry {
    std::string Class, Text, Ctx;
    int Version = 3;
    std::vector<OutlineNodeEntry> Children;
};

// A binary outline named "Outline" whose nodes come only through the "Nodes" property.
std::string OutlineNodesStream(const std::vector<OutlineNodeEntry>& entries);
// The same through the "BinNodes" property.
std::string OutlineBinNodesStream(const std::vector<OutlineNodeEntry>& entries);

}  // namespace qva::test
