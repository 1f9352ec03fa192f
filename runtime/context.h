// The shared context: where the data lies (the data root, local or on the web), the data set's
// name, the current book card, the interface language and the dispatcher's ancestor table; and
// OpenDataFile, through which every data file is read.
#pragma once

#include "core/stream.h"
#include "platform/exceptions.h"
#include "runtime/url_loading.h"

#include <functional>
#include <memory>
#include <string>

namespace qva {

class TBookCard;
class TStringList;
class TVirtStream;

// Which host program the context serves: its rules differ (see GetServerPath and the others).
enum TUsageContext { uc_Course = 0, uc_Manager = 3 };

class TContext {
public:
    TContext();
    ~TContext();

    // The program file decides the usage context: "QVAMNGER.EXE" (any case) is the manager
    // context, anything else the course context. Its folder is the program folder.
    void SetProgramFile(const std::string& path);
    const std::string& ProgramDir() const { return programDir_; }
    TUsageContext UsageContext() const { return usage_; }

    void SetServerPath(const std::string& path);
    std::string GetServerPath();
    void SetDataName(const std::string& name);
    std::string GetDataName();
    std::string GetDiscPath();
    void SetDiscPath(const std::string& path) { discPath_ = path; }
    // 1 local, 2 web, 0 neither.
    int GetServerType();
    std::string GetLanguage();
    void SetLanguage(const std::string& language) { language_ = language; }

    // The current card; shared with whoever else holds it.
    void SetBookCard(std::shared_ptr<TBookCard> card);
    TBookCard& BookCard();
    bool HasBookCard() const { return static_cast<bool>(bookCard_); }

    // Copies NAME=value lines.
    void SetAncesList(const TStringList& list);
    // The value of the upper-cased name; empty when none.
    std::string GetAncestor(const std::string& name) const;
    // Hands a non-empty ancestor to the form reader's setter.
    void ApplyAncestor(const std::function<void(const std::string&)>& setAncestor, const std::string& name) const;

    // A name with a drive letter stays; any other is taken relative to the data root (or stays when
    // there is none). Never fails.
    std::string ExpandFileName(const std::string& name);
    std::string ExpandDataPath(const std::string& name);

    // Opens a data file by the server type (see the source); a compressed file reads as its
    // content. Any failure ends with a silent abort; when fatal, the application's fatal data-file
    // error first gets "Cannot open file \"%s\". Application will be closed." with the name as far
    // as it was built.
    std::unique_ptr<TVirtStream> OpenDataFile(const std::string& name, intptr_t id = 0, bool fatal = false,
                                              const TUrlProgressEvent& onProgress = {});

    // Back to the state of a fresh start (tests).
    void Reset();

private:
    void CheckUsageContext(bool allowed, const char* operation) const;
    [[noreturn]] void NoNotebookServer(const char* operation) const;

    TUsageContext usage_ = uc_Course;
    std::string programDir_;
    std::string serverPath_;
    std::string dataName_;
    std::string discPath_;
    std::string language_;
    std::shared_ptr<TBookCard> bookCard_;
    std::unique_ptr<TStringList> ancesList_;
};

TContext& GetContext();

}  // namespace qva
