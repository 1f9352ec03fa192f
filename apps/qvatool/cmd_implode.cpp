// qvatool implode [--ascii] [--dict 1024|2048|4096] IN OUT: a bare codec stream, no container.
#include "apps/qvatool/codec_files.h"
#include "apps/qvatool/command.h"
#include "runtime/compressed_stream.h"
#include "runtime/pkware_codec.h"

#include "core/forbidden.h"

namespace qvatool {
namespace {

struct TImplodeArgs {
    std::string in, out;
    bool ascii = false;
    // Dictionary size handed to the codec unchanged; the option check admits only 1024, 2048 or
    // 4096, and 4096 applies when the option is omitted.
    unsigned dict = 4096;
};

const CommandRegistrar kImplode([](CLI::App& tool) {
    auto args = std::make_shared<TImplodeArgs>();
    auto* cmd = tool.add_subcommand("implode", "Compress a file into a bare implode stream");
    // The flag alone picks the literal coding: set gives CMP_ASCII, unset gives CMP_BINARY,
    // independent of the dictionary size.
    cmd->add_flag("--ascii", args->ascii, "code literals for text (compression type 1)");
    cmd->add_option("--dict", args->dict, "dictionary size")
        ->check(CLI::IsMember({1024u, 2048u, 4096u}))
        ->default_val(4096u);
    cmd->add_option("IN", args->in, "file to compress")->required();
    cmd->add_option("OUT", args->out, "stream to write")->required();
    cmd->callback([args] {
        const TCodecFiles files(args->in, args->out);
        const auto in = files.OpenIn();
        files.WriteOut([&](qva::TStream& out) {
            // Writes the compressed bytes straight into the side file, with no container signature
            // in front, so only the explode command reads the result back.
            qva::ImplodeStream(*in, out, args->ascii ? qva::CMP_ASCII : qva::CMP_BINARY, args->dict);
        });
    });
});

}  // namespace
}  // namespace qvatool
