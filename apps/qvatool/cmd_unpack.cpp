// qvatool unpack IN OUT: writes a data file's content as the program reads it: a container is
// expanded, anything else is copied as it is. The content goes to the output as it is expanded,
// without the program's limit on expanded data, so authors can unpack files of any size.
#include "apps/qvatool/codec_files.h"
#include "apps/qvatool/command.h"
#include "runtime/compressed_stream.h"

#include "core/forbidden.h"

namespace qvatool {
namespace {

struct TUnpackArgs {
    std::string in, out;
};

const CommandRegistrar kUnpack([](CLI::App& tool) {
    auto args = std::make_shared<TUnpackArgs>();
    auto* cmd = tool.add_subcommand("unpack", "Write the content of a file, expanding a compressed container");
    cmd->add_option("IN", args->in, "container or plain file")->required();
    cmd->add_option("OUT", args->out, "file to write")->required();
    cmd->callback([args] {
        const TCodecFiles files(args->in, args->out);
        const auto in = files.OpenIn();
        files.WriteOut([&](qva::TStream& out) {
            if (qva::IsCompressedStream(*in)) qva::ExpandStream(*in, out);
            else out.CopyFrom(*in, 0);
        });
    });
});

}  // namespace
}  // namespace qvatool
