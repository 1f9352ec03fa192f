// qvatool explode IN OUT: expands a bare implode stream (no container signature).
#include "apps/qvatool/codec_files.h"
#include "apps/qvatool/command.h"
#include "runtime/compressed_stream.h"

#include "core/forbidden.h"

namespace qvatool {
namespace {

// Held through a shared pointer so that the option bindings and the callback, which copies the
// pointer, keep writing to and reading the same strings after this setup lambda has returned.
struct TExplodeArgs {
    std::string in, out;
};

const CommandRegistrar kExplode([](CLI::App& tool) {
    auto args = std::make_shared<TExplodeArgs>();
    auto* cmd = tool.add_subcommand("explode", "Expand a bare implode stream");
    cmd->add_option("IN", args->in, "stream to expand")->required();
    cmd->add_option("OUT", args->out, "file to write")->required();
    cmd->callback([args] {
        const TCodecFiles files(args->in, args->out);
        const auto in = files.OpenIn();
        // The expanded bytes go to a side file that takes the output's name only once ExpandStream
        // returns; the TCodecFiles constructor has already refused an output that resolves to the
        // input file.
        files.WriteOut([&](qva::TStream& out) { qva::ExpandStream(*in, out); });
    });
});

}  // namespace
}  // namespace qvatool
