// Virtual keys by name, for texts people write (input scripts): the names of virtual_keys.h without
// their "VK_" prefix ("RETURN", "F5", "OEM_PLUS"), letters and digits as themselves, and a few
// everyday aliases ("Enter", "Esc", "PageUp"). Names compare without regard to letter case.
#pragma once

#include "platform/virtual_keys.h"

#include <optional>
#include <string_view>

namespace qva {

// The key of that name; a "VK_" prefix is allowed. Empty when no key has the name.
std::optional<TVirtualKey> VirtualKeyFromName(std::string_view name);

}  // namespace qva
