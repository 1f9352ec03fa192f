/*
 * Converts between published enumeration or set values and their names, lists property names, and
 * defines TScanDir, which fills its FileList with the files of a folder. Every TScanDir setter
 * clears FileList, so a result exists only between a Scan and the next setting change. Scan walks
 * the tree through ScanFolder, which asks Matches about each file name.
 */
#include "runtime/type_utils.h"

#include "core/class_registry.h"
#include "core/collection_ex.h"
#include "core/component_list.h"
#include "core/files.h"
#include "core/format.h"
#include "core/integer_list.h"
#include "core/strings.h"
#include "runtime/lookup_edit_info.h"

namespace qva {

std::string EnumToString(const TTypeInfo* type, int value, const TStrings* names) {
    if (!type || type->Kind != tkEnumeration) throw Exception("EnumToString");
    // The range check comes before the names lookup, so a names list cannot widen the accepted
    // values. names is indexed by the value itself, and a list that is too short falls back to the
    // type's own name.
    if (value < type->MinValue || value > type->MaxValue) throw Exception(Format("EnumToString: \"%d\" is out of range", value));
    if (names && value < names->Count()) return names->Get(value);
    return GetEnumName(type, value);
}

int StringToEnum(const TTypeInfo* type, std::string_view text, const TStrings* names) {
    if (!type || type->Kind != tkEnumeration) throw Exception("StringToEnum");
    if (names) {
        // A name found in names wins over the type's own names, and its list index becomes the
        // value, so names must list the values in order from index 0.
        const int i = names->IndexOf(text);
        if (i >= 0) return i;
    }
    const int v = GetEnumValue(type, text);
    if (v < 0) throw Exception(Format("StringToEnum: \"%s\" is not in Enum", text));
    return v;
}

std::string SetToString(const TTypeInfo* type, uint32_t value, const TStrings* names) {
    if (!type || type->Kind != tkSet || !type->CompType) throw Exception("SetToString");
    std::string r;
    // Bit i stands for the element with ordinal i: value 5 (bits 0 and 2) with elements a, b, c
    // gives "a,c", and value 0 gives "".
    for (int i = 0; i < 32; ++i) {
        if (!(value & (1u << i))) continue;
        const std::string name = names && i < names->Count() ? names->Get(i) : GetEnumName(type->CompType, i);
        if (!r.empty()) r += ",";
        r += name;
    }
    return r;
}

void EnumToStrings(const TTypeInfo* type, TStrings& list) {
    // A set type is replaced by its element type, so both kinds give the same names.
    if (type && type->Kind == tkSet) type = type->CompType;
    if (!type || type->Kind != tkEnumeration) throw Exception("EnumToStrings");
    list.BeginUpdate();
    list.Clear();
    for (const auto& n : type->Names) list.Add(n);
    list.EndUpdate();
}

void GetPropNames(const TObject* object, TTypeKinds kinds, TStrings& list) {
    list.BeginUpdate();
    list.Clear();
    for (const TPropInfo* p : GetPropList(object, kinds)) list.Add(p->Name);
    list.EndUpdate();
}

// ---- TScanDir ---------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TScanDir) {
    c.Str("Extensions", &TScanDir::Extensions, &TScanDir::SetExtensions)
     .Str("BasicPath", &TScanDir::BasicPath, &TScanDir::SetBasicPath)
     .Bool("IncludeSubdirs", &TScanDir::IncludeSubdirs, &TScanDir::SetIncludeSubdirs).Default(false)
     .Bool("DirToResult", &TScanDir::DirToResult, &TScanDir::SetDirToResult).Default(false)
     .Bool("FileToResult", &TScanDir::FileToResult, &TScanDir::SetFileToResult).Default(true)
     .Strings("FileList", &TScanDir::FileList);
}

TScanDir::TScanDir(TComponent* owner) : TComponent(owner), fileList_(std::make_unique<TStringList>()) {}
TScanDir::~TScanDir() = default;

void TScanDir::SetExtensions(const std::string& v) {
    extensions_ = v;
    Changed();
}
void TScanDir::SetBasicPath(const std::string& v) {
    basicPath_ = v;
    Changed();
}
void TScanDir::SetIncludeSubdirs(bool v) {
    includeSubdirs_ = v;
    Changed();
}
void TScanDir::SetDirToResult(bool v) {
    dirToResult_ = v;
    Changed();
}
void TScanDir::SetFileToResult(bool v) {
    fileToResult_ = v;
    Changed();
}

bool TScanDir::Matches(std::string_view name) const {
    // Both ";" and "," separate entries. Each entry loses a leading "*" and then a leading ".", so
    // "*.AVI" becomes "AVI" and is compared without regard to case with the text after the name's
    // last ".". "*.*" becomes "*" and accepts every name, while a lone "*" becomes empty and is
    // skipped.
    std::string list = extensions_;
    for (char& ch : list)
        if (ch == ';') ch = ',';
    bool any = false;
    const size_t dot = name.rfind('.');
    const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    for (const std::string& raw : Split(list, ',')) {
        std::string e = Trim(raw);
        if (StartsText("*", e)) e.erase(0, 1);
        if (StartsText(".", e)) e.erase(0, 1);
        if (e.empty()) continue;
        any = true;
        if (e == "*" || SameText(e, ext)) return true;
    }
    // When there is no usable entry, as with an empty Extensions, every file is accepted.
    return !any;
}

void TScanDir::ScanFolder(const std::string& folder) {
    // folder already ends in a separator, so the pattern and the paths are plain concatenations.
    // Subfolders are passed on with a trailing "\" for the same reason.
    for (const TSearchRec& r : FindFiles(folder + "*", faAnyFile)) {
        const bool isDir = (r.Attr & faDirectory) != 0;
        const std::string path = folder + r.Name;
        if (isDir) {
            if (dirToResult_) fileList_->Add(path + "\\");
            if (includeSubdirs_) ScanFolder(path + "\\");
        } else if (fileToResult_ && Matches(r.Name)) {
            fileList_->Add(path);
        }
    }
}

void TScanDir::Scan() {
    // Cleared first so that repeated scans do not add to old results. An empty BasicPath gets no
    // separator and searches with the bare pattern "*".
    fileList_->Clear();
    std::string folder = basicPath_;
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
    ScanFolder(folder);
}

void RegisterRuntimeClasses() {
    RegisterClasses({TScanDir::StaticClass(), TComponentList::StaticClass(), TInterfacedComponent::StaticClass(),
                     TIntegerList::StaticClass(), TCollectionEx::StaticClass(),
                     TInterfacedCollectionItem::StaticClass(), TLookupEditInfo::StaticClass()});
}

}  // namespace qva
