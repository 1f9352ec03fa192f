/*
 * Holds the streamable classes of an install configuration: the run data, the viewer list and the
 * files manager, which owns file items and an optional component outline. A manager is built from
 * a stream, then PrepareInstall and RunInstall are called in that order. PrepareInstall applies
 * the named path, the user's component selection and the network environment, and lets each item
 * decide whether it installs. During that decision, targetFolders_ caches the listings of the
 * target folders. RunInstall runs the items' install phases. Targets recorded through StageTarget
 * are renamed into place by CommitStagedTargets after phase 0 succeeds; on failure or destruction,
 * DiscardStagedTargets deletes them instead.
 */
#include "runtime/run_files_manager.h"

#include "browsing/outline_object.h"
#include "core/class_registry.h"
#include "core/drives.h"
#include "core/files.h"
#include "core/format.h"
#include "core/paths.h"
#include "core/scope_guard.h"
#include "core/strings.h"
#include "platform/host_files.h"
#include "runtime/book_card.h"
#include "runtime/file_utils.h"
#include "runtime/install_builder.h"
#include "runtime/object_io.h"
#include "runtime/process_utils.h"
#include "runtime/run_sel_inst_node.h"
#include "runtime/run_texts.h"
#include "runtime/run_values.h"

#include <unordered_map>

namespace qva {

QVA_DEFINE_ENUM_INFO(TRunOption, "ro_InstallDirectX", "ro_InstallMediaPlayer")

QVA_DEFINE_CLASS(TFilesManagerRunData) {
    // These names are the property names in the configuration text.
    c.Str("InstallLang", &TFilesManagerRunData::InstallLang)
     .Set("Options", &TFilesManagerRunData::Options).DefaultEmpty()
     .Str("AskPathName", &TFilesManagerRunData::AskPathName)
     .Str("AskPathNameDescr", &TFilesManagerRunData::AskPathNameDescr);
}

void TFilesManagerRunData::Assign(const TPersistent* source) {
    // Copies all four fields only from another TFilesManagerRunData; any other source goes to the
    // base class.
    if (auto* s = dynamic_cast<const TFilesManagerRunData*>(source)) {
        InstallLang = s->InstallLang;
        Options = s->Options;
        AskPathName = s->AskPathName;
        AskPathNameDescr = s->AskPathNameDescr;
        return;
    }
    inherited::Assign(source);
}

QVA_DEFINE_CLASS(TViewerItem) {
    c.Str("Exe", &TViewerItem::Exe).Str("DataName", &TViewerItem::DataName).Str("Descr", &TViewerItem::Descr);
}

void TViewerItem::Assign(const TPersistent* source) {
    if (auto* s = dynamic_cast<const TViewerItem*>(source)) {
        Exe = s->Exe;
        DataName = s->DataName;
        Descr = s->Descr;
        return;
    }
    inherited::Assign(source);
}

QVA_DEFINE_CLASS(TViewerCollection) {}

TViewerItem* TViewerCollection::AddViewer(const std::string& exe, const std::string& dataName, const std::string& descr) {
    // The cast holds only if the collection's Add creates TViewerItem items.
    auto* item = static_cast<TViewerItem*>(Add());
    item->Exe = exe;
    item->DataName = dataName;
    item->Descr = descr;
    return item;
}

QVA_DEFINE_CLASS(TFilesManager) {
    c.Str("PrgSubpath", &TFilesManager::PrgSubpath)
     .Collection("Viewers", &TFilesManager::Viewers, 0)
     .Object("RunData", &TFilesManager::RunData, 0)
     .Str("PrgPrefixPath", &TFilesManager::PrgPrefixPath)
     .Int("Version", &TFilesManager::Version);
}

TSelectionHook& SelectionHook() {
    // Both hooks start empty until they are assigned; every caller checks them before calling.
    static TSelectionHook hook;
    return hook;
}

TPathQueryHook& PathQueryHook() {
    static TPathQueryHook hook;
    return hook;
}

TFilesManager::TFilesManager(TComponent* owner)
    : TEManager(owner),
      viewers_(std::make_unique<TViewerCollection>(this)),
      runData_(std::make_unique<TFilesManagerRunData>()) {
    // Gives the owned collection its property name.
    viewers_->PropName = "Viewers";
}

TFilesManager::TFilesManager(TStream& stream, const std::string& configPath) : TFilesManager(nullptr) {
    // Classes are registered before the read, since reading creates objects by class name.
    // SetProgramSourcePath must follow the read because PrgPrefixPath and PrgSubpath come from the
    // stream.
    RegisterRunObjClasses();
    ReadObject(stream, this);
    ConfigPath = configPath;
    SetProgramSourcePath(configPath);
}

TFilesManager::~TFilesManager() {
    // Children go first: their destructors may still ask for the manager's state.
    DestroyComponents();
    // Deletes any staged files that were never committed.
    DiscardStagedTargets();
}

void TFilesManager::SetProgramSourcePath(const std::string& configPath) {
    // A non-empty PrgPrefixPath replaces the configuration's folder outright.
    if (!PrgPrefixPath.empty()) {
        ProgramSourcePath = PrgPrefixPath + PrgSubpath;
        return;
    }
    const size_t slash = configPath.find_last_of("\\/");
    // With configPath "D:\cfg\setup.qvc" and PrgSubpath "Prog\", the result is "D:\cfg\Prog\". A
    // path without a separator is used whole as the prefix.
    ProgramSourcePath = (slash == std::string::npos ? configPath : configPath.substr(0, slash + 1)) + PrgSubpath;
}

std::vector<TFileItem*> TFilesManager::FileItems() const {
    std::vector<TFileItem*> items;
    // Only direct components count, in component order.
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* item = dynamic_cast<TFileItem*>(Components(i))) items.push_back(item);
    return items;
}

TFileItem* TFilesManager::FindItem(const std::string& path) const {
    // Searches only the top-level items and their direct children, case-insensitively; the first
    // match wins.
    for (TFileItem* item : FileItems()) {
        if (SameText(item->Path, path)) return item;
        for (TFileItem* child : item->ChildItems())
            if (SameText(child->Path, path)) return child;
    }
    return nullptr;
}

void TFilesManager::CheckList(const TStrings& paths) const {
    for (int i = 0; i < paths.Count(); ++i)
        if (!FindItem(paths[i]))
            throw Exception(Format("TFilesManager.CheckList: Item \"%s\" does not exist", paths[i]));
}

TObjectOutline* TFilesManager::GetOutline(const std::string& name) const {
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* outline = dynamic_cast<TObjectOutline*>(Components(i));
        // "#First#" selects the first outline component; any other name is compared
        // case-insensitively.
        if (outline && (name == "#First#" || SameText(outline->Name(), name))) return outline;
    }
    return nullptr;
}

// ---- preparing ------------------------------------------------------------------------------------

void TFilesManager::PrepareNamedPath() {
    const TFilesManagerRunData& data = *RunData();
    if (data.AskPathName.empty()) return;
    std::string value;
    const std::string cardFile = InstallRoot() + "QvaMnger\\bookcard\\_Editpla." + data.AskPathName;
    // A book card for the asked name supplies the value first. The hook is asked only when there
    // is no card or its MediumId is empty, and an empty answer leaves NamedPaths unchanged.
    if (FileExists(cardFile)) value = TBookCard::CreateFromFile(cardFile)->MediumId;
    if (value.empty() && PathQueryHook()) value = PathQueryHook()(data.AskPathNameDescr);
    if (!value.empty()) NamedPaths.SetValue(data.AskPathName, value);
}

void TFilesManager::ApplyComponentSelection() {
    TObjectOutline* outline = GetOutline("#First#");
    if (!outline) return;
    TStringList selected;
    selected.SetSorted(true);
    // The list is sorted with duplicates ignored, and the book card group is always added, so that
    // group is never deleted.
    selected.SetDuplicates(dupIgnore);
    if (SelectionHook()) SelectionHook()(outline, selected);
    selected.Add(kBookCardGroupPath);
    for (TFileItem* item : FileItems()) {
        bool wanted = false;
        for (int i = 0; i < selected.Count() && !wanted; ++i) wanted = SameText(selected[i], item->Path);
        // The items were collected before any deletion, so deleting here does not disturb the
        // loop.
        if (!wanted) delete item;
    }
    // The outline is freed, so a second call finds none and changes nothing.
    delete outline;
}

void TFilesManager::CopyNetworkEnvironment() {
    // ConfigPath "N:\Disk1\setup.qvc" gives parent "N:\", NetDiskPath "N:\Disk1\", NetVolLab
    // "Disk1" and NetUserDir "N:\Users\". A path with fewer than two backslashes is left alone.
    const size_t last = ConfigPath.find_last_of('\\');
    if (last == std::string::npos || last == 0) return;
    const size_t previous = ConfigPath.find_last_of('\\', last - 1);
    if (previous == std::string::npos) return;
    const std::string parent = ConfigPath.substr(0, previous + 1);
    if (!FileExists(parent + "QvaNet.ini")) return;
    std::unique_ptr<TQvaNetEnvir> envir = LoadQvaNetEnvir(parent + "QvaNet.ini");
    envir->NetDiskPath = ConfigPath.substr(0, last + 1);
    envir->NetVolLab = ConfigPath.substr(previous + 1, last - previous - 1);
    envir->NetUserDir = parent + "Users\\";
    // Creates the install root so the save has a folder to write into.
    ForceDirectories(InstallRoot());
    SaveQvaNetEnvir(*envir, InstallRoot() + "QvaNet.ini");
}

// The listings of the target folders one decision has looked at. Names are found as the drives
// find them: without regard to case, and where the host holds names that differ only in case, the
// exact spelling first, else the first of them in the host's byte order.
struct TFilesManager::TTargetFolders {
    struct Folder {
        std::unordered_map<std::string, TSearchRec, TextHash, TextEqual> byName;
        std::vector<TSearchRec> clashes;
    };
    // Each folder is listed once per decision; folder keys compare as TextHash and TextEqual
    // define.
    std::unordered_map<std::string, Folder, TextHash, TextEqual> folders;

    const TSearchRec* Find(const std::string& folderPath, const std::string& name) {
        auto it = folders.find(folderPath);
        if (it == folders.end()) {
            Folder f;
            for (TSearchRec& rec : FindFiles(folderPath + "*", faAnyFile)) {
                auto [at, inserted] = f.byName.try_emplace(rec.Name, rec);
                if (inserted) continue;
                // The smaller name in byte order stays in byName and the other goes to clashes. If
                // "Readme.txt" is listed before "README.TXT", byName keeps "README.TXT", since
                // uppercase bytes sort first.
                if (rec.Name < at->second.Name) std::swap(rec, at->second);
                f.clashes.push_back(std::move(rec));
            }
            it = folders.emplace(folderPath, std::move(f)).first;
        }
        Folder& f = it->second;
        // Clashes are searched by exact spelling first; otherwise the case-insensitive entry
        // answers, and that also covers an exact match of the kept spelling.
        for (const TSearchRec& rec : f.clashes)
            if (rec.Name == name) return &rec;
        const auto found = f.byName.find(name);
        return found == f.byName.end() ? nullptr : &found->second;
    }
};

std::optional<int32_t> TFilesManager::InstalledFileDate(const std::string& target) {
    // Outside PrepareInstall's decision, the file system is asked directly each time.
    if (!targetFolders_) {
        if (!FileExists(target)) return std::nullopt;
        return FileGetDate(target);
    }
    std::string full;
    try {
        full = Drives().ExpandPath(target);
    } catch (const EPathError&) {
        return std::nullopt;
    }
    const std::string name = ExtractFileName(full);
    // A path ending in a separator has no name and so counts as not installed.
    if (name.empty()) return std::nullopt;
    const TSearchRec* rec = targetFolders_->Find(ExtractFilePath(full), name);
    // A directory at the target does not count as an installed file.
    if (!rec || (rec->Attr & faDirectory)) return std::nullopt;
    return rec->Time;
}

int64_t TFilesManager::PrepareInstall(ISetupCallBack* callback) {
    SetupCallBack = callback;
    PrepareNamedPath();
    // Must run before the decisions, since it deletes the items that were not selected.
    ApplyComponentSelection();
    CopyNetworkEnvironment();
    targetFolders_ = std::make_unique<TTargetFolders>();
    {
        // Resets the cache even when AdjustIsInstall throws, so later calls see the live file
        // system.
        TScopeExit forget([this] { targetFolders_.reset(); });
        for (TFileItem* item : FileItems()) item->AdjustIsInstall();
    }
    int64_t total = 0;
    // The answer is the summed DestSize of items that still need installing.
    for (TFileItem* item : FileItems())
        if (item->NeedsInstall()) total += item->DestSize;
    return total;
}

// ---- installing -----------------------------------------------------------------------------------

void TFilesManager::Progress(int64_t position, int64_t size) {
    if (!SetupCallBack) return;
    // Does nothing without a callback object or when it offers no progress callback.
    if (TSetupProgressCallback callback = SetupCallBack->GetProgressCallback())
        callback(position, size, SetupCallBack->GetProgressInfo());
}

void TFilesManager::SetMessages(const std::string& message, const std::string& fileName) {
    if (SetupCallBack) SetupCallBack->SetMessages(message, fileName);
}

void TFilesManager::RunInstall(ISetupCallBack* callback) {
    SetupCallBack = callback;
    const std::vector<TFileItem*> items = FileItems();
    // The needed set is fixed before installing, so phase 1 sees the same items as phase 0.
    std::vector<TFileItem*> needed;
    for (TFileItem* item : items)
        if (item->NeedsInstall()) needed.push_back(item);

    try {
        for (TFileItem* item : needed) {
            SetMessages(kMsgUpdatingFiles, item->TargetName());
            item->DoUserInstall(0);
        }
        CommitStagedTargets();
    } catch (...) {
        DiscardStagedTargets();
        throw;
    }
    Progress(kProgressRunProgram, 0);
    for (TFileItem* item : needed) item->DoUserInstall(1);
    // Phase 2 runs for every item, installed or not, and only after the commit.
    for (TFileItem* item : items) item->DoUserInstall(2);

    // A started installer gets a restart message instead of the run command.
    if (InstallerStarted) {
        if (SetupCallBack) SetupCallBack->ShowRestartMessage(RunTitle);
    } else if (!RunCommand.empty()) {
        RunProgram(RunCommandLine());
    }
}

std::string TFilesManager::RunCommandLine() const {
    const std::string root = InstallRoot();
    const std::string commandLine = root + RunCommand;
    const TCommandLine parsed = ParseCommandLine(commandLine);
    bool inside = false;
    try {
        // A path error counts as lying outside the root, which makes the check fail.
        inside = IsPathInside(parsed.program, root);
    } catch (const EPathError&) {
    }
    if (!inside) throw Exception(Format("The program \"%s\" does not lie in \"%s\"", RunCommand, root));
    return commandLine;
}

// ---- staged targets -------------------------------------------------------------------------------

std::string TFilesManager::StageTarget(const std::string& target) {
    // "C:\App\x.dll" stages as "C:\App\x.dll.~qv". A target already staged, compared
    // case-insensitively, is not added again but gets the same name back.
    const std::string staged = target + ".~qv";
    for (const auto& entry : staged_)
        if (SameText(entry.second, target)) return staged;
    staged_.emplace_back(staged, target);
    return staged;
}

void TFilesManager::CommitStagedTargets() {
    // The list is moved out first, so staged_ is empty while renaming.
    std::vector<std::pair<std::string, std::string>> staged = std::move(staged_);
    staged_.clear();
    for (size_t i = 0; i < staged.size(); ++i) {
        const auto& [from, to] = staged[i];
        if (!FileExists(from)) continue;  // an item that was skipped
        const TResolvedPath source = Drives().Resolve(from);
        const TResolvedPath target = Drives().Resolve(to);
        platform::HostError error;
        if (!platform::RenamePath(source.host, target.host, true, &error)) {
            // The failed pair and every later one return to staged_ and are deleted; files already
            // renamed stay in place.
            staged_.assign(staged.begin() + static_cast<long>(i), staged.end());
            DiscardStagedTargets();
            throw EViolationError(to);
        }
        // Tells the drives about the rename so their view matches the host.
        Drives().NoteRemoved(source.path);
        Drives().NoteCreated(target.path, false);
    }
}

void TFilesManager::DiscardStagedTargets() {
    for (const auto& entry : staged_) DeleteFile(entry.first);
    staged_.clear();
}

void TFilesManager::CheckConsistence() {
    inherited::CheckConsistence();
    // Components of the selection outline must name items of this configuration.
    TObjectOutline* outline = GetOutline("#First#");
    if (!outline) return;
    TStringList names;
    // Collects the file lists of every TSelInstNode in the first outline; CheckList throws on the
    // first path that names no item.
    outline->ForEachNode(nullptr, [&](TOutlineNode* node) {
        if (auto* component = dynamic_cast<TSelInstNode*>(node)) names.AddStrings(*component->FileList());
        return fe_Continue;
    });
    CheckList(names);
}

void RegisterRunObjClasses() {
    // A configuration may carry a component outline.
    RegisterOutlineClasses();
    RegisterClasses({TSelInstNode::StaticClass(), TFilesManager::StaticClass(), TFileGroup::StaticClass(), TVersionValue::StaticClass(),
                     TDatumValue::StaticClass(), TRegistrationValue::StaticClass(), TLibmanInfoValue::StaticClass(),
                     TMediaViewerValue::StaticClass(), TViewerItem::StaticClass()});
    RegisterInstallBuilderClasses();
}

}  // namespace qva
