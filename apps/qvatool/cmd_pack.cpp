// qvatool pack IN OUT: stores a file in the compressed container, as the install-data builder
// does (files of 1000 bytes or less are copied unchanged).
#include "apps/qvatool/codec_files.h"
#include "apps/qvatool/command.h"
#include "runtime/compressed_stream.h"

#include "core/forbidden.h"

namespace qvatool {
namespace {

struct TPackArgs {
    std::string in, out;
};

const CommandRegistrar kPack([](CLI::App& tool) {
    auto args = std::make_shared<TPackArgs>();
    auto* cmd = tool.add_subcommand("pack", "Store a file in the compressed container (signature 2C 91 4A E3)");
    cmd->add_option("IN", args->in, "file to pack")->required();
    cmd->add_option("OUT", args->out, "container to write")->required();
    cmd->callback([args] {
        const TCodecFiles files(args->in, args->out);
        qva::CompressFile(files.in, files.out);
    });
});

}  // namespace
}  // namespace qvatool
