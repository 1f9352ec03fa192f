// The file formats the data names by a one-byte code (media scripts, sound texts, outlines, ...).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qva {

using TFileFormat = uint8_t;

// Codes of the table; the extension of each is in FormatToExt.
enum : TFileFormat {
    ff_None = 0, ff_Avi, ff_Wav, ff_Asf, ff_Dfx, ff_Dfr, ff_Msc, ff_Nsc, ff_Wa_, ff_As_,
    ff_Dfm, ff_Otx, ff_Oty, ff_Doc, ff_Rtf, ff_Eps, ff_Tif, ff_Bmp, ff_Jpg, ff_Qxm,
    ff_Count
};

// prefix + the code's extension ("a." and 6 give "a.Msc"); "FormatToExt: Unknown Format" for a
// code outside the table.
std::string FormatToExt(TFileFormat code, std::string_view prefix = {});
// The code of an extension, with or without its leading "."; letter case is ignored.
// "ExtToFormat: Unknown Format (\"%s\")" when no code has it.
TFileFormat ExtToFormat(std::string_view ext);
// ExtToFormat of the file's extension.
TFileFormat FormatOfFile(std::string_view name);

}  // namespace qva
