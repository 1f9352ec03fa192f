/*
 * Keeps one shared record of where data files live and which host program is running, and opens
 * data files through it. SetProgramFile picks the usage context. The getters then either return
 * what start-up stored, or, in the manager context, derive it from the program folder and the card
 * index. In the course context a value that was never set is an error raised through
 * NoNotebookServer. OpenDataFile combines the server type, the data root and the book card into a
 * path, and wraps the opened file in a TVirtStream.
 */
#include "runtime/context.h"

#include "core/app_services.h"
#include "core/files.h"
#include "core/format.h"
#include "core/string_list.h"
#include "core/strings.h"
#include "runtime/book_card.h"
#include "runtime/compressed_stream.h"
#include "runtime/file_source.h"

namespace qva {

namespace {

// The notebook automation server answers questions of the course context that the start-up did
// not settle; it is a Windows program this platform does not have.
constexpr const char* kNotebookServer = "zav2.Zozeziveve";

}  // namespace

TContext::TContext() : ancesList_(std::make_unique<TStringList>()) {}
TContext::~TContext() = default;

// A function-local static, so all callers share the one instance, created on the first call.
TContext& GetContext() {
    static TContext context;
    return context;
}

void TContext::Reset() {
    usage_ = uc_Course;
    programDir_.clear();
    serverPath_.clear();
    dataName_.clear();
    discPath_.clear();
    language_.clear();
    bookCard_.reset();
    ancesList_->Clear();
}

// For "C:\Apps\QvaMnger.exe" the last separator is at index 7, so the folder is "C:\Apps\"
// (separator kept) and the file "QvaMnger.exe", which compares equal ignoring case and selects the
// manager context; a bare name leaves the folder empty.
void TContext::SetProgramFile(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    programDir_ = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    usage_ = SameText(file, "QVAMNGER.EXE") ? uc_Manager : uc_Course;
}

void TContext::CheckUsageContext(bool allowed, const char* operation) const {
    if (!allowed) throw Exception(std::string("TContext.CheckUsageContext - ") + operation);
}

void TContext::NoNotebookServer(const char* operation) const {
    throw Exception(Format("TContext.%s: the notebook automation server \"%s\" is not available on this system; "
                           "the data root, book card and language must be set at start-up",
                           operation, kNotebookServer));
}

void TContext::SetServerPath(const std::string& path) {
    // The comparison ignores case, so a change only in case keeps the old spelling.
    if (!SameText(path, serverPath_)) serverPath_ = path;
}

std::string TContext::GetServerPath() {
    CheckUsageContext(true, "GetServerPath");
    // Manager example: with program folder "C:\Apps\" the root becomes "C:\Apps\QvaMnger\" and is
    // kept for later calls; in the course context an unset root always throws.
    if (serverPath_.empty()) {
        if (usage_ == uc_Manager)
            serverPath_ = programDir_ + "QvaMnger\\";
        else
            NoNotebookServer("GetServerPath");
    }
    return serverPath_;
}

void TContext::SetDataName(const std::string& name) {
    if (SameText(name, dataName_)) return;
    dataName_ = name;
    // The root belongs to the data set, so it is dropped here; in the course context SetServerPath
    // has to follow SetDataName, not precede it.
    serverPath_.clear();
}

std::string TContext::GetDataName() {
    CheckUsageContext(true, "GetDataName");
    if (usage_ == uc_Manager) {
        // The manager context always uses "Notebook", overwriting whatever was set.
        dataName_ = "Notebook";
        return dataName_;
    }
    if (dataName_.empty()) throw Exception("TContext.GetDataName: Missing DataName");
    return dataName_;
}

std::string TContext::GetDiscPath() {
    CheckUsageContext(usage_ == uc_Manager, "GetDiscPath");
    if (discPath_.empty()) discPath_ = programDir_;
    return discPath_;
}

int TContext::GetServerType() {
    CheckUsageContext(true, "ServerType");
    if (usage_ == uc_Manager) return sk_Local;
    return GetSourceKind(BookCard().MediumId);
}

std::string TContext::GetLanguage() {
    CheckUsageContext(true, "GetLanguage");
    if (!language_.empty()) return language_;
    if (usage_ == uc_Manager) {
        // Taken once from the card index for the "Notebook" data set and then cached like a set
        // language.
        language_ = CardIndex().StartLanguage("", "Notebook");
        return language_;
    }
    NoNotebookServer("GetLanguage");
}

void TContext::SetBookCard(std::shared_ptr<TBookCard> card) { bookCard_ = std::move(card); }

TBookCard& TContext::BookCard() {
    CheckUsageContext(true, "BookCard");
    // The manager loads its card lazily by data name; the course context must have had one set, or
    // the call throws.
    if (!bookCard_ && usage_ == uc_Manager) bookCard_ = CardIndex().GetBookCard(GetDataName());
    if (!bookCard_) {
        if (usage_ == uc_Course) NoNotebookServer("BookCard");
        throw Exception("TContext.BookCard: FBookCard=nil");
    }
    return *bookCard_;
}

void TContext::SetAncesList(const TStringList& list) { ancesList_->Assign(&list); }

// Keys are looked up upper-cased, so the list is expected to hold its names in upper case.
std::string TContext::GetAncestor(const std::string& name) const { return ancesList_->Values(UpperCase(name)); }

void TContext::ApplyAncestor(const std::function<void(const std::string&)>& setAncestor, const std::string& name) const {
    std::string value = GetAncestor(name);
    if (!value.empty() && setAncestor) setAncestor(value);
}

std::string TContext::ExpandFileName(const std::string& name) {
    // Only names longer than two characters with a colon at index 1, such as "D:x", count as
    // having a drive; when the root is unavailable the name is returned unchanged.
    if (name.size() > 2 && name[1] == ':') return name;
    try {
        return GetServerPath() + name;
    } catch (const Exception&) {
        return name;
    }
}

std::string TContext::ExpandDataPath(const std::string& name) {
    // Unlike ExpandFileName, a one-character name stays as it is, and a two-character name without
    // a colon is already joined to the root.
    if (name.size() > 1 && name[1] != ':') {
        try {
            return GetServerPath() + name;
        } catch (const Exception&) {
            return name;
        }
    }
    return name;
}

std::unique_ptr<TVirtStream> TContext::OpenDataFile(const std::string& name, intptr_t id, bool fatal,
                                                    const TUrlProgressEvent& onProgress) {
    // Initialised to the bare name, so a failure before a path is built still reports something
    // usable.
    std::string built = name;
    try {
        // A web file reports its progress while it downloads; reading the cached copy must not
        // report it a second time.
        bool reportReads = static_cast<bool>(onProgress);
        switch (GetServerType()) {
            case sk_Local:
                built = GetServerPath() + name;
                break;
            case sk_Web:
                built = ToUrlPath(GetServerPath() + name);
                built = DownloadToCache(built, id, onProgress);
                reportReads = false;
                break;
            default: {
                TBookCard& card = BookCard();
                // For example: the program folder, then the card's MediumId and MediumPath, then
                // the name, each joined by a backslash. When no such file exists, the file under
                // the data root is used instead.
                built = Format("%s%s\\%s\\%s", programDir_, card.MediumId, card.MediumPath, name);
                if (!FileExists(built)) built = GetServerPath() + name;
                break;
            }
        }
        if (reportReads)
            return OpenVirtStream(std::make_unique<TReadEventFileStream>(built, fmOpenRead | fmShareDenyNone, id, onProgress));
        return OpenVirtStream(std::make_unique<TFileStream>(built, fmOpenRead | fmShareDenyNone));
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        // Any other failure, including one from GetServerPath or the download, ends in Abort();
        // only a fatal call reports the error first.
        if (fatal) {
            AppServices().FatalDataFileError(Format("Cannot open file \"%s\". Application will be closed.", built));
        }
        Abort();
    }
}

}  // namespace qva
