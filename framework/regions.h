// Regions: the non-rectangular hot spots of the skinned interface (a round button, a flag, a
// country on a map). A region describes an area in control coordinates and can be moved to where a
// control needs it; a region pool holds the named regions of one region file (or of the form
// resource that stored them).
//
// A region keeps a desired origin: before each use it moves itself so that its own origin (the top
// left of its rectangle) lies there. Controls set it to where the shape sits inside them, so one
// region object can serve whoever places it last. A region nobody placed stays where it is.
#pragma once

#include "core/collection.h"
#include "core/component.h"
#include "core/list.h"
#include "core/published.h"
#include "platform/geometry.h"
#include "ui/graphics/region.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qva {

class TCanvas;
class TStream;

// A region file (or a record of it) that ends early or names an unknown shape.
QVA_DECLARE_EXCEPTION(ERegionFileError, EReadError);

// The region file: a 46-byte header (the region count at 8, the description length at 34), the
// description, then one record per region.
namespace region_file {
constexpr int HeaderSize = 46;
constexpr int CountOffset = 8;
constexpr int DescriptionLengthOffset = 34;
// Shape type, level, tab order, four coordinates, then the two 16-bit text lengths.
constexpr int MinRecordSize = 2 + 2 + 2 + 4 * 2 + 2 + 2;
constexpr int CircleExtraSize = 6;
enum Shape : uint16_t { Rectangle = 0, Circle = 1, Polygon = 2 };
}  // namespace region_file

// A rectangle whose sides a form file sets one by one; tells its owner after every change.
class TRectObject : public TPersistent {
    QVA_CLASS(TRectObject, TPersistent)
    TRectObject() = default;

    int Left() const { return r_.Left; }
    int Top() const { return r_.Top; }
    int Right() const { return r_.Right; }
    int Bottom() const { return r_.Bottom; }
    void SetLeft(int v) { Change(r_.Left, v); }
    void SetTop(int v) { Change(r_.Top, v); }
    void SetRight(int v) { Change(r_.Right, v); }
    void SetBottom(int v) { Change(r_.Bottom, v); }
    const TRect& Rect() const { return r_; }
    // All four sides with one notification.
    void SetRect(const TRect& r);
    void Assign(const TPersistent* source) override;

    std::function<void()> OnChange;

private:
    void Change(int& side, int v);
    TRect r_;
};

enum TRegionType { rt_Rectangle, rt_Circle, rt_Polyline, rt_RoundedRectangle, rt_None };
QVA_DECLARE_ENUM_INFO(TRegionType);

class TRegion : public TPersistent {
    QVA_CLASS(TRegion, TPersistent)
    TRegion() = default;

    std::string Name;

    virtual void Offset(int dx, int dy);
    virtual TPoint GetOrigin() const = 0;
    virtual TRect GetBounds();
    virtual TRgn CreateHandle() const = 0;
    // With the canvas brush.
    virtual void Fill(TCanvas& canvas);
    // The border, as wide and high as the pen.
    virtual void Outline(TCanvas& canvas);
    virtual bool ContainsPoint(int x, int y);

    // Where the region is to lie before its next use.
    void SetOrigin(int x, int y) { desiredOrigin_ = TPoint{x, y}; }
    // Moves the shape to the desired origin, if one was given and it lies elsewhere.
    void Update();
    // The shape as a platform region, built on first use after any change.
    const TRgn& Handle();
    // The part of the shape inside `limit`: what painting and clipping need. A polygon of a damaged
    // file may span the whole 16-bit plane with thousands of edges; built only where it is used it
    // costs no more than the area asked for.
    virtual TRgn HandleWithin(const TRect& limit);
    // Shapes are built by the region itself; giving one from outside is refused.
    void SetHandle(const TRgn* handle);

protected:
    void DropHandle() { handle_.reset(); }
    std::optional<TRgn> handle_;

private:
    std::optional<TPoint> desiredOrigin_;
};

class TRectRegion : public TRegion {
    QVA_CLASS(TRectRegion, TRegion)
    TRectRegion();
    ~TRectRegion() override;

    TRectObject* Rect() const { return rect_.get(); }
    int16_t Level = 0;
    int16_t TabOrder = 0;
    const std::string& Data() const { return data_; }
    // A new text drops the objects parsed from the old one.
    void SetData(const std::string& data);
    // The objects the Data text describes (an address, for example), parsed on first request; a
    // text that stops parsing keeps what was read before the fault.
    const TList& DataObjects();
    // They come only from Data; attaching others is refused.
    void SetDataObjects(const TList* objects);

    void Offset(int dx, int dy) override;
    TPoint GetOrigin() const override { return {rect_->Left(), rect_->Top()}; }
    TRect GetBounds() override { return rect_->Rect(); }
    TRgn CreateHandle() const override { return TRgn::Rectangle(rect_->Rect()); }
    void Fill(TCanvas& canvas) override;
    void Outline(TCanvas& canvas) override;
    bool ContainsPoint(int x, int y) override;
    // One record of a region file, after its shape type; ERegionFileError names the field that
    // ran past the end.
    virtual void LoadFromStream(TStream& stream);
    void Assign(const TPersistent* source) override;

protected:
    // Draws the shape with the canvas pen and brush.
    virtual void DrawShape(TCanvas& canvas);

private:
    void FreeDataObjects();
    std::unique_ptr<TRectObject> rect_;
    std::string data_;
    std::unique_ptr<TList> dataObjects_;
    bool moving_ = false;
};

// The ellipse inscribed in Rect.
class TCircleRegion : public TRectRegion {
    QVA_CLASS(TCircleRegion, TRectRegion)
    TCircleRegion() = default;
    TRgn CreateHandle() const override { return TRgn::Ellipse(Rect()->Rect()); }
    bool ContainsPoint(int x, int y) override { return TRegion::ContainsPoint(x, y); }
    void LoadFromStream(TStream& stream) override;

protected:
    void DrawShape(TCanvas& canvas) override;
};

class TRoundedRectRegion : public TRectRegion {
    QVA_CLASS(TRoundedRectRegion, TRectRegion)
    TRoundedRectRegion() = default;
    int EllipseW() const { return ellipseW_; }
    int EllipseH() const { return ellipseH_; }
    void SetEllipseW(int v);
    void SetEllipseH(int v);
    TRgn CreateHandle() const override { return TRgn::RoundRect(Rect()->Rect(), ellipseW_, ellipseH_); }
    bool ContainsPoint(int x, int y) override { return TRegion::ContainsPoint(x, y); }
    void Assign(const TPersistent* source) override;

protected:
    void DrawShape(TCanvas& canvas) override;

private:
    int ellipseW_ = 0;
    int ellipseH_ = 0;
};

// A polygon; hit tests use alternate filling, painting winding filling.
class TPolyRegion : public TRectRegion {
    QVA_CLASS(TPolyRegion, TRectRegion)
    TPolyRegion() = default;
    const std::vector<TPoint>& Points() const { return points_; }
    void SetPoints(std::vector<TPoint> points);

    void Offset(int dx, int dy) override;
    // The box of the points: the shape's pixels lie within it.
    TRect GetBounds() override;
    TRgn CreateHandle() const override { return TRgn::Polygon(points_, TPolyFillMode::pfAlternate); }
    TRgn HandleWithin(const TRect& limit) override;
    // Tests the one pixel, without building the whole shape.
    bool ContainsPoint(int x, int y) override;
    void LoadFromStream(TStream& stream) override;
    void Assign(const TPersistent* source) override;
    // "Points": a 32-bit byte count, then (x, y) pairs of 32-bit integers.
    void DefineProperties(TFiler& filer) override;

protected:
    void DrawShape(TCanvas& canvas) override;

private:
    void ReadPoints(TStream& stream);
    void WritePoints(TStream& stream) const;
    std::vector<TPoint> points_;
};

// The region class of a type; null for rt_None.
const TClass* RegionClassOf(TRegionType type);
std::unique_ptr<TRegion> NewRegion(TRegionType type);

class TRegionObj : public TCollectionItem {
    QVA_CLASS(TRegionObj, TCollectionItem)
    explicit TRegionObj(TCollection* collection = nullptr);
    ~TRegionObj() override;

    // rt_None without a region; "TRegionObj.GetRegionTypeEx: Missing RegionType" for a region of
    // a class outside the four shapes.
    TRegionType RegionType() const;
    // The same type keeps the region; another one replaces it with an empty region of that type.
    void SetRegionType(TRegionType type);
    TRegion* Region() const { return region_.get(); }
    // Takes ownership.
    void SetRegion(std::unique_ptr<TRegion> region) { region_ = std::move(region); }
    void Assign(const TPersistent* source) override;

private:
    std::unique_ptr<TRegion> region_;
};

class TRegionPool : public TComponent {
    QVA_CLASS(TRegionPool, TComponent)
    explicit TRegionPool(TComponent* owner = nullptr);
    ~TRegionPool() override;

    TCollection* Regions() const { return regions_.get(); }
    int Count() const { return regions_->Count(); }
    // Null for an item of type rt_None.
    TRegion* RegionAt(int index) const;
    // The first region of that name, ignoring case; -1 when none.
    int IndexOfName(const std::string& name) const;
    const std::string& Description() const { return description_; }

    // Reads a region file from the stream's position to its end. On any fault the pool is left
    // empty and the fault is raised (ERegionFileError).
    void LoadFromStream(TStream& stream);

    const std::string& FileName() const { return fileName_; }
    // A new name loads its file when the file exists (a missing file fails only while designing).
    void SetFileName(const std::string& name);
    // The name as the pool opens it: the data root in front of a relative name.
    static std::string ResolveFileName(const std::string& name);

protected:
    void Loaded() override;

private:
    void LoadFile(const std::string& path);
    std::unique_ptr<TCollection> regions_;
    std::string fileName_;
    std::string description_;
};

// Whether bytes look like a region file: long enough for the header, and a description that fits.
bool LooksLikeRegionFile(std::string_view bytes);

void RegisterRegionClasses();

}  // namespace qva
