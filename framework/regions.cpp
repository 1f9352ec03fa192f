/*
 * Holds the shapes a region file defines and the pool that reads them. TRegion keeps a TRgn handle
 * built on first use and dropped when the shape changes; Handle() first applies any desired origin
 * through Update. TRectRegion keeps its rectangle in a TRectObject whose changes drop the handle,
 * and turns its Data text into objects on demand. The circle, rounded-rectangle and polygon
 * regions change only how the shape is drawn and tested. TRegionPool reads the binary file through
 * TRecordReader, which checks every length against the bytes left before reading, and stores each
 * region in a TRegionObj of its Regions collection.
 */
#include "framework/regions.h"

#include "core/binary_io.h"
#include "core/class_registry.h"
#include "core/file_stream.h"
#include "core/filer.h"
#include "core/files.h"
#include "core/format.h"
#include "core/object_text.h"
#include "core/reader.h"
#include "core/strings.h"
#include "runtime/context.h"
#include "runtime/object_io.h"
#include "ui/graphics/canvas.h"

#include <algorithm>
#include <cstring>

namespace qva {

QVA_DEFINE_ENUM_INFO(TRegionType, "rt_Rectangle", "rt_Circle", "rt_Polyline", "rt_RoundedRectangle", "rt_None")

namespace {

constexpr int RectDefault = -9999;

// Reads of a region file record: each one first checks that its bytes are there, so a count or a
// length from a damaged file never reads past the end nor allocates more than the file holds.
class TRecordReader {
public:
    // The remainder is counted once, at construction; only reads made through this reader use it
    // up. Callers make a new reader for each part, so each one counts from the current position.
    explicit TRecordReader(TStream& s) : s_(s), left_(s.GetSize() - s.GetPosition()) {}
    // With 3 bytes left, Need(4) throws the given text as its message and leaves left_ as it was.
    void Need(int64_t n, const char* what) {
        if (n > left_) throw ERegionFileError(what);
        left_ -= n;
    }
    uint16_t U16(const char* what) {
        Need(2, what);
        return ReadU16(s_);
    }
    // Reinterprets the 16 bits, so 0xFFFF gives -1.
    int16_t I16(const char* what) { return static_cast<int16_t>(U16(what)); }
    // A 16-bit length, then that many bytes; a length of 0 gives an empty string without reading.
    std::string Text(const char* what) {
        const uint16_t n = U16(what);
        Need(n, what);
        std::string out(n, '\0');
        if (n) s_.ReadBuffer(out.data(), n);
        return out;
    }
    void Skip(int64_t n, const char* what) {
        Need(n, what);
        s_.Seek(n, TSeekOrigin::soCurrent);
    }

private:
    TStream& s_;
    int64_t left_;
};

}  // namespace

// ---- TRectObject ------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TRectObject) {
    c.Int("Left", &TRectObject::Left, &TRectObject::SetLeft).Default(RectDefault)
     .Int("Top", &TRectObject::Top, &TRectObject::SetTop).Default(RectDefault)
     .Int("Right", &TRectObject::Right, &TRectObject::SetRight).Default(RectDefault)
     .Int("Bottom", &TRectObject::Bottom, &TRectObject::SetBottom).Default(RectDefault);
}

void TRectObject::Change(int& side, int v) {
    side = v;
    if (OnChange) OnChange();
}

// Sets all four sides with one OnChange, where the side setters fire once per side.
void TRectObject::SetRect(const TRect& r) {
    r_ = r;
    if (OnChange) OnChange();
}

void TRectObject::Assign(const TPersistent* source) {
    if (auto* r = dynamic_cast<const TRectObject*>(source)) return SetRect(r->r_);
    inherited::Assign(source);
}

// ---- TRegion ----------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TRegion) { c.Str("Name", &TRegion::Name); }

// Only an existing handle is moved. Without one, the next handle is built from the shape as it is
// then.
void TRegion::Offset(int dx, int dy) {
    if (handle_) handle_->Offset(dx, dy);
}

// Goes through Handle, so this builds the handle when there is none.
TRect TRegion::GetBounds() { return Handle().Bounds(); }

void TRegion::Fill(TCanvas& canvas) { canvas.FillRgn(Handle()); }

void TRegion::Outline(TCanvas& canvas) { canvas.FrameRgn(Handle(), canvas.Pen.Width, canvas.Pen.Width); }

bool TRegion::ContainsPoint(int x, int y) { return Handle().Contains(x, y); }

// Moves the region so that its origin lands on the desired one. For example, origin (10,20) with
// desired origin (0,0) gives Offset(-10,-20). Without a desired origin nothing moves.
void TRegion::Update() {
    if (!desiredOrigin_) return;
    const TPoint o = GetOrigin();
    if (o != *desiredOrigin_) Offset(desiredOrigin_->X - o.X, desiredOrigin_->Y - o.Y);
}

const TRgn& TRegion::Handle() {
    Update();
    // Update runs first, so a new handle is built from the moved shape.
    if (!handle_) handle_ = CreateHandle();
    return *handle_;
}

TRgn TRegion::HandleWithin(const TRect& limit) { return Handle().Intersect(limit); }

void TRegion::SetHandle(const TRgn* handle) {
    // Only null is accepted, and it drops the handle; any real handle throws.
    if (handle) throw EInvalidOperation("TPlyRegion.SetHandle: aHandle<>0");
    DropHandle();
}

// ---- TRectRegion ------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TRectRegion) {
    c.Object("Rect", &TRectRegion::Rect)
     .Int("Level", &TRectRegion::Level)
     .Int("TabOrder", &TRectRegion::TabOrder)
     .Str("Data", &TRectRegion::Data, &TRectRegion::SetData);
}

TRectRegion::TRectRegion() : rect_(std::make_unique<TRectObject>()) {
    // While Offset moves the rectangle, the handle is moved along with it, so rebuilding it is not
    // needed.
    rect_->OnChange = [this] {
        if (!moving_) DropHandle();
    };
}

TRectRegion::~TRectRegion() { FreeDataObjects(); }

void TRectRegion::FreeDataObjects() {
    if (!dataObjects_) return;
    FreeListObjects(*dataObjects_);
    dataObjects_.reset();
}

// Same text keeps the parsed objects; new text frees them, so DataObjects parses again on its next
// call.
void TRectRegion::SetData(const std::string& data) {
    if (data == data_) return;
    data_ = data;
    FreeDataObjects();
}

// Parses Data into objects once and keeps them until Data changes. Each block of object text is
// turned into binary and read as a root object; whitespace-only Data gives an empty list. A faulty
// block ends parsing and leaves out the blocks after it. Since the list is then cached, the parse
// is not retried until Data changes.
const TList& TRectRegion::DataObjects() {
    if (dataObjects_) return *dataObjects_;
    dataObjects_ = std::make_unique<TList>();
    // One block at a time, so the objects before a faulty block stay.
    size_t pos = 0;
    while (!OnlyWhiteSpaceFrom(data_, pos)) {
        try {
            std::string binary;
            pos = ObjectTextToBinary(data_, pos, binary);
            TMemoryStream m;
            m.WriteBuffer(binary);
            m.SetPosition(0);
            TReader reader(m);
            dataObjects_->Add(reader.ReadRootObject(nullptr));
        } catch (const Exception&) {
            break;
        }
    }
    return *dataObjects_;
}

void TRectRegion::SetDataObjects(const TList*) { throw EInvalidOperation("TRectRegion.SetDataObjects"); }

void TRectRegion::Offset(int dx, int dy) {
    // Set so the rectangle change below keeps the handle. The base Offset then moves that handle
    // by the same amount.
    moving_ = true;
    const TRect r = rect_->Rect();
    rect_->SetRect(r.Offset(dx, dy));
    moving_ = false;
    TRegion::Offset(dx, dy);
}

bool TRectRegion::ContainsPoint(int x, int y) {
    // Tests the rectangle itself and never builds a handle; Update applies a pending origin first.
    Update();
    return rect_->Rect().Contains({x, y});
}

void TRectRegion::DrawShape(TCanvas& canvas) { canvas.Rectangle(rect_->Rect()); }

void TRectRegion::Fill(TCanvas& canvas) {
    Update();
    // Draws with the canvas's own brush and pen instead of filling the region handle.
    DrawShape(canvas);
}

void TRectRegion::Outline(TCanvas& canvas) {
    Update();
    const TBrushStyle style = canvas.Brush.Style;
    // Clearing the brush draws only the outline; the caller's brush style is restored afterwards.
    canvas.Brush.Style = bsClear;
    DrawShape(canvas);
    canvas.Brush.Style = style;
}

// Record layout: level, tab order, then left, top, right and bottom as signed 16-bit values, then
// name and data as length-prefixed text. At least 16 bytes are needed.
void TRectRegion::LoadFromStream(TStream& stream) {
    TRecordReader in(stream);
    Level = in.I16("before its level");
    TabOrder = in.I16("before its tab order");
    TRect r;
    r.Left = in.I16("in its rectangle");
    r.Top = in.I16("in its rectangle");
    r.Right = in.I16("in its rectangle");
    r.Bottom = in.I16("in its rectangle");
    // SetRect fires OnChange, which drops any handle.
    rect_->SetRect(r);
    Name = in.Text("in its name");
    SetData(in.Text("in its data"));
}

void TRectRegion::Assign(const TPersistent* source) {
    if (auto* r = dynamic_cast<const TRectRegion*>(source)) {
        Name = r->Name;
        rect_->Assign(r->rect_.get());
        Level = r->Level;
        TabOrder = r->TabOrder;
        // Drops the parsed data objects only when the text differs.
        SetData(r->data_);
        return;
    }
    inherited::Assign(source);
}

// ---- TCircleRegion ----------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TCircleRegion) {}

// The ellipse inscribed in the rectangle.
void TCircleRegion::DrawShape(TCanvas& canvas) { canvas.Ellipse(Rect()->Rect()); }

void TCircleRegion::LoadFromStream(TStream& stream) {
    TRectRegion::LoadFromStream(stream);
    // Written by the region editor and of no use here.
    TRecordReader(stream).Skip(region_file::CircleExtraSize, "in its circle data");
}

// ---- TRoundedRectRegion -----------------------------------------------------------------------------

QVA_DEFINE_CLASS(TRoundedRectRegion) {
    c.Int("EllipseW", &TRoundedRectRegion::EllipseW, &TRoundedRectRegion::SetEllipseW)
     .Int("EllipseH", &TRoundedRectRegion::EllipseH, &TRoundedRectRegion::SetEllipseH);
}

void TRoundedRectRegion::SetEllipseW(int v) {
    ellipseW_ = v;
    // The rounding changes the shape, so the handle must be rebuilt.
    DropHandle();
}

void TRoundedRectRegion::SetEllipseH(int v) {
    ellipseH_ = v;
    DropHandle();
}

void TRoundedRectRegion::DrawShape(TCanvas& canvas) {
    const TRect& r = Rect()->Rect();
    canvas.RoundRect(r.Left, r.Top, r.Right, r.Bottom, ellipseW_, ellipseH_);
}

void TRoundedRectRegion::Assign(const TPersistent* source) {
    // The rectangle part always comes across; the ellipse sizes come only from another rounded
    // rectangle.
    TRectRegion::Assign(source);
    if (auto* r = dynamic_cast<const TRoundedRectRegion*>(source)) {
        SetEllipseW(r->ellipseW_);
        SetEllipseH(r->ellipseH_);
    }
}

// ---- TPolyRegion ------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TPolyRegion) {}

void TPolyRegion::SetPoints(std::vector<TPoint> points) {
    points_ = std::move(points);
    DropHandle();
}

void TPolyRegion::Offset(int dx, int dy) {
    for (TPoint& p : points_) p = {p.X + dx, p.Y + dy};
    // Both the points and the rectangle move, along with any handle.
    TRectRegion::Offset(dx, dy);
}

// Taken from the points, not from a handle. No points give an empty rectangle; the points (5,8),
// (2,10) and (7,1) give (2,1,7,10).
TRect TPolyRegion::GetBounds() {
    Update();
    if (points_.empty()) return {};
    TRect r{points_[0].X, points_[0].Y, points_[0].X, points_[0].Y};
    for (const TPoint& p : points_) {
        r.Left = std::min(r.Left, p.X);
        r.Top = std::min(r.Top, p.Y);
        r.Right = std::max(r.Right, p.X);
        r.Bottom = std::max(r.Bottom, p.Y);
    }
    return r;
}

// An existing handle is clipped to the limit. Otherwise a polygon limited to it is built with
// pfAlternate and not kept. DrawShape paints with pfWinding; the two modes differ only where the
// outline crosses itself.
TRgn TPolyRegion::HandleWithin(const TRect& limit) {
    Update();
    if (handle_) return handle_->Intersect(limit);
    return TRgn::Polygon(points_, TPolyFillMode::pfAlternate, &limit);
}

// Builds only a 1×1 region at the point instead of the whole polygon.
bool TPolyRegion::ContainsPoint(int x, int y) { return HandleWithin({x, y, x + 1, y + 1}).Contains(x, y); }

void TPolyRegion::DrawShape(TCanvas& canvas) {
    const TPolyFillMode mode = canvas.PolyFillMode;
    canvas.PolyFillMode = TPolyFillMode::pfWinding;
    canvas.Polygon(points_);
    canvas.PolyFillMode = mode;
}

void TPolyRegion::LoadFromStream(TStream& stream) {
    TRectRegion::LoadFromStream(stream);
    TRecordReader in(stream);
    const uint16_t n = in.U16("before its point count");
    // The point data is checked before the vector is sized, so a count of 65535 needs 262140 bytes
    // to be present. The reads below go straight to the stream because they are already counted.
    in.Need(int64_t(n) * 4, "in its points");
    std::vector<TPoint> points(n);
    for (TPoint& p : points) {
        p.X = ReadI16(stream);
        p.Y = ReadI16(stream);
    }
    SetPoints(std::move(points));
}

void TPolyRegion::Assign(const TPersistent* source) {
    TRectRegion::Assign(source);
    if (auto* r = dynamic_cast<const TPolyRegion*>(source)) SetPoints(r->points_);
}

void TPolyRegion::DefineProperties(TFiler& filer) {
    TRectRegion::DefineProperties(filer);
    filer.DefineBinaryProperty(
        "Points", [this](TStream& s) { ReadPoints(s); }, [this](TStream& s) { WritePoints(s); }, !points_.empty());
}

void TPolyRegion::ReadPoints(TStream& s) {
    const int64_t left = s.GetSize() - s.GetPosition();
    if (left < 4) throw EReadError("TPolyRegion.ReadPoints: No byte count");
    const uint32_t bytes = ReadU32(s);
    // A 32-bit byte count, then 8 bytes per point (two 32-bit coordinates). 24 gives 3 points; 20
    // throws.
    if (bytes % 8 != 0 || bytes > left - 4)
        throw EReadError(Format("TPolyRegion.ReadPoints: %d bytes of points do not fit the %d bytes present",
                                int64_t(bytes), left - 4));
    std::vector<TPoint> points(bytes / 8);
    for (TPoint& p : points) {
        p.X = ReadI32(s);
        p.Y = ReadI32(s);
    }
    SetPoints(std::move(points));
}

void TPolyRegion::WritePoints(TStream& s) const {
    WriteU32(s, static_cast<uint32_t>(points_.size() * 8));
    for (const TPoint& p : points_) {
        WriteU32(s, static_cast<uint32_t>(p.X));
        WriteU32(s, static_cast<uint32_t>(p.Y));
    }
}

// ---- TRegionObj -------------------------------------------------------------------------------------

const TClass* RegionClassOf(TRegionType type) {
    // rt_None maps to no class, and a value outside the enum throws.
    switch (type) {
        case rt_Rectangle: return TRectRegion::StaticClass();
        case rt_Circle: return TCircleRegion::StaticClass();
        case rt_Polyline: return TPolyRegion::StaticClass();
        case rt_RoundedRectangle: return TRoundedRectRegion::StaticClass();
        case rt_None: return nullptr;
    }
    throw EInvalidOperation("TRegionObj.SetRegionTypeEx");
}

std::unique_ptr<TRegion> NewRegion(TRegionType type) {
    switch (type) {
        case rt_Rectangle: return std::make_unique<TRectRegion>();
        case rt_Circle: return std::make_unique<TCircleRegion>();
        case rt_Polyline: return std::make_unique<TPolyRegion>();
        case rt_RoundedRectangle: return std::make_unique<TRoundedRectRegion>();
        case rt_None: return nullptr;
    }
    throw EInvalidOperation("TRegionObj.SetRegionTypeEx");
}

QVA_DEFINE_CLASS(TRegionObj) {
    c.Enum("RegionType", &TRegionObj::RegionType, &TRegionObj::SetRegionType).Default(rt_None)
     .Object("Region", &TRegionObj::Region);
}

TRegionObj::TRegionObj(TCollection* collection) : TCollectionItem(collection) {}
TRegionObj::~TRegionObj() = default;

TRegionType TRegionObj::RegionType() const {
    if (!region_) return rt_None;
    for (TRegionType t : {rt_Rectangle, rt_Circle, rt_Polyline, rt_RoundedRectangle})
        if (region_->ClassType() == RegionClassOf(t)) return t;
    throw EInvalidOperation("TRegionObj.GetRegionTypeEx: Missing RegionType");
}

void TRegionObj::SetRegionType(TRegionType type) {
    if (type < rt_Rectangle || type > rt_None) throw EInvalidOperation("TRegionObj.SetRegionTypeEx");
    // The same class keeps the existing region and its shape. Any other type replaces it, and
    // rt_None frees it.
    if (region_ && region_->ClassType() == RegionClassOf(type)) return;
    region_ = NewRegion(type);
}

void TRegionObj::Assign(const TPersistent* source) {
    if (auto* o = dynamic_cast<const TRegionObj*>(source)) {
        // Reset first so SetRegionType always makes a new region; the copy then fills in its
        // contents.
        region_.reset();
        SetRegionType(o->RegionType());
        if (region_) region_->Assign(o->region_.get());
        return;
    }
    inherited::Assign(source);
}

// ---- TRegionPool ------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TRegionPool) {
    c.Collection("Regions", &TRegionPool::Regions)
     .Str("FileName", &TRegionPool::FileName, &TRegionPool::SetFileName);
}

TRegionPool::TRegionPool(TComponent* owner)
    : TComponent(owner), regions_(std::make_unique<TCollection>(TRegionObj::StaticClass(), this)) {
    regions_->PropName = "Regions";
}

TRegionPool::~TRegionPool() {
    Destroying();
}

// Null for an item whose type is rt_None; callers check for it.
TRegion* TRegionPool::RegionAt(int index) const { return regions_->ItemAs<TRegionObj>(index)->Region(); }

int TRegionPool::IndexOfName(const std::string& name) const {
    for (int i = 0; i < Count(); ++i)
        if (TRegion* r = RegionAt(i); r && SameText(r->Name, name)) return i;
    return -1;
}

// Layout: a header of HeaderSize bytes holding a signed 16-bit region count and a 32-bit
// description length, then the description, then count records, each a 16-bit shape type followed
// by that shape's record. Regions and description are cleared first, so a failure leaves the pool
// empty. A negative count reads no regions.
void TRegionPool::LoadFromStream(TStream& stream) {
    regions_->Clear();
    description_.clear();
    const int64_t size = stream.GetSize() - stream.GetPosition();
    if (size < region_file::HeaderSize)
        throw ERegionFileError(Format("TRegionPool.LoadFromStream: Region file too short (%d bytes, the header needs %d)",
                                      size, region_file::HeaderSize));
    uint8_t header[region_file::HeaderSize];
    stream.ReadBuffer(header, sizeof header);
    int16_t count;
    uint32_t descrLength;
    std::memcpy(&count, header + region_file::CountOffset, 2);
    std::memcpy(&descrLength, header + region_file::DescriptionLengthOffset, 4);
    // Checked before the string is sized, so a damaged length cannot allocate past the file.
    if (descrLength > size - region_file::HeaderSize)
        throw ERegionFileError(Format("TRegionPool.LoadFromStream: Description of %d bytes runs past the end of the file",
                                      int64_t(descrLength)));
    std::string description(descrLength, '\0');
    if (descrLength) stream.ReadBuffer(description.data(), descrLength);

    // Built aside, so a damaged file adds no region.
    std::vector<std::unique_ptr<TRegion>> read;
    for (int i = 0; i < count; ++i) {
        uint16_t shape;
        std::unique_ptr<TRectRegion> region;
        try {
            shape = TRecordReader(stream).U16("before its shape type");
        } catch (const ERegionFileError& e) {
            throw ERegionFileError(Format("TRegionPool.LoadFromStream: Region %d of %d is cut short %s", i + 1, int(count), e.Message));
        }
        // Only these three shapes come from a file; rounded rectangles never do. Any other type
        // throws.
        switch (shape) {
            case region_file::Rectangle: region = std::make_unique<TRectRegion>(); break;
            case region_file::Circle: region = std::make_unique<TCircleRegion>(); break;
            case region_file::Polygon: region = std::make_unique<TPolyRegion>(); break;
            default: throw ERegionFileError("TRegionPool.LoadFromStream: Unknown Poly type");
        }
        try {
            region->LoadFromStream(stream);
        } catch (const ERegionFileError& e) {
            throw ERegionFileError(Format("TRegionPool.LoadFromStream: Region %d of %d is cut short %s", i + 1, int(count), e.Message));
        }
        const TPoint o = region->GetOrigin();
        region->SetOrigin(o.X, o.Y);
        read.push_back(std::move(region));
    }
    description_ = std::move(description);
    // Added only after every record has been read.
    for (auto& region : read) static_cast<TRegionObj*>(regions_->Add())->SetRegion(std::move(region));
}

std::string TRegionPool::ResolveFileName(const std::string& name) {
    try {
        // Any Exception leaves the name as given.
        return GetContext().ExpandDataPath(name);
    } catch (const Exception&) {
        return name;
    }
}

void TRegionPool::LoadFile(const std::string& path) {
    TFileStream file(path, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TRegionPool::SetFileName(const std::string& name) {
    if (name == fileName_) return;
    fileName_ = name;
    // Read from the form: the stored regions are what counts at run time.
    if (HasState(csLoading)) return;
    const std::string path = ResolveFileName(name);
    // A missing file is ignored at run time, where the regions stored with the form are used, but
    // throws at design time.
    if (FileExists(path))
        LoadFile(path);
    else if (HasState(csDesigning))
        throw EFOpenError("Region file does not exist " + path);
}

void TRegionPool::Loaded() {
    TComponent::Loaded();
    // At design time the file is read again after the form, so the designer shows its current
    // regions.
    if (HasState(csDesigning) && !fileName_.empty()) {
        const std::string path = ResolveFileName(fileName_);
        if (FileExists(path)) LoadFile(path);
    }
}

// Mirrors the header checks of LoadFromStream without reading. Bytes that begin with "TPF0" or
// with a 0xFF byte are refused.
bool LooksLikeRegionFile(std::string_view bytes) {
    if (bytes.size() < size_t(region_file::HeaderSize)) return false;
    if (bytes.substr(0, 4) == "TPF0" || static_cast<uint8_t>(bytes[0]) == 0xFF) return false;
    uint32_t descrLength;
    std::memcpy(&descrLength, bytes.data() + region_file::DescriptionLengthOffset, 4);
    return descrLength <= bytes.size() - region_file::HeaderSize;
}

void RegisterRegionClasses() {
    RegisterClasses({TRegionPool::StaticClass(), TRectRegion::StaticClass(), TCircleRegion::StaticClass(),
                     TRoundedRectRegion::StaticClass(), TPolyRegion::StaticClass(), TRegionObj::StaticClass()});
}

}  // namespace qva
