// The sample CD's sound and video.
#pragma once

#include "cd_writer.h"

#include <string>

namespace samplecd {

// "Avi\Entry.Avi" below the data folder `data`: a short title sequence with a chime, the video the
// splash form plays when the main window first appears.
void WriteEntryVideo(TCdWriter& cd, const std::string& data);

}  // namespace samplecd
