/*
 * Opens data sources by name and, through TFileSourcer, loads a component's content whenever its
 * file name is set. GetSourceKind classifies a name, and CreateStream turns that into a file
 * stream that reports progress or a URL stream. TFileSourcer sends every load through CallLoad,
 * which sets loading_ so that setters called from the OnLoad handler are ignored. AdjustFile uses
 * runtimeStyle_ to decide whether to load, clear or keep the old name.
 */
#include "runtime/file_source.h"

#include "core/app_services.h"
#include "core/files.h"
#include "core/format.h"
#include "core/scope_guard.h"
#include "core/strings.h"
#include "runtime/context.h"

namespace qva {

QVA_DEFINE_ENUM_INFO(TFileSrcStyle, "fss_LoadFromFile", "fss_ClearBeforeSave", "fss_ErrClearData", "fss_ErrBlankFileName",
                     "fss_ErrShowException")

int GetSourceKind(const std::string& name) {
    // This only checks for a drive letter: "C:x" is local, while a "\\server" path is no source.
    if (name.size() > 1 && name[1] == ':') return sk_Local;
    if (StartsText("http://", name)) return sk_Web;
    return sk_None;
}

std::string ToUrlPath(const std::string& name) { return ReplaceAll(name, "\\", "/"); }

// The base stream is built first, so GetSize is valid here; the size is taken once and does not
// follow later growth of the file.
TReadEventFileStream::TReadEventFileStream(const std::string& fileName, uint16_t mode, intptr_t id, TReadEvent onRead)
    : TFileStream(fileName, mode), OnRead(std::move(onRead)), Id(id), FileSize(TFileStream::GetSize()) {}

int64_t TReadEventFileStream::Read(void* buffer, int64_t count) {
    int64_t n = TFileStream::Read(buffer, count);
    // Progress is reported after every read, including a final read of zero bytes, with the
    // position after the read.
    if (OnRead) OnRead(GetPosition(), FileSize, Id);
    return n;
}

std::unique_ptr<TStream> CreateStream(const std::string& name, intptr_t id, const TReadEvent& onRead) {
    switch (GetSourceKind(name)) {
        case sk_Local: return std::make_unique<TReadEventFileStream>(name, fmOpenRead | fmShareDenyNone, id, onRead);
        case sk_Web: return OpenUrlStream(ToUrlPath(name), id, onRead);
        // Also reached for sk_None names, so an unknown kind always raises.
        default: throw EStreamError(Format("FileSrc.CreateStream: Cannot create stream (\"%s\")", name));
    }
}

QVA_DEFINE_CLASS(TFileSourcer) {
    // DesignStyle's default matches the initializer of designStyle_, and RuntimeStyle defaults to
    // the empty set like runtimeStyle_.
    c.Set("DesignStyle", &TFileSourcer::DesignStyle, &TFileSourcer::SetDesignStyle)
     .Default(TFileSrcStyles{fss_LoadFromFile, fss_ErrShowException})
     .Set("RuntimeStyle", &TFileSourcer::RuntimeStyle, &TFileSourcer::SetRuntimeStyle).DefaultEmpty()
     .Bool("UseDefaultRuntimeStyle", &TFileSourcer::UseDefaultRuntimeStyle).Default(true)
     .Bool("UseDefaultDesignStyle", &TFileSourcer::UseDefaultDesignStyle).Default(false)
     .Str("DefaultRuntimeStyleName", &TFileSourcer::DefaultRuntimeStyleName)
     .Str("DefaultDesignStyleName", &TFileSourcer::DefaultDesignStyleName);
}

TFileSourcer::TFileSourcer(TComponent* owner) : owner_(owner) {}

void TFileSourcer::SetDesignStyle(TFileSrcStyles s) {
    // Ignored while OnLoad runs, so a handler cannot change the style it is being loaded under.
    if (!loading_) designStyle_ = s;
}

void TFileSourcer::SetRuntimeStyle(TFileSrcStyles s) {
    if (!loading_) runtimeStyle_ = s;
}

void TFileSourcer::SetFileName(const std::string& name) {
    // The comparison ignores case, so renaming "A.txt" to "a.txt" keeps the old spelling and loads
    // nothing.
    if (loading_ || SameText(name, fileName_)) return;
    // While the owner is being read, the name is only stored, and Loaded performs the load
    // afterwards.
    bool ownerReading = owner_ && (owner_->HasState(csReading) || owner_->HasState(csLoading));
    if (!ownerReading && runtimeStyle_.Contains(fss_LoadFromFile))
        fileName_ = AdjustFile(fileName_, name);
    else
        fileName_ = name;
}

void TFileSourcer::Loaded() {
    // The current name is both old and new, so a failed load blanks it only under
    // fss_ErrBlankFileName and otherwise keeps it.
    if (runtimeStyle_.Contains(fss_LoadFromFile)) fileName_ = AdjustFile(fileName_, fileName_);
}

void TFileSourcer::CallLoad(TStream* stream, const std::string& fullName) {
    if (!OnLoad) return;
    // Loading guards every call, not only the ones with a stream: a handler that clears its owner
    // and sets the name again would otherwise recurse without end.
    bool was = loading_;
    loading_ = true;
    // The guard restores the previous value even when OnLoad throws, and a nested call leaves
    // loading_ set for the outer one.
    TScopeExit restore([&] { loading_ = was; });
    OnLoad(stream, fullName);
}

void TFileSourcer::ClearBeforeSave() {
    // A null stream with an empty name asks the owner to clear its data, so stale content is not
    // saved.
    if (runtimeStyle_.Contains(fss_ClearBeforeSave)) CallLoad(nullptr, "");
}

std::string TFileSourcer::AdjustFile(const std::string& oldName, const std::string& newName) {
    std::string result = newName;
    try {
        // An empty name is never expanded; it clears the owner's data and is kept as empty.
        std::string full = newName.empty() ? std::string() : GetContext().ExpandFileName(newName);
        if (full.empty()) {
            CallLoad(nullptr, "");
        } else if (FileExists(full)) {
            // The stream lives only for the handler call, so the handler must not keep the
            // pointer.
            TFileStream stream(full, fmOpenRead | fmShareDenyNone);
            CallLoad(&stream, full);
        } else {
            if (runtimeStyle_.Contains(fss_ErrClearData)) CallLoad(nullptr, "");
            // For a missing file, the name kept is the old one, or empty under
            // fss_ErrBlankFileName.
            result = runtimeStyle_.Contains(fss_ErrBlankFileName) ? std::string() : oldName;
            if (runtimeStyle_.Contains(fss_ErrShowException))
                throw EFOpenError("TFileSourcer.AdjustFile: File does not exist - " + full);
        }
    } catch (const std::exception& e) {
        // Errors from expanding, opening or the handler end here, and result then stays newName
        // even though the load failed.
        AppServices().ShowException(e);
    }
    return result;
}

}  // namespace qva
