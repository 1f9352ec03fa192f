// THeader: a row of captioned sections above columns of data, whose widths the user drags with
// the mouse at a section's right edge.
#pragma once

#include "ui/forms.h"

#include <memory>
#include <string>
#include <vector>

namespace qva {

// Sender, the section, and its width.
using TSectionEvent = TEvent<TObject*, int, int>;

class THeader : public TCustomControl {
    QVA_CLASS(THeader, TCustomControl)
    explicit THeader(TComponent* owner = nullptr);

    TStringList& Sections() { return *sections_; }
    int SectionWidth(int index) const;
    void SetSectionWidth(int index, int width);
    bool AllowResize() const { return allowResize_; }
    void SetAllowResize(bool v) { allowResize_ = v; }
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle s);

    // A section's rectangle (client coordinates); the last one reaches the right edge.
    TRect SectionRect(int index) const;
    // The section whose right edge lies within reach of the point for a drag; -1 when none.
    int SizingSectionAt(TPoint p) const;

    TSectionEvent OnSizing;
    TSectionEvent OnSized;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void WMSetCursor(TMessage& m) override;
    void DefineProperties(TFiler& filer) override;
    TColor DefaultColor() const override { return clBtnFace; }

private:
    void SectionsChanged();
    // The sections' widths, one for each section.
    std::vector<int>& Widths() const;
    int DefaultWidth(const std::string& text) const;
    int Inset() const { return borderStyle_ == bsSingle ? 1 : 0; }

    std::unique_ptr<TStringList> sections_;
    mutable std::vector<int> widths_;
    bool allowResize_ = true;
    TBorderStyle borderStyle_ = bsSingle;
    // A drag of a section's right edge in progress.
    int sizing_ = -1;
    int sizingOffset_ = 0;
    TPoint lastMouse_{-1, -1};
};

void RegisterHeaderClasses();

}  // namespace qva
