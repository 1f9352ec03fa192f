// Every test process of this program gets a runtime folder of its own before any test runs, and
// the programs it starts inherit it: a qva started by one test never finds the qva of another test
// running beside it (or the user's own) and hands over to it.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct PrivateRuntimeFolder {
    std::string folder;
    PrivateRuntimeFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qva-test-run-XXXXXX").string();
        if (::mkdtemp(pattern.data())) {
            folder = pattern;
            ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        }
    }
    ~PrivateRuntimeFolder() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
};

const PrivateRuntimeFolder privateRuntimeFolder;

}  // namespace
