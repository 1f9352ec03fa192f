// qva --show-form: one form file shown on its own, for checking a layout and taking its picture.
#pragma once

#include "apps/qva/options.h"

namespace qvaapp {

// Loads the form file (binary, binary with a resource header, or object text) through the class
// registry, shows it in the application loop and, with --screenshot, writes the screen after
// --after ms of program time. Raises qva::Exception on a bad file or an unknown class.
int ShowForm(const TOptions& options);

}  // namespace qvaapp
