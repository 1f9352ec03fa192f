// File handling shared by the codec commands (pack, unpack, implode, explode): host paths from the
// command line become paths of the virtual drives, an output that is the input is refused before
// it is emptied, and an output is written as the data comes but takes its name only when the
// command has succeeded.
#pragma once

#include "core/drives.h"
#include "core/file_stream.h"
#include "core/files.h"
#include "platform/exceptions.h"

#include <memory>
#include <string>

namespace qvatool {

struct TCodecFiles {
    std::string in;   // virtual path of the input
    std::string out;  // virtual path of the output
    std::string hostOut;

    TCodecFiles(const std::string& hostIn, const std::string& hostOut) : hostOut(hostOut) {
        auto& drives = qva::TDrives::Instance();
        in = drives.HostToVirtual(hostIn);
        const auto source = drives.Resolve(in);
        if (!source.exists || source.isDir) throw qva::EFOpenError("Cannot open file \"" + hostIn + "\"");
        out = drives.HostToVirtual(hostOut);
        if (drives.Resolve(out).host == source.host)
            throw qva::EFCreateError("Output \"" + hostOut + "\" is the input file");
    }

    std::unique_ptr<qva::TFileStream> OpenIn() const {
        return std::make_unique<qva::TFileStream>(in, qva::fmOpenRead | qva::fmShareDenyWrite);
    }
    // Runs work on a new file beside the output, which replaces the output once work has returned:
    // a failure leaves neither a half-written output nor a changed old one.
    template <class Work>
    void WriteOut(Work&& work) const {
        const std::string part = out + ".part";
        try {
            qva::TFileStream f(part, qva::fmCreate);
            work(static_cast<qva::TStream&>(f));
        } catch (...) {
            qva::DeleteFile(part);
            throw;
        }
        if ((qva::FileExists(out) && !qva::DeleteFile(out)) || !qva::RenameFile(part, out)) {
            qva::DeleteFile(part);
            throw qva::EFCreateError("Cannot create file \"" + hostOut + "\"");
        }
    }
};

}  // namespace qvatool
