/*
 * Implements a self-drawn list box and a combo box built from it. TCustomListBox owns its strings;
 * their change callback resets the cached row heights and the selection flags. Rows are laid out
 * downward from topIndex_, using either one height for all rows or heights measured per row, and
 * the selection is either itemIndex_ alone or one flag per item. Mouse and key input both go
 * through MoveTo, which raises Click when the selection changes. TComboBox adds an edit part for
 * the typed styles, an embedded list for csSimple and a lazily built drop-down form holding
 * another list; syncing_ keeps its text, the edit and itemIndex_ from feeding back into each
 * other, and Pick is the one path that raises Click and OnChange.
 */
#include "ui/std/list_boxes.h"

#include "core/class_registry.h"
#include "core/format.h"
#include "core/strings.h"
#include "ui/application.h"
#include "ui/std/edits.h"

#include <algorithm>

namespace qva {

QVA_DEFINE_ENUM_INFO(TListBoxStyle, "lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable")
QVA_DEFINE_ENUM_INFO(TOwnerDrawStateFlag, "odSelected", "odGrayed", "odDisabled", "odChecked", "odFocused")
QVA_DEFINE_ENUM_INFO(TComboBoxStyle, "csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable")

namespace {
// Text sits this far right of a row's left edge.
constexpr int kTextIndent = 2;
}  // namespace

// ---- TCustomListBox -------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TCustomListBox) {}

// The box owns its string list, and the OnChange hook sends every change to the items through
// ItemsChanged, so the flags, cached heights and scroll bar follow the list.
TCustomListBox::TCustomListBox(TComponent* owner) : TCustomControl(owner), items_(std::make_unique<TStringList>()) {
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    controlStyle_.Exclude(csSetCaption);
    // OnClick reports a change of selection, not a press and release.
    controlStyle_.Exclude(csClickEvents);
    items_->OnChange = [this](TObject*) { ItemsChanged(); };
}

// The callback is cleared before items_ is destroyed after this body, so nothing the list does
// while it goes away can reach ItemsChanged on a half-destroyed box.
TCustomListBox::~TCustomListBox() { items_->OnChange = {}; }

void TCustomListBox::SetBorderStyle(TBorderStyle s) {
    // Every style other than bsNone becomes bsSingle, so the border is either absent or the
    // 2-pixel one that UpdateScrollBar subtracts.
    if (s != bsNone) s = bsSingle;
    if (s == borderStyle_) return;
    borderStyle_ = s;
    UpdateScrollBar();
    FrameChanged();
}

void TCustomListBox::SetStyle(TListBoxStyle s) {
    if (s == style_) return;
    style_ = s;
    // Measured heights only mean something for lbOwnerDrawVariable, so a style change drops them
    // and they are measured again on the next use.
    heights_.clear();
    UpdateScrollBar();
    Invalidate();
}

int TCustomListBox::ItemHeight() const {
    // In lbStandard the row height follows the font, kept at least 1 so the divisions in
    // VisibleCount, ItemAtPos and Paint never divide by zero.
    if (style_ == lbStandard) return std::max(1, font_.Metrics().Height);
    return itemHeight_;
}

void TCustomListBox::SetItemHeight(int h) {
    // Zero, negative and unchanged heights are ignored, so this setter never stores a height below
    // 1.
    if (h <= 0 || h == itemHeight_) return;
    itemHeight_ = h;
    heights_.clear();
    UpdateScrollBar();
    Invalidate();
}

// Outside lbOwnerDrawVariable every row has ItemHeight. Otherwise all rows are measured together
// the first time the cache size differs from the item count: each starts at itemHeight_,
// OnMeasureItem may change it, and the result is kept at least 1. The const_casts are needed
// because the event takes a non-const sender. `index` must lie in 0..Count-1; nothing here checks
// it.
int TCustomListBox::HeightOf(int index) const {
    if (style_ != lbOwnerDrawVariable) return ItemHeight();
    const size_t n = static_cast<size_t>(items_->Count());
    // A size mismatch is the signal to remeasure, so clear() anywhere else forces it; with three
    // items and an empty cache all three are measured here in one pass.
    if (heights_.size() != n) {
        heights_.assign(n, 0);
        for (size_t i = 0; i < n; ++i) {
            int h = itemHeight_;
            const_cast<TCustomListBox*>(this)->OnMeasureItem(const_cast<TCustomListBox*>(this), static_cast<int>(i), h);
            heights_[i] = std::max(1, h);
        }
    }
    return heights_[static_cast<size_t>(index)];
}

void TCustomListBox::ItemsChanged() {
    const int n = items_->Count();
    // resize keeps the flags of the positions that survive and adds unselected ones, so flags stay
    // with positions rather than with the strings that held them.
    selected_.resize(static_cast<size_t>(n), 0);
    heights_.clear();
    // A focus row or Shift anchor past the new end is dropped to -1 instead of being clamped.
    if (itemIndex_ >= n) itemIndex_ = -1;
    if (anchor_ >= n) anchor_ = -1;
    UpdateScrollBar();
    Invalidate();
}

void TCustomListBox::CMFontChanged(TMessage& m) {
    // A new font changes ItemHeight in lbStandard, so the heights, the scroll range and the
    // picture all have to be redone.
    heights_.clear();
    UpdateScrollBar();
    Invalidate();
}

void TCustomListBox::Resize() {
    TCustomControl::Resize();
    UpdateScrollBar();
}

void TCustomListBox::Loaded() {
    TCustomControl::Loaded();
    // Runs once the streamed properties are in place, so the bar matches the final items and size.
    UpdateScrollBar();
}

// Counts only whole rows and never less than 1. For fixed heights, a client height of 93 with
// 16-pixel rows gives 5, and the partly visible sixth row is left out. For variable heights it
// adds rows from topIndex_ until the next one would pass the bottom.
int TCustomListBox::VisibleCount() const {
    const int h = ClientHeight();
    const int n = items_->Count();
    if (style_ != lbOwnerDrawVariable) return std::max(1, h / ItemHeight());
    int used = 0, count = 0;
    for (int i = topIndex_; i < n; ++i) {
        used += HeightOf(i);
        if (used > h) break;
        ++count;
    }
    return std::max(1, count);
}

void TCustomListBox::UpdateScrollBar() {
    const int n = items_->Count();
    const int b = borderStyle_ == bsSingle ? 2 : 0;
    // The need for a bar is judged on the height inside the border, which a vertical bar does not
    // reduce.
    const int innerH = std::max(0, Height() - 2 * b);
    // The bar shows only when the items are taller than the box.
    int total = 0;
    if (style_ == lbOwnerDrawVariable) {
        // The sum stops once it passes innerH, since that alone decides the answer and the
        // remaining rows need not be added.
        for (int i = 0; i < n && total <= innerH; ++i) total += HeightOf(i);
    } else {
        total = n * ItemHeight();
    }
    const bool need = total > innerH;
    // The old visibility is recorded so that FrameChanged runs only when the bar actually appears
    // or disappears, which changes the client width.
    const bool was = bars_.Vert.Visible();
    bars_.Vert.SetVisible(need);
    // The page is taken after the bar's visibility is set, since VisibleCount reads the client
    // height that results.
    const int page = VisibleCount();
    // The last page stays full: scrolling stops when the last row reaches the bottom.
    int maxTop = std::max(0, n - page);
    if (style_ == lbOwnerDrawVariable) {
        int used = 0;
        // Walks back from the end while rows still fit in the client height. With heights 10, 20,
        // 30 and a client of 45, row 2 fits (30) and adding row 1 makes 50, so maxTop stops at 2.
        maxTop = n;
        while (maxTop > 0 && used + HeightOf(maxTop - 1) <= ClientHeight()) used += HeightOf(--maxTop);
    }
    if (topIndex_ > maxTop) topIndex_ = maxTop;
    // The range spans every item index and the page is the visible row count, so the thumb's size
    // shows how much of the list is on screen.
    bars_.Vert.SetParams(0, std::max(0, n - 1), topIndex_, page);
    if (was != need) FrameChanged();
}

void TCustomListBox::SetTopIndex(int index) {
    // The clamp only keeps the index inside the items; the UpdateScrollBar call below pulls it
    // back to maxTop, so with 20 rows and a page of 5 a request for 18 ends at 15.
    index = std::clamp(index, 0, std::max(0, items_->Count() - 1));
    if (index == topIndex_) return;
    topIndex_ = index;
    UpdateScrollBar();
    Invalidate();
}

// Rows above the view become the new top row. For a row below it with fixed heights, top 0, a page
// of 5 and index 7 give top 3, which puts row 7 on the last line. With variable heights the top
// advances until rows top..index fit.
void TCustomListBox::MakeVisible(int index) {
    if (index < 0 || index >= items_->Count()) return;
    if (index < topIndex_) {
        SetTopIndex(index);
        return;
    }
    // Scroll down until the row's bottom is inside the client area.
    int top = topIndex_;
    auto bottomOf = [&](int t) {
        int y = 0;
        for (int i = t; i <= index; ++i) y += HeightOf(i);
        return y;
    };
    if (style_ != lbOwnerDrawVariable) {
        const int page = VisibleCount();
        if (index >= top + page) top = index - page + 1;
    } else {
        while (top < index && bottomOf(top) > ClientHeight()) ++top;
    }
    SetTopIndex(top);
}

TRect TCustomListBox::ItemRect(int index) const {
    // Rows scrolled above the view get an empty rect, so repainting them does nothing; rows below
    // the view get rects past the client bottom.
    if (index < topIndex_) return {};
    int y = 0;
    if (style_ == lbOwnerDrawVariable)
        for (int i = topIndex_; i < index; ++i) y += HeightOf(i);
    else
        y = (index - topIndex_) * ItemHeight();
    // An index past the end, such as the focus row of an emptied list, still gets one row of
    // ItemHeight.
    const int h = index < items_->Count() ? HeightOf(index) : ItemHeight();
    return {0, y, ClientWidth(), y + h};
}

int TCustomListBox::ItemAtPos(TPoint p, bool existing) const {
    const int n = items_->Count();
    // With `existing` set, points beside or above the client area hit no item.
    if (existing && (p.X < 0 || p.X >= ClientWidth() || p.Y < 0)) return -1;
    int index;
    if (style_ != lbOwnerDrawVariable) {
        const int h = ItemHeight();
        // Rounds toward minus infinity so that points above the top row land on the row before it:
        // with y -1 and h 16, (-1-16+1)/16 is -1, which gives topIndex_ - 1 before the clamp.
        index = topIndex_ + (p.Y >= 0 ? p.Y / h : (p.Y - h + 1) / h);
    } else {
        index = topIndex_;
        int y = 0;
        if (p.Y < 0) index = topIndex_ - 1;
        else
            while (index < n && y + HeightOf(index) <= p.Y) y += HeightOf(index++);
    }
    if (existing) return index < n ? index : -1;
    // Without `existing`, any point maps to a valid row, or to 0 when the list is empty.
    return std::clamp(index, 0, std::max(0, n - 1));
}

// ---- selection

bool TCustomListBox::Selected(int index) const {
    // Out-of-range indexes throw EListError instead of returning false.
    if (index < 0 || index >= items_->Count()) throw EListError(Format("List index out of bounds (%d)", index));
    return multiSelect_ ? Sel()[static_cast<size_t>(index)] != 0 : index == itemIndex_;
}

void TCustomListBox::SetSelected(int index, bool on) {
    if (index < 0 || index >= items_->Count()) throw EListError(Format("List index out of bounds (%d)", index));
    if (!multiSelect_) {
        // In single selection, clearing a row that is not the focus row changes nothing.
        if (on) SetItemIndex(index);
        else if (index == itemIndex_) SetItemIndex(-1);
        return;
    }
    // Setting a flag to the value it already has does nothing. Only that row is repainted, and no
    // Click is raised.
    if ((Sel()[static_cast<size_t>(index)] != 0) == on) return;
    Sel()[static_cast<size_t>(index)] = on;
    InvalidateRect(ItemRect(index));
}

int TCustomListBox::SelCount() const {
    if (!multiSelect_) return -1;  // as the platform answers for a single-selection list
    // Counts flags equal to 1; the toggles elsewhere use ^= 1 on 0 or 1, so flags only ever hold
    // those two values.
    return static_cast<int>(std::count(Sel().begin(), Sel().end(), 1));
}

void TCustomListBox::ClearSelection() {
    if (multiSelect_) std::fill(Sel().begin(), Sel().end(), 0);
    else itemIndex_ = -1;
    Invalidate();
}

void TCustomListBox::SetMultiSelect(bool v) {
    if (v == multiSelect_) return;
    multiSelect_ = v;
    // Changing the mode clears every flag; turning multiple selection on keeps the current focus
    // row as its only selected row.
    std::fill(Sel().begin(), Sel().end(), 0);
    if (v && itemIndex_ >= 0) Sel()[static_cast<size_t>(itemIndex_)] = 1;
    Invalidate();
}

void TCustomListBox::SetItemIndex(int index) {
    // Any index outside -1..Count-1 becomes -1, so 10 on a 5-item list clears the selection.
    if (index < -1 || index >= items_->Count()) index = -1;
    if (index == itemIndex_) return;
    if (itemIndex_ >= 0) InvalidateRect(ItemRect(itemIndex_));
    itemIndex_ = index;
    // The Shift anchor follows, so the next Shift range starts from this row.
    anchor_ = index;
    if (multiSelect_ && index >= 0) {
        std::fill(Sel().begin(), Sel().end(), 0);
        Sel()[static_cast<size_t>(index)] = 1;
        // In multiple selection every flag was cleared, so the whole box is repainted and not only
        // the two rows.
        Invalidate();
    }
    if (index >= 0) {
        MakeVisible(index);
        InvalidateRect(ItemRect(index));
    }
}

// Selects the inclusive range between the two rows and clears all others; an anchor of -1 reduces
// the range to `to` alone. Both ends must be valid indexes.
void TCustomListBox::SelectRange(int from, int to) {
    std::fill(Sel().begin(), Sel().end(), 0);
    if (from < 0) from = to;
    for (int i = std::min(from, to); i <= std::max(from, to); ++i) Sel()[static_cast<size_t>(i)] = 1;
}

// All user selection goes through here. The index is clamped into the list, the mode picks the
// rule, and the row is scrolled into view. In an extended list with anchor 2, Shift+click on 5
// selects 2..5 and keeps the anchor at 2, while Ctrl+click toggles 5 and moves the anchor there.
void TCustomListBox::MoveTo(int index, TShiftState shift, bool byMouse) {
    const int n = items_->Count();
    if (n == 0) return;
    index = std::clamp(index, 0, n - 1);
    const int old = itemIndex_;
    // The copy is taken before any change so that toggles and ranges can be detected by comparing
    // it afterwards.
    const std::vector<char> oldSel = Sel();
    if (!multiSelect_) {
        itemIndex_ = index;
        anchor_ = index;
    } else if (extendedSelect_) {
        if (shift & ssShift) {
            itemIndex_ = index;
            SelectRange(anchor_, index);
        } else if (shift & ssCtrl) {
            itemIndex_ = index;
            anchor_ = index;
            if (byMouse) Sel()[static_cast<size_t>(index)] ^= 1;  // Ctrl+arrows move the focus only
        } else {
            itemIndex_ = index;
            anchor_ = index;
            SelectRange(index, index);
        }
    } else {
        // Plain multiple selection: a click toggles, keys move the focus (space toggles).
        itemIndex_ = index;
        anchor_ = index;
        if (byMouse) Sel()[static_cast<size_t>(index)] ^= 1;
    }
    MakeVisible(itemIndex_);
    // One repaint and one Click per move, and only when the focus row or some flag actually
    // changed.
    if (old != itemIndex_ || oldSel != selected_) {
        Invalidate();
        SelectionChanged();
    }
}

// The list box's Click means that the selection changed, and it is raised only from user input
// through MoveTo and Space.
void TCustomListBox::SelectionChanged() { Click(); }

// ---- input

void TCustomListBox::WndProc(TMessage& m) {
    switch (m.Msg) {
        case WM_VSCROLL: {
            // The scroll code in WParam may or may not yield a new top row; the bar is refreshed
            // in both cases so its thumb matches topIndex_.
            if (auto top = ScrollRequestTarget(m.WParam, topIndex_, 1, VisibleCount(), 0, items_->Count())) SetTopIndex(*top);
            UpdateScrollBar();
            return;
        }
        case WM_MOUSEWHEEL: {
            // The signed wheel delta sits in WParam's high word; every notch moves three rows and
            // forward turns scroll up, so a delta of 240 gives 2 notches and moves the top 6 rows
            // back.
            const int notches = static_cast<int16_t>((m.WParam >> 16) & 0xFFFF) / WHEEL_DELTA;
            SetTopIndex(topIndex_ - 3 * notches);
            return;
        }
        default:
            break;
    }
    // Mouse messages go to the scroll bars first; the base handler never sees the ones a bar
    // takes.
    if (m.Msg >= WM_MOUSEMOVE && m.Msg <= WM_MBUTTONDBLCLK && bars_.HandleMouse(m)) return;
    TCustomControl::WndProc(m);
}

void TCustomListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::Left) {
        if (!Focused() && CanFocus()) SetFocus();
        // Presses below the last row select nothing.
        if (items_->Count() > 0 && y < ItemRect(items_->Count() - 1).Bottom) {
            // Only Shift and Ctrl are passed, so button bits in `shift` cannot affect which rule
            // MoveTo applies.
            MoveTo(ItemAtPos({x, y}, false), shift & (ssShift | ssCtrl), true);
            // Tracking stays off in plain multiple selection, where MoveTo toggles on every mouse
            // move and a drag would flip each row it crossed.
            tracking_ = !(multiSelect_ && !extendedSelect_);
        }
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomListBox::MouseMove(TShiftState shift, int x, int y) {
    // Dragging with the button held moves the selection (extending it in an extended list).
    if (tracking_ && (shift & ssLeft) && items_->Count() > 0) {
        const int index = ItemAtPos({x, y}, false);
        // In a multi-selection list the drag is passed as Shift, extending from the anchor; a
        // single-selection list just moves the focus row.
        if (index != itemIndex_) MoveTo(index, multiSelect_ ? ssShift : 0, true);
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TCustomListBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::Left) tracking_ = false;
    TCustomControl::MouseUp(button, shift, x, y);
}

void TCustomListBox::KeyDown(uint16_t& key, TShiftState shift) {
    // The base runs first, so an OnKeyDown handler that sets the key to 0 stops the handling
    // below.
    TCustomControl::KeyDown(key, shift);
    const int n = items_->Count();
    if (key == 0 || n == 0) return;
    const int cur = itemIndex_;
    // A page is one row less than the visible count, so one row of context stays in view: with 5
    // visible rows and focus on 7, Page Down targets 11, which MoveTo clamps to the last item.
    const int page = std::max(1, VisibleCount() - 1);
    int target;
    switch (key) {
        // With no focus row, every movement key goes to the first row.
        case VK_UP: target = cur < 0 ? 0 : cur - 1; break;
        case VK_DOWN: target = cur < 0 ? 0 : cur + 1; break;
        case VK_PRIOR: target = cur < 0 ? 0 : cur - page; break;
        case VK_NEXT: target = cur < 0 ? 0 : cur + page; break;
        case VK_HOME: target = 0; break;
        case VK_END: target = n - 1; break;
        case VK_SPACE:
            // Space toggles the focus row in both plain and extended multiple selection.
            if (multiSelect_ && cur >= 0) {
                Sel()[static_cast<size_t>(cur)] ^= 1;
                InvalidateRect(ItemRect(cur));
                SelectionChanged();
            }
            return;
        default: return;
    }
    MoveTo(target, shift & (ssShift | ssCtrl), false);
}

void TCustomListBox::KeyPress(char& key) {
    TCustomControl::KeyPress(key);
    const unsigned char k = static_cast<unsigned char>(key);
    const int n = items_->Count();
    // Control characters and space do not search.
    if (k <= 32 || n == 0) return;
    // A letter jumps to the next item starting with it, wrapping round.
    const char up = UpCase(key);
    for (int step = 1; step <= n; ++step) {
        // The search starts after the focus row, wraps, and reaches the focus row itself only
        // last: with 4 items and focus on 2 it tries 3, 0, 1, 2. The match ignores case through
        // UpCase.
        const int i = ((itemIndex_ < 0 ? -1 : itemIndex_) + step) % n;
        const std::string s = items_->Strings(i);
        if (!s.empty() && UpCase(s[0]) == up) {
            MoveTo(i, 0, false);
            return;
        }
    }
}

void TCustomListBox::WMSetFocus(TMessage& m) {
    // The focus row is repainted so that Paint adds or removes its focus frame.
    if (itemIndex_ >= 0) InvalidateRect(ItemRect(itemIndex_));
    TCustomControl::WMSetFocus(m);
}

void TCustomListBox::WMKillFocus(TMessage& m) {
    // A drag must not continue after the focus has moved elsewhere.
    tracking_ = false;
    if (itemIndex_ >= 0) InvalidateRect(ItemRect(itemIndex_));
    TCustomControl::WMKillFocus(m);
}

// ---- painting

void TCustomListBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    TCanvas& c = Canvas();
    if (style_ != lbStandard && OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    c.FillRect(rect);
    const std::string text = items_->Strings(index);
    c.TextRect(rect, rect.Left + kTextIndent, rect.Top, text);
}

// Paints only the rows that meet the clip rect, then fills the area below the last row with the
// control colour.
void TCustomListBox::Paint() {
    TCanvas& c = Canvas();
    const TRect clip = c.ClipRect();
    const int n = items_->Count();
    const int w = ClientWidth();
    const bool focused = Focused();
    c.Font = font_;
    int y = 0;
    int i = topIndex_;
    // Rows above the clip are skipped by arithmetic, so the cost follows what shows.
    if (style_ != lbOwnerDrawVariable && clip.Top > 0) {
        // Only fixed heights allow the jump: with clip.Top 40 and 16-pixel rows, 2 rows are
        // skipped and y starts at 32.
        const int skip = clip.Top / ItemHeight();
        i += skip;
        y += skip * ItemHeight();
    }
    for (; i < n && y < clip.Bottom; ++i) {
        const int h = HeightOf(i);
        const TRect r{0, y, w, y + h};
        y += h;
        // Variable-height rows above the clip are walked past but not drawn.
        if (r.Bottom <= clip.Top) continue;
        TOwnerDrawState state;
        const bool sel = multiSelect_ ? Sel()[static_cast<size_t>(i)] != 0 : i == itemIndex_;
        if (sel) state.Include(odSelected);
        if (focused && i == itemIndex_) state.Include(odFocused);
        if (!Enabled()) state.Include(odDisabled);
        c.Brush.Style = bsSolid;
        // The colours are set before DrawItem, so owner-draw handlers start from the selected,
        // disabled or normal colours.
        c.Brush.Color = sel ? clHighlight : Color();
        c.Font.SetColor(sel ? clHighlightText : Enabled() ? font_.Color() : clGrayText);
        DrawItem(i, r, state);
        // The focus frame goes on after the item, so it also shows over owner-drawn rows.
        if (state.Contains(odFocused)) c.DrawFocusRect(r);
    }
    if (y < clip.Bottom) {
        c.Brush.Style = bsSolid;
        c.Brush.Color = Color();
        c.FillRect({0, y, w, ClientHeight()});
    }
    // An empty list that has the focus shows the focus frame on its first row.
    if (n == 0 && focused) c.DrawFocusRect({0, 0, w, ItemHeight()});
}

QVA_DEFINE_CLASS(TListBox) {
    // Published properties of TListBox; TabStop defaults to true to match the SetTabStop(true) in
    // the constructor.
    c.Str("Caption", &TControl::Caption, &TControl::SetCaption).Stored(false)
     .Enum("BorderStyle", &TListBox::BorderStyle, &TListBox::SetBorderStyle).Default(bsSingle)
     .Int("Columns", &TListBox::Columns, &TListBox::SetColumns).Default(0)
     .Bool("ExtendedSelect", &TListBox::ExtendedSelect, &TListBox::SetExtendedSelect).Default(true)
     .Bool("IntegralHeight", &TListBox::IntegralHeight, &TListBox::SetIntegralHeight).Default(false)
     .Int("ItemHeight", &TListBox::ItemHeight, &TListBox::SetItemHeight)
     .Strings("Items", &TListBox::Items, 0)
     .Bool("MultiSelect", &TListBox::MultiSelect, &TListBox::SetMultiSelect).Default(false)
     .Bool("Sorted", &TListBox::Sorted, &TListBox::SetSorted).Default(false)
     .Enum("Style", &TListBox::Style, &TListBox::SetStyle).Default(lbStandard)
     .Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true)
     .Event("OnDrawItem", &TListBox::OnDrawItem)
     .Event("OnMeasureItem", &TListBox::OnMeasureItem);
}


// ---- TComboBox ------------------------------------------------------------------------------------------

namespace {

constexpr TVirtualKey kF4 = VK_F1 + 3;  // opens and closes the list, as Alt+Down does
// The width of the drop-down button, as wide as a vertical scroll bar.
constexpr int kButtonWidth = kScrollBarSize;

// The drop-down window: a stay-on-top borderless form with a list; any deactivation closes it.
class TDropDownWindow : public TForm {
public:
    // The form has no owner; the combo box holds it in dropForm_, and the colour shows only as a
    // 1-pixel frame because SetDroppedDown insets the list by one pixel.
    explicit TDropDownWindow(std::function<void()> deactivated) : TForm(nullptr), deactivated_(std::move(deactivated)) {
        SetBorderStyle(bsNone);
        SetFormStyle(fsStayOnTop);
        SetColor(clWindowFrame);  // the thin dark frame round the list
    }

protected:
    void WndProc(TMessage& m) override {
        // The callback runs before the form's own handling of the deactivation.
        if (m.Msg == WM_ACTIVATE && m.WParam == WA_INACTIVE && deactivated_) deactivated_();
        TForm::WndProc(m);
    }

private:
    std::function<void()> deactivated_;
};

}  // namespace

QVA_DEFINE_CLASS(TComboBox) {
    // Published properties of TComboBox; Caption is not stored while Text is.
    c.Str("Caption", &TControl::Caption, &TControl::SetCaption).Stored(false)
     .Enum("Style", &TComboBox::Style, &TComboBox::SetStyle).Default(csDropDown)
     .Int("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount).Default(8)
     .Int("ItemHeight", &TComboBox::ItemHeight, &TComboBox::SetItemHeight)
     .Strings("Items", &TComboBox::Items, 0)
     .Int("MaxLength", &TComboBox::MaxLength, &TComboBox::SetMaxLength).Default(0)
     .Bool("Sorted", &TComboBox::Sorted, &TComboBox::SetSorted).Default(false)
     .Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true)
     .Str("Text", &TControl::Text, &TControl::SetText)
     .Event("OnChange", &TComboBox::OnChange)
     .Event("OnDropDown", &TComboBox::OnDropDown);
}

TComboBox::TComboBox(TComponent* owner) : TCustomControl(owner), items_(std::make_unique<TStringList>()) {
    SetBounds(0, 0, 145, 21);
    SetTabStop(true);
    controlStyle_.Exclude(csSetCaption);
    controlStyle_.Exclude(csClickEvents);
    // Changes to the items drop an index past the end and copy the new items into the embedded
    // list of csSimple.
    items_->OnChange = [this](TObject*) {
        if (itemIndex_ >= items_->Count()) itemIndex_ = -1;
        if (simpleList_) simpleList_->Items()->Assign(items_.get());
        Invalidate();
    };
    // Builds the edit part and the embedded list that the starting style needs.
    ApplyStyle();
}

TComboBox::~TComboBox() {
    items_->OnChange = {};
    // The drop-down form's callbacks capture this box, so the form is destroyed here, before the
    // rest of the box.
    dropForm_.reset();
}

// Zero or less in itemHeight_ means to follow the font height, at least 1.
int TComboBox::ItemHeight() const { return itemHeight_ > 0 ? itemHeight_ : std::max(1, font_.Metrics().Height); }

void TComboBox::SetItemHeight(int h) {
    // Values of zero or less are ignored, and nothing is laid out or repainted again here.
    if (h > 0) itemHeight_ = h;
}

int TComboBox::MaxLength() const { return maxLength_; }

void TComboBox::SetMaxLength(int n) {
    // A negative length becomes 0, and the value reaches any existing edit part; ApplyStyle passes
    // it to edit parts created later.
    maxLength_ = std::max(0, n);
    if (edit_) edit_->SetMaxLength(maxLength_);
}

void TComboBox::SetStyle(TComboBoxStyle s) {
    if (s == style_) return;
    style_ = s;
    ApplyStyle();
}

void TComboBox::ApplyStyle() {
    // Any open list is closed first, because the parts it works with may be replaced.
    SetDroppedDown(false);
    const bool wantsEdit = style_ == csDropDown || style_ == csSimple;
    if (wantsEdit && !edit_) {
        // The edit part and embedded list are owned by this box but deleted directly when a new
        // style no longer uses them.
        edit_ = new TEdit(this);
        edit_->SetBorderStyle(bsNone);
        edit_->SetTabStop(false);
        edit_->SetMaxLength(maxLength_);
        edit_->SetParent(this);
        edit_->SetText(Text());
        // Typed text becomes the box's Text. syncing_ stops CMTextChanged from writing it back
        // into the edit and from matching it, and itemIndex_ is then cleared, so even text equal
        // to an item leaves no item chosen.
        edit_->OnChange = [this](TObject*) {
            if (syncing_) return;
            // Typing leaves the list's choice behind.
            syncing_ = true;
            SetText(edit_->Text());
            syncing_ = false;
            itemIndex_ = -1;
            Change();
        };
        // Keys typed in the edit go through the box's KeyDown so that arrows and F4 still work;
        // the edit's key is zeroed only when the box used it.
        edit_->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) {
            uint16_t k = key;
            KeyDown(k, shift);
            if (k == 0) key = 0;
        };
    } else if (!wantsEdit && edit_) {
        delete edit_;
        edit_ = nullptr;
    }
    if (style_ == csSimple && !simpleList_) {
        simpleList_ = new TCustomListBox(this);
        simpleList_->SetTabStop(false);
        simpleList_->Items()->Assign(items_.get());
        simpleList_->SetParent(this);
        // The embedded list raises OnClick only from user input, and Pick sets the list's index
        // through SetItemIndex, which raises no Click, so the two cannot loop.
        simpleList_->OnClick = [this](TObject*) {
            if (simpleList_->ItemIndex() >= 0) Pick(simpleList_->ItemIndex());
        };
    } else if (style_ != csSimple && simpleList_) {
        delete simpleList_;
        simpleList_ = nullptr;
    }
    LayoutParts();
    Invalidate();
}

TRect TComboBox::ButtonRect() const {
    if (style_ == csSimple) return {};
    // The button sits inside the 2-pixel sunken edge at the right; csSimple has none.
    return {Width() - 2 - kButtonWidth, 2, Width() - 2, Height() - 2};
}

TRect TComboBox::FaceRect() const {
    // In csSimple the face is one row plus 8 pixels tall, capped by the control height: with
    // 16-pixel rows and a height of 150 it spans y 2..22.
    if (style_ == csSimple) return {2, 2, Width() - 2, std::min(Height(), ItemHeight() + 8) - 2};
    return {2, 2, Width() - 2 - kButtonWidth, Height() - 2};
}

void TComboBox::LayoutParts() {
    const TRect face = FaceRect();
    if (edit_) edit_->SetBounds(face.Left + 1, face.Top + 1, std::max(0, face.Width() - 1), std::max(0, face.Height() - 1));
    if (simpleList_) {
        // The embedded list starts below the face's 2-pixel frame plus a 1-pixel gap: a face
        // bottom of 22 puts it at y 25.
        const int top = face.Bottom + 2 + 1;
        simpleList_->SetBounds(0, top, Width(), std::max(0, Height() - top));
    }
}

void TComboBox::Resize() {
    TCustomControl::Resize();
    LayoutParts();
}

void TComboBox::Loaded() {
    TCustomControl::Loaded();
    LayoutParts();
    // Text streamed without an index is matched against the items; with no match the index stays
    // -1.
    if (itemIndex_ < 0 && !Text().empty()) itemIndex_ = items_->IndexOf(Text());
}

// Text set from outside is copied to the edit and matched against the items. Typed styles keep
// their index when nothing matches; csDropDownList clears it.
void TComboBox::CMTextChanged(TMessage& m) {
    if (!syncing_) {
        syncing_ = true;
        if (edit_) edit_->SetText(Text());
        syncing_ = false;
        const int i = items_->IndexOf(Text());
        if (i >= 0 || style_ == csDropDownList) itemIndex_ = i;
    }
    Invalidate();
}

void TComboBox::CMEnabledChanged(TMessage& m) {
    if (edit_) edit_->SetEnabled(Enabled());
    if (simpleList_) simpleList_->SetEnabled(Enabled());
    Invalidate();
}

void TComboBox::SetItemIndex(int index) {
    // Out-of-range indexes become -1 with empty text.
    if (index < -1 || index >= items_->Count()) index = -1;
    itemIndex_ = index;
    // syncing_ stops CMTextChanged from looking the text up again; IndexOf finds the first match,
    // so with duplicate strings that lookup could replace the index chosen here. No Click or
    // Change is raised here.
    syncing_ = true;
    const std::string text = index >= 0 ? items_->Strings(index) : std::string();
    SetText(text);
    if (edit_) edit_->SetText(text);
    syncing_ = false;
    if (simpleList_) simpleList_->SetItemIndex(index);
    Invalidate();
}

void TComboBox::Change() { OnChange(this); }

void TComboBox::Pick(int index) {
    if (index < 0 || index >= items_->Count()) return;
    // Events fire only when the index or the text actually changes, so picking the current item
    // again raises nothing.
    const bool changed = index != itemIndex_ || Text() != items_->Strings(index);
    SetItemIndex(index);
    if (edit_ && edit_->Focused()) edit_->SelectAll();
    if (changed) {
        Click();
        Change();
    }
}

void TComboBox::Step(int delta) {
    const int n = items_->Count();
    if (n == 0) return;
    // With nothing chosen, stepping down lands on the first item and stepping up on the last one:
    // 5 items and a delta of -1 give 5 - 1 = 4. The clamp keeps steps from wrapping.
    const int cur = itemIndex_ < 0 ? (delta > 0 ? -1 : n) : itemIndex_;
    Pick(std::clamp(cur + delta, 0, n - 1));
}

void TComboBox::SetDroppedDown(bool on) {
    // csSimple never drops down, and closing always goes through CloseUp without choosing an item.
    if (style_ == csSimple) on = false;
    if (on == dropped_) return;
    if (!on) {
        CloseUp(false);
        return;
    }
    if (!Screen() || !Showing()) return;
    // OnDropDown runs before the items are copied, so a handler can still fill the list that is
    // shown.
    OnDropDown(this);
    if (!dropForm_) {
        // The form and its list are built on the first drop-down and reused after that.
        dropForm_ = std::make_unique<TDropDownWindow>([this] {
            // A press anywhere else closes the list; one on this box's button must not reopen it.
            if (!dropped_) return;
            if (Application()) {
                IInput& in = Application()->System().Input();
                const TPoint p = ScreenToClient({in.MouseX(), in.MouseY()});
                // Records whether the mouse was over this box, so the MouseDown that follows
                // swallows the press instead of opening the list again.
                ignoreNextPress_ = TRect{0, 0, Width(), Height()}.Contains(p);
            }
            CloseUp(false);
        });
        dropList_ = new TCustomListBox(dropForm_.get());
        dropList_->SetBorderStyle(bsNone);
        dropList_->SetParent(dropForm_.get());
        // A release over an existing row accepts it, the list's own MouseDown having already moved
        // the selection there; a release on empty space leaves the list open.
        dropList_->OnMouseUp = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
            if (button == TMouseButton::Left && dropList_->ItemAtPos({x, y}, true) >= 0) CloseUp(true);
        };
        // Enter, Alt+Up and F4 accept the current row, Escape closes without choosing, and each of
        // them is consumed.
        dropList_->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) {
            if (key == VK_RETURN || (key == VK_UP && (shift & ssAlt)) || key == kF4) {
                key = 0;
                CloseUp(true);
            } else if (key == VK_ESCAPE) {
                key = 0;
                CloseUp(false);
            }
        };
    }
    dropList_->Font().Assign(font_);
    dropList_->Items()->Assign(items_.get());
    dropList_->SetItemIndex(itemIndex_);
    // The list shows between 1 and dropDownCount_ rows, plus 2 pixels for the frame: 20 items, a
    // count of 8 and 16-pixel rows give 130.
    const int rows = std::clamp(items_->Count(), 1, dropDownCount_);
    const int h = rows * dropList_->ItemHeight() + 2;
    TPoint at = ClientToScreen({0, Height()});
    // The list opens above the box when it would run past the screen bottom and there is room
    // above; at.Y - Height() is the box's top edge.
    if (at.Y + h > Screen()->Height() && at.Y - Height() - h >= 0) at.Y -= Height() + h;
    dropForm_->SetBounds(at.X, at.Y, Width(), h);
    dropList_->SetBounds(1, 1, Width() - 2, h - 2);
    if (itemIndex_ >= 0) dropList_->MakeVisible(itemIndex_);
    dropped_ = true;
    if (CanFocus() && !Focused() && !(edit_ && edit_->Focused())) SetFocus();
    dropForm_->Show();
    dropList_->SetFocus();
    Invalidate();
}

void TComboBox::CloseUp(bool pick) {
    if (!dropped_) return;
    // dropped_ is cleared before Hide, so a deactivation callback raised by hiding returns at
    // once.
    dropped_ = false;
    // The choice is read before the form is hidden.
    const int chosen = dropList_ ? dropList_->ItemIndex() : -1;
    if (dropForm_) dropForm_->Hide();
    Invalidate();
    if (pick && chosen >= 0) Pick(chosen);
}

void TComboBox::WndProc(TMessage& m) {
    TCustomControl::WndProc(m);
}

void TComboBox::WMSetFocus(TMessage& m) {
    TCustomControl::WMSetFocus(m);
    // The edit part takes the keys of a box one can type in.
    if (edit_ && edit_->CanFocus()) {
        edit_->SetFocus();
        edit_->SelectAll();
    }
    Invalidate();
}

void TComboBox::WMKillFocus(TMessage& m) {
    TCustomControl::WMKillFocus(m);
    Invalidate();
}

void TComboBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::Left) {
        // The ignore flag is used up by the first left press, whether or not that press hit the
        // button.
        const bool ignore = ignoreNextPress_;
        ignoreNextPress_ = false;
        // In csDropDownList the whole box acts as the button.
        if (!ignore && (style_ == csDropDownList || ButtonRect().Contains({x, y}))) {
            if (!dropped_) {
                if (CanFocus() && !Focused() && !(edit_ && edit_->Focused())) SetFocus();
                SetDroppedDown(true);
            } else {
                CloseUp(false);
            }
        }
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TComboBox::KeyDown(uint16_t& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    // F4 and Alt+Up/Down toggle the list, and plain arrows step through the items even in the
    // typed styles.
    switch (key) {
        case kF4:
            SetDroppedDown(!dropped_);
            key = 0;
            break;
        case VK_DOWN:
            if (shift & ssAlt) SetDroppedDown(!dropped_);
            else Step(1);
            key = 0;
            break;
        case VK_UP:
            if (shift & ssAlt) SetDroppedDown(!dropped_);
            else Step(-1);
            key = 0;
            break;
        case VK_PRIOR:
        case VK_NEXT:
            // Page keys step by one less than the drop-down count, which keeps one item in common.
            if (!edit_ || style_ == csSimple) {
                Step(key == VK_NEXT ? std::max(1, dropDownCount_ - 1) : -std::max(1, dropDownCount_ - 1));
                key = 0;
            }
            break;
        case VK_HOME:
        case VK_END:
            // Home and End stay with the edit part's caret whenever there is one.
            if (!edit_ && items_->Count() > 0) {
                Pick(key == VK_HOME ? 0 : items_->Count() - 1);
                key = 0;
            }
            break;
        default: break;
    }
}

void TComboBox::KeyPress(char& key) {
    TCustomControl::KeyPress(key);
    // Only a box without an edit part searches by letter; the search wraps and ignores case like
    // the list box's.
    if (edit_ || static_cast<unsigned char>(key) <= 32) return;
    // A drop-down list box jumps to the next item starting with the letter typed.
    const int n = items_->Count();
    const char up = UpCase(key);
    for (int step = 1; step <= n; ++step) {
        const int i = ((itemIndex_ < 0 ? -1 : itemIndex_) + step) % n;
        const std::string s = items_->Strings(i);
        if (!s.empty() && UpCase(s[0]) == up) {
            Pick(i);
            return;
        }
    }
}

void TComboBox::Paint() {
    TCanvas& c = Canvas();
    // In csSimple the sunken frame surrounds only the face; the embedded list draws its own.
    TRect frame = style_ == csSimple ? TRect{0, 0, Width(), FaceRect().Bottom + 2} : TRect{0, 0, Width(), Height()};
    c.DrawEdge(frame, EDGE_SUNKEN, BF_RECT);
    const TRect face = FaceRect();
    c.Brush.Style = bsSolid;
    c.Brush.Color = Enabled() ? Color() : clBtnFace;
    c.FillRect(face);
    if (!edit_) {
        // The chosen item, highlighted while the box has the focus and the list is closed.
        const bool focused = Focused() && !dropped_;
        TRect t{face.Left + 1, face.Top + 1, face.Right - 1, face.Bottom - 1};
        if (focused) {
            c.Brush.Color = clHighlight;
            c.FillRect(t);
        }
        c.Font = font_;
        c.Font.SetColor(!Enabled() ? clGrayText : focused ? clHighlightText : font_.Color());
        c.Brush.Style = bsClear;
        // A string with both an ascender and a descender gives the line height used to centre the
        // text vertically.
        const int th = c.TextHeight("Wg");
        // With no item chosen the box shows its Text.
        c.TextRect(t, t.Left + 1, t.Top + (t.Height() - th) / 2, itemIndex_ >= 0 ? items_->Strings(itemIndex_) : Text());
        c.Brush.Style = bsSolid;
        if (focused) c.DrawFocusRect(t);
    }
    if (style_ != csSimple) {
        TRect b = ButtonRect();
        const bool down = dropped_;
        c.Brush.Color = clBtnFace;
        c.FillRect(b);
        if (down) {
            c.Brush.Color = clBtnShadow;
            c.FrameRect(b);
        } else {
            TRect e = b;
            c.DrawEdge(e, EDGE_RAISED, BF_RECT);
        }
        // The down arrow: a small filled triangle, one pixel lower while pressed.
        const int cx = b.Left + b.Width() / 2 - (down ? 0 : 1) + (down ? 1 : 0);
        const int cy = b.Top + b.Height() / 2 - 1 + (down ? 1 : 0);
        c.Brush.Color = Enabled() ? clBtnText : clGrayText;
        // Four rows, each one pixel tall and two pixels narrower than the one above (7, 5, 3, 1),
        // make the downward triangle.
        for (int row = 0; row < 4; ++row) c.FillRect({cx - 3 + row, cy - 1 + row, cx + 4 - row, cy + row});
    }
}

void RegisterListBoxClasses() {
    // Makes both published classes known to the class registry.
    RegisterClasses({TListBox::StaticClass(), TComboBox::StaticClass()});
}

}  // namespace qva
