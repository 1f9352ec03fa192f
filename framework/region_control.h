// The base of the painted controls: a graphic control whose hit testing and painting may be
// limited to a region (its own RegObj, a named region of a region pool, or one given by code), that
// may carry an address to jump to when clicked, and that hears from the hover tracker when the
// pointer enters and leaves it.
#pragma once

#include "framework/regions.h"
#include "navigation/address.h"
#include "ui/controls.h"

#include <memory>
#include <string>

namespace qva {

enum TRegionUsage { uf_HitTest, uf_Clipping };
using TRegionUsages = TSet<TRegionUsage>;
QVA_DECLARE_ENUM_INFO(TRegionUsage);

using TMouseEnterEvent = TEvent<TObject*, bool>;

class TRegionControl : public TGraphicControl {
    QVA_CLASS(TRegionControl, TGraphicControl)
    explicit TRegionControl(TComponent* owner = nullptr);
    ~TRegionControl() override;

    // Created on first read.
    TPerAddress* Address();
    bool HasAddress() const { return static_cast<bool>(address_); }
    // The address to jump to: the control's own, or, when that is empty, the first address among
    // the data objects of its rectangle region (copied in).
    TPerAddress* GetAddress();

    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);

    TRegionPool* RegPool() const { return regPool_.Get(); }
    // Clears every other region source.
    void SetRegPool(TRegionPool* pool);
    const std::string& RegPoolName() const { return regPoolName_; }
    void SetRegPoolName(const std::string& name);
    int RegLeft = 0;
    int RegTop = 0;
    TRegionUsages RegUssages{uf_HitTest, uf_Clipping};
    TRegionType RegObjType() const;
    // Anything but rt_None clears every region source and makes a new RegObj of that type.
    void SetRegObjType(TRegionType type);
    TRegion* RegObj() const { return regObj_.get(); }
    // A region code gives (not owned, not stored); it wins over the others.
    void SetExplicitRegion(TRegion* region);
    // The region in force: explicit, else RegObj, else the pool's region of RegPoolName; null when
    // the control is a plain rectangle.
    TRegion* Region() const;

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TMouseEnterEvent OnMouseEnter;

    // The address jump, or OnClick when one is assigned (or there is no address).
    void Click() override;

protected:
    void WndProc(TMessage& m) override;
    void PaintControl(TCanvas& canvas) override;
    void CMVisibleChanged(TMessage& m) override;
    void Notification(TComponent* component, TOperation operation) override;
    virtual void HoverEnter();
    virtual void HoverExit();

    void Loaded() override;

private:
    // A control clipped to a shape covers only the shape: its parent paints what lies around it.
    void UpdateOpaque();
    void ClearRegionSources();
    // The region placed in control coordinates, or null.
    TRegion* PlacedRegion(int x, int y) const;
    std::unique_ptr<TPerAddress> address_;
    bool transparent_ = false;
    TComponentRef<TRegionPool> regPool_;
    std::string regPoolName_;
    std::unique_ptr<TRegion> regObj_;
    TRegion* explicitRegion_ = nullptr;
};

}  // namespace qva
