// Whether the course data the demos need is installed on this computer, and in which version: the
// setup programs record the data folder and the version under a registry key of the product line,
// or, on older systems, in a section of WIN.INI.
#pragma once

#include "core/registry.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qva {

// What the installation records say.
enum TInstallStatus : int {
    is_NotFound = 0,
    is_Older = 1,
    is_Required = 2,
    is_Newer = 3,
    // The key exists but holds no version.
    is_NoVersion = 4,
};

class TVersionChecker {
public:
    // company, productLine and version are key parts with a leading "\" ("\Korvano", "\Stellix",
    // "\4.0"); valueName names the version value, which is also the key of the WIN.INI section.
    TVersionChecker(std::string company, int32_t requiredVersion, std::string valueName, std::string version,
                    std::string productLine);

    std::string CompanyKey;
    std::string ProductLineKey;
    std::string VersionKey;
    std::string ValueName;
    int32_t RequiredVersion;
    // What the last check read: the version (-1 when none) and the data folder, ending with "\"
    // (empty when none).
    int32_t InstalledVersion = -1;
    std::string DemoRootDir;

    // "SOFTWARE\Korvano\Stellix\4.0" below HKEY_LOCAL_MACHINE.
    std::string RegistryKey() const;
    // "Stellix 4.0" in WIN.INI.
    std::string IniSection() const;

    TInstallStatus RegistryStatus();
    TInstallStatus IniStatus();
    // The registry's answer unless it knows no usable version, then WIN.INI's; a version found is
    // believed only when the course dispatcher lies in the data folder.
    TInstallStatus Status();
    bool NeedsInstall() { return !IsInstalled(Status()); }

    static bool IsInstalled(TInstallStatus status) { return status == is_Required || status == is_Newer; }

private:
    TInstallStatus Compare(int32_t version) const;
    void SetRootDir(const std::string& dir);

    std::unique_ptr<TRegistry> registry_;
};

}  // namespace qva
