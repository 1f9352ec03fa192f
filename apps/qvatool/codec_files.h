// File handling shared by the codec commands (pack, unpack, implode, explode): host paths from the
// command line become paths of the virtual drives, and an output that is the input is refused
// before it is emptied.
#pragma once

#include "core/drives.h"
#include "core/exceptions.h"
#include "core/file_stream.h"

#include <memory>
#include <string>

namespace qvatool {

struct TCodecFiles {
    std::string in;   // virtual path of the input
    std::string out;  // virtual path of the output

    TCodecFiles(const std::string& hostIn, const std::string& hostOut) {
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
    std::unique_ptr<qva::TFileStream> CreateOut() const {
        return std::make_unique<qva::TFileStream>(out, qva::fmCreate);
    }
};

}  // namespace qvatool
