/*
 * Drives one run of a configuration through a setup window that is also the installation's
 * callback. RunConfiguration loads the configuration into a files manager, prepares the install to
 * learn its total size, and either installs at once or shows the window modally. Once shown, the
 * window posts itself WM_SETUP_START, so the install runs from the message loop after the window
 * is visible. The progress handlers update labels and bar while the manager copies, and the
 * manager is released at the end of every run, failed ones included.
 */
#include "runtime/setup_form.h"

#include "core/app_services.h"
#include "core/format.h"
#include "core/strings.h"
#include "runtime/compressed_stream.h"
#include "runtime/file_source.h"
#include "runtime/lang_string.h"
#include "runtime/multi_run_form.h"
#include "runtime/run_texts.h"
#include "ui/application.h"
#include "ui/dialogs.h"

namespace qva {

QVA_DEFINE_CLASS(TSXMainSetupForm) {
    c.Field("ProgressMsg", &TSXMainSetupForm::ProgressMsg)
     .Field("CopiedFName", &TSXMainSetupForm::CopiedFName)
     .Field("TotalLab", &TSXMainSetupForm::TotalLab)
     .Field("CopiedLab", &TSXMainSetupForm::CopiedLab)
     .Field("ProgressBar", &TSXMainSetupForm::ProgressBar)
     .Method("FormShow", &TSXMainSetupForm::FormShow);
}

namespace {

// The single window reference shared by SetupForm and RunInFreshWindow.
TComponentRef<TSXMainSetupForm>& TheForm() {
    static TComponentRef<TSXMainSetupForm> form;
    return form;
}

void SetCaptionNow(TLabel* label, const std::string& text) {
    if (!label) return;
    label->SetCaption(text);
    // Repaints at once so the caption shows while a long copy keeps the message loop busy.
    label->Repaint();
}

}  // namespace

std::string& CurrentConfigPath() {
    static std::string path;
    return path;
}

TSXMainSetupForm* SetupForm() { return TheForm().Get(); }

TSXMainSetupForm::~TSXMainSetupForm() = default;

void TSXMainSetupForm::LoadConfiguration() {
    // The stream is needed only while the files manager reads the configuration, so it is released
    // before the viewers are examined.
    std::unique_ptr<TVirtStream> stream = OpenVirtStream(CreateStream(ConfigPath));
    FilesManager = std::make_unique<TFilesManager>(*stream, ConfigPath);
    stream.reset();
    const TInfoResult info = AdjustInfo(*FilesManager->Viewers());
    FilesManager->RunCommand = info.Command;
    FilesManager->RunTitle = info.Title;
    if (TApplication* app = Application()) app->SetTitle(Format("%s (Setup)", info.Title));
}

std::string TSXMainSetupForm::SetupLangString(const std::string& text) {
    // Loads lazily, so texts asked for before RunConfiguration loads still get the install
    // language; with no path the language passed is empty.
    if (!FilesManager && !ConfigPath.empty()) LoadConfiguration();
    return LangString(text, FilesManager ? FilesManager->RunData()->InstallLang : std::string());
}

void TSXMainSetupForm::RunConfiguration(const std::string& path) {
    // A different path, compared without case, drops the manager of the previous one; the same
    // path reuses it, e.g. one loaded early by SetupLangString.
    if (!SameText(path, ConfigPath)) FilesManager.reset();
    ConfigPath = path;
    CurrentConfigPath() = path;
    Progress = {};
    try {
        if (!FilesManager) LoadConfiguration();
        Progress.TotalSize = FilesManager->PrepareInstall(this);
        const TRunOptions options = FilesManager->RunData()->Options;
        const int kind = GetSourceKind(path);
        // Example: a local configuration preparing 500001 bytes or more shows the window and
        // 500000 does not; from the web the bar is 5001. Other source kinds show it only for the
        // media options.
        const bool show = options.Contains(ro_InstallDirectX) || options.Contains(ro_InstallMediaPlayer) ||
                          (kind == sk_Local && Progress.TotalSize >= kShowWindowFromLocal) ||
                          (kind == sk_Web && Progress.TotalSize >= kShowWindowFromWeb);
        if (show)
            Application()->ShowModal(*this);
        else
            FilesManager->RunInstall(this);
    } catch (...) {
        // Dropped on failure too, so the next run loads afresh; the exception still goes on to the
        // caller.
        FilesManager.reset();
        throw;
    }
    FilesManager.reset();
}

void TSXMainSetupForm::FormShow(TObject*) {
    SetCaptionNow(ProgressMsg, SetupLangString(kMsgUpdatingFiles));
    // StartPosted keeps a second show from posting the start again.
    if (StartPosted) return;
    StartPosted = true;
    // Posting rather than installing here lets the window finish appearing before the install
    // occupies the handler.
    Application()->PostMessage(Handle(), WM_SETUP_START);
}

void TSXMainSetupForm::WndProc(TMessage& m) {
    if (m.Msg != WM_SETUP_START) {
        TForm::WndProc(m);
        return;
    }
    try {
        if (FilesManager) FilesManager->RunInstall(this);
        // OK ends the ShowModal in RunConfiguration; on failure Cancel closes the window and the
        // error is reported here rather than passed to RunConfiguration.
        SetModalResult(mrOk);
    } catch (const std::exception& e) {
        SetModalResult(mrCancel);
        AppServices().ShowException(e);
    }
}

void TSXMainSetupForm::SetMessages(const std::string& message, const std::string& fileName) {
    SetCaptionNow(ProgressMsg, SetupLangString(message));
    SetCaptionNow(CopiedFName, SetupLangString(fileName));
}

TSetupProgressCallback TSXMainSetupForm::GetProgressCallback() {
    return [this](int64_t position, int64_t size, TProgressInfo& info) { HandleProgress(position, size, info); };
}

TSetupTickCallback TSXMainSetupForm::GetTickCallback() {
    return [this] { TickProgress(); };
}

void TSXMainSetupForm::HandleProgress(int64_t position, int64_t, TProgressInfo& info) {
    // kProgressRunProgram and kProgressNewFile are marker positions, not byte counts.
    if (position == kProgressRunProgram) {
        SetCaptionNow(ProgressMsg, SetupLangString(kMsgRunProgram));
        return;
    }
    if (position == kProgressNewFile) {
        // Starting a new file folds the previous file's size into DoneSize.
        info.DoneSize += info.CurrentSize;
        return;
    }
    info.CurrentSize = position;
    SetCaptionNow(TotalLab, Format("%s: %d", SetupLangString(kMsgTotal), info.TotalSize));
    SetCaptionNow(CopiedLab, Format("%s: %d", SetupLangString(kMsgCopied), info.DoneSize + info.CurrentSize));
    if (ProgressBar) {
        // Dividing by 1000 keeps the counts within int range for the bar: 3500000 total and
        // 1200000 copied give a maximum of 3500 and a position of 1200.
        ProgressBar->SetMax(static_cast<int>(info.TotalSize / 1000));
        ProgressBar->SetPosition(static_cast<int>((info.DoneSize + info.CurrentSize) / 1000));
        ProgressBar->Repaint();
    }
    // Lets the window repaint and take input during the copy.
    AppServices().ProcessMessages();
}

void TSXMainSetupForm::TickProgress() {
    if (!ProgressBar) return;
    const int next = ProgressBar->Position() + 1;
    // Cycles the bar back to 1 on reaching Max, showing activity where no size is known.
    ProgressBar->SetPosition(next >= ProgressBar->Max() ? 1 : next);
}

void TSXMainSetupForm::SetProgressRange(int min, int max) {
    if (!ProgressBar) return;
    ProgressBar->SetMax(max);
    ProgressBar->SetMin(min);
}

void TSXMainSetupForm::ShowRestartMessage(const std::string& title) {
    MessageDlg(Format(SetupLangString(kMsgRestartAfterDXMedia), title), mtInformation, {mbOK}, 0);
}

void TSXMainSetupForm::HideSetupWindow() {
    if (Visible()) Hide();
}

namespace {

void RunInFreshWindow(const std::string& path) {
    try {
        // The previous window is deleted so each run starts with fresh state, StartPosted
        // included.
        delete TheForm().Get();
        TheForm() = new TSXMainSetupForm(Application());
        // Only the first 255 characters of the path are used.
        TheForm()->RunConfiguration(path.substr(0, 255));
    } catch (const std::exception& e) {
        AppServices().ShowException(e);
    }
}

}  // namespace

void RunSetup(const std::string& path) { RunInFreshWindow(path); }

void RunSetupData(const std::string& path, const std::string& dataName) {
    MultiRunForm().PresetDataName = dataName;
    RunInFreshWindow(path);
}

}  // namespace qva
