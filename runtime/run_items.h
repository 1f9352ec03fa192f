// The items of a run configuration: the base of every object in "run.cfg" and in group files, the
// file item with its path kinds (where the builder reads it, where the CD keeps it, where the
// installer reads it from and where it lands on the user's disk), and the group file that carries
// the data of its child items.
#pragma once

#include "core/component_list.h"
#include "core/published.h"
#include "core/set.h"
#include "core/stream.h"
#include "platform/exceptions.h"

#include <memory>
#include <string>
#include <vector>

namespace qva {

class TFilesManager;
class TInstallManager;

// A file could not be brought onto the user's disk; the message is the target path alone.
QVA_DECLARE_EXCEPTION(EViolationError, Exception);

enum TFileFlag {
    fg_SingleNotCompress,
    fg_GroupNotCompress,
    fg_GroupItemCompress,
    fg_GroupItemCompressToUserDisk,
    fg_GroupItemDeompressToUserDisk,
    fg_ErrorIfExists,
};
using TFileFlags = TSet<TFileFlag>;
QVA_DECLARE_ENUM_INFO(TFileFlag);

// InstalTarget values with a meaning of their own; any other non-empty text names a path.
inline constexpr const char* kTargetWinSystem = "WinSystem";
inline constexpr const char* kTargetBasicPrgPath = "BasicPrgPath";

class TEItem : public TComponentList {
    QVA_CLASS(TEItem, TComponentList)
    explicit TEItem(TComponent* owner = nullptr) : TComponentList(owner) {}
    // Builder: validates the item; the base validates every child item.
    virtual void CheckConsistence();
};

class TEManager : public TEItem {
    QVA_CLASS(TEManager, TEItem)
    explicit TEManager(TComponent* owner = nullptr) : TEItem(owner) {}
};

class TFileItem : public TEItem {
    QVA_CLASS(TFileItem, TEItem)
    explicit TFileItem(TComponent* owner = nullptr) : TEItem(owner) {}

    // Builder: puts the item's file into the CD folder and records its size there.
    virtual void Pack();
    // Builder: reads what the item records about its source file.
    virtual void AdjustFromSource() = 0;
    // Decides NeedInstall; the base asks every child.
    virtual void AdjustIsInstall();
    // Install phase 0 (copy), 1 (register) or 2 (post-install); the base hands it to every child.
    virtual void DoUserInstall(int phase);

    std::string Path;
    std::string InstalTarget;
    int32_t DestSize = 0;
    TFileFlags Flags;

    // Set while preparing; the item needs installing when it or any descendant has it.
    bool NeedInstall = false;
    bool NeedsInstall() const;

    // Path before the first "=", and after it; both the whole Path without one.
    std::string SourceName() const;
    std::string TargetName() const;
    // Where the installer reads the item's file: the program source folder and the stored name,
    // with "/" for "\".
    std::string InstallSourcePath() const;
    // Where the item lands on the user's disk. A target that would leave its root (an absolute
    // name, or ".." climbing out) is refused: a configuration from a CD or the web decides only
    // what goes below the folder it installs into.
    std::string UserTarget() const;
    // The builder's source file and the file's place in the CD folder.
    std::string BuilderSourcePath() const;
    std::string CDFolderPath() const;
    // Opens the install source, reporting the new file and the reads to the setup window; a
    // compressed file reads as its content.
    std::unique_ptr<TStream> OpenSourceStream() const;

    // The manager the item belongs to: its owner chain's, or the one a group being installed is
    // linked to. Fails when there is none.
    TFilesManager& FilesManager() const;
    TFilesManager* FindFilesManager() const;
    TInstallManager& InstallManager() const;
    std::vector<TFileItem*> ChildItems() const;
};

// A group file on the CD: one binary component stream holding the group and its children, each
// file among them with its data.
class TFileGroup : public TFileItem {
    QVA_CLASS(TFileGroup, TFileItem)
    explicit TFileGroup(TComponent* owner = nullptr) : TFileItem(owner) {}

    void AdjustFromSource() override;
    void Pack() override;
    void DoUserInstall(int phase) override;

    // The manager a group read for installing works for (such a group has no owner). Its children
    // install the data they carry only while this is set.
    TFilesManager* FilesManagerLink = nullptr;
};

// True while the builder writes a group file: only then do file items stream their data.
bool& GroupDataBeingWritten();

// The name as the CD keeps it: an "exe", "dll" or "bpl" extension gets "_" as its third letter.
std::string StoredFileName(const std::string& name);
// The Windows folder with "Qva\" after it.
std::string InstallRoot();
// The full path of name below root; EViolationError-free refusal with a clear message when the
// name is absolute or climbs above root.
std::string PathInsideRoot(const std::string& root, const std::string& name);
// True when the expanded path lies inside the expanded root folder.
bool IsPathInside(const std::string& path, const std::string& root);

}  // namespace qva
