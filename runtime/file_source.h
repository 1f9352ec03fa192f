// Data that comes from a named file: opening a source by name (a local path or a web address), and
// TFileSourcer, which loads a component's content from its file whenever the name changes.
#pragma once

#include "core/component.h"
#include "core/file_stream.h"
#include "core/published.h"
#include "runtime/url_loading.h"

#include <functional>
#include <memory>
#include <string>

namespace qva {

enum TSourceKind { sk_None = 0, sk_Local = 1, sk_Web = 2 };

// A name longer than one character whose second character is ":" is local; one beginning
// "http://" (any case) is web; anything else is no source.
int GetSourceKind(const std::string& name);
// Every "\" replaced by "/".
std::string ToUrlPath(const std::string& name);

// position after the read, size at opening, the caller's Id.
using TReadEvent = TUrlProgressEvent;

// A file stream that reports its reading progress.
class TReadEventFileStream : public TFileStream {
public:
    TReadEventFileStream(const std::string& fileName, uint16_t mode, intptr_t id = 0, TReadEvent onRead = {});
    int64_t Read(void* buffer, int64_t count) override;

    TReadEvent OnRead;
    intptr_t Id;
    int64_t FileSize;
};

// Local names: a TReadEventFileStream; web names: the URL stream of ToUrlPath(name) with the same
// progress; anything else: "FileSrc.CreateStream: Cannot create stream (\"%s\")".
std::unique_ptr<TStream> CreateStream(const std::string& name, intptr_t id = 0, const TReadEvent& onRead = {});

enum TFileSrcStyle { fss_LoadFromFile, fss_ClearBeforeSave, fss_ErrClearData, fss_ErrBlankFileName, fss_ErrShowException };
using TFileSrcStyles = TSet<TFileSrcStyle>;
QVA_DECLARE_ENUM_INFO(TFileSrcStyle);

// The owner's loader: a stream to load from, or none (the owner clears its data), and the full
// file name.
using TFileSourcerLoad = std::function<void(TStream* stream, const std::string& fullName)>;

class TFileSourcer : public TPersistent {
    QVA_CLASS(TFileSourcer, TPersistent)
    explicit TFileSourcer(TComponent* owner = nullptr);

    TFileSrcStyles DesignStyle() const { return designStyle_; }
    void SetDesignStyle(TFileSrcStyles s);
    TFileSrcStyles RuntimeStyle() const { return runtimeStyle_; }
    void SetRuntimeStyle(TFileSrcStyles s);
    bool UseDefaultRuntimeStyle = true;
    bool UseDefaultDesignStyle = false;
    std::string DefaultRuntimeStyleName;
    std::string DefaultDesignStyleName;

    const std::string& GetFileName() const { return fileName_; }
    void SetFileName(const std::string& name);
    // After the owner was read from a stream.
    void Loaded();
    // Before the owner is saved.
    void ClearBeforeSave();
    // Loads `newName` as the style says; answers the name to keep. Never raises: a failure is
    // shown through the application's exception reporting.
    std::string AdjustFile(const std::string& oldName, const std::string& newName);

    bool Loading() const { return loading_; }
    TComponent* Owner() const { return owner_; }
    TPersistent* GetOwner() const override { return owner_; }

    TFileSourcerLoad OnLoad;

private:
    void CallLoad(TStream* stream, const std::string& fullName);

    TComponent* owner_;
    std::string fileName_;
    TFileSrcStyles designStyle_{fss_LoadFromFile, fss_ErrShowException};
    TFileSrcStyles runtimeStyle_;
    bool loading_ = false;
};

}  // namespace qva
