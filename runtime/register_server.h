// Self-registration of server libraries: load the library, call its "DllRegisterServer", free it.
#pragma once

#include <string>
#include <string_view>

namespace qva {

// An empty text on success, else "Cannot load \"%s\" library", "Cannot find DllRegisterServer
// function in \"%s\" library" or "Error in DllRegisterServer function call (\"%s\" library)" with
// the path as given. Only native libraries can be loaded; a Windows library cannot.
std::string RegisterServerDll(std::string_view path);

}  // namespace qva
