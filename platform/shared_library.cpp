#include "platform/shared_library.h"

#include <dlfcn.h>

namespace qva::platform {

SharedLibrary::~SharedLibrary() {
    if (handle_) ::dlclose(handle_);
}

std::unique_ptr<SharedLibrary> SharedLibrary::Open(const std::string& hostPath, std::string& error) {
    error.clear();
    // A name without "/" would be searched in the loader's folders; we only load the file named.
    const std::string path = hostPath.find('/') == std::string::npos ? "./" + hostPath : hostPath;
    ::dlerror();
    void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* why = ::dlerror();
        error = why ? why : "unknown error";
        return nullptr;
    }
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(h));
}

void* SharedLibrary::Symbol(const std::string& name) const {
    ::dlerror();
    return ::dlsym(handle_, name.c_str());
}

}  // namespace qva::platform
