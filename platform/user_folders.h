// The per-user folders of the program, after the XDG base directory rules: settings (config), kept
// data such as the C: drive (data), downloads (cache) and sockets (runtime). Each ends in "qva".
#pragma once

#include <string>

namespace qva::platform {

struct UserFolders {
    std::string config;
    std::string data;
    std::string cache;
    std::string runtime;
};

// The folders, created on first use (mode 0700). Without an override they follow XDG_CONFIG_HOME,
// XDG_DATA_HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR, falling back to ~/.config, ~/.local/share,
// ~/.cache and the cache folder.
UserFolders GetUserFolders();

// Puts every folder under root (root/config, root/data, root/cache, root/runtime) until cleared
// with an empty root; tests and portable installs use it.
void SetUserFoldersRoot(const std::string& root);

// The host folder that holds the running program's executable, without a trailing slash; empty
// when the system does not say. An installed program finds its shared data relative to it.
std::string ProgramFolder();

}  // namespace qva::platform
