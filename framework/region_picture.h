// A region picture: an image whose hot areas come from a region file. Each region becomes an
// invisible region control over the picture that jumps to the address in the region's data, or
// reports the click and the hovering to the picture's owner.
//
// The region file travels inside the form resource (the "Ply" property: a 32-bit byte count and
// the file's bytes), so a form shows its hot areas without the file beside it.
#pragma once

#include "framework/region_control.h"
#include "framework/regions.h"
#include "ui/std/ext_ctrls.h"

#include <memory>
#include <string>
#include <vector>

namespace qva {

class TRegionPicture : public TImage {
    QVA_CLASS(TRegionPicture, TImage)
    explicit TRegionPicture(TComponent* owner = nullptr);
    ~TRegionPicture() override;

    const std::string& FileName() const { return fileName_; }
    // Loads the picture from the file (resolved against the data root); "File %s does not exist".
    void SetFileName(const std::string& name);
    const std::string& PlyFile() const { return plyFile_; }
    // Rebuilds the region controls; outside a form read, an existing file is read into the
    // picture's own pool.
    void SetPlyFile(const std::string& name);
    TRegionPool* RegionPoolPtr() const { return regionPoolPtr_.Get(); }
    void SetRegionPoolPtr(TRegionPool* pool);
    // The pool the region controls come from: RegionPoolPtr, else the picture's own.
    TRegionPool* Pool() const;
    // The region controls built and still alive.
    std::vector<TRegionControl*> RegionControls() const;

    // Sender: the region control.
    TNotifyEvent RegionClick;
    // The region control, and whether the pointer entered (true) or left it.
    TMouseEnterEvent RegionEnter;

    // The name as the picture opens it: a name with a drive stays, any other is taken relative to
    // the data root.
    static std::string ResolveFileName(const std::string& name);

protected:
    void Loaded() override;
    void DefineProperties(TFiler& filer) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    void BuildRegionControls();
    void FreeRegionControls();
    void ReadPly(TStream& s);
    void WritePly(TStream& s) const;
    bool HasPlyFile() const;
    void RegionControlClick(TObject* sender);
    void RegionControlEnter(TObject* sender, bool entered);

    std::string fileName_;
    std::string plyFile_;
    TComponentRef<TRegionPool> regionPoolPtr_;
    std::unique_ptr<TRegionPool> ownPool_;
    // Owned by the picture's owner, which may free them first.
    std::vector<TComponentRef<TRegionControl>> controls_;
};

void RegisterRegionPictureClasses();

}  // namespace qva
