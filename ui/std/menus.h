// Menus: menu items in a tree, the main menu a form shows as its menu bar, and the popup menu that
// opens at the pointer when the right button is released over a control naming it.
//
// As form files hold them, menu items are components owned by the form and listed as children of
// the menu (or of their parent item); the tree is rebuilt from those parent links when read.
// Open menus are borderless stay-on-top windows of the classic look; an item's OnClick runs after
// every window of the menu has closed, from the message loop when there is one, so a handler may
// free the menu or its form.
#pragma once

#include "ui/forms.h"

#include <memory>
#include <string>
#include <vector>

namespace qva {

// A key with its shift keys, as menu shortcuts store it.
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
TShortCut ShortCut(uint16_t key, TShiftState shift);
// "Ctrl+S", "F1", "Shift+Del"; empty for none.
std::string ShortCutToText(TShortCut shortCut);

QVA_DECLARE_EXCEPTION(EMenuError, Exception);

class TMenu;
class TMenuTracker;

// A column break before the item (kept as form files hold it; menus show one column).
enum TMenuBreak { mbNone, mbBreak, mbBarBreak };
QVA_DECLARE_ENUM_INFO(TMenuBreak);

class TMenuItem : public TComponent {
    QVA_CLASS(TMenuItem, TComponent)
    explicit TMenuItem(TComponent* owner = nullptr);
    ~TMenuItem() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& s);
    TMenuBreak Break() const { return break_; }
    void SetBreak(TMenuBreak b) { break_ = b; }
    bool Checked() const { return checked_; }
    // Checking a radio item unchecks the other radio items of its group among its siblings.
    void SetChecked(bool v);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    TShortCut ShortCutValue() const { return shortCut_; }
    void SetShortCut(TShortCut s) { shortCut_ = s; Changed(); }
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int v);
    bool RadioItem() const { return radioItem_; }
    void SetRadioItem(bool v);
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& h) { hint_ = h; }
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int v) { helpContext_ = v; }
    // A separator line ("-").
    bool IsLine() const { return caption_ == "-"; }
    // The letter after "&" (upper case), 0 when none.
    char Accelerator() const;

    // Sub-items.
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int i) const { return items_.at(static_cast<size_t>(i)); }
    int IndexOf(const TMenuItem* item) const;
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    TMenuItem* Parent() const { return parent_; }
    // The menu the item belongs to (through its parents); null when none.
    TMenu* GetParentMenu() const;
    // The sub-item whose shortcut this is, searching the whole tree; null when none.
    TMenuItem* FindShortCut(TShortCut s);

    TNotifyEvent OnClick;
    // Runs OnClick (when enabled).
    virtual void Click();

    // Streaming: items are children of their menu or parent item.
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* parent) override;
    void GetChildren(const TGetChildProc& proc, TComponent* root) override;
    void SetChildOrder(TComponent* child, int order) override;

private:
    friend class TMenu;
    void Changed();
    void TurnSiblingsOff();

    std::string caption_;
    TMenuBreak break_ = mbNone;
    bool checked_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    TShortCut shortCut_ = 0;
    int groupIndex_ = 0;
    bool radioItem_ = false;
    std::string hint_;
    int helpContext_ = 0;
    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
    TMenu* menu_ = nullptr;  // set on a menu's root item only
};

class TMenu : public TComponent {
    QVA_CLASS(TMenu, TComponent)
    explicit TMenu(TComponent* owner = nullptr);
    ~TMenu() override;
    // The root item: the menu's top-level items are its sub-items.
    TMenuItem* Items() const { return items_.get(); }
    // Runs the item whose shortcut this is; answers whether one ran.
    bool IsShortCut(uint16_t key, TShiftState shift);

    void GetChildren(const TGetChildProc& proc, TComponent* root) override;
    void SetChildOrder(TComponent* child, int order) override;

protected:
    friend class TMenuItem;
    // Something in the tree changed (captions, visibility, items added or removed).
    virtual void MenuChanged() {}
    TMenuTracker& Tracker();

private:
    std::unique_ptr<TMenuItem> items_;
    std::unique_ptr<TMenuTracker> tracker_;
};

// The menu a form shows as its menu bar (the form's Menu property names it).
class TMainMenu : public TMenu, public IMenuBar {
    QVA_CLASS(TMainMenu, TMenu)
    explicit TMainMenu(TComponent* owner = nullptr);
    bool AutoMerge() const { return autoMerge_; }
    void SetAutoMerge(bool v) { autoMerge_ = v; }

    int BarHeight(TForm& form) override;
    void PaintBar(TForm& form, TCanvas& canvas, const TRect& bar) override;
    void BarMouseDown(TForm& form, TPoint p) override;
    bool MenuKey(TForm& form, uint16_t key, TShiftState shift) override;
    // The visible top-level items' rectangles in bar coordinates (the bar is `width` wide).
    std::vector<std::pair<TMenuItem*, TRect>> BarLayout(int width) const;

protected:
    void MenuChanged() override;

private:
    bool autoMerge_ = false;
};

enum TPopupAlignment { paLeft, paRight, paCenter };
QVA_DECLARE_ENUM_INFO(TPopupAlignment);

class TPopupMenu : public TMenu, public IContextMenu {
    QVA_CLASS(TPopupMenu, TMenu)
    explicit TPopupMenu(TComponent* owner = nullptr);
    TPopupAlignment Alignment() const { return alignment_; }
    void SetAlignment(TPopupAlignment a) { alignment_ = a; }
    bool AutoPopup() const override { return autoPopup_; }
    void SetAutoPopup(bool v) { autoPopup_ = v; }
    // The control the menu was last opened for.
    TComponent* PopupComponent() const { return popupComponent_.Get(); }
    void SetPopupComponent(TComponent* c) { popupComponent_ = c; }
    // Opens the menu at a screen point (OnPopup first).
    virtual void Popup(int x, int y);
    void PopupFor(TControl* control, int screenX, int screenY) override;
    bool ShortCutKey(uint16_t key, TShiftState shift) override { return IsShortCut(key, shift); }
    // Whether one of its windows shows.
    bool IsOpen() const;
    void CloseMenu();

    TNotifyEvent OnPopup;

private:
    TPopupAlignment alignment_ = paLeft;
    bool autoPopup_ = true;
    TComponentRef<TComponent> popupComponent_;
};

void RegisterMenuClasses();

}  // namespace qva
