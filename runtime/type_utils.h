// Type-information helpers over published enumerations, sets and properties, and TScanDir, the
// registered component that lists the files of a folder.
#pragma once

#include "core/component.h"
#include "core/published.h"
#include "core/string_list.h"

#include <memory>
#include <string>

namespace qva {

// The enumeration name of value, or names[value] when a names list is given. "EnumToString" for a
// type that is not an enumeration; "EnumToString: \"%d\" is out of range".
std::string EnumToString(const TTypeInfo* type, int value, const TStrings* names = nullptr);
// The index of text in names when given and found, else the value of that name.
// "StringToEnum" for a wrong type; "StringToEnum: \"%s\" is not in Enum".
int StringToEnum(const TTypeInfo* type, std::string_view text, const TStrings* names = nullptr);
// The names of the set's members joined by ","; "SetToString" for a type that is not a set.
std::string SetToString(const TTypeInfo* type, uint32_t value, const TStrings* names = nullptr);
// Every name of an enumeration (or of a set's element type) into list; "EnumToStrings" otherwise.
void EnumToStrings(const TTypeInfo* type, TStrings& list);
// The names of the object's published properties whose kind is in kinds.
void GetPropNames(const TObject* object, TTypeKinds kinds, TStrings& list);

// Lists the files (and, with DirToResult, folders) of BasicPath whose extension is one of
// Extensions ("avi,wav", "*.avi;*.wav"; empty: every file), below it too with IncludeSubdirs.
// Changing any setting clears the result list FileList; Scan fills it.
class TScanDir : public TComponent {
    QVA_CLASS(TScanDir, TComponent)
    explicit TScanDir(TComponent* owner = nullptr);
    ~TScanDir() override;

    const std::string& Extensions() const { return extensions_; }
    void SetExtensions(const std::string& v);
    const std::string& BasicPath() const { return basicPath_; }
    void SetBasicPath(const std::string& v);
    bool IncludeSubdirs() const { return includeSubdirs_; }
    void SetIncludeSubdirs(bool v);
    bool DirToResult() const { return dirToResult_; }
    void SetDirToResult(bool v);
    bool FileToResult() const { return fileToResult_; }
    void SetFileToResult(bool v);
    TStringList* FileList() const { return fileList_.get(); }

    // Fills FileList with full paths, each folder's entries sorted by name.
    void Scan();

private:
    void Changed() { fileList_->Clear(); }
    void ScanFolder(const std::string& folder);
    bool Matches(std::string_view name) const;

    std::string extensions_;
    std::string basicPath_;
    bool includeSubdirs_ = false;
    bool dirToResult_ = false;
    bool fileToResult_ = true;
    std::unique_ptr<TStringList> fileList_;
};

// Registers the classes of the runtime's object files (TScanDir, TComponentList, TIntegerList,
// ...); done by every read of object_io, callable more than once.
void RegisterRuntimeClasses();

}  // namespace qva
