// Tabs and pages: the tab strip drawn below a notebook (TTabSet), the notebook of stacked pages of
// which one shows (TNotebook with TPage), and the notebook with its own tabs on top
// (TTabbedNotebook with TTabPage).
//
// As form files hold them, pages are unnamed children of their notebook ("object TPage") owned by
// it, with the form's controls inside them; the page list and the active page's caption are not
// written, only PageIndex.
#pragma once

#include "ui/controls.h"

#include <memory>
#include <string>
#include <vector>

namespace qva {

// Sender, the tab about to be selected, and whether to allow it (true on entry).
using TTabChangeEvent = TEvent<TObject*, int, bool&>;

enum TTabStyle { tsStandard, tsOwnerDraw };
QVA_DECLARE_ENUM_INFO(TTabStyle);

class TTabSet : public TCustomControl {
    QVA_CLASS(TTabSet, TCustomControl)
    explicit TTabSet(TComponent* owner = nullptr);

    TStringList& Tabs() { return *tabs_; }
    int TabIndex() const { return tabIndex_; }
    // Asks OnChange first; a refused change keeps the current tab. Runs OnClick after a change.
    void SetTabIndex(int index);
    // The first tab shown (the strip scrolls when the tabs do not fit).
    int FirstIndex() const { return firstIndex_; }
    void SetFirstIndex(int index);
    bool AutoScroll() const { return autoScroll_; }
    void SetAutoScroll(bool v);
    TColor BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(TColor c);
    bool DitherBackground() const { return dither_; }
    void SetDitherBackground(bool v);
    int StartMargin() const { return startMargin_; }
    void SetStartMargin(int v);
    int EndMargin() const { return endMargin_; }
    void SetEndMargin(int v);
    TColor SelectedColor() const { return selectedColor_; }
    void SetSelectedColor(TColor c);
    TColor UnselectedColor() const { return unselectedColor_; }
    void SetUnselectedColor(TColor c);
    int TabHeight() const { return tabHeight_; }
    void SetTabHeight(int v);
    TTabStyle Style() const { return style_; }
    void SetStyle(TTabStyle s);

    // The tabs that fit from FirstIndex, with their rectangles (client coordinates).
    std::vector<std::pair<int, TRect>> TabLayout();
    // Whether the scroll arrows show, and where (the left arrow, then the right one).
    bool ScrollerShown();
    TRect ScrollerRect(bool right);
    // The tab at a client point; -1 when none.
    int ItemAtPos(TPoint p);

    TTabChangeEvent OnChange;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void Loaded() override;
    void DefineProperties(TFiler& filer) override;
    TColor DefaultColor() const override { return clBtnFace; }

private:
    void TabsChanged();
    int TabWidth(int index);
    void PaintTab(TCanvas& c, int index, const TRect& r, bool selected);
    void PaintArrow(TCanvas& c, const TRect& r, bool right, bool enabled);

    std::unique_ptr<TStringList> tabs_;
    int tabIndex_ = -1;
    int firstIndex_ = 0;
    bool autoScroll_ = true;
    TColor backgroundColor_ = clBtnFace;
    bool dither_ = true;
    int startMargin_ = 5;
    int endMargin_ = 5;
    TColor selectedColor_ = clBtnFace;
    TColor unselectedColor_ = clWindow;
    int tabHeight_ = 20;
    TTabStyle style_ = tsStandard;
};

class TNotebook;

// One page of a notebook: a container that shows only while it is the active page.
class TPage : public TCustomControl {
    QVA_CLASS(TPage, TCustomControl)
    explicit TPage(TComponent* owner = nullptr);
    ~TPage() override;
    TNotebook* Notebook() const;
    void SetParentComponent(TComponent* parent) override;

protected:
    void Paint() override {}
    TColor DefaultColor() const override { return clBtnFace; }
};

// The Pages list of a notebook: a string per page (its caption); adding a string adds a page.
class TNotebookPages : public TStrings {
    QVA_CLASS(TNotebookPages, TStrings)
    explicit TNotebookPages(TNotebook* notebook = nullptr) : notebook_(notebook) {}
    int Count() const override;
    std::string Get(int index) const override;
    void Put(int index, const std::string& s) override;
    TObject* GetObject(int index) const override;
    void Insert(int index, const std::string& s) override;
    void Delete(int index) override;
    void Clear() override;

private:
    TNotebook* notebook_;
};

class TNotebook : public TCustomControl {
    QVA_CLASS(TNotebook, TCustomControl)
    explicit TNotebook(TComponent* owner = nullptr);
    ~TNotebook() override;

    TNotebookPages& Pages() { return pageAccess_; }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TPage* Page(int i) const { return pages_.at(static_cast<size_t>(i)); }
    int IndexOfPage(const TPage* p) const;
    int PageIndex() const { return pageIndex_; }
    void SetPageIndex(int index);
    std::string ActivePage() const;
    // Selects the page of that caption (ignoring case); unknown captions are refused.
    void SetActivePage(const std::string& caption);

    // Adds a page (a TPage, or the page class of the notebook) with a caption at `index`.
    TPage* InsertPage(int index, const std::string& caption);
    void DeletePage(int index);
    // Where the pages lie (client coordinates).
    virtual TRect PageRect() const { return ClientRect(); }

    TNotifyEvent OnPageChanged;

    void GetChildren(const TGetChildProc& proc, TComponent* root) override;
    TComponent* GetChildOwner() override { return this; }
    void SetChildOrder(TComponent* child, int order) override;

protected:
    friend class TPage;
    // A page read from a form file, or made in code, joins the notebook.
    void AddPage(TPage* page);
    void PageGone(TPage* page);
    virtual TPage* NewPage() { return new TPage(this); }
    // Shows the active page only, each laid out over PageRect.
    void ShowActivePage();
    // Switches pages after a user action: OnChange may refuse (the tabbed notebook asks it).
    virtual bool CanChangePage(int index) { return true; }
    virtual void PageChanged() { OnPageChanged(this); }
    void Loaded() override;
    void Resize() override;
    void Paint() override {}
    TColor DefaultColor() const override { return clBtnFace; }

    std::vector<TPage*> pages_;
    int pageIndex_ = 0;
    TPage* defaultPage_ = nullptr;  // the page a new notebook starts with, until a form file's pages come
    std::string loadingActivePage_;  // named while loading, before the pages exist

private:
    TNotebookPages* PagesObject() { return &pageAccess_; }
    TNotebookPages pageAccess_{this};
};

class TTabPage : public TPage {
    QVA_CLASS(TTabPage, TPage)
    using TPage::TPage;
};

class TTabbedNotebook : public TNotebook {
    QVA_CLASS(TTabbedNotebook, TNotebook)
    explicit TTabbedNotebook(TComponent* owner = nullptr);

    int TabsPerRow() const { return tabsPerRow_; }
    void SetTabsPerRow(int v);
    TFont& TabFont() { return tabFont_; }
    // Selects a page as a click on its tab does: OnChange may refuse; OnClick follows a change.
    bool SelectPage(int index);

    TRect PageRect() const override;
    // The tabs' rectangles (client coordinates), the selected tab's row nearest the pages.
    std::vector<std::pair<int, TRect>> TabLayout() const;
    int TabAtPos(TPoint p) const;

    TTabChangeEvent OnChange;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void WndProc(TMessage& m) override;
    TPage* NewPage() override { return new TTabPage(this); }
    bool CanChangePage(int index) override;

private:
    int RowCount() const;
    int TabRowHeight() const;
    TFont* TabFontObject() { return &tabFont_; }
    int tabsPerRow_ = 3;
    TFont tabFont_;
};

void RegisterTabClasses();

}  // namespace qva
