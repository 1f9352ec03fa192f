// Run configurations: each loads as the demo runner loads it; every file it installs lies on the
// CD below the configuration's folder, and every target and program stays inside the folder it is
// installed to.
#include "app/cd_check_context.h"

#include "core/file_stream.h"
#include "core/files.h"
#include "core/format.h"
#include "core/strings.h"
#include "runtime/compressed_stream.h"
#include "runtime/run_files_manager.h"
#include "runtime/run_items.h"

#include <memory>

namespace qva {
namespace {

// Where an item goes. A named path is the user's choice at install time; any root shows whether
// the name climbs out of it.
void CheckTarget(TCdCheck& check, const std::string& file, const TFileItem& item) {
    try {
        const std::string& target = item.InstalTarget;
        if (target.empty() || SameText(target, kTargetWinSystem) || SameText(target, kTargetBasicPrgPath))
            item.UserTarget();
        else
            PathInsideRoot(InstallRoot(), item.TargetName());
    } catch (const Exception& e) {
        check.Report(file, Format("item \"%s\": %s", item.Path, e.Message));
    }
}

void CheckConfiguration(TCdCheck& check, const std::string& file) {
    std::unique_ptr<TVirtStream> stream = OpenVirtStream(std::make_unique<TFileStream>(file, fmOpenRead | fmShareDenyWrite));
    TFilesManager manager(*stream, file);
    stream.reset();
    const std::string& folder = manager.ProgramSourcePath;
    for (TFileItem* item : manager.FileItems()) {
        const std::string source = folder + StoredFileName(item->TargetName());
        bool inside = false;
        try {
            inside = IsPathInside(source, folder);
        } catch (const Exception&) {
        }
        if (!inside)
            check.Report(file, Format("item \"%s\": its file lies outside \"%s\"", item->Path, check.Shown(folder)));
        else if (!FileExists(source))
            check.Report(file, Format("item \"%s\": \"%s\" is not on the CD", item->Path, check.Shown(source)));
        CheckTarget(check, file, *item);
        for (TFileItem* child : item->ChildItems()) CheckTarget(check, file, *child);
    }
    for (int i = 0; i < manager.Viewers()->Count(); ++i) {
        const std::string& exe = manager.Viewers()->Items(i)->Exe;
        try {
            PathInsideRoot(InstallRoot(), exe);
        } catch (const Exception& e) {
            check.Report(file, Format("program \"%s\": %s", exe, e.Message));
        }
    }
}

}  // namespace

void CheckRunConfigurations(TCdCheck& check) {
    for (const std::string& file : check.FilesBelow(check.CdRoot(), "run.cfg"))
        check.Guard(file, [&] { CheckConfiguration(check, file); });
}

}  // namespace qva
