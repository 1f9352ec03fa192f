// The install-data builder: a project (file items, named file lists, the course programs with
// their data sets and numbered instances, one description per CD) from which Execute builds one
// CD folder: the course's files in their stored form, the book-card group and "run.cfg".
#pragma once

#include "core/integer_list.h"
#include "core/string_list.h"
#include "runtime/book_card.h"
#include "runtime/run_files_manager.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qva {

class TFileList : public TEItem {
    QVA_CLASS(TFileList, TEItem)
    explicit TFileList(TComponent* owner = nullptr);
    ~TFileList() override;
    TStringList* Files() const { return files_.get(); }

private:
    std::unique_ptr<TStringList> files_;
};

class TFileListManager : public TEManager {
    QVA_CLASS(TFileListManager, TEManager)
    explicit TFileListManager(TComponent* owner = nullptr) : TEManager(owner) {}
    TFileList* FindList(const std::string& name) const;
    // The entries with every "@name" replaced by the expanded entries of that list, sorted and
    // without duplicates. owner names the list the entries belong to in messages.
    void Expand(const TStrings& entries, const std::string& owner, TStringList& result) const;
    void CheckConsistence() override;

private:
    void Append(const TStrings& entries, const std::string& owner, TStringList& result,
                std::vector<std::string>& expanding) const;
};

// A data set's numbered instance: the unit a CD carries and a book card describes.
class TRunDataInstance : public TEItem {
    QVA_CLASS(TRunDataInstance, TEItem)
    explicit TRunDataInstance(TComponent* owner = nullptr) : TEItem(owner) {}
    int32_t Id = 0;
    std::string LangsTxt;
    std::string Lang;
    std::string Langs;
    std::string Path;
};

class TRunData : public TEItem {
    QVA_CLASS(TRunData, TEItem)
    explicit TRunData(TComponent* owner = nullptr) : TEItem(owner) {}
    std::string Descr;
    std::string Path;
};

// A course program.
class TRunViewer : public TEItem {
    QVA_CLASS(TRunViewer, TEItem)
    explicit TRunViewer(TComponent* owner = nullptr) : TEItem(owner) {}
    std::string ProgId;
    std::string ExePath;
    TRunOptions Options;
    std::string LangsTxt;
    std::string Lang;
    std::string Langs;
    std::string ShortDescr;
};

// An instance found with its data set and program.
struct TInstanceRef {
    TRunDataInstance* Instance = nullptr;
    TRunData* Data = nullptr;
    TRunViewer* Viewer = nullptr;
};

class TViewerManager : public TEManager {
    QVA_CLASS(TViewerManager, TEManager)
    explicit TViewerManager(TComponent* owner = nullptr) : TEManager(owner) {}
    // Instance is null when no viewer has an instance of that Id.
    TInstanceRef FindInstance(int32_t id) const;
    std::vector<TInstanceRef> Instances() const;
    void CheckConsistence() override;
};

// The instance that stands for the notebook: it gets a book card but no application entry.
inline constexpr int32_t kNotebookInstanceId = 5;

class TRunCDRom : public TEItem {
    QVA_CLASS(TRunCDRom, TEItem)
    explicit TRunCDRom(TComponent* owner = nullptr);
    ~TRunCDRom() override;

    // The card of the index-th instance and its file name "_Editpla.aNN".
    std::unique_ptr<TBookCard> CreateBookCard(int index, std::string& fileName);
    void CheckConsistence() override;

    TIntegerList* Instances() const { return instances_.get(); }
    TStringList* Files() const { return files_.get(); }
    TFilesManagerRunData* RunData() const { return runData_.get(); }

    std::string MediumId;
    std::string Descr;
    std::string PrgSubPath;
    std::string NtbLangsTxt;
    std::string NtbLang;
    std::string NtbLangs;
    std::string PrgPrefixPath;
    std::string DestPrgPath;
    std::string ConfigFileName;
    bool AllowDuplicateMediumId = false;

private:
    TInstallManager& Builder() const;
    std::unique_ptr<TIntegerList> instances_;
    std::unique_ptr<TStringList> files_;
    std::unique_ptr<TFilesManagerRunData> runData_;
};

class TCDRomManager : public TEManager {
    QVA_CLASS(TCDRomManager, TEManager)
    explicit TCDRomManager(TComponent* owner = nullptr) : TEManager(owner) {}
    std::vector<TRunCDRom*> CDRoms() const;
    void CheckConsistence() override;
};

class TInstallManager;
// Chooses the CD to build: sets the install manager's CDRom.
using TAdjustInstallerHook = std::function<void(TInstallManager& manager)>;
TAdjustInstallerHook& OnAdjustInstaller();

// A configuration text this long or longer is stored compressed.
inline constexpr size_t kCompressConfigFrom = 24001;

class TInstallManager : public TConvertFilter {
    QVA_CLASS(TInstallManager, TConvertFilter)
    explicit TInstallManager(TComponent* owner = nullptr) : TConvertFilter(owner) {}

    // The owned managers, created when missing.
    TFileListManager& FileListManager();
    TFilesManager& FilesManager();
    TViewerManager& ViewerManager();
    TCDRomManager& CDRomManager();

    void Prepare() override;
    void Execute() override;

    std::string SourcePrgPath;
    std::string DestPrgPath;
    std::string CDRomPrgSubPath;
    std::string ConfigFileName;
    // The CD the adjust hook chose.
    TRunCDRom* CDRom = nullptr;

private:
    template <class T>
    T& OwnedManager();
    void KeepListedItems();
    void AddBookCards();
};

void RegisterInstallBuilderClasses();

}  // namespace qva
