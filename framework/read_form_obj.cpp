/*
 * Creates a form from a form file: Stream opens the file lazily and skips its resource header
 * once, GetClassName peeks at the root object's class name and puts the stream back, and
 * CreateForm builds the form. A registered TSXForm-derived class with a factory is constructed
 * while gActiveReader points at this reader, so that class's constructor can take the reader
 * through TakeActiveFormReader. Any other class is read by the platform's form-stream loader. The
 * global slot is shared state: only CreateForm sets it, and CreateForm's exit guard and the
 * destructor clear it.
 */
#include "framework/read_form_obj.h"

#include "core/binary_io.h"
#include "core/class_registry.h"
#include "core/component_stream_format.h"
#include "core/format.h"
#include "core/resource_header.h"
#include "core/scope_guard.h"
#include "framework/sx_form.h"
#include "runtime/compressed_stream.h"
#include "runtime/context.h"
#include "ui/forms.h"

#include <cstring>
#include <utility>

namespace qva {

namespace {

TReadFormObj* gActiveReader = nullptr;

}  // namespace

// Reading and clearing happen in one step, so a form created while the first one loads finds the
// slot empty.
TReadFormObj* TakeActiveFormReader() { return std::exchange(gActiveReader, nullptr); }

TReadFormObj::TReadFormObj(TComponent* owner, TWinControl* parent, TAncestorCallback onAncestor)
    : owner_(owner), parent_(parent), onAncestor_(std::move(onAncestor)) {}

TReadFormObj::~TReadFormObj() {
    // A reader destroyed while still registered must not leave the slot pointing at freed memory.
    if (gActiveReader == this) gActiveReader = nullptr;
}

void TReadFormObj::SetFileName(const std::string& name) {
    // Setting the same name again keeps the open stream and the cached class name; a new name
    // drops both so the next Stream call reopens.
    if (name == fileName_) return;
    fileName_ = name;
    stream_.reset();
    headerSkipped_ = false;
    className_.clear();
    formClass_ = nullptr;
}

void TReadFormObj::SetStream(std::unique_ptr<TStream> stream) {
    SetFileName("");
    stream_ = std::move(stream);
}

TStream* TReadFormObj::Stream() {
    if (!stream_ && !fileName_.empty()) stream_ = GetContext().OpenDataFile(fileName_, 0, true);
    // The header is skipped once per stream, starting from the stream's current position.
    if (stream_ && !headerSkipped_) SkipResourceHeader();
    return stream_.get();
}

void TReadFormObj::SkipResourceHeader() {
    // Only the marker and the type are checked; the rest of the header (flags, name, size) says
    // nothing the component stream after it does not say better.
    uint8_t mark[2] = {};
    if (stream_->Read(mark, 2) != 2 || mark[0] != kResourceHeaderStart[0] || mark[1] != kResourceHeaderStart[1])
        throw EReadError("Invalid stream format");
    uint8_t rest = 0;
    stream_->ReadBuffer(&rest, 1);  // the type's high byte
    // Consumes bytes up to and including the first zero byte.
    do stream_->ReadBuffer(&rest, 1);
    while (rest != 0);
    uint8_t flagsAndSize[6];
    stream_->ReadBuffer(flagsAndSize, sizeof flagsAndSize);
    headerSkipped_ = true;
}

std::string TReadFormObj::GetClassName() {
    if (!className_.empty()) return className_;
    TStream* s = Stream();
    // There is no stream only when neither a file name nor a stream was given.
    if (!s) {
        std::string root;
        try {
            root = GetContext().GetServerPath();
        } catch (const Exception&) {
            // The message still names the file when no data root can be had.
        }
        // The root is prefixed as is and stays empty when GetServerPath threw.
        throw Exception("TReadFormObj.GetClassName: Cannot open stream: " + root + fileName_);
    }
    const int64_t start = s->GetPosition();
    // The guard runs on every exit, throws included, so a later read (CreateFormFromStream) starts
    // again at the signature.
    TScopeExit back([&] { s->SetPosition(start); });
    char signature[sizeof kFilerSignature] = {};
    if (s->Read(signature, sizeof signature) != sizeof signature ||
        std::memcmp(signature, kFilerSignature, sizeof signature) != 0)
        throw Exception("TReadFormObj.GetClassName: Wrong file signature");
    uint8_t prefix = ReadU8(*s);
    // A byte with all four high bits set is a flags byte. Any other value is already the name's
    // length byte, so the stream steps back: for 0x05 it seeks back one, then reads n = 5 and five
    // characters.
    if ((prefix & 0xF0) == 0xF0) {
        if (prefix & ffChildPos) {
            // The child position is an integer of whichever width its value type says.
            switch (ReadU8(*s)) {
                case vaInt8: ReadI8(*s); break;
                case vaInt16: ReadI16(*s); break;
                case vaInt32: ReadI32(*s); break;
                default: throw EReadError("Invalid property value");
            }
        }
    } else {
        s->Seek(-1, TSeekOrigin::soCurrent);
    }
    // A single length byte limits the name to 255 characters.
    const uint8_t n = ReadU8(*s);
    std::string name(n, '\0');
    s->ReadBuffer(name.data(), n);
    className_ = std::move(name);
    return className_;
}

const TClass* TReadFormObj::FormClass() {
    if (!formClass_) formClass_ = FindClass(GetClassName());
    return formClass_;
}

TForm* TReadFormObj::CreateForm() {
    if (form_) return form_;
    const TClass* cls = FormClass();
    // Runs on both returns and on a throw: the slot is never left naming this reader, and the
    // stream is released.
    TScopeExit done([&] {
        if (gActiveReader == this) gActiveReader = nullptr;
        stream_.reset();
    });
    if (cls->InheritsFrom(TSXForm::StaticClass()) && cls->Create) {
        gActiveReader = this;
        // A child form is nobody's component: the window it lives in frees it.
        form_ = static_cast<TForm*>(cls->Create(parent_ ? nullptr : owner_));
        return form_;
    }
    // A plain platform form reads the file as the platform reads any form file.
    TForm* form = CreateFormFromStream(*Stream(), parent_ ? nullptr : owner_);
    if (parent_) form->SetParent(parent_);
    form_ = form;
    return form_;
}

std::unique_ptr<TReadFormObj> TReadFormObj::MakeAncestorReader(const TClass* cls) const {
    // The ancestor reader shares owner, parent and callback but has no file until the callback
    // gives it one.
    auto child = std::make_unique<TReadFormObj>(owner_, parent_, onAncestor_);
    child->chainClass_ = cls;
    // A reader fed through SetStream has an empty file name, so its ancestors are never offered to
    // the callback.
    if (onAncestor_ && !fileName_.empty() && cls) onAncestor_(*child, cls->Name);
    return child;
}

TReadFormObj::TAncestorCallback ContextAncestors() {
    return [](TReadFormObj& reader, const std::string& className) {
        GetContext().ApplyAncestor([&](const std::string& file) { reader.SetFileName(file); }, className);
    };
}

TForm* CreateFormFromFile(const std::string& fileName, TComponent* owner, TWinControl* parent,
                          TReadFormObj::TAncestorCallback onAncestor) {
    // The reader is local and is destroyed on return; the form it created outlives it.
    TReadFormObj reader(owner, parent, std::move(onAncestor));
    reader.SetFileName(fileName);
    return reader.CreateForm();
}

}  // namespace qva
