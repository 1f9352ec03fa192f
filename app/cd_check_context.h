// What the CD checkers share: where the CD's data lies, its language folders, and the findings
// collected so far. One checker per kind of data file (cd_check_*.cpp).
#pragma once

#include "core/app_services.h"

#include <string>
#include <vector>

namespace qva {

class TCdCheck {
public:
    explicit TCdCheck(const std::string& cdRoot);
    // Where the program found its data; finds the language folders.
    void SetDataDir(const std::string& dataDir);

    const std::string& CdRoot() const { return cdRoot_; }
    const std::string& DataDir() const { return dataDir_; }
    // The data folder's language folders ("EN", "CZ") and "Default" last, as they are spelled on
    // the CD: the folders that hold any of the numbered data files.
    const std::vector<std::string>& Languages() const { return languages_; }

    // A finding about a file (a Windows path on the CD, or a name already shown).
    void Report(const std::string& file, const std::string& problem);
    const std::vector<std::string>& Findings() const { return findings_; }
    // How a file is named in the findings: relative to the CD's root, with "/".
    std::string Shown(const std::string& path) const;

    // The full path of a file named relative to the data folder, as the readers' file sourcing
    // expands it; empty when no such file exists (letter case does not matter).
    std::string DataFile(const std::string& name) const;
    // The full path of a file below the language's folder or, failing that, "Default"; empty when
    // neither holds it.
    std::string LanguageFile(const std::string& language, const std::string& name) const;
    // Every file below folder (recursively) whose name matches mask, sorted.
    std::vector<std::string> FilesBelow(const std::string& folder, const std::string& mask) const;

    // Runs one check; whatever it throws becomes a finding about file.
    template <class F>
    void Guard(const std::string& file, F&& check);

private:
    void ReportException(const std::string& file);

    std::string cdRoot_;
    std::string dataDir_;
    std::vector<std::string> languages_;
    std::vector<std::string> findings_;
};

// While it lives, what the code under check would show the user (a message box, an exception it
// reports, a fatal data-file error) is a finding about file instead.
class TCdCheckServices : public TAppServices {
public:
    TCdCheckServices(TCdCheck& check, std::string file);
    ~TCdCheckServices() override;
    TCdCheckServices(const TCdCheckServices&) = delete;
    TCdCheckServices& operator=(const TCdCheckServices&) = delete;

    void ShowMessage(const std::string& text) override { check_.Report(file_, text); }
    void Terminate() override {}
    void FatalDataFileError(const std::string& message) override { check_.Report(file_, message); }
    void ProcessMessages() override {}

protected:
    void DoShowException(const std::exception& error) override;

private:
    TCdCheck& check_;
    std::string file_;
    TAppServices* previous_;
};

template <class F>
void TCdCheck::Guard(const std::string& file, F&& check) {
    try {
        TCdCheckServices services(*this, file);
        check();
    } catch (...) {
        ReportException(file);
    }
}

// The checkers, in the order they run.
void CheckForms(TCdCheck& check);
void CheckTitlesAndOutlines(TCdCheck& check);
void CheckPresentations(TCdCheck& check);
void CheckMediaScripts(TCdCheck& check);
void CheckRunConfigurations(TCdCheck& check);

}  // namespace qva
