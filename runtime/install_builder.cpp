/*
 * Builds one CD's install data from a project tree owned by a TInstallManager: named file lists,
 * course programs with data sets and numbered instances, and per-CD descriptions. Every builder
 * item finds its TInstallManager by walking up its owner chain, and the manager creates each of
 * its unnamed sub-managers the first time it is asked for it. Prepare runs the consistency checks.
 * Execute then asks the adjust hook for a CD and applies that CD's path overrides. It drops the
 * file items the CD does not list, adds a book-card group, merges program options, adjusts and
 * packs every item, lists the programs, and writes the configuration plain or compressed.
 */
#include "runtime/install_builder.h"

#include "core/class_registry.h"
#include "core/file_stream.h"
#include "core/files.h"
#include "core/format.h"
#include "core/paths.h"
#include "core/strings.h"
#include "runtime/compressed_stream.h"
#include "runtime/file_source.h"
#include "runtime/file_utils.h"
#include "runtime/object_io.h"
#include "runtime/run_values.h"

#include <algorithm>

namespace qva {

// Each definition maps the stored property names of a class to its members; the empty definitions
// add no properties of their own.
QVA_DEFINE_CLASS(TFileList) { c.Strings("Files", &TFileList::Files, 0); }
QVA_DEFINE_CLASS(TFileListManager) {}
QVA_DEFINE_CLASS(TRunDataInstance) {
    c.Int("Id", &TRunDataInstance::Id)
     .Str("LangsTxt", &TRunDataInstance::LangsTxt)
     .Str("Lang", &TRunDataInstance::Lang)
     .Str("Langs", &TRunDataInstance::Langs)
     .Str("Path", &TRunDataInstance::Path);
}
QVA_DEFINE_CLASS(TRunData) { c.Str("Descr", &TRunData::Descr).Str("Path", &TRunData::Path); }
QVA_DEFINE_CLASS(TRunViewer) {
    c.Str("ProgId", &TRunViewer::ProgId)
     .Str("ExePath", &TRunViewer::ExePath)
     .Set("Options", &TRunViewer::Options).DefaultEmpty()
     .Str("LangsTxt", &TRunViewer::LangsTxt)
     .Str("Lang", &TRunViewer::Lang)
     .Str("Langs", &TRunViewer::Langs)
     .Str("ShortDescr", &TRunViewer::ShortDescr);
}
QVA_DEFINE_CLASS(TViewerManager) {}
QVA_DEFINE_CLASS(TRunCDRom) {
    c.Str("MediumId", &TRunCDRom::MediumId)
     .Str("Descr", &TRunCDRom::Descr)
     .Object("Instances", &TRunCDRom::Instances, 0)
     .Strings("Files", &TRunCDRom::Files, 0)
     .Str("PrgSubPath", &TRunCDRom::PrgSubPath)
     .Object("RunData", &TRunCDRom::RunData, 0)
     .Str("NtbLangsTxt", &TRunCDRom::NtbLangsTxt)
     .Str("NtbLang", &TRunCDRom::NtbLang)
     .Str("NtbLangs", &TRunCDRom::NtbLangs)
     .Str("PrgPrefixPath", &TRunCDRom::PrgPrefixPath)
     .Str("DestPrgPath", &TRunCDRom::DestPrgPath)
     .Str("ConfigFileName", &TRunCDRom::ConfigFileName)
     .Bool("AllowDuplicateMediumId", &TRunCDRom::AllowDuplicateMediumId).Default(false);
}
QVA_DEFINE_CLASS(TCDRomManager) {}
QVA_DEFINE_CLASS(TInstallManager) {
    c.Str("SourcePrgPath", &TInstallManager::SourcePrgPath)
     .Str("DestPrgPath", &TInstallManager::DestPrgPath)
     .Str("CDRomPrgSubPath", &TInstallManager::CDRomPrgSubPath)
     .Str("ConfigFileName", &TInstallManager::ConfigFileName);
}

namespace {

// Only direct components of owner are searched, in component order, so nested items are reached by
// calling it once per level, as Instances does.
template <class T>
std::vector<T*> OwnedOf(const TComponent& owner) {
    std::vector<T*> found;
    for (int i = 0; i < owner.ComponentCount(); ++i)
        if (auto* t = dynamic_cast<T*>(owner.Components(i))) found.push_back(t);
    return found;
}

// Starts at c itself and climbs Owner() links, so an install manager asking for itself is found at
// once; throws when the chain ends without one.
TInstallManager& InstallManagerOf(const TComponent* c) {
    for (; c; c = c->Owner())
        if (auto* manager = dynamic_cast<const TInstallManager*>(c)) return *const_cast<TInstallManager*>(manager);
    throw Exception("The builder's item belongs to no install manager");
}

}  // namespace

TInstallManager& TFileItem::InstallManager() const { return InstallManagerOf(this); }

// ---- file lists -----------------------------------------------------------------------------------

TFileList::TFileList(TComponent* owner) : TEItem(owner), files_(std::make_unique<TStringList>()) {}
TFileList::~TFileList() = default;

// Names compare case-insensitively; the first matching list wins, and null means no list has that
// name.
TFileList* TFileListManager::FindList(const std::string& name) const {
    for (TFileList* list : OwnedOf<TFileList>(*this))
        if (SameText(list->Name(), name)) return list;
    return nullptr;
}

// expanding is the stack of list names being expanded, outermost first; it lets a reference cycle
// be reported instead of recursing forever.
void TFileListManager::Append(const TStrings& entries, const std::string& owner, TStringList& result,
                              std::vector<std::string>& expanding) const {
    for (int i = 0; i < entries.Count(); ++i) {
        const std::string entry = entries[i];
        // Only entries starting with '@' are references; empty entries and plain names go into
        // result as they are.
        if (entry.empty() || entry[0] != '@') {
            result.Add(entry);
            continue;
        }
        const std::string name = entry.substr(1);
        TFileList* list = FindList(name);
        if (!list) throw Exception(Format("TFileList.Append: Item \"@%s\" in \"%s\" does not exist", name, owner));
        // Example: list A holds "@B" and B holds "@A"; expanding is [A, B] when "@A" is met, so
        // the error names A.
        for (const std::string& open : expanding)
            if (SameText(open, list->Name()))
                throw Exception(Format("TFileList.Append: Circular reference in \"%s\"", list->Name()));
        expanding.push_back(list->Name());
        Append(*list->Files(), list->Name(), result, expanding);
        // Popping after each reference lets the same list be named twice side by side; its entries
        // then arrive twice and the sorted result drops the copies.
        expanding.pop_back();
    }
}

void TFileListManager::Expand(const TStrings& entries, const std::string& owner, TStringList& result) const {
    // Sorting with duplicates ignored makes result a set, whatever order and repeats the lists
    // contain.
    result.SetSorted(true);
    result.SetDuplicates(dupIgnore);
    // Seeding the stack with owner makes a list that names itself ("@A" inside A) count as
    // circular.
    std::vector<std::string> expanding{owner};
    Append(entries, owner, result, expanding);
}

// Each list is expanded on its own, so a missing or circular reference in any list throws here,
// before the files manager checks the combined names.
void TFileListManager::CheckConsistence() {
    inherited::CheckConsistence();
    TStringList all;
    for (TFileList* list : OwnedOf<TFileList>(*this)) {
        TStringList expanded;
        Expand(*list->Files(), list->Name(), expanded);
        all.AddStrings(expanded);
    }
    InstallManagerOf(this).FilesManager().CheckList(all);
}

// ---- viewers --------------------------------------------------------------------------------------

std::vector<TInstanceRef> TViewerManager::Instances() const {
    std::vector<TInstanceRef> found;
    for (TRunViewer* viewer : OwnedOf<TRunViewer>(*this))
        for (TRunData* data : OwnedOf<TRunData>(*viewer))
            for (TRunDataInstance* instance : OwnedOf<TRunDataInstance>(*data)) found.push_back({instance, data, viewer});
    return found;
}

// Linear search over all instances that returns the first Id match; the Id check in
// CheckConsistence makes that match unique. Not found yields all three pointers null.
TInstanceRef TViewerManager::FindInstance(int32_t id) const {
    for (const TInstanceRef& ref : Instances())
        if (ref.Instance->Id == id) return ref;
    return {};
}

void TViewerManager::CheckConsistence() {
    inherited::CheckConsistence();
    // insert reports false for an Id already seen, which is how a repeat is detected across all
    // programs and data sets.
    std::set<int32_t> seen;
    for (const TInstanceRef& ref : Instances())
        if (!seen.insert(ref.Instance->Id).second) throw Exception(Format("Duplicitni Id (%d)", ref.Instance->Id));
}

// ---- CDs ------------------------------------------------------------------------------------------

TRunCDRom::TRunCDRom(TComponent* owner)
    : TEItem(owner),
      instances_(std::make_unique<TIntegerList>()),
      files_(std::make_unique<TStringList>()),
      runData_(std::make_unique<TFilesManagerRunData>()) {
    // Every new CD starts with install language "EN" in its run data.
    runData_->InstallLang = "EN";
}

TRunCDRom::~TRunCDRom() = default;

TInstallManager& TRunCDRom::Builder() const { return InstallManagerOf(this); }

// index selects an entry of Instances(), not an Id; the Id found there is looked up among all
// programs, and an unknown Id throws.
std::unique_ptr<TBookCard> TRunCDRom::CreateBookCard(int index, std::string& fileName) {
    const int32_t id = instances_->Items(index);
    const TInstanceRef ref = Builder().ViewerManager().FindInstance(id);
    if (!ref.Instance)
        throw Exception(Format("Instance with Id=%d in CD ROM \"%s\" does not exist", id, Descr));
    const TRunDataInstance& instance = *ref.Instance;
    const TRunData& data = *ref.Data;
    const TRunViewer& viewer = *ref.Viewer;
    // Two-digit zero padding: Id 7 gives "_Editpla.a07", while Id 123 keeps all three digits.
    fileName = Format("_Editpla.a%2.2d", id);
    auto card = std::make_unique<TBookCard>();
    // For the notebook, the CD's Ntb fields win over the program's own language fields, and the
    // program's LangsTxt is the fallback.
    if (id == kNotebookInstanceId) {
        card->SetName(data.Name());
        const std::string langsTxt = !NtbLangsTxt.empty() ? NtbLangsTxt : viewer.LangsTxt;
        if (langsTxt.empty()) throw Exception("TRunCDRom.CreateBookCard: Missing LangsTxt at Notebook");
        card->LastLanguages = !NtbLangs.empty() ? NtbLangs : viewer.Langs;
        card->Language = !NtbLang.empty() ? NtbLang : viewer.Lang;
        // The notebook reads its languages from the first three characters of this file.
        const std::string langsFile = Builder().SourcePrgPath + "data\\disk\\QvaMnger\\Langs.txt";
        // The file is created when missing; only its head is rewritten and the rest of any
        // existing text is kept.
        ForceDirectories(ExtractFilePath(langsFile));
        std::string text = FileExists(langsFile) ? FileToString(langsFile) : std::string();
        const std::string head = langsTxt.substr(0, 3);
        // Example: LangsTxt "CZE,EN" gives head "CZE"; a file holding "X" is padded to "X  " and
        // becomes "CZE". A LangsTxt shorter than three characters gives a shorter head.
        if (text.size() < head.size()) text.resize(head.size(), ' ');
        text.replace(0, head.size(), head);
        StringToFile(text, langsFile);
        card->ViewerName = viewer.ShortDescr;
        card->TitleDescr = data.Descr;
        card->TitleName = data.Name();
        return card;
    }
    // Data set "Kurs" with Id 7 gives "Kurs_A7", the same name Execute gives that instance's
    // program entry.
    card->SetName(Format("%s_A%d", data.Name(), id));
    card->Description = Descr;
    card->TitleDescr = data.Descr;
    card->TitleName = data.Name();
    card->Viewer = viewer.ProgId;
    card->MediumId = MediumId;
    card->MediumPath = data.Path;
    card->ViewerName = viewer.ShortDescr;
    // An instance's own Langs and Lang override the program's; its LangsTxt is not read here.
    card->LastLanguages = !instance.Langs.empty() ? instance.Langs : viewer.Langs;
    card->Language = !instance.Lang.empty() ? instance.Lang : viewer.Lang;
    return card;
}

// Each Id must resolve to an instance, and the CD's file list must expand without errors before
// the files manager checks the names.
void TRunCDRom::CheckConsistence() {
    inherited::CheckConsistence();
    TInstallManager& builder = Builder();
    for (int32_t id : instances_->Values())
        if (!builder.ViewerManager().FindInstance(id).Instance)
            throw Exception(Format("Instance with Id=%d in CD ROM \"%s\" does not exist", id, Descr));
    TStringList expanded;
    builder.FileListManager().Expand(*files_, Name(), expanded);
    builder.FilesManager().CheckList(expanded);
}

std::vector<TRunCDRom*> TCDRomManager::CDRoms() const { return OwnedOf<TRunCDRom>(*this); }

void TCDRomManager::CheckConsistence() {
    inherited::CheckConsistence();
    std::vector<const TRunCDRom*> checked;
    for (const TRunCDRom* cd : CDRoms()) {
        // A medium named by a path or a web address is the same wherever it is used.
        if (cd->AllowDuplicateMediumId || GetSourceKind(cd->MediumId) != sk_None) continue;
        // Only CDs already accepted are compared, case-insensitively; CDs that allow duplicates or
        // whose medium is a path or web address are never added to checked, so they clash with
        // nothing.
        for (const TRunCDRom* other : checked)
            if (SameText(other->MediumId, cd->MediumId))
                throw Exception(Format("Duplicitni Vol Lab (%s) in CD ROM \"%s\"", cd->MediumId, cd->Descr));
        checked.push_back(cd);
    }
}

// ---- the install manager --------------------------------------------------------------------------

TAdjustInstallerHook& OnAdjustInstaller() {
    // One hook shared by the whole process; Execute refuses to run until it has been assigned.
    static TAdjustInstallerHook hook;
    return hook;
}

// Named components of type T are ignored; with no unnamed one, a new T is created owned by this
// manager, so repeated calls return the same object.
template <class T>
T& TInstallManager::OwnedManager() {
    for (T* found : OwnedOf<T>(*this))
        if (found->Name().empty()) return *found;
    return *new T(this);
}

TFileListManager& TInstallManager::FileListManager() { return OwnedManager<TFileListManager>(); }
TFilesManager& TInstallManager::FilesManager() { return OwnedManager<TFilesManager>(); }
TViewerManager& TInstallManager::ViewerManager() { return OwnedManager<TViewerManager>(); }
TCDRomManager& TInstallManager::CDRomManager() { return OwnedManager<TCDRomManager>(); }

// Only direct components that are TEItem are checked, in component order; the first failing check
// throws and stops the rest.
void TInstallManager::Prepare() {
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* item = dynamic_cast<TEItem*>(Components(i))) item->CheckConsistence();
}

// An item survives if its name is in the CD's expanded file list or any of its ChildItems is
// marked; the children of each survivor are marked in turn.
void TInstallManager::KeepListedItems() {
    TFilesManager& files = FilesManager();
    TStringList listed;
    FileListManager().Expand(*CDRom->Files(), CDRom->Name(), listed);
    std::set<TFileItem*> marked;
    for (int i = 0; i < listed.Count(); ++i)
        if (TFileItem* item = files.FindItem(listed[i])) marked.insert(item);
    std::vector<TFileItem*> items = files.FileItems();
    // The pass runs from the last item of FileItems back to the first.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        TFileItem* item = *it;
        const std::vector<TFileItem*> children = item->ChildItems();
        const bool keep = marked.count(item) ||
                          std::any_of(children.begin(), children.end(), [&](TFileItem* c) { return marked.count(c) > 0; });
        if (!keep) {
            // children was copied before this, so the decision never reads the deleted item.
            delete item;
            continue;
        }
        marked.insert(children.begin(), children.end());
    }
}

// Runs after KeepListedItems, so the new group and its entries are not filtered out; each card's
// path is also appended to the CD's own file list.
void TInstallManager::AddBookCards() {
    TFilesManager& files = FilesManager();
    Tick();
    auto* group = new TFileGroup(&files);
    group->Path = kBookCardGroupPath;
    for (int i = 0; i < CDRom->Instances()->Count(); ++i) {
        Tick();
        std::string fileName;
        std::unique_ptr<TBookCard> card = CDRom->CreateBookCard(i, fileName);
        StringToFile(ObjectToString(card.get()), SourcePrgPath + fileName);
        auto* value = new TLibmanInfoValue(group);
        // Id 7 gives "_Editpla.a07=QvaMnger\Bookcard\_Editpla.a07".
        value->Path = Format("%s=QvaMnger\\Bookcard\\%s", fileName, fileName);
        CDRom->Files()->Add(value->Path);
    }
    // A CD with no instances leaves the group empty, and it is removed again.
    if (group->ComponentCount() == 0) {
        delete group;
        return;
    }
    // The cards go first: a course program started after an installation needs its card.
    for (TComponent* c : OwnedOf<TComponent>(files)) {
        // Each other component is taken out and reinserted, which moves it behind the group; the
        // list was collected before the loop, so the reordering does not disturb it.
        if (c == group) continue;
        files.RemoveComponent(c);
        files.InsertComponent(c);
    }
}

// The hook must set CDRom; every step after it reads that CD.
void TInstallManager::Execute() {
    if (!OnAdjustInstaller()) throw Exception("TInstallManager.Execute: Missing OnAdjustInstaller");
    OnAdjustInstaller()(*this);
    if (!CDRom) throw Exception("TInstallManager.Execute: No CD ROM chosen");
    TFilesManager& files = FilesManager();
    // Only PrgSubpath falls back to the manager's default; the other three change only when the CD
    // sets them, and DestPrgPath and ConfigFileName stay changed on the manager afterwards.
    files.PrgSubpath = !CDRom->PrgSubPath.empty() ? CDRom->PrgSubPath : CDRomPrgSubPath;
    if (!CDRom->PrgPrefixPath.empty()) files.PrgPrefixPath = CDRom->PrgPrefixPath;
    if (!CDRom->DestPrgPath.empty()) DestPrgPath = CDRom->DestPrgPath;
    if (!CDRom->ConfigFileName.empty()) ConfigFileName = CDRom->ConfigFileName;

    // The destination is emptied first, so no file from an earlier build remains.
    DeleteFilesIn(DestPrgPath);
    KeepListedItems();
    AddBookCards();

    // The options of every program that has an instance on the CD are unioned into the CD's run
    // data, which is then copied to the files manager.
    for (int32_t id : CDRom->Instances()->Values())
        if (TRunViewer* viewer = ViewerManager().FindInstance(id).Viewer)
            CDRom->RunData()->Options = CDRom->RunData()->Options | viewer->Options;
    files.RunData()->Assign(CDRom->RunData());

    // Every item is adjusted from its source before any item is packed.
    for (TFileItem* item : files.FileItems()) {
        Tick();
        item->AdjustFromSource();
    }
    for (TFileItem* item : files.FileItems()) {
        Tick();
        item->Pack();
    }

    files.Viewers()->Clear();
    for (int32_t id : CDRom->Instances()->Values()) {
        // The notebook gets a book card but no program entry.
        if (id == kNotebookInstanceId) continue;
        const TInstanceRef ref = ViewerManager().FindInstance(id);
        // ref.Viewer is used unchecked; TRunCDRom::CheckConsistence in Prepare guarantees that
        // each Id resolves.
        files.Viewers()->AddViewer(ref.Viewer->ExePath, Format("%s_A%d", ref.Data->Name(), id), ref.Data->Descr);
    }

    const std::string text = ObjectToString(&files);
    // Example: a 24000-byte text is written as it is, a 24001-byte one compressed.
    if (text.size() < kCompressConfigFrom) {
        StringToFile(text, ConfigFileName);
        return;
    }
    // Compressed straight from memory: the same bytes as through a scratch file, without one.
    TStringStream plain(text);
    // fmCreate creates the file or overwrites an existing one.
    TFileStream out(ConfigFileName, fmCreate);
    CompressStream(plain, out);
}

// Registers the builder's classes so stored objects naming them can be created by class name.
void RegisterInstallBuilderClasses() {
    RegisterClasses({TInstallManager::StaticClass(), TFileListManager::StaticClass(), TViewerManager::StaticClass(),
                     TCDRomManager::StaticClass(), TFileList::StaticClass(), TRunViewer::StaticClass(),
                     TRunCDRom::StaticClass(), TRunData::StaticClass(), TRunDataInstance::StaticClass()});
}

}  // namespace qva
