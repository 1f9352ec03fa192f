/*
 * A graphic control whose hit testing, the clipping of its own painting and the clipping of
 * painting beneath it follow a region. The region comes from one of three sources, in priority
 * order: an explicit region, the control's own region object, or a named entry of a region pool.
 * The setters of these sources mostly clear the others. Every change of transparency or region
 * source recomputes the csOpaque style through UpdateOpaque. The control also answers hover
 * messages, raises OnShow and OnHide when its visibility changes, and on a click with no OnClick
 * handler jumps to its address.
 */
#include "framework/region_control.h"

#include "core/app_services.h"
#include "core/strings.h"
#include "framework/framework_messages.h"
#include "navigation/jump_dispatcher.h"

namespace qva {

QVA_DEFINE_ENUM_INFO(TRegionUsage, "uf_HitTest", "uf_Clipping")

QVA_DEFINE_CLASS(TRegionControl) {
    c.Object("Address", &TRegionControl::Address)
     .Bool("Transparent", &TRegionControl::Transparent, &TRegionControl::SetTransparent).Default(false)
     .Event("OnShow", &TRegionControl::OnShow)
     .Event("OnHide", &TRegionControl::OnHide)
     .Event("OnMouseEnter", &TRegionControl::OnMouseEnter)
     .Ref("RegPool", &TRegionControl::RegPool, &TRegionControl::SetRegPool)
     .Str("RegPoolName", &TRegionControl::RegPoolName, &TRegionControl::SetRegPoolName)
     .Int("RegLeft", &TRegionControl::RegLeft).Default(0)
     .Int("RegTop", &TRegionControl::RegTop).Default(0)
     .Set("RegUssages", &TRegionControl::RegUssages).Default(TRegionUsages{uf_HitTest, uf_Clipping})
     .Enum("RegObjType", &TRegionControl::RegObjType, &TRegionControl::SetRegObjType).Default(rt_None)
     .Object("RegObj", &TRegionControl::RegObj);
}

TRegionControl::TRegionControl(TComponent* owner) : TGraphicControl(owner) {
    // Opaque by default; UpdateOpaque revises this whenever transparency or the region changes.
    controlStyle_.Include(csOpaque);
}

TRegionControl::~TRegionControl() { Destroying(); }

TPerAddress* TRegionControl::Address() {
    // Created on first access, so Address never returns null.
    if (!address_) address_ = std::make_unique<TPerAddress>();
    return address_.get();
}

// When the control's own address is empty, the first TAddress among a rectangular region's data
// objects is copied into it. After that copy the own address is no longer empty, so later calls
// return it directly.
TPerAddress* TRegionControl::GetAddress() {
    TPerAddress* a = Address();
    if (!a->IsEmpty()) return a;
    if (auto* rect = dynamic_cast<TRectRegion*>(Region())) {
        for (TObject* o : rect->DataObjects()) {
            if (auto* address = dynamic_cast<TAddress*>(o)) {
                a->Assign(address);
                break;
            }
        }
    }
    return a;
}

void TRegionControl::SetTransparent(bool v) {
    if (v == transparent_) return;
    transparent_ = v;
    UpdateOpaque();
    Invalidate();
}

void TRegionControl::UpdateOpaque() {
    // The control stays opaque only when it is not transparent and not clipped to a region, since
    // a clipping region may leave parts of its bounds unpainted.
    if (!transparent_ && !(RegUssages.Contains(uf_Clipping) && Region()))
        controlStyle_.Include(csOpaque);
    else
        controlStyle_.Exclude(csOpaque);
}

void TRegionControl::SetExplicitRegion(TRegion* region) {
    // The region is not owned. It takes precedence without clearing the other sources, so setting
    // it back to null reveals them again.
    explicitRegion_ = region;
    UpdateOpaque();
    Invalidate();
}

void TRegionControl::Loaded() {
    TGraphicControl::Loaded();
    UpdateOpaque();
}

// Clears the explicit region too, so only the source set next stays in effect.
void TRegionControl::ClearRegionSources() {
    explicitRegion_ = nullptr;
    regObj_.reset();
    regPool_ = nullptr;
    regPoolName_.clear();
}

void TRegionControl::SetRegPool(TRegionPool* pool) {
    ClearRegionSources();
    regPool_ = pool;
    // Registers for removal notice, so Notification can drop the pointer before the pool is freed.
    if (pool) pool->FreeNotification(this);
    UpdateOpaque();
    Invalidate();
}

void TRegionControl::SetRegPoolName(const std::string& name) {
    // The pool of a form may be read after the name.
    if (HasState(csLoading)) {
        regPoolName_ = name;
        return;
    }
    // A name that matches the current one (case-insensitive), a missing pool or a name the pool
    // lacks leaves the old name unchanged.
    if (SameText(name, regPoolName_) || !regPool_ || regPool_->IndexOfName(name) < 0) return;
    regPoolName_ = name;
    UpdateOpaque();
    Invalidate();
}

TRegionType TRegionControl::RegObjType() const {
    if (!regObj_) return rt_None;
    // Class identity is compared exactly, so a subclass of one of these region types reports
    // rt_None.
    for (TRegionType t : {rt_Rectangle, rt_Circle, rt_Polyline, rt_RoundedRectangle})
        if (regObj_->ClassType() == RegionClassOf(t)) return t;
    return rt_None;
}

void TRegionControl::SetRegObjType(TRegionType type) {
    // rt_None drops only the own region object and keeps the pool and the explicit region. Any
    // other type first clears every source.
    if (type == rt_None) {
        regObj_.reset();
    } else {
        ClearRegionSources();
        regObj_ = NewRegion(type);
    }
    UpdateOpaque();
    Invalidate();
}

TRegion* TRegionControl::Region() const {
    if (explicitRegion_) return explicitRegion_;
    if (regObj_) return regObj_.get();
    if (TRegionPool* pool = regPool_.Get()) {
        const int i = pool->IndexOfName(regPoolName_);
        if (i >= 0) return pool->RegionAt(i);
    }
    return nullptr;
}

TRegion* TRegionControl::PlacedRegion(int x, int y) const {
    TRegion* r = Region();
    // The region object itself is moved, so a pooled region shared by several controls keeps the
    // origin set last.
    if (r) r->SetOrigin(x, y);
    return r;
}

void TRegionControl::Notification(TComponent* component, TOperation operation) {
    TGraphicControl::Notification(component, operation);
    // Only the pointer is dropped; the pool name stays.
    if (operation == opRemove && component == regPool_.Get()) {
        regPool_ = nullptr;
        UpdateOpaque();
    }
}

void TRegionControl::WndProc(TMessage& m) {
    switch (m.Msg) {
        case CM_HITTEST: {
            const TPoint p = PointFromLParam(m.LParam);
            // With hit testing off or no region, the whole bounds count as client area.
            TRegion* r = RegUssages.Contains(uf_HitTest) ? PlacedRegion(RegLeft, RegTop) : nullptr;
            m.Result = !r || r->ContainsPoint(p.X, p.Y) ? HTCLIENT : HTNOWHERE;
            return;
        }
        case WM_EXCLUDECLIP: {
            m.Result = 0;
            TCanvas* canvas = TWMExcludeClip{m}.Canvas();
            // The canvas here is offset by the control's Left and Top, so the region is placed in
            // those coordinates.
            TRegion* r = RegUssages.Contains(uf_Clipping) ? PlacedRegion(Left() + RegLeft, Top() + RegTop) : nullptr;
            if (!r || !canvas) return;
            TRgn shape = r->HandleWithin(canvas->ClipRect());
            const TPoint org = canvas->WindowOrg();
            shape.Offset(-org.X, -org.Y);
            // rgnDiff removes the control's shape from the canvas's clip area; a Result of 1 tells
            // the sender a shape was excluded.
            canvas->ExtSelectClipRgn(&shape, TRgnOp::rgnDiff);
            m.Result = 1;
            return;
        }
        case WM_HOVERQUERY: m.Result = 1; return;
        case WM_HOVERENTER: HoverEnter(); return;
        case WM_HOVEREXIT: HoverExit(); return;
        default: TGraphicControl::WndProc(m);
    }
}

void TRegionControl::HoverEnter() { OnMouseEnter(this, true); }

void TRegionControl::HoverExit() { OnMouseEnter(this, false); }

void TRegionControl::PaintControl(TCanvas& canvas) {
    TRegion* r = RegUssages.Contains(uf_Clipping) ? PlacedRegion(RegLeft, RegTop) : nullptr;
    if (!r) return TGraphicControl::PaintControl(canvas);
    const int saved = canvas.SaveState();
    // A plain rectangle uses a rectangle intersection; any other shape builds a region within the
    // clip rect and shifts it by the window origin.
    if (r->ClassType() == TRectRegion::StaticClass()) {
        canvas.IntersectClipRect(r->GetBounds());
    } else {
        TRgn shape = r->HandleWithin(canvas.ClipRect());
        const TPoint org = canvas.WindowOrg();
        shape.Offset(-org.X, -org.Y);
        canvas.ExtSelectClipRgn(&shape, TRgnOp::rgnAnd);
    }
    try {
        TGraphicControl::PaintControl(canvas);
    } catch (...) {
        canvas.RestoreState(saved);
        throw;
    }
    canvas.RestoreState(saved);
}

void TRegionControl::CMVisibleChanged(TMessage& m) {
    TGraphicControl::CMVisibleChanged(m);
    // At design time neither OnShow nor OnHide fires.
    if (HasState(csDesigning)) return;
    try {
        if (Visible())
            OnShow(this);
        else
            OnHide(this);
    } catch (const std::exception& e) {
        // Handler exceptions are shown and not propagated out of the message handler.
        AppServices().ShowException(e);
    }
}

void TRegionControl::Click() {
    // An OnClick handler or an empty address gets the ordinary click; the address jump happens
    // only without a handler.
    if (OnClick || !address_ || address_->IsEmpty()) return TGraphicControl::Click();
    // A copy: the jump may free this control.
    TPerAddress copy;
    copy.Assign(address_.get());
    SetPostNextJump(true);
    copy.Jump();
}

}  // namespace qva
