/*
 * Maps the one-byte format codes to file extensions and back through one table indexed by code,
 * and FormatOfFile applies ExtToFormat to a file name's extension.
 */
#include "runtime/file_formats.h"

#include "core/format.h"
#include "core/strings.h"
#include "platform/exceptions.h"
#include "runtime/string_utils.h"

namespace qva {

namespace {

// Entries are in the enum's order, so a code indexes its own extension; a new code needs its entry
// here before ff_Count.
constexpr const char* kExtensions[ff_Count] = {
    "",    "Avi", "Wav", "Asf", "Dfx", "Dfr", "Msc", "Nsc", "Wa_", "As_",
    "dfm", "otx", "oty", "doc", "rtf", "eps", "tif", "bmp", "jpg", "qxm",
};

}  // namespace

std::string FormatToExt(TFileFormat code, std::string_view prefix) {
    // The code is unsigned, so only the upper bound needs a check.
    if (code >= ff_Count) throw EConvertError("FormatToExt: Unknown Format");
    return std::string(prefix) + kExtensions[code];
}

TFileFormat ExtToFormat(std::string_view ext) {
    // Only one leading dot is stripped: "..Avi" keeps ".Avi" and finds no code.
    const std::string_view bare = (!ext.empty() && ext.front() == '.') ? ext.substr(1) : ext;
    for (TFileFormat code = 0; code < ff_Count; ++code)
        if (SameText(bare, kExtensions[code])) return code;
    // The message quotes the extension as it was given, dot included.
    throw EConvertError(Format("ExtToFormat: Unknown Format (\"%s\")", ext));
}

TFileFormat FormatOfFile(std::string_view name) { return ExtToFormat(ExtNoDot(name)); }

}  // namespace qva
