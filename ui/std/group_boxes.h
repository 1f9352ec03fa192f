// Group boxes: an etched frame with a caption around related controls, and the radio group, whose
// radio buttons come from its Items and are not part of the form file.
#pragma once

#include "ui/std/buttons.h"

#include <memory>
#include <vector>

namespace qva {

class TGroupBox : public TCustomControl {
    QVA_CLASS(TGroupBox, TCustomControl)
    explicit TGroupBox(TComponent* owner = nullptr);

protected:
    void Paint() override;
    // Aligned children stay below the caption and inside the frame.
    void AdjustClientRect(TRect& r) const override;
    TColor DefaultColor() const override { return clBtnFace; }
    int CaptionHeight() const;
};

class TRadioGroup : public TGroupBox {
    QVA_CLASS(TRadioGroup, TGroupBox)
    explicit TRadioGroup(TComponent* owner = nullptr);
    ~TRadioGroup() override;

    TStrings* Items() const { return items_.get(); }
    // -1: none checked. Setting it checks that button and calls OnClick (not while loading).
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    // 1 to 16 columns, filled top to bottom.
    int Columns() const { return columns_; }
    void SetColumns(int n);
    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    TRadioButton* Buttons(int i) const { return buttons_.at(static_cast<size_t>(i)); }

protected:
    void Loaded() override;
    void Resize() override;
    void CMEnabledChanged(TMessage& m) override;
    void CMFontChanged(TMessage& m) override;

private:
    class TGroupButton;
    friend class TGroupButton;
    void ItemsChanged();
    void UpdateButtons();
    void ArrangeButtons();
    void ButtonClicked(TGroupButton* button);

    std::unique_ptr<TStringList> items_;
    std::vector<TRadioButton*> buttons_;
    int itemIndex_ = -1;
    int columns_ = 1;
    bool updating_ = false;
};

void RegisterGroupBoxClasses();

}  // namespace qva
