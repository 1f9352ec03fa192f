// The main window's skins: the frame pieces around the topic view, the top panel with the series
// title and the button row, the navigation panel with its compass, the view's framer and scroll
// bars, and the series logo of each language.
#pragma once

#include "artwork.h"
#include "cd_writer.h"

#include <string>

namespace samplecd {

// `data` is the data folder ("QVA\QVA\QVADemo\").
void WriteMainWindow(TCdWriter& cd, const std::string& data);

}  // namespace samplecd
