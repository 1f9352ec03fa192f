/*
 * Holds the runtime side of the file items: their stored properties, the path rules for where an
 * item is read and where it lands, and the tree walks the installer drives. Each path splits Path
 * with SourceName or TargetName and checks the target name with PathInsideRoot. AdjustIsInstall
 * and DoUserInstall recurse through ChildItems, and FilesManager finds the owning manager up the
 * owner chain or through a linked group.
 */
#include "runtime/run_items.h"

#include "core/drives.h"
#include "core/format.h"
#include "core/strings.h"
#include "runtime/run_files_manager.h"

namespace qva {

// The names are listed in the same order as TFileFlag's values; a flag added to the enum needs its
// name here at the same position.
QVA_DEFINE_ENUM_INFO(TFileFlag, "fg_SingleNotCompress", "fg_GroupNotCompress", "fg_GroupItemCompress",
                     "fg_GroupItemCompressToUserDisk", "fg_GroupItemDeompressToUserDisk", "fg_ErrorIfExists")

QVA_DEFINE_CLASS(TEItem) {}
QVA_DEFINE_CLASS(TEManager) {}
QVA_DEFINE_CLASS(TFileItem) {
    c.Str("Path", &TFileItem::Path)
     .Str("InstalTarget", &TFileItem::InstalTarget)
     .Int("DestSize", &TFileItem::DestSize).Default(0)
     .Set("Flags", &TFileItem::Flags).DefaultEmpty();
}
QVA_DEFINE_CLASS(TFileGroup) {}

void TEItem::CheckConsistence() {
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* item = dynamic_cast<TEItem*>(Components(i))) item->CheckConsistence();
}

// ---- paths ----------------------------------------------------------------------------------------

std::string StoredFileName(const std::string& name) {
    // Example: bin\app.exe becomes bin\app.ex_; a.txt stays, and dir.exe\readme stays because its
    // last dot lies before the last separator.
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of("\\/");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name;
    const std::string ext = name.substr(dot + 1);
    if (!SameText(ext, "exe") && !SameText(ext, "dll") && !SameText(ext, "bpl")) return name;
    std::string stored = name;
    // The extension is one of three three-letter ones, so dot + 3 is its last letter: "exe" gives
    // "ex_", "DLL" gives "DL_".
    stored[dot + 3] = '_';
    return stored;
}

std::string InstallRoot() {
    std::string root = WindowsDirectory();
    if (root.empty() || root.back() != '\\') root += '\\';
    return root + "Qva\\";
}

bool IsPathInside(const std::string& path, const std::string& root) {
    std::string folder = Drives().ExpandPath(root);
    // The trailing separator keeps a sibling such as C:\Qva2\x from passing as inside C:\Qva, and
    // the length test refuses the root folder itself.
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    const std::string full = Drives().ExpandPath(path);
    return StartsText(folder, full) && full.size() > folder.size();
}

std::string PathInsideRoot(const std::string& root, const std::string& name) {
    const bool absolute = (!name.empty() && (name[0] == '\\' || name[0] == '/')) || name.find(':') != std::string::npos;
    // An empty root is checked against the current directory, yet the path returned is then the
    // bare name.
    std::string base = root.empty() ? Drives().GetCurrentDir() : root;
    bool inside = false;
    if (!absolute) {
        try {
            inside = IsPathInside(base + name, base);
        } catch (const EPathError&) {
            inside = false;  // climbed above the drive's root
        }
    }
    if (!inside) throw Exception(Format("File \"%s\" may not be installed outside \"%s\"", name, base));
    return root + name;
}

// ---- file items -----------------------------------------------------------------------------------

std::string TFileItem::SourceName() const {
    const size_t eq = Path.find('=');
    return eq == std::string::npos ? Path : Path.substr(0, eq);
}

std::string TFileItem::TargetName() const {
    const size_t eq = Path.find('=');
    return eq == std::string::npos ? Path : Path.substr(eq + 1);
}

std::string TFileItem::InstallSourcePath() const {
    return ReplaceAll(FilesManager().ProgramSourcePath + StoredFileName(TargetName()), "\\", "/");
}

std::string TFileItem::UserTarget() const {
    const TFilesManager& manager = FilesManager();
    // An empty InstalTarget installs under InstallRoot, WinSystem under the system folder and
    // BasicPrgPath under the program source folder; any other text is looked up by name in
    // NamedPaths.
    if (InstalTarget.empty()) return PathInsideRoot(InstallRoot(), TargetName());
    if (SameText(InstalTarget, kTargetWinSystem)) return PathInsideRoot(SystemDirectory(), TargetName());
    if (SameText(InstalTarget, kTargetBasicPrgPath)) return PathInsideRoot(manager.ProgramSourcePath, TargetName());
    return PathInsideRoot(manager.NamedPaths.Values(InstalTarget), TargetName());
}

bool TFileItem::NeedsInstall() const {
    if (NeedInstall) return true;
    for (TFileItem* child : ChildItems())
        if (child->NeedsInstall()) return true;
    return false;
}

std::vector<TFileItem*> TFileItem::ChildItems() const {
    std::vector<TFileItem*> items;
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* item = dynamic_cast<TFileItem*>(Components(i))) items.push_back(item);
    return items;
}

// A linked group is checked at each level first, so items read from a group file reach the manager
// although the group has no owner; otherwise the first ancestor owned directly by a TFilesManager
// gives that owner.
TFilesManager* TFileItem::FindFilesManager() const {
    for (const TComponent* c = this; c; c = c->Owner()) {
        if (auto* group = dynamic_cast<const TFileGroup*>(c); group && group->FilesManagerLink)
            return group->FilesManagerLink;
        if (auto* manager = dynamic_cast<const TFilesManager*>(c->Owner())) return const_cast<TFilesManager*>(manager);
    }
    return nullptr;
}

TFilesManager& TFileItem::FilesManager() const {
    TFilesManager* manager = FindFilesManager();
    if (!manager) throw Exception(Format("TFileItem: \"%s\" belongs to no files manager", Path));
    return *manager;
}

void TFileItem::AdjustIsInstall() {
    for (TFileItem* child : ChildItems()) child->AdjustIsInstall();
}

void TFileItem::DoUserInstall(int phase) {
    for (TFileItem* child : ChildItems()) child->DoUserInstall(phase);
}

void TFileGroup::AdjustFromSource() {
    for (TFileItem* child : ChildItems()) child->AdjustFromSource();
}

}  // namespace qva
