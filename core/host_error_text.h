// The platform's wording of a host failure, for the messages of the file layer (internal to core/).
#pragma once

#include "platform/host_files.h"

#include <string>

namespace qva {

// "The system cannot find the file specified." and the like, as the platform's system messages read.
std::string HostErrorText(const platform::HostError& error);

}  // namespace qva
