// txt2bin and bin2txt: convert a form or configuration file between object text and the binary
// component stream. A binary form file may start with the 16-bit resource header.
#include "apps/qvatool/command.h"
#include "core/drives.h"
#include "core/file_stream.h"
#include "core/form_file.h"
#include "core/format.h"
#include "core/object_text.h"
#include "core/resource_header.h"
#include "core/stream.h"
#include "platform/exceptions.h"

#include <memory>
#include <string>

#include "core/forbidden.h"

namespace qvatool {
namespace {

// Paths come from the command line as host paths; they are reached through the virtual drives like
// every other file of the program.
std::string ReadWholeFile(const std::string& hostPath) {
    qva::TFileStream f(qva::Drives().HostToVirtual(hostPath), qva::fmOpenRead | qva::fmShareDenyWrite);
    return f.ReadToEnd();
}

// The output is only created once the conversion has succeeded, so a failure leaves nothing behind.
void WriteWholeFile(const std::string& hostPath, const std::string& data) {
    qva::TFileStream f(qva::Drives().HostToVirtual(hostPath), qva::fmCreate);
    f.WriteBuffer(data);
}

// Each conversion holds the input and the output once, the output sized from the input up front.
void TextToBinary(const std::string& in, const std::string& out, bool resourceHeader) {
    const std::string text = ReadWholeFile(in);
    std::string binary;
    size_t end;
    if (resourceHeader) {
        qva::TBytesStream input(text.data(), text.size());
        qva::TStringStream output;
        qva::ObjectTextToResource(input, output);
        end = size_t(input.GetPosition());
        binary = output.DataString();
    } else {
        // The binary stream is shorter than its text.
        binary.reserve(text.size());
        end = qva::ObjectTextToBinary(text, 0, binary);
    }
    if (!qva::OnlyWhiteSpaceFrom(text, end)) throw qva::EParserError("more than one object block", end);
    WriteWholeFile(out, binary);
}

void BinaryToText(const std::string& in, const std::string& out) {
    const std::string binary = ReadWholeFile(in);
    size_t start = 0;
    if (qva::DetectFormFileFormat(binary) == qva::TFormFileFormat::ResourceHeader) {
        qva::TBytesStream input(binary.data(), binary.size());
        qva::ReadResourceHeader(input);
        start = size_t(input.GetPosition());
    }
    std::string text;
    // Text takes about twice the bytes of its binary stream.
    text.reserve(2 * (binary.size() - start) + 256);
    qva::ObjectBinaryToText(binary, start, text);
    WriteWholeFile(out, text);
}

// Conversion failures name the input they are about.
template <typename F>
void Named(const std::string& in, F&& work) {
    try {
        work();
    } catch (qva::EParserError& e) {
        e.Message = in + ": " + e.Message;
        throw;
    } catch (qva::EReadError& e) {
        e.Message = in + ": " + e.Message;
        throw;
    }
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
    t2b->callback([opts] { Named(opts->in, [&] { TextToBinary(opts->in, opts->out, opts->resourceHeader); }); });

    auto* b2t = tool.add_subcommand("bin2txt",
                                    "Convert a binary component stream (with or without a resource header) to object text");
    b2t->add_option("IN", opts->in, "binary file")->required();
    b2t->add_option("OUT", opts->out, "object text file to write")->required();
    b2t->callback([opts] { Named(opts->in, [&] { BinaryToText(opts->in, opts->out); }); });
});

}  // namespace
}  // namespace qvatool
