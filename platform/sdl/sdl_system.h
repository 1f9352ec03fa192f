// The desktop backend. Internal: callers use CreateSystem.
#pragma once

#include "platform/system.h"

namespace qva {

std::unique_ptr<ISystem> CreateSdlSystem(const TSystemOptions& options);

}  // namespace qva
