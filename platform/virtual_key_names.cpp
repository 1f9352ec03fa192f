/*
 * Turns a written key name into a virtual-key code. The text is upper-cased (ASCII letters only)
 * and an optional VK_ prefix is dropped. It is then tried in turn as a single letter or digit, as
 * an entry of the name table, as F1..F24 and as NUMPAD0..NUMPAD9.
 */
#include "platform/virtual_key_names.h"

#include <string>

namespace qva {

namespace {

struct TKeyName {
    const char* Name;
    TVirtualKey Key;
};

// Searched from the start, so several names may share one code, as BACK and BACKSPACE do. Entries
// are upper case because the lookup upper-cases its input first.
constexpr TKeyName KeyNames[] = {
    {"BACK", VK_BACK},         {"BACKSPACE", VK_BACK},   {"TAB", VK_TAB},           {"CLEAR", VK_CLEAR},
    {"RETURN", VK_RETURN},     {"ENTER", VK_RETURN},     {"SHIFT", VK_SHIFT},       {"CONTROL", VK_CONTROL},
    {"CTRL", VK_CONTROL},      {"MENU", VK_MENU},        {"ALT", VK_MENU},          {"PAUSE", VK_PAUSE},
    {"CAPITAL", VK_CAPITAL},   {"CAPSLOCK", VK_CAPITAL}, {"ESCAPE", VK_ESCAPE},     {"ESC", VK_ESCAPE},
    {"SPACE", VK_SPACE},       {"PRIOR", VK_PRIOR},      {"PAGEUP", VK_PRIOR},      {"NEXT", VK_NEXT},
    {"PAGEDOWN", VK_NEXT},     {"END", VK_END},          {"HOME", VK_HOME},         {"LEFT", VK_LEFT},
    {"UP", VK_UP},             {"RIGHT", VK_RIGHT},      {"DOWN", VK_DOWN},         {"SELECT", VK_SELECT},
    {"PRINT", VK_PRINT},       {"EXECUTE", VK_EXECUTE},  {"SNAPSHOT", VK_SNAPSHOT}, {"INSERT", VK_INSERT},
    {"INS", VK_INSERT},        {"DELETE", VK_DELETE},    {"DEL", VK_DELETE},        {"HELP", VK_HELP},
    {"LWIN", VK_LWIN},         {"RWIN", VK_RWIN},        {"APPS", VK_APPS},         {"MULTIPLY", VK_MULTIPLY},
    {"ADD", VK_ADD},           {"SEPARATOR", VK_SEPARATOR}, {"SUBTRACT", VK_SUBTRACT}, {"DECIMAL", VK_DECIMAL},
    {"DIVIDE", VK_DIVIDE},     {"NUMLOCK", VK_NUMLOCK},  {"SCROLL", VK_SCROLL},     {"OEM_1", VK_OEM_1},
    {"OEM_PLUS", VK_OEM_PLUS}, {"OEM_COMMA", VK_OEM_COMMA}, {"OEM_MINUS", VK_OEM_MINUS},
    {"OEM_PERIOD", VK_OEM_PERIOD}, {"OEM_2", VK_OEM_2}, {"OEM_3", VK_OEM_3},     {"OEM_4", VK_OEM_4},
    {"OEM_5", VK_OEM_5},       {"OEM_6", VK_OEM_6},      {"OEM_7", VK_OEM_7},       {"OEM_102", VK_OEM_102},
};

// Only a to z change; other bytes, including non-ASCII ones, are copied as they are.
std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The number in "F12" or "NUMPAD7" after its prefix, within [low, high].
std::optional<int> NumberAfter(const std::string& name, std::string_view prefix, int low, int high) {
    // Accepts only one or two characters after the prefix, so "F123" and a bare "F" both fail
    // here.
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 2 || name.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    int n = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return std::nullopt;
        n = n * 10 + (name[i] - '0');
    }
    // Rejects a leading zero when two digits follow: "F01" fails, while "NUMPAD0" passes because
    // only one digit follows.
    if (name[prefix.size()] == '0' && name.size() > prefix.size() + 1) return std::nullopt;
    if (n < low || n > high) return std::nullopt;
    return n;
}

}  // namespace

std::optional<TVirtualKey> VirtualKeyFromName(std::string_view text) {
    std::string name = Upper(text);
    // The size check keeps a bare "VK_" as it is, and the table then rejects it.
    if (name.size() > 3 && name.compare(0, 3, "VK_") == 0) name.erase(0, 3);
    // A single letter or digit is its own code: "a" becomes 'A' (0x41) and "7" becomes '7' (0x37).
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
        return static_cast<TVirtualKey>(name[0]);
    for (const TKeyName& k : KeyNames)
        if (name == k.Name) return k.Key;
    // F12 gives 0x70 + 12 - 1 = 0x7B, and F24 gives 0x87, the value of VK_F24.
    if (std::optional<int> f = NumberAfter(name, "F", 1, 24)) return static_cast<TVirtualKey>(VK_F1 + *f - 1);
    // NUMPAD7 gives 0x60 + 7 = 0x67. The table has already matched names such as NUMLOCK, which
    // also start with N.
    if (std::optional<int> d = NumberAfter(name, "NUMPAD", 0, 9)) return static_cast<TVirtualKey>(VK_NUMPAD0 + *d);
    return std::nullopt;
}

}  // namespace qva
