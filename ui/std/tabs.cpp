/*
 * Implements a tab strip (TTabSet), a notebook of stacked pages (TNotebook with TPage and the
 * TNotebookPages string view) and a notebook with its own rows of tabs (TTabbedNotebook). TTabSet
 * keeps its captions in an owned string list and rebuilds its tab layout from firstIndex_ on every
 * paint, hit-test and scroll, measuring each caption with the control's font. TNotebook owns the
 * pages_ vector: pages join through AddPage (from InsertPage or a page's SetParentComponent) and
 * leave only through PageGone, which each page's destructor calls, so deleting a page is how it is
 * removed. While a form file loads, PageIndex and ActivePage are only stored, and Loaded resolves
 * them once the pages exist. TTabbedNotebook lays out tab rows above PageRect and sends clicks,
 * Ctrl+Tab and arrow keys through SelectPage, which asks OnChange first.
 */
#include "ui/std/tabs.h"

#include "core/class_registry.h"
#include "core/filer.h"
#include "core/format.h"
#include "core/reader.h"
#include "core/strings.h"
#include "core/writer.h"

#include <algorithm>

namespace qva {

QVA_DEFINE_ENUM_INFO(TTabStyle, "tsStandard", "tsOwnerDraw")

namespace {

// The tab strip's measures.
constexpr int kTabSlant = 4;    // how far each side of a tab leans in towards its bottom
constexpr int kTabPadding = 9;  // either side of a tab's caption
constexpr int kArrowSize = 16;  // a scroll arrow button

// The tabbed notebook's measures.
constexpr int kPageMargin = 4;  // between the notebook's edge and its pages (frame and face)
constexpr int kTabRise = 2;     // how much higher and wider the selected tab stands

// Draws a solid triangle 4 px wide and 8 px high around the rectangle's centre, pointing right or
// left; for r {0,0,16,16} the right-pointing one has vertices (6,4), (10,8) and (6,12).
void ArrowGlyph(TCanvas& c, const TRect& r, bool right, TColor color) {
    const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    // Brush and pen get the same colour so the fill and the outline merge into one solid glyph.
    c.Brush.Color = color;
    c.Pen.Color = color;
    if (right)
        c.Polygon({{cx - 2, cy - 4}, {cx + 2, cy}, {cx - 2, cy + 4}});
    else
        c.Polygon({{cx + 2, cy - 4}, {cx - 2, cy}, {cx + 2, cy + 4}});
}

}  // namespace

// ---- TTabSet --------------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TTabSet) {
    // Each Default here matches the member's initial value in the class (for example TabHeight 20,
    // TabIndex -1), and the two must be changed together.
    c.Bool("AutoScroll", &TTabSet::AutoScroll, &TTabSet::SetAutoScroll).Default(true)
     .Bool("DitherBackground", &TTabSet::DitherBackground, &TTabSet::SetDitherBackground).Default(true)
     .Int("EndMargin", &TTabSet::EndMargin, &TTabSet::SetEndMargin).Default(5)
     .Int("StartMargin", &TTabSet::StartMargin, &TTabSet::SetStartMargin).Default(5)
     .Enum("Style", &TTabSet::Style, &TTabSet::SetStyle).Default(tsStandard)
     .Int("TabHeight", &TTabSet::TabHeight, &TTabSet::SetTabHeight).Default(20)
     .Strings("Tabs", &TTabSet::tabs_)
     .Int("TabIndex", &TTabSet::TabIndex, &TTabSet::SetTabIndex).Default(-1)
     .Event("OnChange", &TTabSet::OnChange);
}

// The tab list is owned by the control; every change to it runs TabsChanged through the hook set
// below.
TTabSet::TTabSet(TComponent* owner) : TCustomControl(owner), tabs_(std::make_unique<TStringList>()) {
    SetBounds(0, 0, 185, 21);
    SetColor(clBtnFace);
    auto s = ControlStyle();
    s.Exclude(csClickEvents);  // OnClick follows a change of tab, not any click
    SetControlStyle(s);
    tabs_->OnChange = [this](TObject*) { TabsChanged(); };
}

// The three colours go through DefineColorProperty, whose last argument compares each colour with
// its initial value (clBtnFace, clBtnFace, clWindow).
void TTabSet::DefineProperties(TFiler& filer) {
    TCustomControl::DefineProperties(filer);
    DefineColorProperty(
        filer, "BackgroundColor", [this] { return backgroundColor_; }, [this](TColor c) { SetBackgroundColor(c); },
        backgroundColor_ != clBtnFace);
    DefineColorProperty(
        filer, "SelectedColor", [this] { return selectedColor_; }, [this](TColor c) { SetSelectedColor(c); },
        selectedColor_ != clBtnFace);
    DefineColorProperty(
        filer, "UnselectedColor", [this] { return unselectedColor_; }, [this](TColor c) { SetUnselectedColor(c); },
        unselectedColor_ != clWindow);
}

// Keeps both indices within a changed list without running OnChange or OnClick. Shrinking to 1 tab
// turns tabIndex_ 2 into 0 and firstIndex_ 2 into 0; with no tabs left, tabIndex_ becomes -1 and
// firstIndex_ 0.
void TTabSet::TabsChanged() {
    if (tabIndex_ >= tabs_->Count()) tabIndex_ = tabs_->Count() - 1;
    if (firstIndex_ >= tabs_->Count()) firstIndex_ = std::max(0, tabs_->Count() - 1);
    Invalidate();
}

void TTabSet::SetTabIndex(int index) {
    if (index == tabIndex_) return;
    // During loading there is no bounds check and neither OnChange nor OnClick runs.
    if (HasState(csLoading)) {
        tabIndex_ = index;  // checked against the tabs in Loaded
        return;
    }
    // -1 (no tab) is accepted; any other value must name an existing tab.
    if (index < -1 || index >= tabs_->Count()) throw EInvalidOperation(Format("Tab index out of bounds (%d)", index));
    bool allow = true;
    // OnChange is asked only for a real tab, so clearing the selection to -1 cannot be refused.
    if (index >= 0) OnChange(this, index, allow);
    if (!allow) return;
    tabIndex_ = index;
    // Scroll the new tab into view.
    if (tabIndex_ >= 0 && tabIndex_ < firstIndex_) firstIndex_ = tabIndex_;
    // Advances the strip one tab at a time, rebuilding the layout each step, until the new tab is
    // among those that fit. At worst the loop stops at firstIndex_ == tabIndex_, because the first
    // tab is always laid out.
    while (tabIndex_ > firstIndex_) {
        const auto layout = TabLayout();
        if (std::any_of(layout.begin(), layout.end(), [&](const auto& e) { return e.first == tabIndex_; })) break;
        ++firstIndex_;
    }
    Invalidate();
    // OnClick runs only after an accepted change; an unchanged index returned early above.
    Click();
}

void TTabSet::Loaded() {
    TCustomControl::Loaded();
    // Repairs an index set while loading: TabIndex 5 with 3 tabs becomes -1, not the last tab.
    if (tabIndex_ >= tabs_->Count() || tabIndex_ < -1) tabIndex_ = -1;
}

void TTabSet::SetFirstIndex(int index) {
    // Clamped to an existing tab, or to 0 with no tabs. A left-arrow click at the first tab asks
    // for -1, gets 0, and nothing repaints.
    index = std::clamp(index, 0, std::max(0, tabs_->Count() - 1));
    if (index == firstIndex_) return;
    firstIndex_ = index;
    Invalidate();
}

// Each setter stores the value and repaints; only SetTabHeight limits its value, to at least 1.
void TTabSet::SetAutoScroll(bool v) { autoScroll_ = v; Invalidate(); }
void TTabSet::SetBackgroundColor(TColor c) { backgroundColor_ = c; Invalidate(); }
void TTabSet::SetDitherBackground(bool v) { dither_ = v; Invalidate(); }
void TTabSet::SetStartMargin(int v) { startMargin_ = v; Invalidate(); }
void TTabSet::SetEndMargin(int v) { endMargin_ = v; Invalidate(); }
void TTabSet::SetSelectedColor(TColor c) { selectedColor_ = c; Invalidate(); }
void TTabSet::SetUnselectedColor(TColor c) { unselectedColor_ = c; Invalidate(); }
void TTabSet::SetTabHeight(int v) { tabHeight_ = std::max(v, 1); Invalidate(); }
void TTabSet::SetStyle(TTabStyle s) { style_ = s; Invalidate(); }

// Measures the caption on a fresh canvas carrying the control's font, plus padding on both sides.
// A caption 40 px wide gives a 58 px tab.
int TTabSet::TabWidth(int index) {
    TCanvas measure;
    measure.Font = Font();
    TRect r{0, 0, 0, 0};
    measure.DrawText(tabs_->Strings(index), r, DT_SINGLELINE | DT_CALCRECT);
    return r.Width() + 2 * kTabPadding;
}

// Adds up the widths as the tabs overlap, each one starting kTabSlant before the previous one
// ends. With start margin 5 and two 58 px tabs, x = 5 + 54 + 54 = 113 and the right end is 117, so
// the arrows show once the client width minus 5 is below 117.
bool TTabSet::ScrollerShown() {
    if (!autoScroll_ || tabs_->Count() == 0) return false;
    int x = startMargin_;
    for (int i = 0; i < tabs_->Count(); ++i) x += TabWidth(i) - kTabSlant;
    return x + kTabSlant > ClientWidth() - endMargin_;
}

TRect TTabSet::ScrollerRect(bool right) {
    // The arrow side is the tab height less 4, kept between 8 and 16; the default height 20 gives
    // 16.
    const int size = std::min(kArrowSize, std::max(tabHeight_ - 4, 8));
    // The right arrow ends 2 px inside the right edge, and the left arrow sits directly beside it.
    // With client width 185 and size 16 the right arrow is {167,2,183,18} and the left one
    // {151,2,167,18}.
    const int rightEdge = ClientWidth() - 2 - (right ? 0 : size);
    return {rightEdge - size, 2, rightEdge, 2 + size};
}

std::vector<std::pair<int, TRect>> TTabSet::TabLayout() {
    std::vector<std::pair<int, TRect>> out;
    // Tabs stop at the end margin, and when the arrows show, 36 px (two kArrowSize plus 4) earlier
    // still.
    const int limit = ClientWidth() - endMargin_ - (ScrollerShown() ? 2 * kArrowSize + 4 : 0);
    int x = startMargin_;
    for (int i = firstIndex_; i < tabs_->Count(); ++i) {
        const int w = TabWidth(i);
        // The first tab always shows, even when clipped; the others only when whole.
        if (x + w > limit && i != firstIndex_) break;
        // Each rectangle spans the full tab height from the top edge. The next tab starts
        // kTabSlant px before this one ends, so neighbours overlap at their slanted sides.
        out.push_back({i, {x, 0, x + w, tabHeight_}});
        x += w - kTabSlant;
    }
    return out;
}

// Tests tabs in layout order, so where two neighbours overlap, the lower-indexed tab wins.
int TTabSet::ItemAtPos(TPoint p) {
    for (auto& [i, r] : TabLayout())
        if (r.Contains(p)) return i;
    return -1;
}

// Draws a trapezoid that is wide at the top edge and narrow at the bottom, filled with the
// selected or unselected colour and outlined in the frame colour.
void TTabSet::PaintTab(TCanvas& c, int index, const TRect& r, bool selected) {
    const int bottom = r.Bottom - 1;
    c.Brush.Color = selected ? selectedColor_ : unselectedColor_;
    c.Pen.Color = clWindowFrame;
    c.Polygon({{r.Left, 0}, {r.Left + kTabSlant, bottom}, {r.Right - 1 - kTabSlant, bottom}, {r.Right - 1, 0}});
    if (selected) {
        // No line on top: the tab belongs to the page above it. A 3-D edge inside the outline.
        c.Pen.Color = selectedColor_;
        // The top outline is painted over in the tab's own fill colour. Then a light line runs
        // down the left slant, and a dark line runs along the bottom and up the right slant, one
        // pixel inside.
        c.MoveTo(r.Left + 1, 0);
        c.LineTo(r.Right - 1, 0);
        c.Pen.Color = clBtnHighlight;
        c.MoveTo(r.Left + 1, 0);
        c.LineTo(r.Left + 1 + kTabSlant, bottom);
        c.Pen.Color = clBtnShadow;
        c.MoveTo(r.Left + 1 + kTabSlant, bottom - 1);
        c.LineTo(r.Right - 2 - kTabSlant, bottom - 1);
        c.LineTo(r.Right - 2, 0);
    }
    // A clear brush keeps the caption from painting a background box over the tab fill; the brush
    // is set back to solid afterwards for later drawing on the same canvas.
    c.Brush.Style = bsClear;
    c.Font = Font();
    c.Font.SetColor(Enabled() ? clBtnText : clGrayText);
    // The text box leaves out the bottom outline row, so the caption centres in the tab's inside.
    TRect text{r.Left, 0, r.Right, r.Bottom - 1};
    c.DrawText(tabs_->Strings(index), text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    c.Brush.Style = bsSolid;
}

void TTabSet::PaintArrow(TCanvas& c, const TRect& r, bool right, bool enabled) {
    c.Brush.Color = clBtnFace;
    c.FillRect(r);
    TRect edge = r;
    c.DrawEdge(edge, EDGE_RAISED, BF_RECT);
    // The glyph turns to the shadow colour when there is nothing more to scroll that way.
    ArrowGlyph(c, r, right, enabled ? clBtnText : clBtnShadow);
}

// After the background and the top line, unselected tabs are painted from right to left and the
// selected tab last. Each tab's left slant then covers its right neighbour's, and the selected tab
// lies over both of its neighbours.
void TTabSet::Paint() {
    TCanvas& c = Canvas();
    c.Brush.Color = backgroundColor_;
    c.Brush.Style = bsSolid;
    c.FillRect(ClientRect());
    // The line the tabs hang from: the lower edge of the page above.
    c.Brush.Color = clWindowFrame;
    c.FillRect({0, 0, ClientWidth(), 1});
    const auto layout = TabLayout();
    for (auto it = layout.rbegin(); it != layout.rend(); ++it)
        if (it->first != tabIndex_) PaintTab(c, it->first, it->second, false);
    for (auto& [i, r] : layout)
        if (i == tabIndex_) PaintTab(c, i, r, true);
    if (ScrollerShown()) {
        // The right arrow is enabled only when tabs remain past the last one laid out; the left
        // arrow only while the strip is scrolled.
        const bool more = !layout.empty() && layout.back().first < tabs_->Count() - 1;
        PaintArrow(c, ScrollerRect(false), false, firstIndex_ > 0);
        PaintArrow(c, ScrollerRect(true), true, more);
    }
}

void TTabSet::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    // A click on an arrow scrolls by one tab and goes no further, even when that arrow is drawn
    // disabled: the left one clamps at 0, and the right one checks for more tabs first.
    if (button != TMouseButton::Left) return;
    if (ScrollerShown()) {
        if (ScrollerRect(false).Contains({x, y})) {
            SetFirstIndex(firstIndex_ - 1);
            return;
        }
        if (ScrollerRect(true).Contains({x, y})) {
            const auto layout = TabLayout();
            if (!layout.empty() && layout.back().first < tabs_->Count() - 1) SetFirstIndex(firstIndex_ + 1);
            return;
        }
    }
    // The selected tab lies over its neighbours: look it up first.
    for (auto& [i, r] : TabLayout())
        if (i == tabIndex_ && r.Contains({x, y})) return;
    // A click on the selected tab returned above, so it runs neither OnChange nor OnClick.
    const int hit = ItemAtPos({x, y});
    // The tab under the point is selected through SetTabIndex, which may be refused by OnChange.
    if (hit >= 0) SetTabIndex(hit);
}

// ---- TPage ----------------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TPage) {}

// Pages start hidden, and the notebook makes only the active one visible. Accepting controls lets
// the form's controls sit on a page.
TPage::TPage(TComponent* owner) : TCustomControl(owner) {
    SetVisible(false);
    SetColor(clBtnFace);
    auto s = ControlStyle();
    s.Include(csAcceptsControls);
    s.Exclude(csClickEvents);
    SetControlStyle(s);
}

// Notifying the notebook here is the only way a page leaves pages_: DeletePage and the notebook's
// destructor just delete the page.
TPage::~TPage() {
    Destroying();
    if (TNotebook* nb = Notebook()) nb->PageGone(this);
}

// Null when the parent is not a notebook.
TNotebook* TPage::Notebook() const { return dynamic_cast<TNotebook*>(Parent()); }

// With a notebook as parent, the page joins through AddPage, which sets the parent itself; any
// other parent takes the base path.
void TPage::SetParentComponent(TComponent* parent) {
    if (auto* nb = dynamic_cast<TNotebook*>(parent))
        nb->AddPage(this);
    else
        TCustomControl::SetParentComponent(parent);
}

QVA_DEFINE_CLASS(TTabPage) {}

// ---- TNotebookPages -------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TNotebookPages) {}

// With no notebook the list is empty: Insert then does nothing, while Get, Put, GetObject and
// Delete throw for any index.
int TNotebookPages::Count() const { return notebook_ ? notebook_->PageCount() : 0; }

// Indices are checked against the notebook's current page count; Get reads the page's caption, and
// Put renames the page.
std::string TNotebookPages::Get(int index) const {
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
    return notebook_->Page(index)->Caption();
}

void TNotebookPages::Put(int index, const std::string& s) {
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
    notebook_->Page(index)->SetCaption(s);
}

TObject* TNotebookPages::GetObject(int index) const {
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
    return notebook_->Page(index);
}

// The index may equal Count, which appends a page.
void TNotebookPages::Insert(int index, const std::string& s) {
    if (!notebook_) return;
    if (index < 0 || index > Count()) throw EListError(Format("List index out of bounds (%d)", index));
    notebook_->InsertPage(index, s);
}

// Frees the page; the page's destructor takes it out of the notebook.
void TNotebookPages::Delete(int index) {
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
    notebook_->DeletePage(index);
}

// Deletes from the end so that each call's index is still valid.
void TNotebookPages::Clear() {
    while (Count() > 0) Delete(Count() - 1);
}

// ---- TNotebook ------------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TNotebook) {
    // Neither ActivePage nor Pages is written, only PageIndex (default 0); the pages themselves
    // are written as children through GetChildren.
    c.Str("ActivePage", &TNotebook::ActivePage, &TNotebook::SetActivePage).Stored(false)
     .Int("PageIndex", &TNotebook::PageIndex, &TNotebook::SetPageIndex).Default(0)
     .Strings("Pages", &TNotebook::PagesObject).Stored(false)
     .Event("OnPageChanged", &TNotebook::OnPageChanged);
}

// A new notebook always holds one page captioned Default; AddPage discards it when a form file
// brings its first page.
TNotebook::TNotebook(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 150, 150);
    SetColor(clBtnFace);
    auto s = ControlStyle();
    s.Include(csAcceptsControls);
    SetControlStyle(s);
    defaultPage_ = InsertPage(0, "Default");
}

TNotebook::~TNotebook() {
    Destroying();
    // The pages are owned here: free them while the notebook is still whole.
    const std::vector<TPage*> pages = pages_;
    // Deletes from a copy, because each delete reaches PageGone, which erases the page from
    // pages_.
    for (TPage* p : pages) delete p;
}

int TNotebook::IndexOfPage(const TPage* p) const {
    auto it = std::find(pages_.begin(), pages_.end(), p);
    return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

// NewPage picks the page class. AddPage appends the page, then SetChildOrder moves it to the
// clamped index; inserting at 0 into [A,B] gives [new,A,B].
TPage* TNotebook::InsertPage(int index, const std::string& caption) {
    TPage* page = NewPage();
    page->SetCaption(caption);
    AddPage(page);
    SetChildOrder(page, index);
    return page;
}

void TNotebook::AddPage(TPage* page) {
    // The first page a form file brings replaces the one a new notebook starts with.
    if (defaultPage_ && page != defaultPage_ && HasState(csLoading)) {
        // defaultPage_ is cleared before the delete. The PageGone that the delete triggers then
        // only drops the page from pages_, since loading is under way.
        TPage* d = defaultPage_;
        defaultPage_ = nullptr;
        delete d;
    }
    // A page already in the list is not added twice, but its parent is still set and the pages are
    // laid out again.
    if (IndexOfPage(page) < 0) pages_.push_back(page);
    page->SetParent(this);
    ShowActivePage();
}

// Runs from a page's destructor. During loading or the notebook's own destruction it only drops
// the page. Otherwise it clamps pageIndex_ (deleting the last of 3 pages while on it moves to 1)
// and shows the new active page, without OnPageChanged.
void TNotebook::PageGone(TPage* page) {
    if (page == defaultPage_) defaultPage_ = nullptr;
    const int i = IndexOfPage(page);
    if (i < 0) return;
    pages_.erase(pages_.begin() + i);
    if (HasState(csDestroying) || HasState(csLoading)) return;
    if (pageIndex_ >= PageCount()) pageIndex_ = std::max(0, PageCount() - 1);
    ShowActivePage();
    Invalidate();
}

void TNotebook::DeletePage(int index) {
    if (index < 0 || index >= PageCount()) throw EListError(Format("List index out of bounds (%d)", index));
    // Removal from pages_ finishes in PageGone.
    delete pages_[static_cast<size_t>(index)];
}

// Reorders pages_ only; a child that is not one of the pages (including a non-page, whose cast
// gives null) falls to the base order.
void TNotebook::SetChildOrder(TComponent* child, int order) {
    auto* page = dynamic_cast<TPage*>(child);
    const int i = IndexOfPage(page);
    if (i < 0) return TCustomControl::SetChildOrder(child, order);
    pages_.erase(pages_.begin() + i);
    // The position is clamped after the erase, so an order past the end appends.
    pages_.insert(pages_.begin() + std::clamp(order, 0, PageCount()), page);
}

void TNotebook::GetChildren(const TGetChildProc& proc, TComponent* root) {
    // Pages come first and in page order, so that the order is kept in the form file.
    for (TPage* p : pages_) proc(p);
    // A control a form file put on the notebook itself, beside the pages, is written back too.
    for (int i = 0; i < ControlCount(); ++i)
        if (TControl* c = Controls(i); IndexOfPage(dynamic_cast<TPage*>(c)) < 0 && c->Owner() == root) proc(c);
}

// Skipped while loading; Loaded calls it once the pages exist. Every page gets the same bounds,
// PageRect, and only the page at pageIndex_ is visible.
void TNotebook::ShowActivePage() {
    if (HasState(csLoading)) return;
    const TRect area = PageRect();
    for (int i = 0; i < PageCount(); ++i) {
        TPage* p = pages_[static_cast<size_t>(i)];
        p->SetBoundsRect(area);
        p->SetVisible(i == pageIndex_);
    }
}

void TNotebook::SetPageIndex(int index) {
    if (HasState(csLoading)) {
        pageIndex_ = index;  // the pages come after this property; Loaded settles it
        return;
    }
    // Outside loading, out-of-range and unchanged indices are ignored without error.
    if (index < 0 || index >= PageCount() || index == pageIndex_) return;
    // old is null when pageIndex_ lies past the end.
    TPage* old = pageIndex_ < PageCount() ? pages_[static_cast<size_t>(pageIndex_)] : nullptr;
    pageIndex_ = index;
    ShowActivePage();
    // Focus does not stay on a page that no longer shows: the new page's first stop takes it.
    TWinControl* focused = TopLevel()->FocusedControl();
    if (old && focused && old->ContainsControl(focused)) {
        TPage* now = pages_[static_cast<size_t>(pageIndex_)];
        now->SelectNext(nullptr, true);
        // If the new page has no focus stop, the focus would stay on the hidden page, so the
        // notebook takes the focus itself when it can.
        if (old->ContainsControl(TopLevel()->FocusedControl()) && CanFocus()) SetFocus();
    }
    Invalidate();
    // OnPageChanged fires after the switch. CanChangePage is not asked here, so a change made by
    // setting PageIndex cannot be refused.
    PageChanged();
}

std::string TNotebook::ActivePage() const {
    // Empty when pageIndex_ is out of range.
    return pageIndex_ >= 0 && pageIndex_ < PageCount() ? pages_[static_cast<size_t>(pageIndex_)]->Caption() : std::string();
}

void TNotebook::SetActivePage(const std::string& caption) {
    if (HasState(csLoading)) {
        loadingActivePage_ = caption;
        return;
    }
    // Selects the first page whose caption matches without regard to case; with no match it
    // throws.
    for (int i = 0; i < PageCount(); ++i)
        if (SameText(pages_[static_cast<size_t>(i)]->Caption(), caption)) return SetPageIndex(i);
    throw EListError(Format("Page '%s' not found", caption));
}

void TNotebook::Loaded() {
    TCustomControl::Loaded();
    // A caption named while loading overrides PageIndex. The loop does not stop at a match, so the
    // last page with that caption wins.
    for (int i = 0; i < PageCount() && !loadingActivePage_.empty(); ++i)
        if (SameText(pages_[static_cast<size_t>(i)]->Caption(), loadingActivePage_)) pageIndex_ = i;
    loadingActivePage_.clear();
    // An index that is still out of range falls back to 0 before the pages are laid out.
    if (pageIndex_ < 0 || pageIndex_ >= PageCount()) pageIndex_ = 0;
    ShowActivePage();
}

void TNotebook::Resize() {
    TCustomControl::Resize();
    // Resizing fits every page to PageRect again.
    ShowActivePage();
}

// ---- TTabbedNotebook ------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TTabbedNotebook) {
    // TabsPerRow defaults to 3; TabFont is written as a sub-object.
    c.Int("TabsPerRow", &TTabbedNotebook::TabsPerRow, &TTabbedNotebook::SetTabsPerRow).Default(3)
     .Object("TabFont", &TTabbedNotebook::TabFontObject)
     .Event("OnChange", &TTabbedNotebook::OnChange);
}

// The TNotebook constructor's NewPage call ran the base version (a virtual call during base
// construction), so its page is a plain TPage.
TTabbedNotebook::TTabbedNotebook(TComponent* owner) : TNotebook(owner) {
    SetBounds(0, 0, 300, 250);
    SetTabStop(true);
    auto s = ControlStyle();
    s.Exclude(csClickEvents);  // OnClick follows a change of page
    SetControlStyle(s);
    tabFont_.OnChange = [this] {
        ShowActivePage();  // the tab rows' height follows the font
        Invalidate();
    };
    // The page a new notebook starts with is of this notebook's page class.
    DeletePage(0);
    defaultPage_ = InsertPage(0, "Default");
}

void TTabbedNotebook::SetTabsPerRow(int v) {
    // At least one tab per row, so RowCount and TabLayout never divide by zero.
    tabsPerRow_ = std::max(v, 1);
    ShowActivePage();
    Invalidate();
}

int TTabbedNotebook::TabRowHeight() const {
    TCanvas measure;
    measure.Font = tabFont_;
    // The row height is the tab font's text height plus 6, measured on a fresh canvas.
    return measure.TextHeight("Wg") + 6;
}

// Pages over tabs per row, rounded up, and at least 1: 7 pages at 3 per row make 3 rows, and no
// pages still make 1 row.
int TTabbedNotebook::RowCount() const { return std::max(1, (PageCount() + tabsPerRow_ - 1) / tabsPerRow_); }

TRect TTabbedNotebook::PageRect() const {
    // With 2 rows of 19 px the rows end at 2 + 38 = 40, and the pages start at y 44, inset 4 px
    // from the other edges.
    const int top = kTabRise + RowCount() * TabRowHeight();
    // The max calls keep the rectangle from inverting on a notebook too small for its tab rows.
    return {kPageMargin, top + kPageMargin, std::max(kPageMargin, Width() - kPageMargin),
            std::max(top + kPageMargin, Height() - kPageMargin)};
}

std::vector<std::pair<int, TRect>> TTabbedNotebook::TabLayout() const {
    std::vector<std::pair<int, TRect>> out;
    const int rows = RowCount(), rowH = TabRowHeight();
    // Columns share the width less 2*kTabRise equally, with at least 1 px each.
    const int tabW = std::max(1, (Width() - 2 * kTabRise) / tabsPerRow_);
    const int selRow = pageIndex_ / tabsPerRow_;
    for (int i = 0; i < PageCount(); ++i) {
        const int row = i / tabsPerRow_, col = i % tabsPerRow_;
        // Rows turn so that the selected tab's row lies on the pages.
        const int shown = (row - selRow + rows - 1) % rows;
        // Slot 0 is the top row. With 3 rows and the selection in row 0, row 0 goes to slot 2
        // (next to the pages), row 1 to slot 0 and row 2 to slot 1.
        const int x = kTabRise + col * tabW, y = kTabRise + shown * rowH;
        out.push_back({i, {x, y, x + tabW, y + rowH}});
    }
    return out;
}

int TTabbedNotebook::TabAtPos(TPoint p) const {
    for (auto& [i, r] : TabLayout()) {
        // The selected tab is tested over its enlarged rectangle (kTabRise wider on each side and
        // taller on top), as Paint draws it.
        const TRect hit = i == pageIndex_ ? TRect{r.Left - kTabRise, r.Top - kTabRise, r.Right + kTabRise, r.Bottom} : r;
        if (hit.Contains(p)) return i;
    }
    return -1;
}

void TTabbedNotebook::Paint() {
    TCanvas& c = Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = Color();
    c.FillRect(ClientRect());
    // The raised frame around the pages.
    const TRect page = PageRect();
    // The raised frame starts at the top of the page margin, just below the tab rows.
    TRect frame{0, page.Top - kPageMargin, Width(), Height()};
    c.DrawEdge(frame, EDGE_RAISED, BF_RECT);
    c.Font = tabFont_;
    for (auto& [i, r0] : TabLayout()) {
        const bool sel = i == pageIndex_;
        // The selected tab grows by kTabRise at the sides and top and reaches down into the
        // frame's top edge, so it joins its page.
        TRect r = sel ? TRect{r0.Left - kTabRise, r0.Top - kTabRise, r0.Right + kTabRise, r0.Bottom + 1} : r0;
        c.Brush.Color = Color();
        c.FillRect(sel ? TRect{r.Left, r.Top, r.Right, r.Bottom + 1} : r);
        // Light left and top edges with a cut corner, dark right edge; open at the bottom.
        c.Brush.Color = clBtnHighlight;
        c.FillRect({r.Left, r.Top + 2, r.Left + 1, r.Bottom});
        c.FillRect({r.Left + 2, r.Top, r.Right - 2, r.Top + 1});
        c.SetPixel(r.Left + 1, r.Top + 1, clBtnHighlight);
        c.Brush.Color = cl3DDkShadow;
        c.FillRect({r.Right - 1, r.Top + 2, r.Right, r.Bottom});
        c.SetPixel(r.Right - 2, r.Top + 1, cl3DDkShadow);
        c.Brush.Color = clBtnShadow;
        c.FillRect({r.Right - 2, r.Top + 2, r.Right - 1, r.Bottom});
        c.Brush.Style = bsClear;
        c.Font.SetColor(Enabled() ? clBtnText : clGrayText);
        TRect text = r;
        c.DrawText(Page(i)->Caption(), text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        c.Brush.Style = bsSolid;
        // The focus rectangle shows on the selected tab only while the notebook has the focus;
        // WndProc repaints on focus changes so that it follows.
        if (sel && Focused()) {
            TRect focus{r.Left + 4, r.Top + 3, r.Right - 4, r.Bottom - 2};
            c.DrawFocusRect(focus);
        }
    }
}

bool TTabbedNotebook::CanChangePage(int index) {
    bool allow = true;
    // allow is true on entry; a handler refuses by setting it false.
    OnChange(this, index, allow);
    return allow;
}

bool TTabbedNotebook::SelectPage(int index) {
    // Returns false for an index out of range, for the current page and for a refusal. Otherwise
    // it switches (firing OnPageChanged), then runs OnClick.
    if (index < 0 || index >= PageCount() || index == pageIndex_) return false;
    if (!CanChangePage(index)) return false;
    SetPageIndex(index);
    Click();
    return true;
}

void TTabbedNotebook::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TNotebook::MouseDown(button, shift, x, y);
    if (button != TMouseButton::Left) return;
    // A click on a tab focuses the notebook whether or not OnChange allowed the change.
    const int hit = TabAtPos({x, y});
    if (hit < 0) return;
    SelectPage(hit);
    if (CanFocus()) SetFocus();
}

void TTabbedNotebook::WndProc(TMessage& m) {
    // Ctrl+Tab turns the pages from anywhere in the form; arrows do when the tabs have the focus.
    if (m.Msg == CM_DIALOGKEY && Showing() && Enabled() && PageCount() > 1) {
        // CM_DIALOGKEY carries the shift state in LParam.
        const auto shift = static_cast<TShiftState>(m.LParam);
        if (m.WParam == VK_TAB && (shift & ssCtrl)) {
            // Stepping by PageCount - 1 modulo PageCount goes back one page: from page 0 of 4,
            // Ctrl+Shift+Tab gives (0 + 3) % 4 = 3.
            const int step = (shift & ssShift) ? PageCount() - 1 : 1;
            SelectPage((pageIndex_ + step) % PageCount());
            m.Result = 1;
            return;
        }
    }
    // WM_KEYDOWN reaches this window only while it has the focus; Left steps back in the same way.
    if (m.Msg == WM_KEYDOWN && (m.WParam == VK_LEFT || m.WParam == VK_RIGHT) && PageCount() > 1) {
        const int step = m.WParam == VK_LEFT ? PageCount() - 1 : 1;
        SelectPage((pageIndex_ + step) % PageCount());
        m.Result = 1;
        return;
    }
    // Repaints so the focus rectangle appears or disappears, then lets the base handle the
    // message.
    if (m.Msg == WM_SETFOCUS || m.Msg == WM_KILLFOCUS) Invalidate();
    TNotebook::WndProc(m);
}

void RegisterTabClasses() {
    // Registers the tab strip, both notebooks and both page classes in one call.
    RegisterClasses({TTabSet::StaticClass(), TNotebook::StaticClass(), TPage::StaticClass(),
                     TTabbedNotebook::StaticClass(), TTabPage::StaticClass()});
}

}  // namespace qva
