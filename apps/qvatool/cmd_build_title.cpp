// build-title: compiles a title's readable source (a folder of topic files, or one object text)
// into the title file the viewer opens, after checking it: every jump must name a topic, every
// markup object must read and every picture must lie where the title will look for it (beside
// the output). Each problem is one line; with any, nothing is written and the exit code is 1.
#include "apps/qvatool/command.h"
#include "browsing/mv_title.h"
#include "browsing/mv_title_source.h"
#include "core/drives.h"
#include "core/files.h"
#include "core/paths.h"
#include "platform/exceptions.h"

#include <iostream>
#include <string>

#include "core/forbidden.h"

namespace qvatool {
namespace {

void BuildTitle(const std::string& source, const std::string& output, const std::string& form) {
    qva::TTitleForm titleForm = qva::TTitleForm::CompressedBinary;
    if (form == "text")
        titleForm = qva::TTitleForm::ObjectText;
    else if (form == "binary")
        titleForm = qva::TTitleForm::Binary;
    else if (form != "compressed")
        throw qva::Exception("unknown form \"" + form + "\" (text, binary or compressed)");
    const std::string src = qva::Drives().HostToVirtual(source);
    const std::string out = qva::Drives().HostToVirtual(output);
    std::unique_ptr<qva::TMVTitle> title = qva::ReadTitleSource(src);
    const std::vector<std::string> problems = qva::CheckTitle(*title, qva::ExtractFilePath(out));
    if (!problems.empty()) {
        for (const std::string& p : problems) std::cerr << source << ": " << p << "\n";
        throw qva::Exception(std::to_string(problems.size()) + (problems.size() == 1 ? " problem" : " problems") +
                             ", no title written");
    }
    qva::WriteFileAtomic(out, qva::WriteTitle(*title, titleForm));
    std::cout << output << ": " << title->Count() << " topics\n";
}

const CommandRegistrar registrar([](CLI::App& tool) {
    auto* cmd = tool.add_subcommand("build-title", "Check a title's source (a folder of .topic files or one object text) and build the title file");
    static std::string source;
    static std::string output;
    static std::string form = "compressed";
    cmd->add_option("SRC", source, "folder of topic files, or an object text of a TMVTitle")->required();
    cmd->add_option("OUT", output, "title file to write")->required();
    cmd->add_option("--form", form, "text, binary or compressed (the default)");
    cmd->callback([] { BuildTitle(source, output, form); });
});

}  // namespace
}  // namespace qvatool
