/*
 * Keeps registry keys and values in one INI text shared by the whole process. Each TRegistry holds
 * only a root, a current key path and a read-only flag. Every operation locks the shared Store,
 * lets Get reload the host file when it may have changed, then reads or edits the text; a change
 * is saved at once. Key paths become section names "ROOT\part\part" with each part escaped, and
 * value names become entry names. Each stored value starts with a type tag ("sz:", "expand_sz:",
 * "dword:") before its escaped data; the escapes are "%" and two hex digits, which Decode undoes.
 */
#include "core/registry.h"

#include "core/format.h"
#include "core/ini_text.h"
#include "core/strings.h"
#include "platform/host_files.h"
#include "platform/user_folders.h"

#include <mutex>

namespace qva {
namespace {

constexpr std::string_view kString = "sz:";
constexpr std::string_view kExpand = "expand_sz:";
constexpr std::string_view kDword = "dword:";

// The one store of the process, read again when another process changed the file.
struct Store {
    std::mutex mutex;
    std::string path;
    TIniText text;
    bool loaded = false;
    // The file's stamp as last read or saved; size is -1 when the file did not exist.
    int64_t mtime = 0, mtimeNs = 0, size = -1;

    TIniText& Get() {
        const std::string want = platform::GetUserFolders().config + "/registry.ini";
        const platform::HostStat st = platform::StatPath(want);
        // The cached text is reused only when path, modification time and size still match and the
        // file was last modified more than two seconds ago. A file changed within that window is
        // read again on every call, so a second change under the same timestamp is not missed.
        if (loaded && want == path && st.mtime == mtime && st.mtimeNs == mtimeNs && st.size == (st.exists ? size : -1) &&
            st.mtime + 2 < platform::UnixNow())
            return text;
        std::string bytes;
        // A missing file parses as empty text, so the store starts with no keys.
        if (st.exists) platform::ReadWholeFile(want, bytes, nullptr);
        text.Parse(bytes);
        path = want;
        Stamp(st);
        return text;
    }

    void Stamp(const platform::HostStat& st) {
        loaded = true;
        mtime = st.mtime;
        mtimeNs = st.mtimeNs;
        size = st.exists ? st.size : -1;
    }

    bool Save() {
        if (!platform::WriteFileAtomic(path, text.Text(), nullptr)) {
            loaded = false;  // read the stored state again rather than keep what was not stored
            return false;
        }
        Stamp(platform::StatPath(path));
        return true;
    }
};

// A function-local static, built on first use; callers lock its mutex before calling Get or Save.
Store& TheStore() {
    static Store store;
    return store;
}

// Answers nullptr for any other value, which SetRootKey rejects, so root_ always names one of
// these four and CurrentKey and FullKey can build a string from it.
const char* RootName(HKEY root) {
    switch (root) {
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS: return "HKEY_USERS";
    default: return nullptr;
    }
}

// Writes "%" and two upper-case hex digits, e.g. a line feed (0x0A) becomes "%0A".
void AppendEscaped(std::string& out, char c) {
    static const char kHex[] = "0123456789ABCDEF";
    const auto u = static_cast<unsigned char>(c);
    out += '%';
    out += kHex[u >> 4];
    out += kHex[u & 15];
}

// "%" is escaped so that Decode never takes a literal "%41" in a name or value for an escape.
bool NeedsEscapeAnywhere(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '%' || c == 0x7F; }

// A key component of a section name: "]" and "\" would end or split it.
std::string EncodeKeyPart(std::string_view part) {
    std::string out;
    for (const char c : part) {
        // Backslashes never reach here, since KeyParts splits at them; brackets are escaped so a
        // part cannot end or open a section header.
        if (NeedsEscapeAnywhere(c) || c == ']' || c == '[') AppendEscaped(out, c);
        else out += c;
    }
    // A space at either end of the part is written as "%20", e.g. " a " becomes "%20a%20".
    if (!out.empty() && out.back() == ' ') {
        out.pop_back();
        AppendEscaped(out, ' ');
    }
    if (!out.empty() && out.front() == ' ') out.replace(0, 1, "%20");
    return out;
}

// A value name on the left of "=": "@" stands for the default (unnamed) value.
std::string EncodeValueName(std::string_view name) {
    if (name.empty()) return "@";
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // A leading "[" or ";" would make the line look like a section or comment, and a leading
        // "@" would collide with the default value's "@", so "@x" is stored as "%40x".
        const bool edge = i == 0 && (c == '[' || c == ';' || c == '@' || c == ' ');
        if (NeedsEscapeAnywhere(c) || c == '=' || edge || (c == ' ' && i + 1 == name.size())) AppendEscaped(out, c);
        else out += c;
    }
    return out;
}

std::string EncodeData(std::string_view data) {
    std::string out;
    for (size_t i = 0; i < data.size(); ++i) {
        const char c = data[i];
        // Only a trailing space is escaped here; leading spaces stay as they are.
        if (NeedsEscapeAnywhere(c) || (c == ' ' && i + 1 == data.size())) AppendEscaped(out, c);
        else out += c;
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string Decode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Hex digits of either case decode, e.g. "%3d" becomes "="; a "%" not followed by two hex
        // digits stays literal.
        if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string DecodeValueName(std::string_view name) { return name == "@" ? std::string() : Decode(name); }

// Splits a key path at "\" and drops empty parts, so "a\\b\" is "a\b".
std::vector<std::string_view> KeyParts(std::string_view key) {
    std::vector<std::string_view> parts;
    size_t pos = 0;
    // Using <= lets the text after the last backslash become a part; an empty key gives no parts.
    while (pos <= key.size()) {
        size_t next = key.find('\\', pos);
        if (next == std::string_view::npos) next = key.size();
        if (next > pos) parts.push_back(key.substr(pos, next - pos));
        pos = next + 1;
    }
    return parts;
}

bool HasKey(const TIniText& text, const std::string& section) {
    // A key also exists when only its sub-keys have sections, e.g. "ROOT\A" exists when just
    // "ROOT\A\B" is stored.
    if (text.HasSection(section)) return true;
    const std::string prefix = section + "\\";
    for (const std::string& s : text.Sections())
        if (StartsText(prefix, s)) return true;
    return false;
}

}  // namespace

std::string TRegistry::StoreFileName() { return platform::GetUserFolders().config + "/registry.ini"; }

void TRegistry::SetRootKey(HKEY root) {
    if (!RootName(root)) throw ERegistryException(Format("Invalid root key %s", IntToHex(root, 8)));
    root_ = root;
    CloseKey();
}

std::string TRegistry::CurrentKey() const {
    std::string s = RootName(root_);
    for (std::string_view part : KeyParts(current_)) {
        s += '\\';
        s += EncodeKeyPart(part);
    }
    return s;
}

std::string TRegistry::FullKey(std::string_view key) const {
    std::string s = RootName(root_);
    // A key starting with "\" starts again at the root; otherwise it extends the current key. E.g.
    // current "Software" and key "Qva\Opts" give "HKEY_CURRENT_USER\Software\Qva\Opts".
    std::string path = !key.empty() && key[0] == '\\' ? std::string() : current_;
    for (std::string_view part : KeyParts(path)) {
        s += '\\';
        s += EncodeKeyPart(part);
    }
    for (std::string_view part : KeyParts(key)) {
        s += '\\';
        s += EncodeKeyPart(part);
    }
    return s;
}

bool TRegistry::OpenKey(std::string_view key, bool canCreate) {
    // KeyExists and CreateKey each take the store's lock separately.
    if (!KeyExists(key) && (!canCreate || !CreateKey(key))) return false;
    std::string path = !key.empty() && key[0] == '\\' ? std::string() : current_;
    for (std::string_view part : KeyParts(key)) {
        if (!path.empty()) path += '\\';
        // current_ holds unescaped parts joined by "\"; CurrentKey escapes them each time.
        path += part;
    }
    current_ = path;
    // Any successful OpenKey clears read-only; OpenKeyReadOnly sets it again afterwards.
    readOnly_ = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(std::string_view key) {
    if (!OpenKey(key, false)) return false;
    readOnly_ = true;
    return true;
}

void TRegistry::CloseKey() {
    current_.clear();
    readOnly_ = false;
}

bool TRegistry::KeyExists(std::string_view key) {
    const std::string full = FullKey(key);
    // A path with no backslash is the root alone, e.g. for "" at the root or "\".
    if (full.find('\\') == std::string::npos) return true;  // a root
    Store& st = TheStore();
    std::lock_guard lock(st.mutex);
    return HasKey(st.Get(), full);
}

bool TRegistry::CreateKey(std::string_view key) {
    const std::string full = FullKey(key);
    Store& st = TheStore();
    std::lock_guard lock(st.mutex);
    TIniText& text = st.Get();
    // An existing section returns true without writing the file.
    if (text.HasSection(full)) return true;
    // Each missing parent gets its own section, so that it exists once its child is deleted.
    for (size_t pos = full.find('\\', full.find('\\') + 1); pos != std::string::npos; pos = full.find('\\', pos + 1))
        if (const std::string parent = full.substr(0, pos); !HasKey(text, parent)) text.AddSection(parent);
    text.AddSection(full);
    return st.Save();
}

bool TRegistry::DeleteKey(std::string_view key) {
    const std::string full = FullKey(key);
    // The root itself cannot be deleted.
    if (full.find('\\') == std::string::npos) return false;
    Store& st = TheStore();
    std::lock_guard lock(st.mutex);
    TIniText& text = st.Get();
    bool found = text.EraseSection(full);
    const std::string prefix = full + "\\";
    for (const std::string& s : text.Sections())
        if (StartsText(prefix, s)) found = text.EraseSection(s) || found;
    // Nothing is written when no section was erased, and the answer is then false.
    return found && st.Save();
}

std::vector<std::string> TRegistry::GetKeyNames() {
    const std::string prefix = CurrentKey() + "\\";
    std::vector<std::string> out;
    Store& st = TheStore();
    std::lock_guard lock(st.mutex);
    for (const std::string& s : st.Get().Sections()) {
        if (!StartsText(prefix, s)) continue;
        std::string child = s.substr(prefix.size());
        // Only the first part below the current key is a direct child. E.g. under "ROOT\Software",
        // the sections "ROOT\Software\Qva" and "ROOT\Software\Qva\Opts" both give "Qva", kept once
        // by the case-insensitive check below.
        child = Decode(child.substr(0, child.find('\\')));
        bool seen = child.empty();
        for (const std::string& o : out) seen = seen || SameText(o, child);
        if (!seen) out.push_back(child);
    }
    return out;
}

std::vector<std::string> TRegistry::GetValueNames() {
    std::vector<std::string> out;
    Store& st = TheStore();
    std::lock_guard lock(st.mutex);
    // The default value's "@" comes back as an empty name.
    for (const std::string& k : st.Get().Keys(CurrentKey())) out.push_back(DecodeValueName(k));
    return out;
}

bool TRegistry::ReadData(std::string_view name, std::string& encoded) {
    Store& st = TheStore();
    std::lock_guard lock(st.mutex);
    return st.Get().FindValue(CurrentKey(), EncodeValueName(name), encoded);
}

void TRegistry::WriteData(std::string_view name, const std::string& encoded) {
    const std::string key = EncodeValueName(name);
    Store& st = TheStore();
    std::lock_guard lock(st.mutex);
    // The read-only check comes before the store is touched, so nothing changes.
    if (readOnly_) throw ERegistryException(Format("Failed to set data for '%s'", name));
    TIniText& text = st.Get();
    text.SetValue(CurrentKey(), key, encoded);
    if (!st.Save()) throw ERegistryException(Format("Failed to set data for '%s'", name));
}

bool TRegistry::ValueExists(std::string_view name) {
    std::string data;
    return ReadData(name, data);
}

TRegDataType TRegistry::GetDataType(std::string_view name) {
    std::string data;
    if (!ReadData(name, data)) return TRegDataType::rdUnknown;
    if (data.starts_with(kString)) return TRegDataType::rdString;
    if (data.starts_with(kExpand)) return TRegDataType::rdExpandString;
    if (data.starts_with(kDword)) return TRegDataType::rdInteger;
    return TRegDataType::rdUnknown;
}

std::string TRegistry::ReadString(std::string_view name) {
    std::string data;
    if (!ReadData(name, data)) return {};
    if (data.starts_with(kString)) return Decode(std::string_view(data).substr(kString.size()));
    if (data.starts_with(kExpand)) return Decode(std::string_view(data).substr(kExpand.size()));
    throw ERegistryException(Format("Invalid data type for '%s'", name));
}

int32_t TRegistry::ReadInteger(std::string_view name) {
    std::string data;
    if (!ReadData(name, data)) throw ERegistryException(Format("Failed to get data for '%s'", name));
    int64_t v;
    // The "$" prefix makes TryStrToInt64 read the stored digits as hexadecimal. Anything outside
    // 0..FFFFFFFF is rejected.
    if (!data.starts_with(kDword) || !TryStrToInt64(std::string(1, '$').append(data, kDword.size()), v) || v < 0 || v > 0xFFFFFFFFll)
        throw ERegistryException(Format("Invalid data type for '%s'", name));
    // The 32-bit pattern is kept, so "dword:FFFFFFFF" reads as -1.
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

void TRegistry::WriteString(std::string_view name, std::string_view value) {
    WriteData(name, std::string(kString) + EncodeData(value));
}

void TRegistry::WriteExpandString(std::string_view name, std::string_view value) {
    WriteData(name, std::string(kExpand) + EncodeData(value));
}

void TRegistry::WriteInteger(std::string_view name, int32_t value) {
    // Written as eight hex digits of the unsigned pattern: 5 gives "dword:00000005", -1 gives
    // "dword:FFFFFFFF".
    WriteData(name, std::string(kDword) + IntToHex(static_cast<uint32_t>(value), 8));
}

bool TRegistry::DeleteValue(std::string_view name) {
    const std::string key = EncodeValueName(name);
    Store& st = TheStore();
    std::lock_guard lock(st.mutex);
    // A read-only key answers false without touching the store; a save happens only when an entry
    // was removed.
    if (readOnly_) return false;
    TIniText& text = st.Get();
    return text.DeleteKey(CurrentKey(), key) && st.Save();
}

}  // namespace qva
