// qvatool build-cd DESCRIPTION OUT: builds a course's CD folder (its files in their stored form,
// the group files and run.cfg) from a builder description in object text. The description's
// SourcePrgPath is taken relative to its own folder; OUT is the CD folder and is emptied first.
#include "apps/qvatool/command.h"
#include "core/drives.h"
#include "core/files.h"
#include "core/format.h"
#include "core/paths.h"
#include "core/strings.h"
#include "runtime/file_utils.h"
#include "runtime/install_builder.h"
#include "runtime/object_io.h"

#include <iostream>
#include <memory>

#include "core/forbidden.h"

namespace qvatool {
namespace {

struct TBuildCdArgs {
    std::string description, out, cd;
};

class TPrintMessages : public qva::IConvertCallback {
public:
    void Message(const std::string& text) override { std::cout << text << "\n"; }
    void Tick() override {}
};

qva::TRunCDRom* ChooseCd(qva::TInstallManager& manager, const std::string& name) {
    const std::vector<qva::TRunCDRom*> cds = manager.CDRomManager().CDRoms();
    if (!name.empty()) {
        for (qva::TRunCDRom* cd : cds)
            if (qva::SameText(cd->Name(), name)) return cd;
        throw qva::Exception(qva::Format("The description has no CD named \"%s\"", name));
    }
    if (cds.size() != 1)
        throw qva::Exception(qva::Format("The description has %d CDs; name the one to build with --cd", int(cds.size())));
    return cds.front();
}

void BuildCd(const TBuildCdArgs& args) {
    qva::TDrives& drives = qva::TDrives::Instance();
    const std::string description = drives.HostToVirtual(args.description);
    auto manager = std::make_unique<qva::TInstallManager>();
    qva::StringToObject(qva::FileToString(description), manager.get());

    // Sources lie beside the description; a drive in the description means nothing here.
    if (qva::HasDrive(manager->SourcePrgPath) || qva::StartsText("\\", manager->SourcePrgPath))
        throw qva::Exception("SourcePrgPath must be relative to the description's folder");
    manager->SourcePrgPath = qva::IncludeTrailingBackslash(qva::ExtractFilePath(description) + manager->SourcePrgPath);

    const std::string out = qva::IncludeTrailingBackslash(drives.HostToVirtual(args.out));
    if (out == manager->SourcePrgPath || qva::IsPathInside(manager->SourcePrgPath, out) ||
        qva::IsPathInside(description, out))
        throw qva::Exception(qva::Format("\"%s\" holds the sources; the CD folder is emptied first", args.out));
    qva::ForceDirectories(out);
    manager->DestPrgPath = out;
    manager->ConfigFileName = out + "run.cfg";

    const std::string cdName = args.cd;
    qva::OnAdjustInstaller() = [cdName](qva::TInstallManager& m) {
        m.CDRom = ChooseCd(m, cdName);
        // The command line names the CD folder; a configuration name stays inside it.
        m.CDRom->DestPrgPath.clear();
        if (!m.CDRom->ConfigFileName.empty())
            m.CDRom->ConfigFileName = qva::PathInsideRoot(m.DestPrgPath, m.CDRom->ConfigFileName);
    };
    manager->Prepare();
    TPrintMessages messages;
    manager->Run(&messages);
    qva::OnAdjustInstaller() = nullptr;
    std::cout << qva::Format("Built %s: %d items, %s\n", args.out, int(manager->FilesManager().FileItems().size()),
                             qva::ExtractFileName(manager->ConfigFileName));
}

const CommandRegistrar kBuildCd([](CLI::App& tool) {
    auto args = std::make_shared<TBuildCdArgs>();
    auto* cmd = tool.add_subcommand("build-cd", "Build a course's CD folder and its run.cfg from a builder description");
    cmd->add_option("DESCRIPTION", args->description, "builder description (object text of a TInstallManager)")->required();
    cmd->add_option("OUT", args->out, "the CD folder to fill (emptied first)")->required();
    cmd->add_option("--cd", args->cd, "name of the TRunCDRom to build, when the description has several");
    cmd->callback([args] { BuildCd(*args); });
});

}  // namespace
}  // namespace qvatool
