// txt2bin and bin2txt: convert a form or configuration file between object text and the binary
// component stream. A binary form file may start with the 16-bit resource header.
#include "apps/qvatool/command.h"
#include "core/exceptions.h"
#include "core/format.h"
#include "core/object_text.h"
#include "core/stream.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/forbidden.h"

namespace qvatool {
namespace {

std::string ReadHostFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw qva::EFOpenError(qva::Format("Cannot open file \"%s\"", path));
    std::string data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (f.bad()) throw qva::EReadError(qva::Format("Cannot read file \"%s\"", path));
    return data;
}

void WriteHostFile(const std::string& path, const std::string& data) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) throw qva::EFCreateError(qva::Format("Cannot create file \"%s\"", path));
    f.write(data.data(), std::streamsize(data.size()));
    f.close();
    if (!f) throw qva::EWriteError(qva::Format("Cannot write file \"%s\"", path));
}

void TextToBinary(const std::string& in, const std::string& out, bool resourceHeader) {
    qva::TStringStream input(ReadHostFile(in));
    qva::TStringStream output;
    if (resourceHeader) qva::ObjectTextToResource(input, output);
    else qva::ObjectTextToBinary(input, output);
    if (!qva::OnlyWhiteSpaceFrom(input.DataString(), size_t(input.GetPosition())))
        throw qva::EParserError(qva::Format("%s: more than one object block", in));
    WriteHostFile(out, output.DataString());
}

void BinaryToText(const std::string& in, const std::string& out) {
    qva::TStringStream input(ReadHostFile(in));
    qva::TStringStream output;
    if (qva::HasResourceHeader(input)) qva::ObjectResourceToText(input, output);
    else qva::ObjectBinaryToText(input, output);
    WriteHostFile(out, output.DataString());
}

const CommandRegistrar registrar([](CLI::App& tool) {
    struct Options {
        std::string in, out;
        bool resourceHeader = false;
    };
    auto opts = std::make_shared<Options>();
    auto* t2b = tool.add_subcommand("txt2bin", "Convert object text to a binary component stream");
    t2b->add_option("IN", opts->in, "object text file")->required();
    t2b->add_option("OUT", opts->out, "binary file to write")->required();
    t2b->add_flag("--resource-header", opts->resourceHeader,
                  "write the 16-bit resource header (FF 0A 00 ...) in front of the stream");
    t2b->callback([opts] { TextToBinary(opts->in, opts->out, opts->resourceHeader); });

    auto* b2t = tool.add_subcommand("bin2txt",
                                    "Convert a binary component stream (with or without a resource header) to object text");
    b2t->add_option("IN", opts->in, "binary file")->required();
    b2t->add_option("OUT", opts->out, "object text file to write")->required();
    b2t->callback([opts] { BinaryToText(opts->in, opts->out); });
});

}  // namespace
}  // namespace qvatool
