// The form reader: creates the form a form file on the CD names, reading its layout from the file
// and its ancestors' layouts from their own form files (as the ancestor callback names them) or
// from the built-in resources.
//
// A form file is a binary component stream behind the 16-bit resource header, stored plain or in
// the compressed container; it is opened through the shared context's OpenDataFile, so a missing
// file is the program's fatal data-file error.
#pragma once

#include "core/stream.h"

#include <functional>
#include <memory>
#include <string>

namespace qva {

class TClass;
class TComponent;
class TForm;
class TWinControl;

class TReadFormObj {
public:
    // Offered each ancestor class name of a form read from a file; may give the reader made for
    // that ancestor a form file of its own (SetFileName).
    using TAncestorCallback = std::function<void(TReadFormObj& ancestorReader, const std::string& className)>;

    // A form created by this reader is owned by `owner` (the application) when `parent` is null,
    // else it is a child window of `parent` with no owner (the parent's owner frees it).
    TReadFormObj(TComponent* owner, TWinControl* parent = nullptr, TAncestorCallback onAncestor = {});
    ~TReadFormObj();
    TReadFormObj(const TReadFormObj&) = delete;
    TReadFormObj& operator=(const TReadFormObj&) = delete;

    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& name);
    // A form file opened elsewhere (held in memory, say) in place of a file name; read as a file
    // would be, from its resource header on.
    void SetStream(std::unique_ptr<TStream> stream);
    TComponent* Owner() const { return owner_; }
    TWinControl* Parent() const { return parent_; }
    const TAncestorCallback& OnAncestor() const { return onAncestor_; }
    // The class this reader serves in a layout chain (set for the readers of ancestors).
    const TClass* ChainClass() const { return chainClass_; }

    // The file's component stream, past its resource header: opened on first use (a failure is
    // fatal), null when the reader has no file. EReadError "Invalid stream format" when the file
    // does not start with a resource header.
    TStream* Stream();
    // The class name the file's root object names, read without moving the stream.
    std::string GetClassName();
    // The registered class of that name (EClassNotFound otherwise).
    const TClass* FormClass();
    // Creates the form once (later calls answer it again); the stream is freed afterwards.
    TForm* CreateForm();
    TForm* Form() const { return form_; }

    // The reader for the ancestor class `cls` in the chain of the form this reader creates: the
    // same callback, and the ancestor's file when this reader has a file and the callback names one.
    std::unique_ptr<TReadFormObj> MakeAncestorReader(const TClass* cls) const;

private:
    void SkipResourceHeader();

    TComponent* owner_;
    TWinControl* parent_;
    TAncestorCallback onAncestor_;
    const TClass* chainClass_ = nullptr;
    TForm* form_ = nullptr;
    const TClass* formClass_ = nullptr;
    std::string className_;
    std::unique_ptr<TStream> stream_;
    std::string fileName_;
    bool headerSkipped_ = false;
};

// The reader whose form is being constructed now; the form takes it (the slot is cleared at once,
// so forms created while that one loads read only their resources).
TReadFormObj* TakeActiveFormReader();

// The ancestor callback of the running program: the dispatcher's ancestor table in the shared
// context.
TReadFormObj::TAncestorCallback ContextAncestors();

// Creates the form of a form file on the CD (the name is taken relative to the data root).
TForm* CreateFormFromFile(const std::string& fileName, TComponent* owner, TWinControl* parent = nullptr,
                          TReadFormObj::TAncestorCallback onAncestor = ContextAncestors());

}  // namespace qva
