// The sample CD's narrated slide shows and the skins of the windows that play and choose them.
#pragma once

#include "cd_writer.h"

#include <string>

namespace samplecd {

// `data` is the data folder, with its final "\".
void WritePresentations(TCdWriter& cd, const std::string& data);

}  // namespace samplecd
