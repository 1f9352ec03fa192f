// Screenshots: writes 0x00RRGGBB pixels as an 8-bit RGB PNG file.
#pragma once

#include "platform/display.h"

#include <string>

namespace qva {

// Throws EFCreateError when the file cannot be created and EWriteError when writing fails; a
// partly written file is removed.
void WritePng(const std::string& fileName, const TPixelView& pixels);

}  // namespace qva
