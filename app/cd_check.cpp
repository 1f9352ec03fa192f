/*
 * Implements the CD check. TCdCheck holds the CD and data paths, the language folders and the
 * findings; TCdCheckServices, while alive, turns what the program would show the user into
 * findings. CheckCd first runs the program's own start-up steps on the CD, then calls SetDataDir
 * so the language folders are known, then runs the five checkers. Each checker reaches files
 * through DataFile, LanguageFile and FilesBelow, records problems with Report, and runs inside
 * Guard so that a throw becomes a finding instead of ending the check.
 */
#include "app/cd_check.h"

#include "app/access_data.h"
#include "app/cd_check_context.h"
#include "app/languages.h"
#include "app/presentation_settings.h"
#include "app/program_start.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/strings.h"
#include "runtime/context.h"

#include <algorithm>
#include <exception>

namespace qva {

// The trailing backslash lets Shown strip the root as a whole prefix and lets file names be
// appended directly.
TCdCheck::TCdCheck(const std::string& cdRoot) : cdRoot_(IncludeTrailingBackslash(cdRoot)) {}

void TCdCheck::SetDataDir(const std::string& dataDir) {
    dataDir_ = IncludeTrailingBackslash(dataDir);
    // The list is cleared so a second call rescans rather than appending to it.
    languages_.clear();
    std::string defaultFolder;
    for (const TSearchRec& rec : FindFiles(dataDir_ + "*", faDirectory)) {
        if (!(rec.Attr & faDirectory)) continue;
        // "Default" is held back and appended after the others whether or not it holds data files;
        // "EN", "Default", "CZ" with data in EN and CZ gives EN, CZ, Default.
        if (SameText(rec.Name, "Default")) {
            defaultFolder = rec.Name;
            continue;
        }
        // A folder counts as a language once any one numbered data file exists in it; the break
        // keeps it from being added twice.
        for (int n = 0; n < kDataFileCount; ++n)
            if (FileExists(dataDir_ + rec.Name + std::string(DataFilePath(n)))) {
                languages_.push_back(rec.Name);
                break;
            }
    }
    if (!defaultFolder.empty()) languages_.push_back(defaultFolder);
}

void TCdCheck::Report(const std::string& file, const std::string& problem) {
    findings_.push_back(Shown(file) + ": " + problem);
}

std::string TCdCheck::Shown(const std::string& path) const {
    // "E:\QVA\x.dfm" under root "E:\" shows as "QVA/x.dfm"; a path outside the root keeps its full
    // text with slashes turned.
    std::string shown = StartsText(cdRoot_, path) ? path.substr(cdRoot_.size()) : path;
    std::replace(shown.begin(), shown.end(), '\\', '/');
    return shown;
}

std::string TCdCheck::DataFile(const std::string& name) const {
    if (name.empty()) return {};
    // The expansion relies on the shared context that CheckCd sets up before any checker runs.
    const std::string full = GetContext().ExpandFileName(name);
    return FileExists(full) ? full : std::string();
}

std::string TCdCheck::LanguageFile(const std::string& language, const std::string& name) const {
    if (name.empty()) return {};
    // Data file names begin with a backslash, so "\Home\HomeF.dfm" becomes "Home\HomeF.dfm" before
    // it is joined to a folder.
    const std::string relative = name.front() == '\\' ? name.substr(1) : name;
    for (const std::string& folder : {language, std::string("Default")})
        if (FileExists(dataDir_ + folder + "\\" + relative)) return dataDir_ + folder + "\\" + relative;
    return {};
}

std::vector<std::string> TCdCheck::FilesBelow(const std::string& folder, const std::string& mask) const {
    std::vector<std::string> files;
    const std::string base = IncludeTrailingBackslash(folder);
    for (const TSearchRec& rec : FindFiles(base + "*", faAnyFile)) {
        if (rec.Attr & faDirectory) {
            const std::vector<std::string> below = FilesBelow(base + rec.Name, mask);
            files.insert(files.end(), below.begin(), below.end());
        } else if (MatchesMask(rec.Name, mask)) {
            files.push_back(base + rec.Name);
        }
    }
    // The result is sorted case-insensitively as a whole, across all subfolders.
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    return files;
}

void TCdCheck::ReportException(const std::string& file) {
    try {
        // Rethrowing needs an active exception, so this is only called from Guard's catch-all
        // handler.
        throw;
    } catch (const EAbort&) {
        // A silent abort follows a message already recorded.
    } catch (const Exception& e) {
        // EAbort is caught ahead of this handler, so an abort is never reported even if it is also
        // an Exception.
        Report(file, e.Message);
    } catch (const std::exception& e) {
        Report(file, e.what());
    }
}

// The previous services are remembered so that nested instances, such as CheckCd's and each
// Guard's, restore one another in reverse order.
TCdCheckServices::TCdCheckServices(TCdCheck& check, std::string file)
    : check_(check), file_(std::move(file)), previous_(InstallAppServices(this)) {}

TCdCheckServices::~TCdCheckServices() { InstallAppServices(previous_); }

void TCdCheckServices::DoShowException(const std::exception& error) {
    const auto* e = dynamic_cast<const Exception*>(&error);
    check_.Report(file_, e ? e->Message : std::string(error.what()));
}

std::vector<std::string> CheckCd(const std::string& cdRoot) {
    TCdCheck check(cdRoot);
    const std::string access = check.CdRoot() + "access.tx";
    // Without the settings file, this single finding is all the check returns.
    if (!FileExists(access)) {
        check.Report(access, "missing: the settings beside the program");
        return check.Findings();
    }
    // Whatever the start-up steps would tell the user concerns the settings.
    TCdCheckServices services(check, access);
    // The start-up's own steps point the settings and the context at the CD's data.
    check.Guard(access, [&] { LoadAccessData(check.CdRoot()); });
    // LoadAccessData ends by creating default settings when none were read, so there is an object
    // to pass here.
    InitBasicSettings(*AccessData());
    InitDataDir(check.CdRoot() + "QVA.EXE", nullptr);
    InitPresentationSettings(*AccessData());
    const std::string dataDir = Settings().DataDir;
    InitContext({check.CdRoot() + "QVA.EXE", {}});
    // DataFile's name expansion then resolves against the CD's data folder.
    GetContext().SetServerPath(dataDir);
    if (!DirectoryExists(dataDir)) {
        check.Report(dataDir, "the data folder is missing");
        return check.Findings();
    }
    check.SetDataDir(dataDir);
    // The checkers still run, so their own findings appear alongside this one.
    if (check.Languages().empty()) check.Report(dataDir, "no language folder holds any of the program's data files");
    // Each checker has its own guard, so a throw from one does not stop the ones after it.
    for (auto checker : {CheckForms, CheckTitlesAndOutlines, CheckPresentations, CheckMediaScripts, CheckRunConfigurations})
        check.Guard(dataDir, [&] { checker(check); });
    std::vector<std::string> sorted = check.Findings();
    // The sort is plain byte order; de-duplication collapses, for example, the same missing file
    // reported from two languages into one line.
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted;
}

}  // namespace qva
