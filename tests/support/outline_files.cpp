/*
 * Builds binary outline component streams that hold one node tree in either of two encodings.
 * WriteEntries emits each record through TWriter value calls, inside nested lists. BinEntries
 * packs the same records into raw little-endian bytes, which go out as one binary property value.
 * OutlineStream supplies the shared frame: signature, prefix, class and object name, and property
 * name, then closes the property and child lists. Both walk the tree depth first, each node's
 * children right after its record.
 */
#include "support/outline_files.h"

#include "core/stream.h"
#include "core/writer.h"

namespace qva::test {
namespace {

void WriteEntries(TWriter& w, const std::vector<OutlineNodeEntry>& entries) {
    w.WriteListBegin();
    for (const OutlineNodeEntry& e : entries) {
        w.WriteString(e.Class);
        // The record's raw bytes go out as bare value tags.
        w.WriteValue(static_cast<TValueType>(e.Version));
        w.WriteString(e.Text);
        // Every record gets the fixed tag 5 and a bold flag of 1.
        w.WriteInteger(5);
        w.WriteValue(static_cast<TValueType>(1));  // bold
        w.WriteValue(static_cast<TValueType>(0));  // reserved
        // Only jump and HTML nodes carry extra fields, chosen by the class string; any other class
        // gets none.
        if (e.Class == "TJumpNode") w.WriteString(e.Ctx);
        if (e.Class == "THTMLNode") {
            w.WriteInteger(7);
            w.WriteBoolean(true);
            w.WriteString("");
        }
        // Children follow as a nested list; a leaf gets an empty one.
        WriteEntries(w, e.Children);
    }
    w.WriteListEnd();
}

// Least significant byte first.
void Put32(std::string& b, int32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

void PutLong(std::string& b, const std::string& s) {
    Put32(b, static_cast<int32_t>(s.size()));
    b += s;
}

void BinEntries(std::string& b, const std::vector<OutlineNodeEntry>& entries) {
    // The count is a little-endian 16-bit value; only its low 16 bits are kept.
    b += static_cast<char>(entries.size() & 0xFF);
    b += static_cast<char>(entries.size() >> 8);
    for (const OutlineNodeEntry& e : entries) {
        PutLong(b, e.Class);
        b += static_cast<char>(e.Version);
        PutLong(b, e.Text);
        Put32(b, 5);
        // The packed form has the bold byte but, unlike WriteEntries, no reserved byte after it.
        b += '\x01';
        if (e.Class == "TJumpNode") PutLong(b, e.Ctx);
        if (e.Class == "THTMLNode") {
            Put32(b, 7);
            b += '\x01';
            PutLong(b, "");
        }
        BinEntries(b, e.Children);
    }
}

// The outline object's frame around one node property.
template <class WriteNodes>
std::string OutlineStream(const char* property, WriteNodes writeNodes) {
    TStringStream s;
    TWriter w(s);
    w.WriteSignature();
    w.WritePrefix(0, 0);
    w.WriteStr("TObjectOutline");
    w.WriteStr("Outline");
    // The property name decides which encoding the reader must handle.
    w.WriteStr(property);
    writeNodes(w);
    w.WriteListEnd();  // properties
    w.WriteListEnd();  // children
    return s.DataString();
}

}  // namespace

std::string OutlineNodesStream(const std::vector<OutlineNodeEntry>& entries) {
    return OutlineStream("Nodes", [&](TWriter& w) { WriteEntries(w, entries); });
}

std::string OutlineBinNodesStream(const std::vector<OutlineNodeEntry>& entries) {
    std::string raw;
    BinEntries(raw, entries);
    // The whole packed tree becomes a single binary value.
    return OutlineStream("BinNodes", [&](TWriter& w) { w.WriteBinary(raw); });
}

}  // namespace qva::test
