// The root of a run configuration ("run.cfg"): the file items to bring onto the user's disk, the
// applications that can be started afterwards and the run options; and, while one installation
// runs, its state: where the files are read from, the window it reports to, named paths and the
// program to start.
#pragma once

#include "core/collection.h"
#include "core/string_list.h"
#include "runtime/run_items.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qva {

enum TRunOption { ro_InstallDirectX, ro_InstallMediaPlayer };
using TRunOptions = TSet<TRunOption>;
QVA_DECLARE_ENUM_INFO(TRunOption);

class TFilesManagerRunData : public TPersistent {
    QVA_CLASS(TFilesManagerRunData, TPersistent)
    TFilesManagerRunData() = default;
    void Assign(const TPersistent* source) override;

    // Selects the texts of the setup window ("CZ", "EN").
    std::string InstallLang;
    TRunOptions Options;
    std::string AskPathName;
    std::string AskPathNameDescr;
};

// One application that can be started after installing.
class TViewerItem : public TCollectionItem {
    QVA_CLASS(TViewerItem, TCollectionItem)
    explicit TViewerItem(TCollection* collection = nullptr) : TCollectionItem(collection) {}
    void Assign(const TPersistent* source) override;

    std::string Exe;       // relative to the install root
    std::string DataName;  // its argument
    std::string Descr;     // its title for the user
};

class TViewerCollection : public TCollection {
    QVA_CLASS(TViewerCollection, TCollection)
    explicit TViewerCollection(TPersistent* owner = nullptr) : TCollection(TViewerItem::StaticClass(), owner) {}
    TViewerItem* Items(int index) const { return ItemAs<TViewerItem>(index); }
    TViewerItem* AddViewer(const std::string& exe, const std::string& dataName, const std::string& descr);
};

// Bytes to install, bytes of the files done, bytes of the file being copied.
struct TProgressInfo {
    int64_t TotalSize = 0;
    int64_t DoneSize = 0;
    int64_t CurrentSize = 0;
};
// Position -2: the program is about to run; -1: a new file starts; else bytes of the current file
// done.
inline constexpr int64_t kProgressRunProgram = -2;
inline constexpr int64_t kProgressNewFile = -1;
using TSetupProgressCallback = std::function<void(int64_t position, int64_t size, TProgressInfo& info)>;
using TSetupTickCallback = std::function<void()>;

// What a files manager asks of the window that runs it.
class ISetupCallBack {
public:
    virtual ~ISetupCallBack() = default;
    // Two language-tagged texts: the current step and the current file.
    virtual void SetMessages(const std::string& message, const std::string& fileName) = 0;
    virtual TSetupProgressCallback GetProgressCallback() = 0;
    virtual TProgressInfo& GetProgressInfo() = 0;
    virtual TSetupTickCallback GetTickCallback() = 0;
    virtual void SetProgressRange(int min, int max) = 0;
    // Windows must be restarted before the application named by title is used.
    virtual void ShowRestartMessage(const std::string& title) = 0;
    // Steps aside while an outside installer takes the screen.
    virtual void HideSetupWindow() {}
};

class TObjectOutline;

// Fills the list with the Path of every file item the user wants, given the selection outline.
using TSelectionHook = std::function<void(TObjectOutline* outline, TStringList& selected)>;
TSelectionHook& SelectionHook();
// Asks the user for a named path, given its description.
using TPathQueryHook = std::function<std::string(const std::string& description)>;
TPathQueryHook& PathQueryHook();

// The book-card group every CD carries; component selection always keeps it.
inline constexpr const char* kBookCardGroupPath = "QvaMnger\\Bookcard\\bookcard.grp";

class TFilesManager : public TEManager {
    QVA_CLASS(TFilesManager, TEManager)
    explicit TFilesManager(TComponent* owner = nullptr);
    // Reads one configuration object from the stream, then sets the program source folder from
    // configPath (the path or address the configuration came from).
    TFilesManager(TStream& stream, const std::string& configPath);
    ~TFilesManager() override;

    // Answers the number of bytes to install.
    int64_t PrepareInstall(ISetupCallBack* callback);
    // The packed date of the file at target; nullopt when there is no such file (a folder of that
    // name is none). While PrepareInstall decides, each target folder is listed once and every
    // item of it is answered from that listing, so a configuration of thousands of files costs a
    // listing per folder rather than several look-ups per file.
    std::optional<int32_t> InstalledFileDate(const std::string& target);
    void RunInstall(ISetupCallBack* callback);
    // A top-level item or a direct child of one whose Path is path (ignoring case).
    TFileItem* FindItem(const std::string& path) const;
    // "TFilesManager.CheckList: Item \"%s\" does not exist" for the first path not found.
    void CheckList(const TStrings& paths) const;
    // "#First#": the first outline owned; else the owned outline of that name; null when none.
    TObjectOutline* GetOutline(const std::string& name) const;
    void CheckConsistence() override;

    TViewerCollection* Viewers() const { return viewers_.get(); }
    TFilesManagerRunData* RunData() const { return runData_.get(); }
    std::vector<TFileItem*> FileItems() const;

    std::string PrgSubpath;
    std::string PrgPrefixPath;
    int32_t Version = 1;

    // Runtime state of one installation.
    std::string ConfigPath;
    std::string ProgramSourcePath;
    ISetupCallBack* SetupCallBack = nullptr;
    TStringList NamedPaths;
    std::string RunCommand;
    std::string RunTitle;
    bool InstallerStarted = false;

    void SetProgramSourcePath(const std::string& configPath);
    // Reports through the setup window when there is one.
    void Progress(int64_t position, int64_t size);
    void SetMessages(const std::string& message, const std::string& fileName);

    // The copy phase writes each target under a temporary name beside it; the names replace the
    // targets only when every copy has succeeded, so a failed or interrupted installation leaves
    // the user's files as they were.
    std::string StageTarget(const std::string& target);
    void CommitStagedTargets();
    void DiscardStagedTargets();

    // The command line that starts RunCommand: the install root and the command. The program it
    // names must lie below the install root.
    std::string RunCommandLine() const;

private:
    void PrepareNamedPath();
    void ApplyComponentSelection();
    void CopyNetworkEnvironment();

    struct TTargetFolders;
    std::unique_ptr<TTargetFolders> targetFolders_;  // only while PrepareInstall decides
    std::unique_ptr<TViewerCollection> viewers_;
    std::unique_ptr<TFilesManagerRunData> runData_;
    std::vector<std::pair<std::string, std::string>> staged_;  // temporary name, target
};

void RegisterRunObjClasses();

}  // namespace qva
