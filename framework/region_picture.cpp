/*
 * Shows a picture with clickable areas taken from a region pool. The pool is the one RegionPoolPtr
 * names, or the picture's own, read from PlyFile or from the form's "Ply" bytes. While the form is
 * read, the setters only store their values; Loaded then builds one TRegionControl per region.
 * Each control is owned by the picture's owner, placed over the picture, and limited to its
 * region, which it does not own. Clicks go to RegionClick or to a jump to the control's address,
 * and hovering goes to RegionEnter. Changing the pool source first frees the controls, then
 * rebuilds them.
 */
#include "framework/region_picture.h"

#include "core/binary_io.h"
#include "core/class_registry.h"
#include "navigation/jump_dispatcher.h"
#include "core/file_stream.h"
#include "core/filer.h"
#include "core/files.h"
#include "core/format.h"
#include "runtime/context.h"

namespace qva {

QVA_DEFINE_CLASS(TRegionPicture) {
    c.Str("FileName", &TRegionPicture::FileName, &TRegionPicture::SetFileName)
     .Str("PlyFile", &TRegionPicture::PlyFile, &TRegionPicture::SetPlyFile)
     .Ref("RegionPoolPtr", &TRegionPicture::RegionPoolPtr, &TRegionPicture::SetRegionPoolPtr)
     .Event("RegionClick", &TRegionPicture::RegionClick)
     .Event("RegionEnter", &TRegionPicture::RegionEnter);
}

TRegionPicture::TRegionPicture(TComponent* owner) : TImage(owner) {}

TRegionPicture::~TRegionPicture() {
    Destroying();
    FreeRegionControls();
}

// ExpandFileName may throw; any Exception leaves the name as given, so a bad name fails later, at
// FileExists, and not here.
std::string TRegionPicture::ResolveFileName(const std::string& name) {
    try {
        return GetContext().ExpandFileName(name);
    } catch (const Exception&) {
        return name;
    }
}

TRegionPool* TRegionPicture::Pool() const {
    if (TRegionPool* p = regionPoolPtr_.Get()) return p;
    return ownPool_.get();
}

// An entry whose control the owner has already freed tests false and is left out.
std::vector<TRegionControl*> TRegionPicture::RegionControls() const {
    std::vector<TRegionControl*> out;
    for (const auto& c : controls_)
        if (c) out.push_back(c.Get());
    return out;
}

// During a form read only the name is kept, since the picture's image comes with the stream. A
// missing file throws before fileName_ changes, so FileName keeps the last name that loaded.
void TRegionPicture::SetFileName(const std::string& name) {
    if (HasState(csLoading)) {
        fileName_ = name;
        return;
    }
    if (name == fileName_) return;
    if (name.empty()) {
        Picture()->Clear();
    } else {
        const std::string path = ResolveFileName(name);
        if (!FileExists(path)) throw EFOpenError(Format("File %s does not exist", name));
        Picture()->LoadFromFile(path);
    }
    fileName_ = name;
}

void TRegionPicture::SetPlyFile(const std::string& name) {
    if (HasState(csLoading)) {
        plyFile_ = name;
        return;
    }
    // Must come before plyFile_ is set: FreeRegionControls clears plyFile_, the own pool and
    // RegionPoolPtr, so setting PlyFile also drops an external pool.
    FreeRegionControls();
    plyFile_ = name;
    const std::string path = name.empty() ? std::string() : ResolveFileName(name);
    // A missing file raises no error; the picture is then left without a pool and
    // BuildRegionControls builds nothing.
    if (!path.empty() && FileExists(path)) {
        auto pool = std::make_unique<TRegionPool>();
        TFileStream file(path, fmOpenRead | fmShareDenyWrite);
        pool->LoadFromStream(file);
        ownPool_ = std::move(pool);
    }
    BuildRegionControls();
}

void TRegionPicture::SetRegionPoolPtr(TRegionPool* pool) {
    if (HasState(csLoading)) {
        regionPoolPtr_ = pool;
        // FreeNotification makes Notification hear when the pool is freed, so no control keeps one
        // of its regions.
        if (pool) pool->FreeNotification(this);
        return;
    }
    // Must come before the assignment, because FreeRegionControls nulls regionPoolPtr_.
    FreeRegionControls();
    regionPoolPtr_ = pool;
    if (pool) pool->FreeNotification(this);
    BuildRegionControls();
}

void TRegionPicture::Notification(TComponent* component, TOperation operation) {
    TImage::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == regionPoolPtr_.Get()) {
        // Its regions are the region controls' shapes: they go with it.
        for (auto& c : controls_)
            if (c) c->SetExplicitRegion(nullptr);
        regionPoolPtr_ = nullptr;
    }
}

void TRegionPicture::Loaded() {
    TImage::Loaded();
    // The setters skipped this while loading; it runs once every property has been read.
    BuildRegionControls();
}

void TRegionPicture::BuildRegionControls() {
    // No controls at design time, so the designer does not store them with the form.
    if (HasState(csDesigning) || HasState(csLoading)) return;
    TRegionPool* pool = Pool();
    if (!pool) return;
    TComponent* owner = Owner();
    for (int i = 0; i < pool->Count(); ++i) {
        TRegion* region = pool->RegionAt(i);
        if (!region) continue;
        auto* control = new TRegionControl(owner);
        controls_.emplace_back(control);
        control->SetControlStyle(control->ControlStyle() - TControlStyle{csDoubleClicks});
        control->SetParent(Parent());
        // Region names come from an editor that allows any text; a name that is no identifier, or
        // that the owner already uses, leaves the control unnamed instead of failing the form.
        if (IsValidIdent(region->Name) && !(owner && owner->FindComponent(region->Name))) control->SetName(region->Name);
        if (auto* rect = dynamic_cast<TRectRegion*>(region)) control->SetHint(rect->Data());
        control->SetExplicitRegion(region);
        // Region bounds are in picture coordinates; the offset moves them into the parent's. For
        // example, bounds (10,20,50,60) on a picture at (100,5) give (110,25,150,65).
        control->SetBoundsRect(region->GetBounds().Offset(Left(), Top()));
        control->OnClick = TNotifyEvent([this](TObject* sender) { RegionControlClick(sender); });
        control->OnMouseEnter = TMouseEnterEvent([this](TObject* sender, bool entered) { RegionControlEnter(sender, entered); });
    }
}

// When the picture is not being destroyed, the controls are deleted. While it is destroyed, the
// owner keeps them; only the shapes of the own pool are taken away, because that pool is reset
// below. An external pool lives on, so its shapes stay.
void TRegionPicture::FreeRegionControls() {
    if (HasState(csLoading)) return;
    if (!HasState(csDestroying)) {
        for (auto& c : controls_)
            if (TRegionControl* control = c.Get()) delete control;
    } else {
        // The controls stay with the owner but lose the shapes that go with this picture.
        for (auto& c : controls_)
            if (c && !regionPoolPtr_) c->SetExplicitRegion(nullptr);
    }
    controls_.clear();
    ownPool_.reset();
    plyFile_.clear();
    regionPoolPtr_ = nullptr;
}

void TRegionPicture::RegionControlClick(TObject* sender) {
    // An assigned RegionClick replaces the jump entirely.
    if (RegionClick) return RegionClick(sender);
    auto* control = dynamic_cast<TRegionControl*>(sender);
    if (!control) return;
    TPerAddress* address = control->GetAddress();
    if (address->IsEmpty()) return;
    // The jump is made from a copy, not from the control's own address object.
    TPerAddress copy;
    copy.Assign(address);
    SetPostNextJump(true);
    copy.Jump();
}

void TRegionPicture::RegionControlEnter(TObject* sender, bool entered) { RegionEnter(sender, entered); }

// The "Ply" bytes are written only when the named file can still be read.
bool TRegionPicture::HasPlyFile() const { return !plyFile_.empty() && FileExists(ResolveFileName(plyFile_)); }

void TRegionPicture::DefineProperties(TFiler& filer) {
    TImage::DefineProperties(filer);
    filer.DefineBinaryProperty(
        "Ply", [this](TStream& s) { ReadPly(s); }, [this](TStream& s) { WritePly(s); }, HasPlyFile());
}

void TRegionPicture::ReadPly(TStream& s) {
    if (HasState(csDesigning)) return;
    const int64_t left = s.GetSize() - s.GetPosition();
    // A 32-bit byte count, then that many file bytes. With 100 bytes left, a count of 96 passes
    // and a count of 97 throws.
    const uint32_t count = left >= 4 ? ReadU32(s) : 0;
    if (left < 4 || count > left - 4)
        throw ERegionFileError(Format("TRegionPicture.ReadPly: %d bytes of region file announced, %d present",
                                      int64_t(count), left < 4 ? int64_t(0) : left - 4));
    TMemoryStream file;
    file.CopyFrom(s, count);
    file.SetPosition(0);
    auto pool = std::make_unique<TRegionPool>();
    pool->LoadFromStream(file);
    // The own pool is replaced only after the whole file has loaded.
    ownPool_ = std::move(pool);
}

void TRegionPicture::WritePly(TStream& s) const {
    // Uses the file's current bytes, in the same layout that ReadPly expects.
    const std::string bytes = ReadFileBytes(ResolveFileName(plyFile_));
    WriteU32(s, static_cast<uint32_t>(bytes.size()));
    s.WriteBuffer(bytes);
}

void RegisterRegionPictureClasses() { RegisterClasses({TRegionPicture::StaticClass()}); }

}  // namespace qva
