/*
 * Registers a server library: resolves the path through the drives, opens the host file as a
 * shared library and calls its "DllRegisterServer" entry, reporting each failure as text.
 */
#include "runtime/register_server.h"

#include "core/drives.h"
#include "core/format.h"
#include "platform/exceptions.h"
#include "platform/shared_library.h"

#include <cstdint>

namespace qva {

std::string RegisterServerDll(std::string_view path) {
    std::string host;
    try {
        // A path error, a missing file or a directory leaves host empty, and that is reported as a
        // library that cannot be loaded.
        const TResolvedPath r = Drives().ResolveChecked(path);
        if (r.exists && !r.isDir) host = r.host;
    } catch (const EPathError&) {
    }
    std::string why;
    const auto library = host.empty() ? nullptr : platform::SharedLibrary::Open(host, why);
    if (!library) return Format("Cannot load \"%s\" library", path);
    // The entry point answers a result code: negative values are failures.
    using TRegisterProc = int32_t (*)();
    const auto proc = reinterpret_cast<TRegisterProc>(library->Symbol("DllRegisterServer"));
    if (!proc) return Format("Cannot find DllRegisterServer function in \"%s\" library", path);
    // Only a negative result counts as failure; zero and positive results succeed.
    if (proc() < 0) return Format("Error in DllRegisterServer function call (\"%s\" library)", path);
    return {};
}

}  // namespace qva
