/*
 * Decides whether each data item's target needs installing, by date or version, then writes it
 * onto the user's disk under a staged name, registers servers, starts the media runtime's
 * installer and merges book cards. AdjustIsInstall runs while preparing, DoUserInstall once per
 * phase, and InstallFromStream when a group being installed hands an item its data. Every write
 * gets the item's Time as its file date.
 */
#include "runtime/run_values.h"

#include "app/diagnostic_log.h"
#include "core/app_services.h"
#include "core/file_date.h"
#include "core/file_stream.h"
#include "core/files.h"
#include "core/format.h"
#include "core/paths.h"
#include "core/registry.h"
#include "core/strings.h"
#include "platform/user_settings.h"
#include "runtime/book_card.h"
#include "runtime/compressed_stream.h"
#include "runtime/file_utils.h"
#include "runtime/file_version.h"
#include "runtime/object_io.h"
#include "runtime/process_utils.h"
#include "runtime/register_server.h"
#include "runtime/run_files_manager.h"
#include "runtime/run_texts.h"
#include "ui/dialogs.h"

namespace qva {

QVA_DEFINE_CLASS(TDatumValue) {
    c.Int("Time", &TDatumValue::Time).Default(0)
     .Str("TimeAsText", &TDatumValue::TimeAsText, &TDatumValue::SetTimeAsText)
     .Bool("IgnoreUserInstallError", &TDatumValue::IgnoreUserInstallError).Default(false);
}
QVA_DEFINE_CLASS(TVersionValue) {
    c.Str("Version", &TVersionValue::Version, &TVersionValue::SetVersion)
     .Int("Ver1", &TVersionValue::Ver1)
     .Int("Ver2", &TVersionValue::Ver2)
     .Bool("RegisterDLL", &TVersionValue::RegisterDLL).Default(false);
}
QVA_DEFINE_CLASS(TRegistrationValue) {}
QVA_DEFINE_CLASS(TMediaViewerValue) {}
QVA_DEFINE_CLASS(TLibmanInfoValue) {}

namespace {

// The module name the installation's steps are logged under.
constexpr const char* kLogModule = "RunObjs";

// Copies in 64 KiB chunks from the source's current position until a read yields nothing; neither
// stream is rewound.
void CopyWhole(TStream& source, TStream& dest) {
    constexpr int64_t kChunk = int64_t(1) << 16;
    std::string buffer(kChunk, '\0');
    for (;;) {
        const int64_t n = source.Read(buffer.data(), kChunk);
        if (n <= 0) break;
        dest.WriteBuffer(buffer.data(), n);
    }
}

}  // namespace

// ---- date -----------------------------------------------------------------------------------------

std::string TDatumValue::TimeAsText() const {
    // Time 0 gives an empty text; otherwise the packed date prints as day, month, four-digit year,
    // then hours, minutes and seconds, each zero-padded.
    if (Time == 0) return {};
    const TDosDateTime t = UnpackFileDate(Time);
    return Format("%2.2d/%2.2d/%4.4d %2.2d:%2.2d:%2.2d", t.day, t.month, t.year, t.hour, t.minute, t.second);
}

bool TDatumValue::DateSaysInstall(const std::string& target) const {
    // A missing target counts as -1 and installs, as does a date of zero or below or one less than
    // Time.
    const int32_t date = FilesManager().InstalledFileDate(target).value_or(-1);
    return date <= 0 || date < Time;
}

void TDatumValue::AdjustIsInstall() {
    NeedInstall = DateSaysInstall(UserTarget());
    TFileItem::AdjustIsInstall();
}

void TDatumValue::DoUserInstall(int phase) {
    if (phase != 0) {
        TFileItem::DoUserInstall(phase);
        return;
    }
    // The source opens outside the try, so its failures pass on unchanged; only the steps below
    // become EViolationError.
    const std::string target = UserTarget();
    std::unique_ptr<TStream> source = OpenSourceStream();
    TFilesManager& manager = FilesManager();
    std::string staged;
    try {
        if (Flags.Contains(fg_ErrorIfExists) && FileExists(target)) throw EViolationError(target);
        ForceDirectories(ExtractFilePath(target));
        staged = manager.StageTarget(target);
        {
            TFileStream out(staged, fmCreate);
            source->SetPosition(0);
            CopyWhole(*source, out);
        }
        // The staged copy takes the item's Time as its date, which is what DateSaysInstall later
        // compares.
        SetFileDate(staged, Time);
    } catch (const std::exception&) {
        // A partial staged file is removed; IgnoreUserInstallError then skips the item quietly,
        // otherwise the target's path is thrown.
        if (!staged.empty()) DeleteFile(staged);
        if (IgnoreUserInstallError) return;
        throw EViolationError(target);
    }
}

void TDatumValue::WriteTargetFromStream(TStream& stream, const std::string& target) {
    ForceDirectories(ExtractFilePath(target));
    // IsCompressedStream is only a peek here: the position goes back to start so the copy below
    // reads from the item's first byte.
    const int64_t start = stream.GetPosition();
    const bool compressed = IsCompressedStream(stream);
    stream.SetPosition(start);
    const std::string staged = FilesManager().StageTarget(target);
    try {
        {
            TFileStream out(staged, fmCreate);
            // fg_GroupItemCompressToUserDisk keeps the file compressed, compressing it if needed;
            // fg_GroupItemDeompressToUserDisk expands a compressed one; every other case copies
            // bytes unchanged.
            if (Flags.Contains(fg_GroupItemCompressToUserDisk)) {
                if (compressed)
                    CopyWhole(stream, out);
                else
                    CompressStream(stream, out);
            } else if (Flags.Contains(fg_GroupItemDeompressToUserDisk) && compressed) {
                IsCompressedStream(stream);
                ExpandStream(stream, out, platform::MaxDataSize());
            } else {
                CopyWhole(stream, out);
            }
        }
        SetFileDate(staged, Time);
    } catch (...) {
        DeleteFile(staged);
        throw;
    }
}

void TDatumValue::InstallFromStream(TStream& stream) {
    const std::string target = UserTarget();
    // With fg_ErrorIfExists, an existing target is not overwritten: the user is told and the whole
    // installation aborts.
    if (Flags.Contains(fg_ErrorIfExists) && FileExists(target)) {
        AppServices().ShowMessage(Format(
            "File \"%s\" on your hard disk already exists. To complete the installation, delete it first!", target));
        Abort();
    }
    try {
        WriteTargetFromStream(stream, target);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        AppServices().ShowMessage(Format("Cannot Install file \"%s\"", target));
        Abort();
    }
}

// ---- version --------------------------------------------------------------------------------------

std::string TVersionValue::Version() const {
    if (Ver1 == 0 && Ver2 == 0) return {};
    const auto high = static_cast<uint32_t>(Ver2);
    const auto low = static_cast<uint32_t>(Ver1);
    return Format("%d.%d.%d.%d", high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF);
}

int64_t TVersionValue::VersionNumber() const {
    return static_cast<int64_t>((uint64_t(uint32_t(Ver2)) << 32) | uint32_t(Ver1));
}

void TVersionValue::AdjustIsInstall() {
    const std::string target = UserTarget();
    // A missing target installs; otherwise a different version installs only when this one is
    // higher, and an equal version falls back to the date test.
    if (!FilesManager().InstalledFileDate(target)) {
        NeedInstall = true;
    } else {
        const auto installed = static_cast<int64_t>(GetFileVersion(target));
        NeedInstall = installed != VersionNumber() ? VersionNumber() > installed : DateSaysInstall(target);
    }
    TFileItem::AdjustIsInstall();
}

void TVersionValue::DoUserInstall(int phase) {
    if (phase == 1 && RegisterDLL) {
        // With RegisterDLL, phase 1 registers the installed file and ends there, so children never
        // get phase 1; a non-empty answer is thrown.
        const std::string failure = RegisterServerDll(UserTarget());
        if (!failure.empty()) throw Exception(failure);
        return;
    }
    TDatumValue::DoUserInstall(phase);
}

void TRegistrationValue::DoUserInstall(int phase) {
    // Other phases go through TVersionValue, so phase 0 still copies; phase 1 runs the program
    // with -regserver instead of RegisterDLL and the children.
    if (phase != 1) {
        TVersionValue::DoUserInstall(phase);
        return;
    }
    // The program's own registration decides; its exit code says nothing we could act on.
    RunAndWait(UserTarget(), "-regserver");
}

// ---- media runtimes -------------------------------------------------------------------------------

TMediaRuntimeProbes& MediaRuntimeProbes() {
    // Until start-up puts the media service's probes in place (tools and tests have none): the
    // player control can always be created, and sound needs no runtime from the CD.
    static TMediaRuntimeProbes probes{[] { return true; }, [] { return false; }};
    return probes;
}

TMediaInstallConfirm& MediaInstallConfirm() {
    static TMediaInstallConfirm confirm = [](const std::string& text) {
        return MessageDlg(text, mtWarning, mbOKCancel, 0) == mrOk;
    };
    return confirm;
}

bool TMediaViewerValue::IsFullPlayerInstaller() const {
    return LowerCase(UserTarget()).find("mpfull") != std::string::npos;
}

void TMediaViewerValue::AdjustIsInstall() {
    LogEvent(0, kLogModule, "AdjustIsInstall - Start");
    TDatumValue::AdjustIsInstall();
    LogEvent(0, kLogModule, "AdjustIsInstall - mid");
    const TMediaRuntimeProbes& probes = MediaRuntimeProbes();
    // The full player installer checks for the player; any other checks whether DirectX Media is
    // needed. A runtime present drops both this copy and the run option.
    RuntimePresent = IsFullPlayerInstaller() ? probes.MPlayerInstalled() : !probes.NeedsDXMedia();
    if (RuntimePresent) {
        NeedInstall = false;
        FilesManager().RunData()->Options.Exclude(ro_InstallMediaPlayer);
    }
    LogEvent(0, kLogModule, "AdjustIsInstall - End");
}

void TMediaViewerValue::DoUserInstall(int phase) {
    if (phase != 2) {
        TDatumValue::DoUserInstall(phase);
        return;
    }
    TFilesManager& manager = FilesManager();
    // Nothing runs when AdjustIsInstall found the runtime or ro_InstallMediaPlayer is not set.
    if (RuntimePresent || !manager.RunData()->Options.Contains(ro_InstallMediaPlayer)) return;
    if (manager.SetupCallBack) manager.SetupCallBack->HideSetupWindow();
    const std::string target = UserTarget();
    manager.SetMessages(kMsgInstallingDXMedia, kMsgSeveralMinutes);
    if (manager.SetupCallBack) manager.SetupCallBack->SetProgressRange(0, 100);
    if (IsFullPlayerInstaller()) {
        TRegistry registry;
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        if (registry.OpenKey("Software\\Microsoft\\MediaPlayer\\Setup", true)) registry.WriteString("URLAtCompletion", "No");
        registry.CloseKey();
        if (registry.OpenKey("Software\\Microsoft\\MediaPlayer\\DependentComponents", true))
            registry.WriteString("QVA Vivex", "");
        registry.CloseKey();
        // The player's installer replaces what this program runs on: the program ends either way.
        if (MediaInstallConfirm()(kMsgConfirmMediaPlayer)) RunProgram(target);
        // Terminate then Abort ends the program even when the user cancels, and stops the
        // remaining install steps.
        AppServices().Terminate();
        Abort();
    }
    TSetupTickCallback tick = manager.SetupCallBack ? manager.SetupCallBack->GetTickCallback() : TSetupTickCallback();
    // The lowercased target runs with these arguments; the callback passed to RunAndWait calls the
    // setup window's tick when there is one.
    RunAndWait(LowerCase(target), "-NQ -id:qva_software", [&tick](void*) {
        if (tick) tick();
    });
    manager.InstallerStarted = true;
}

// ---- book cards -----------------------------------------------------------------------------------

void TLibmanInfoValue::AdjustIsInstall() {
    // Always true: whether a card is written is decided later, in InstallFromStream, by its date.
    NeedInstall = true;
    TFileItem::AdjustIsInstall();
}

void TLibmanInfoValue::InstallFromStream(TStream& stream) {
    const int64_t start = stream.GetPosition();
    try {
        const std::string target = UserTarget();
        std::shared_ptr<TBookCard> existing;
        if (FileExists(target)) existing = TBookCard::CreateFromFile(target);
        // A card stored compressed reads as its content.
        TMemoryStream text;
        if (IsCompressedStream(stream))
            ExpandStream(stream, text, platform::MaxDataSize());
        else
            CopyWhole(stream, text);
        text.SetPosition(0);
        TBookCard card;
        ReadObject(text, &card);
        const std::string medium = FilesManager().NamedPaths.Values(card.MediumId);
        // A MediumId that names a path in NamedPaths is replaced by that path; an unknown or empty
        // one stays.
        if (!card.MediumId.empty() && !medium.empty()) card.MediumId = medium;
        // A target at least as new as Time is left alone, after the card has already been read.
        if (!DateSaysInstall(target)) return;
        ForceDirectories(ExtractFilePath(target));
        if (existing) {
            // Language, LastLanguages and Pars come from the user's card; everything else comes
            // from the new one.
            card.Language = existing->Language;
            card.LastLanguages = existing->LastLanguages;
            card.Pars = existing->Pars;
        }
        const std::string staged = FilesManager().StageTarget(target);
        StringToFile(ObjectToString(&card), staged);
        SetFileDate(staged, Time);
    } catch (const std::exception&) {
        // A card this program cannot merge still installs as it came.
        stream.SetPosition(start);
        // Any failure here, including reading the existing card, rewinds and installs the bytes
        // unchanged through the plain datum path, with its fg_ErrorIfExists check and messages.
        TDatumValue::InstallFromStream(stream);
    }
}

}  // namespace qva
