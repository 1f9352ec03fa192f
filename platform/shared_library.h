// Native shared libraries loaded at run time (host paths).
#pragma once

#include <memory>
#include <string>

namespace qva::platform {

class SharedLibrary {
public:
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // nullptr and the loader's reason in error when the library cannot be loaded.
    static std::unique_ptr<SharedLibrary> Open(const std::string& hostPath, std::string& error);

    // The address of an exported symbol, nullptr when it has none.
    void* Symbol(const std::string& name) const;

private:
    explicit SharedLibrary(void* handle) : handle_(handle) {}
    void* handle_;
};

}  // namespace qva::platform
