// List boxes and combo boxes.
//
// A list box paints only the rows that show (a list of ten thousand items repaints as fast as one
// of ten), selects by mouse and keyboard as the platform's list does (single, multiple, extended
// with Shift and Ctrl), and shows a vertical scroll bar only while the items do not fit. Owner
// drawing hands each row's rectangle and state to OnDrawItem; variable heights come from
// OnMeasureItem.
//
// A combo box is an edit box (or, for csDropDownList, a static face) with a button that drops its
// list down in a stay-on-top window; the window closes on a pick, on Escape, or when the user
// clicks anywhere else.
#pragma once

#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/std/scroll_bars.h"

#include <memory>
#include <string>
#include <vector>

namespace qva {

class TEdit;

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
QVA_DECLARE_ENUM_INFO(TListBoxStyle);

enum TOwnerDrawStateFlag { odSelected, odGrayed, odDisabled, odChecked, odFocused };
QVA_DECLARE_ENUM_INFO(TOwnerDrawStateFlag);
using TOwnerDrawState = TSet<TOwnerDrawStateFlag>;

using TDrawItemEvent = TEvent<TWinControl*, int, TRect, TOwnerDrawState>;
using TMeasureItemEvent = TEvent<TWinControl*, int, int&>;

class TCustomListBox : public TCustomControl {
    QVA_CLASS(TCustomListBox, TCustomControl)
    explicit TCustomListBox(TComponent* owner = nullptr);
    ~TCustomListBox() override;

    TStringList* Items() const { return items_.get(); }
    // The current item (the focused one of a multiple selection); -1 for none.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    bool Selected(int index) const;
    void SetSelected(int index, bool on);
    int SelCount() const;
    void ClearSelection();
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool v);
    bool ExtendedSelect() const { return extendedSelect_; }
    void SetExtendedSelect(bool v) { extendedSelect_ = v; }
    bool Sorted() const { return items_->Sorted(); }
    void SetSorted(bool v) { items_->SetSorted(v); }
    TListBoxStyle Style() const { return style_; }
    void SetStyle(TListBoxStyle s);
    // The fixed row height (the font's for lbStandard).
    int ItemHeight() const;
    void SetItemHeight(int h);
    int TopIndex() const { return topIndex_; }
    void SetTopIndex(int index);
    int Columns() const { return columns_; }
    void SetColumns(int n) { columns_ = n < 0 ? 0 : n; }
    bool IntegralHeight() const { return integralHeight_; }
    void SetIntegralHeight(bool v) { integralHeight_ = v; }
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle s);

    // The row at a client point; -1 below the last item (or anywhere, when `existing` is false,
    // the row the point would be).
    int ItemAtPos(TPoint p, bool existing) const;
    // The row's rectangle in client coordinates (empty above the top row).
    TRect ItemRect(int index) const;
    // How many rows fit in the client area from the top row.
    int VisibleCount() const;
    // Scrolls so the item shows in full.
    void MakeVisible(int index);

    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

    TWindowScrollBar& VertScrollBar() { return bars_.Vert; }

protected:
    void WndProc(TMessage& m) override;
    bool HasClientEdge() const override { return borderStyle_ == bsSingle; }
    IWindowScrollBars* WindowScrollBars() override { return &bars_; }
    void Paint() override;
    void WMEraseBkgnd(TMessage& m) override { m.Result = 1; }  // Paint covers every pixel
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void WMSetFocus(TMessage& m) override;
    void WMKillFocus(TMessage& m) override;
    void CMFontChanged(TMessage& m) override;
    void Resize() override;
    void Loaded() override;
    // Paints one row: OnDrawItem for owner-drawn lists, the item's text otherwise.
    virtual void DrawItem(int index, TRect rect, TOwnerDrawState state);
    // The user moved the selection (OnClick, as the platform reports a selection change).
    virtual void SelectionChanged();

private:
    int HeightOf(int index) const;
    void ItemsChanged();
    void UpdateScrollBar();
    // Moves the current item by keyboard or mouse, selecting as the mode says.
    void MoveTo(int index, TShiftState shift, bool byMouse);
    void SelectRange(int from, int to);

    std::unique_ptr<TStringList> items_;
    // Items may change without a notification (a list filled inside BeginUpdate), so the
    // selection flags follow the item count whenever they are used.
    std::vector<char>& Sel() const {
        selected_.resize(static_cast<size_t>(items_->Count()), 0);
        return selected_;
    }
    mutable std::vector<char> selected_;
    mutable std::vector<int> heights_;  // lbOwnerDrawVariable: measured rows
    int itemIndex_ = -1;
    int anchor_ = -1;
    int topIndex_ = 0;
    int itemHeight_ = 16;
    int columns_ = 0;
    bool multiSelect_ = false;
    bool extendedSelect_ = true;
    bool integralHeight_ = false;
    bool tracking_ = false;
    TListBoxStyle style_ = lbStandard;
    TBorderStyle borderStyle_ = bsSingle;
    TWindowScrollBars bars_{*this};
};

class TListBox : public TCustomListBox {
    QVA_CLASS(TListBox, TCustomListBox)
    using TCustomListBox::TCustomListBox;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
QVA_DECLARE_ENUM_INFO(TComboBoxStyle);

class TComboBox : public TCustomControl {
    QVA_CLASS(TComboBox, TCustomControl)
    explicit TComboBox(TComponent* owner = nullptr);
    ~TComboBox() override;

    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle s);
    TStringList* Items() const { return items_.get(); }
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    bool Sorted() const { return items_->Sorted(); }
    void SetSorted(bool v) { items_->SetSorted(v); }
    int DropDownCount() const { return dropDownCount_; }
    void SetDropDownCount(int n) { dropDownCount_ = n < 1 ? 1 : n; }
    int MaxLength() const;
    void SetMaxLength(int n);
    int ItemHeight() const;
    void SetItemHeight(int h);

    bool DroppedDown() const { return dropped_; }
    void SetDroppedDown(bool on);
    // The drop-down list while it shows (null otherwise), and the window holding it.
    TCustomListBox* DropDownList() const { return dropList_; }
    TForm* DropDownWindow() const { return dropForm_.get(); }
    // The edit part (csDropDown, csSimple); null for csDropDownList.
    TEdit* EditPart() const { return edit_; }

    TNotifyEvent OnChange;
    TNotifyEvent OnDropDown;

protected:
    void WndProc(TMessage& m) override;
    void Paint() override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void WMSetFocus(TMessage& m) override;
    void WMKillFocus(TMessage& m) override;
    void CMTextChanged(TMessage& m) override;
    void CMEnabledChanged(TMessage& m) override;
    void Resize() override;
    void Loaded() override;
    virtual void Change();

private:
    TRect ButtonRect() const;
    TRect FaceRect() const;
    void LayoutParts();
    void ApplyStyle();
    // The user chose an item (from the list, or by arrow keys): text, index, OnChange.
    void Pick(int index);
    void CloseUp(bool pick);
    // Arrow keys on the closed box.
    void Step(int delta);

    std::unique_ptr<TStringList> items_;
    int itemIndex_ = -1;
    int dropDownCount_ = 8;
    int maxLength_ = 0;
    int itemHeight_ = 0;  // 0: the font's
    TComboBoxStyle style_ = csDropDown;
    bool dropped_ = false;
    bool syncing_ = false;
    // A press that closed the list over this box's button must not open it again.
    bool ignoreNextPress_ = false;
    TEdit* edit_ = nullptr;
    TCustomListBox* simpleList_ = nullptr;
    std::unique_ptr<TForm> dropForm_;
    TCustomListBox* dropList_ = nullptr;
};

// Registers the list and combo box classes (idempotent).
void RegisterListBoxClasses();

}  // namespace qva
