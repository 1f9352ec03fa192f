/*
 * Decides whether the demos' course data is installed and recent enough. Status clears the last
 * result, asks the registry first and falls back to WIN.INI only when the registry gives no usable
 * version. It then accepts an installation only if the recorded data folder holds the course
 * dispatcher. RegistryStatus and IniStatus both overwrite InstalledVersion and DemoRootDir, so
 * after a fallback both fields hold what WIN.INI says.
 */
#include "app/version_checker.h"

#include "core/files.h"
#include "core/ini_file.h"
#include "core/paths.h"

#include <utility>

namespace qva {

namespace {

// Key parts are written with their leading "\"; the WIN.INI section names them without it.
std::string Bare(const std::string& part) { return !part.empty() && part.front() == '\\' ? part.substr(1) : part; }

constexpr const char* kRootDirValue = "DemoRootDir";
constexpr const char* kIniFile = "WIN.INI";
// The course dispatcher, without which the recorded installation cannot run any demo.
constexpr const char* kDispatcherFile = "SX_DIC\\DISPECER.EXE";

}  // namespace

TVersionChecker::TVersionChecker(std::string company, int32_t requiredVersion, std::string valueName,
                                 std::string version, std::string productLine)
    : CompanyKey(std::move(company)),
      ProductLineKey(std::move(productLine)),
      VersionKey(std::move(version)),
      ValueName(std::move(valueName)),
      RequiredVersion(requiredVersion),
      registry_(std::make_unique<TRegistry>()) {}

// With the constants of start_demo.h this joins "\SOFTWARE" + "\Korvano" + "\Stellix" + "\4.0".
std::string TVersionChecker::RegistryKey() const { return "\\SOFTWARE" + CompanyKey + ProductLineKey + VersionKey; }

// Bare takes off the leading "\" of each part, so "\Stellix" and "\4.0" give "Stellix 4.0".
std::string TVersionChecker::IniSection() const { return Bare(ProductLineKey) + " " + Bare(VersionKey); }

// With RequiredVersion 4004: 4004 gives is_Required, 4010 gives is_Newer and 3999 gives is_Older.
TInstallStatus TVersionChecker::Compare(int32_t version) const {
    if (version == RequiredVersion) return is_Required;
    return version > RequiredVersion ? is_Newer : is_Older;
}

void TVersionChecker::SetRootDir(const std::string& dir) {
    // An empty folder stays empty, so Status can see that no folder was recorded.
    DemoRootDir = dir.empty() ? std::string() : IncludeTrailingBackslash(dir);
}

TInstallStatus TVersionChecker::RegistryStatus() {
    registry_->SetRootKey(HKEY_LOCAL_MACHINE);
    // A missing key leaves the version at -1 and the folder empty, as Status set them.
    if (!registry_->OpenKeyReadOnly(RegistryKey())) return is_NotFound;
    SetRootDir(registry_->ReadString(kRootDirValue));
    // If the key exists but has no version value, the result is is_NoVersion. IsInstalled rejects
    // it, so Status goes on to WIN.INI.
    TInstallStatus status = is_NoVersion;
    if (registry_->ValueExists(ValueName)) {
        InstalledVersion = registry_->ReadInteger(ValueName);
        status = Compare(InstalledVersion);
    }
    registry_->CloseKey();
    return status;
}

TInstallStatus TVersionChecker::IniStatus() {
    TIniFile ini(kIniFile);
    SetRootDir(ini.ReadString(IniSection(), kRootDirValue, ""));
    InstalledVersion = ini.ReadInteger(IniSection(), ValueName, -1);
    // The default of -1 marks a missing value. A version actually recorded as -1 also counts as
    // not found.
    return InstalledVersion == -1 ? is_NotFound : Compare(InstalledVersion);
}

TInstallStatus TVersionChecker::Status() {
    InstalledVersion = -1;
    DemoRootDir.clear();
    TInstallStatus status = RegistryStatus();
    if (!IsInstalled(status)) status = IniStatus();
    // This check runs after either source has answered, so a version from WIN.INI must also have
    // the dispatcher in its folder.
    if (IsInstalled(status) && (DemoRootDir.empty() || !FileExists(DemoRootDir + kDispatcherFile))) status = is_NotFound;
    return status;
}

}  // namespace qva
