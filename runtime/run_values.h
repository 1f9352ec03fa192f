// The file items of a run configuration by how their freshness is decided: by date, by version
// resource (and registering a server library or program), the installer of a media runtime, and a
// book card merged with the user's own.
#pragma once

#include "runtime/run_items.h"

#include <functional>

namespace qva {

class TDatumValue : public TFileItem {
    QVA_CLASS(TDatumValue, TFileItem)
    explicit TDatumValue(TComponent* owner = nullptr) : TFileItem(owner) {}

    void AdjustFromSource() override;
    void AdjustIsInstall() override;
    void DoUserInstall(int phase) override;
    void CheckConsistence() override;
    void DefineProperties(TFiler& filer) override;
    // Writes the item's file onto the user's disk from a stream holding exactly its data.
    virtual void InstallFromStream(TStream& stream);

    // "dd/mm/yyyy hh:mm:ss" of Time; empty when Time is 0. Assigning it changes nothing.
    std::string TimeAsText() const;
    void SetTimeAsText(const std::string&) {}

    int32_t Time = 0;
    bool IgnoreUserInstallError = false;

protected:
    // The date rule: install when the target cannot be opened, has no date, or an older one.
    bool DateSaysInstall(const std::string& target) const;
    // Copies the stream into the target's staged file, honouring the group flags.
    void WriteTargetFromStream(TStream& stream, const std::string& target);

private:
    void WriteData(TStream& stream);
};

class TVersionValue : public TDatumValue {
    QVA_CLASS(TVersionValue, TDatumValue)
    explicit TVersionValue(TComponent* owner = nullptr) : TDatumValue(owner) {}

    void AdjustFromSource() override;
    void AdjustIsInstall() override;
    void DoUserInstall(int phase) override;
    void CheckConsistence() override;

    // "%d.%d.%d.%d": the high and low 16 bits of Ver2, then of Ver1; empty when both are 0.
    std::string Version() const;
    void SetVersion(const std::string&) {}
    // Ver2 * 2^32 + Ver1, compared as a signed 64-bit value.
    int64_t VersionNumber() const;

    int32_t Ver1 = 0;
    int32_t Ver2 = 0;
    bool RegisterDLL = false;
};

// A program that registers itself when run with "-regserver".
class TRegistrationValue : public TVersionValue {
    QVA_CLASS(TRegistrationValue, TVersionValue)
    explicit TRegistrationValue(TComponent* owner = nullptr) : TVersionValue(owner) {}
    void DoUserInstall(int phase) override;
};

// The installer of a media runtime: the full media player installer (its name holds "mpfull") or
// the DirectX Media installer.
class TMediaViewerValue : public TDatumValue {
    QVA_CLASS(TMediaViewerValue, TDatumValue)
    explicit TMediaViewerValue(TComponent* owner = nullptr) : TDatumValue(owner) {}
    void AdjustIsInstall() override;
    void DoUserInstall(int phase) override;

    bool IsFullPlayerInstaller() const;
    // Found present while preparing: nothing is installed then.
    bool RuntimePresent = false;
};

// A book card, merged with the user's existing card of the same file.
class TLibmanInfoValue : public TDatumValue {
    QVA_CLASS(TLibmanInfoValue, TDatumValue)
    explicit TLibmanInfoValue(TComponent* owner = nullptr) : TDatumValue(owner) {}
    void AdjustIsInstall() override;
    void InstallFromStream(TStream& stream) override;
};

// Whether the media runtimes are present on this machine. One place asks the media probes.
struct TMediaRuntimeProbes {
    std::function<bool()> MPlayerInstalled;
    std::function<bool()> NeedsDXMedia;
};
TMediaRuntimeProbes& MediaRuntimeProbes();

// Asks the user before the full media player installer runs; true for OK. Tests replace it.
using TMediaInstallConfirm = std::function<bool(const std::string& text)>;
TMediaInstallConfirm& MediaInstallConfirm();

}  // namespace qva
