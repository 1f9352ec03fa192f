// The demo runner: loads a run configuration, lets the user choose the application to start,
// installs with a progress window when the amount is large (or a media runtime may need
// installing) and starts the application. Its window is the setup callback of the installation.
#pragma once

#include "runtime/run_files_manager.h"
#include "ui/forms.h"
#include "ui/std/labels.h"
#include "ui/std/progress_bar.h"

#include <memory>
#include <string>

namespace qva {

// The window posts itself this message when first shown; handling it runs the installation.
inline constexpr TMsgId WM_SETUP_START = 19872;
// Totals from which the progress window is shown: a local configuration, one on the web.
inline constexpr int64_t kShowWindowFromLocal = 500001;
inline constexpr int64_t kShowWindowFromWeb = 5001;

class TSXMainSetupForm : public TForm, public ISetupCallBack {
    QVA_CLASS(TSXMainSetupForm, TForm)
    QVA_FORM_CONSTRUCTORS(TSXMainSetupForm, TForm)
    ~TSXMainSetupForm() override;

    TLabel* ProgressMsg = nullptr;
    TLabel* CopiedFName = nullptr;
    TLabel* TotalLab = nullptr;
    TLabel* CopiedLab = nullptr;
    TProgressBar* ProgressBar = nullptr;

    std::string ConfigPath;
    std::unique_ptr<TFilesManager> FilesManager;
    TProgressInfo Progress;
    bool StartPosted = false;

    // Loads (when another path), prepares, installs with or without the window, and starts.
    void RunConfiguration(const std::string& path);
    // The text in the configuration's install language.
    std::string SetupLangString(const std::string& text);

    void SetMessages(const std::string& message, const std::string& fileName) override;
    TSetupProgressCallback GetProgressCallback() override;
    TProgressInfo& GetProgressInfo() override { return Progress; }
    TSetupTickCallback GetTickCallback() override;
    void SetProgressRange(int min, int max) override;
    void ShowRestartMessage(const std::string& title) override;
    void HideSetupWindow() override;

    void FormShow(TObject* sender);

protected:
    void WndProc(TMessage& m) override;

private:
    void LoadConfiguration();
    void HandleProgress(int64_t position, int64_t size, TProgressInfo& info);
    void TickProgress();
};

// The path of the configuration being run (the network environment is found beside it).
std::string& CurrentConfigPath();
// The window of the last run; null before the first.
TSXMainSetupForm* SetupForm();

// Start-up's entry: runs the configuration at path (cut to 255 characters) in a fresh window;
// failures are reported in a message box and not passed on.
void RunSetup(const std::string& path);
// The demo start's entry: as RunSetup, choosing the application whose data name is dataName.
void RunSetupData(const std::string& path, const std::string& dataName);

}  // namespace qva
