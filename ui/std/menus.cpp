/*
 * Implements menus that the library draws itself: shortcut text, the menu item tree, the main menu
 * bar and popup menus, and the windows that show an open menu. A TMenu owns a root TMenuItem and
 * creates one TMenuTracker when first needed. The tracker keeps one TMenuWindow form per open
 * level, reused from one opening to the next, and routes their mouse and key input into selection,
 * submenu opening and running an item. Each item gets a command number when it is constructed.
 * Running an item closes the menu and posts WM_COMMAND with that number to the first window, whose
 * WndProc looks it up, so an item freed meanwhile is not found.
 */
#include "ui/std/menus.h"

#include "core/class_registry.h"
#include "core/strings.h"
#include "ui/application.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace qva {

QVA_DEFINE_ENUM_INFO(TPopupAlignment, "paLeft", "paRight", "paCenter")
QVA_DEFINE_ENUM_INFO(TMenuBreak, "mbNone", "mbBreak", "mbBarBreak")

// ---- Shortcuts ----------------------------------------------------------------------------------------

TShortCut ShortCut(uint16_t key, TShiftState shift) {
    // Only the low byte of the key is kept, with the modifier flags ORed in above it.
    TShortCut s = key & 0xFF;
    if (shift & ssShift) s |= scShift;
    if (shift & ssCtrl) s |= scCtrl;
    if (shift & ssAlt) s |= scAlt;
    return s;
}

// Letters, digits, F1 to F12 and the listed keys have names. Any other key, and key 0, give an
// empty string whatever the modifiers are. Example: 'S' with Shift and Ctrl reads "Shift+Ctrl+S".
std::string ShortCutToText(TShortCut shortCut) {
    const unsigned key = shortCut & 0xFF;
    if (!key) return {};
    std::string name;
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        name = std::string(1, static_cast<char>(key));
    else if (key >= VK_F1 && key <= VK_F1 + 11)
        name = "F" + IntToStr(static_cast<int>(key - VK_F1 + 1));
    else
        switch (key) {
            case VK_BACK: name = "BkSp"; break;
            case VK_TAB: name = "Tab"; break;
            case VK_RETURN: name = "Enter"; break;
            case VK_ESCAPE: name = "Esc"; break;
            case VK_SPACE: name = "Space"; break;
            case VK_PRIOR: name = "PgUp"; break;
            case VK_NEXT: name = "PgDn"; break;
            case VK_END: name = "End"; break;
            case VK_HOME: name = "Home"; break;
            case VK_LEFT: name = "Left"; break;
            case VK_UP: name = "Up"; break;
            case VK_RIGHT: name = "Right"; break;
            case VK_DOWN: name = "Down"; break;
            case VK_INSERT: name = "Ins"; break;
            case VK_DELETE: name = "Del"; break;
            default: return {};
        }
    std::string text;
    if (shortCut & scShift) text += "Shift+";
    if (shortCut & scCtrl) text += "Ctrl+";
    if (shortCut & scAlt) text += "Alt+";
    return text + name;
}

namespace {

// Item commands: a posted click names its item by number, so an item freed meanwhile is skipped.
std::unordered_map<int, TMenuItem*>& CommandTable() {
    static std::unordered_map<int, TMenuItem*> table;
    return table;
}
// Only ever increases, so no two items constructed in one run share a number.
int nextCommand = 1;
// The reverse of CommandTable; Execute uses it to find an item's number.
std::unordered_map<const TMenuItem*, int>& CommandOf() {
    static std::unordered_map<const TMenuItem*, int> table;
    return table;
}

// The classic menu measures, for the 8-point system font.
constexpr int kFrame = 3;        // raised edge (2) and a pixel of menu colour
constexpr int kGutter = 18;      // room for the check mark left of the text
constexpr int kArrowRoom = 18;   // room for the submenu arrow right of the text
constexpr int kShortCutGap = 16;
constexpr int kSeparatorHeight = 8;
constexpr int kBarPadding = 7;   // either side of a bar item's caption

// Row height is the text height plus 5, never below 17.
int ItemHeight(TCanvas& c) { return std::max(c.TextHeight("Wg") + 5, 17); }

// Having a visible sub-item is what makes an item a submenu: it decides the arrow, opening on
// hover, and running versus opening.
bool HasVisibleItems(const TMenuItem* item) {
    for (int i = 0; i < item->Count(); ++i)
        if (item->Items(i)->Visible()) return true;
    return false;
}

// Text in the menu colours, or embossed grey when disabled.
void DrawMenuText(TCanvas& canvas, const std::string& text, TRect r, uint32_t flags, bool enabled, bool selected) {
    // A disabled, unselected caption is drawn twice: first in the highlight colour one pixel down
    // and right, then in grey on top. The brush is set back to solid afterwards.
    canvas.Brush.Style = bsClear;
    if (!enabled && !selected) {
        TRect shifted = r.Offset(1, 1);
        canvas.Font.SetColor(clBtnHighlight);
        canvas.DrawText(text, shifted, flags);
    }
    canvas.Font.SetColor(!enabled ? clGrayText : selected ? clHighlightText : clMenuText);
    canvas.DrawText(text, r, flags);
    canvas.Brush.Style = bsSolid;
}

// The check mark (a tick) or, for radio items, a dot, centred on (cx, cy).
void DrawCheck(TCanvas& canvas, int cx, int cy, bool radio, TColor color) {
    canvas.Brush.Color = color;
    canvas.Pen.Color = color;
    if (radio) {
        canvas.Ellipse(cx - 3, cy - 3, cx + 3, cy + 3);
        return;
    }
    // Three strokes, each one pixel lower, make the tick three pixels thick.
    for (int i = 0; i < 3; ++i) {
        canvas.MoveTo(cx - 3, cy - 1 + i);
        canvas.LineTo(cx - 1, cy + 1 + i);
        canvas.LineTo(cx + 4, cy - 4 + i);
    }
}

void DrawSubmenuArrow(TCanvas& canvas, int right, int cy, TColor color) {
    canvas.Brush.Color = color;
    canvas.Pen.Color = color;
    const int x = right - 10;
    // A right-pointing triangle 4 pixels wide, drawn 10 pixels in from the row's right edge.
    canvas.Polygon({{x, cy - 4}, {x + 4, cy}, {x, cy + 4}});
}

}  // namespace

// ---- The open menu windows ------------------------------------------------------------------------------

class TMenuWindow;

// Keeps the chain of open menu windows of one menu: level 0 is the popup (or the drop-down of a
// bar item), each further level the submenu of the item selected in the level below.
class TMenuTracker {
public:
    explicit TMenuTracker(TMenu& menu) : menu_(menu) {}
    ~TMenuTracker();

    // `align` says which side of the first window lies at `at` (left, right or centre).
    void Open(TMenuItem* parent, TPoint at, TForm* barForm = nullptr, TMenuItem* barItem = nullptr,
              TPopupAlignment align = paLeft);
    void CloseAll();
    bool IsOpen() const { return open_ > 0; }
    // Null once the menu has closed, even though barItem_ may still hold the last bar item.
    TMenuItem* BarItem() const { return open_ ? barItem_ : nullptr; }
    TForm* BarForm() const { return barForm_; }

    void Hover(int level, int index);
    void Release(int level, int index);
    void Key(uint16_t key);
    void Char(char c);
    void Deactivated();
    bool Owns(const TForm* f) const;
    // Runs an item after the menu closed: posted when there is a message loop.
    void Execute(TMenuItem* item);

private:
    TMenuWindow& Level(int level);
    void OpenSubmenu(int level);
    void CloseFrom(int level);
    void Select(int level, int index, bool openSubmenu);
    void MoveBar(int step);

    TMenu& menu_;
    std::vector<std::unique_ptr<TMenuWindow>> windows_;  // reused from one opening to the next
    int open_ = 0;
    TForm* barForm_ = nullptr;
    TMenuItem* barItem_ = nullptr;
    // Set while windows are being hidden, so the deactivation this causes does not call CloseAll
    // again.
    bool closing_ = false;
};

// A borderless, stay-on-top form showing one level of a menu; its input goes to the tracker along
// with its level.
class TMenuWindow : public TForm {
public:
    TMenuWindow(TMenuTracker& tracker, int level) : TForm(nullptr), tracker_(tracker), level_(level) {
        SetBorderStyle(bsNone);
        SetFormStyle(fsStayOnTop);
        SetColor(clMenu);
    }

    // Lays the items of `parent` out and places the window with its top-left corner at `at`,
    // kept on the screen (opening leftwards from `leftEdge` when there is no room on the right).
    void Place(TMenuItem* parent, TPoint at, int leftEdge, TPopupAlignment align = paLeft) {
        // The selection is cleared and the rows are rebuilt on every placing, because the window
        // is reused for different parents.
        parent_ = parent;
        selected_ = -1;
        rows_.clear();
        TCanvas measure;
        measure.Font = Font();
        const int itemH = ItemHeight(measure);
        int textW = 0, keyW = 0, y = kFrame;
        for (int i = 0; i < parent->Count(); ++i) {
            TMenuItem* item = parent->Items(i);
            if (!item->Visible()) continue;
            // Hidden items get no row; separators get a fixed height and take no part in the
            // width.
            const int h = item->IsLine() ? kSeparatorHeight : itemH;
            rows_.push_back({item, y, h});
            y += h;
            if (item->IsLine()) continue;
            TRect r{0, 0, 0, 0};
            measure.DrawText(item->Caption(), r, DT_SINGLELINE | DT_CALCRECT);
            textW = std::max(textW, r.Width());
            keyW = std::max(keyW, measure.TextWidth(ShortCutToText(item->ShortCutValue())));
        }
        // Example: the widest caption is 60 and there are no shortcuts, so the width is 3 + 18 +
        // 60 + 18 + 3 = 102. A shortcut column adds a 16-pixel gap plus the widest shortcut.
        const int w = kFrame + kGutter + textW + (keyW ? kShortCutGap + keyW : 0) + kArrowRoom + kFrame;
        const int h = y + kFrame;
        const TScreen* s = Screen();
        // paRight puts the window's right edge at `at`, and paCenter its middle.
        int x = align == paRight ? at.X - w : align == paCenter ? at.X - w / 2 : at.X, top = at.Y;
        if (s) {
            // When it overflows the screen's right edge, a submenu opens to the left of leftEdge
            // (its parent's left side), while a level-0 window sits flush with the right edge.
            // Both coordinates are then kept non-negative. Without a screen, no adjustment is
            // made.
            if (x + w > s->Width()) x = leftEdge >= 0 ? leftEdge - w : s->Width() - w;
            if (top + h > s->Height()) top = s->Height() - h;
            x = std::max(0, x);
            top = std::max(0, top);
        }
        SetBounds(x, top, w, h);
        Invalidate();
    }

    int Selected() const { return selected_; }
    void SetSelected(int index) {
        // Repaints only when the selection actually changes.
        if (index == selected_) return;
        selected_ = index;
        Invalidate();
    }
    int RowCount() const { return static_cast<int>(rows_.size()); }
    // Gives null for -1 and other out-of-range rows, so a lost selection can be passed in.
    TMenuItem* RowItem(int i) const { return i >= 0 && i < RowCount() ? rows_[static_cast<size_t>(i)].Item : nullptr; }
    TRect RowRect(int i) const {
        // at() throws for a bad index, unlike RowItem.
        const Row& r = rows_.at(static_cast<size_t>(i));
        return {kFrame, r.Top, Width() - kFrame, r.Top + r.Height};
    }
    int RowAt(TPoint p) const {
        for (int i = 0; i < RowCount(); ++i)
            if (RowRect(i).Contains(p)) return i;
        return -1;
    }

protected:
    void PaintWindow(TCanvas& canvas) override {
        TRect frame = ClientRect();
        canvas.DrawEdge(frame, EDGE_RAISED, BF_RECT);
        canvas.Font = Font();
        for (int i = 0; i < RowCount(); ++i) {
            TMenuItem* item = rows_[static_cast<size_t>(i)].Item;
            const TRect r = RowRect(i);
            if (item->IsLine()) {
                // Separators are an etched line three pixels below the row top and are never
                // highlighted.
                TRect line{r.Left + 1, r.Top + 3, r.Right - 1, r.Top + 5};
                canvas.DrawEdge(line, EDGE_ETCHED, BF_TOP);
                continue;
            }
            const bool sel = i == selected_;
            canvas.Brush.Color = sel ? clHighlight : clMenu;
            canvas.FillRect(r);
            const TColor ink = !item->Enabled() ? clGrayText : sel ? clHighlightText : clMenuText;
            const int cy = (r.Top + r.Bottom) / 2;
            if (item->Checked()) DrawCheck(canvas, r.Left + kGutter / 2, cy, item->RadioItem(), ink);
            TRect text{r.Left + kGutter, r.Top, r.Right - kArrowRoom, r.Bottom};
            DrawMenuText(canvas, item->Caption(), text, DT_SINGLELINE | DT_VCENTER, item->Enabled(), sel);
            if (const std::string key = ShortCutToText(item->ShortCutValue()); !key.empty())
                DrawMenuText(canvas, key, text, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX, item->Enabled(), sel);
            if (HasVisibleItems(item)) DrawSubmenuArrow(canvas, r.Right, cy, ink);
        }
    }
    // Moving outside the rows hovers -1, which Hover treats as leaving the items.
    void MouseMove(TShiftState shift, int x, int y) override { tracker_.Hover(level_, RowAt({x, y})); }
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
        // Either button releases on a row, as the platform menu does.
        if (button == TMouseButton::Left || button == TMouseButton::Right) tracker_.Release(level_, RowAt({x, y}));
    }
    void KeyDown(uint16_t& key, TShiftState shift) override {
        // Setting key to 0 stops the form from handling the key itself.
        tracker_.Key(key);
        key = 0;
    }
    void KeyPress(char& key) override {
        tracker_.Char(key);
        key = 0;
    }
    void WndProc(TMessage& m) override {
        // Losing activation goes to the tracker, which decides whether the whole menu closes; the
        // form's own handling is skipped.
        if (m.Msg == WM_ACTIVATE && m.WParam == WA_INACTIVE) {
            tracker_.Deactivated();
            return;
        }
        // The posted click from Execute arrives here. A number no longer in the table (its item
        // was destroyed) is ignored.
        if (m.Msg == WM_COMMAND) {
            auto it = CommandTable().find(static_cast<int>(m.WParam));
            if (it != CommandTable().end()) it->second->Click();
            return;
        }
        TForm::WndProc(m);
    }

private:
    struct Row {
        TMenuItem* Item;
        int Top;
        int Height;
    };
    TMenuTracker& tracker_;
    int level_;
    TMenuItem* parent_ = nullptr;
    std::vector<Row> rows_;
    int selected_ = -1;
};

TMenuTracker::~TMenuTracker() {
    // closing_ stays set, so hiding the windows does not re-enter Deactivated.
    closing_ = true;
    for (auto& w : windows_)
        if (w->Visible()) w->Hide();
}

TMenuWindow& TMenuTracker::Level(int level) {
    // Windows are created only when a level is first needed, each told its own level number.
    while (static_cast<int>(windows_.size()) <= level)
        windows_.push_back(std::make_unique<TMenuWindow>(*this, static_cast<int>(windows_.size())));
    return *windows_[static_cast<size_t>(level)];
}

bool TMenuTracker::Owns(const TForm* f) const {
    // Only the open levels count; reused windows above open_ are hidden.
    for (int i = 0; i < open_; ++i)
        if (windows_[static_cast<size_t>(i)].get() == f) return true;
    return false;
}

void TMenuTracker::Open(TMenuItem* parent, TPoint at, TForm* barForm, TMenuItem* barItem, TPopupAlignment align) {
    // Any open menu closes first. A parent with no visible items then opens nothing.
    CloseAll();
    if (!HasVisibleItems(parent)) return;
    barForm_ = barForm;
    barItem_ = barItem;
    TMenuWindow& w = Level(0);
    w.Place(parent, at, -1, align);
    open_ = 1;
    w.Show();
    // The bar form repaints so its open item is drawn sunken.
    if (barForm_) barForm_->Invalidate();
}

void TMenuTracker::CloseFrom(int level) {
    // The previous flag is restored rather than cleared, so a call during the destructor or
    // another close keeps it set.
    const bool was = closing_;
    closing_ = true;
    while (open_ > level) {
        --open_;
        windows_[static_cast<size_t>(open_)]->Hide();
    }
    closing_ = was;
}

// Nothing is invalidated when the menu is already closed.
void TMenuTracker::CloseAll() {
    if (!open_) return;
    CloseFrom(0);
    if (barForm_) barForm_->Invalidate();
    barItem_ = nullptr;
}

void TMenuTracker::Deactivated() {
    if (closing_) return;
    const TScreen* s = Screen();
    // Activation moving to another of this menu's own windows, such as a submenu just shown, keeps
    // the menu open.
    if (s && Owns(s->ActiveForm())) return;
    CloseAll();
}

void TMenuTracker::OpenSubmenu(int level) {
    TMenuWindow& w = Level(level);
    TMenuItem* item = w.RowItem(w.Selected());
    if (!item || !item->Enabled() || !HasVisibleItems(item)) return;
    const TRect r = w.RowRect(w.Selected());
    TMenuWindow& sub = Level(level + 1);
    // The submenu overlaps its parent's right frame, and its first row lines up with the selected
    // row. leftEdge is the parent's left side, so a submenu with no room on the right opens to the
    // left of its parent.
    sub.Place(item, {w.Left() + w.Width() - kFrame, w.Top() + r.Top - kFrame}, w.Left() + kFrame);
    // Deeper levels were already closed by Select, so the count becomes exactly this level plus
    // the new submenu.
    open_ = level + 2;
    sub.Show();
}

void TMenuTracker::Select(int level, int index, bool openSubmenu) {
    if (level >= open_) return;
    TMenuWindow& w = Level(level);
    // Hovering again over the item whose submenu is already open does nothing, so the submenu is
    // not closed and reopened.
    if (index == w.Selected() && open_ > level + 1) return;
    CloseFrom(level + 1);
    w.SetSelected(index);
    if (openSubmenu) OpenSubmenu(level);
}

void TMenuTracker::Hover(int level, int index) {
    if (level >= open_) return;
    TMenuWindow& w = Level(level);
    if (index < 0) {
        // Leaving the items keeps the item whose submenu is open selected.
        if (open_ == level + 1) w.SetSelected(-1);
        return;
    }
    TMenuItem* item = w.RowItem(index);
    // Hovering a separator clears the selection and closes deeper levels.
    Select(level, item->IsLine() ? -1 : index, true);
}

void TMenuTracker::Release(int level, int index) {
    if (level >= open_ || index < 0) return;
    TMenuItem* item = Level(level).RowItem(index);
    if (!item || item->IsLine() || !item->Enabled()) return;
    // An item with a submenu opens it on release instead of running.
    if (HasVisibleItems(item)) {
        Select(level, index, true);
        return;
    }
    Execute(item);
}

void TMenuTracker::Execute(TMenuItem* item) {
    // The menu closes before the item runs. With an application the click is posted to the first
    // window, so the item runs later from the message loop; without one it runs at once.
    CloseAll();
    if (Application()) {
        Application()->PostMessage(Level(0).Handle(), WM_COMMAND, static_cast<WPARAM>(CommandOf().at(item)));
        return;
    }
    item->Click();
}

// Moves between bar items while a drop-down is open; it works only for a main menu opened from its
// bar.
void TMenuTracker::MoveBar(int step) {
    if (!barForm_ || !barItem_) return;
    auto* bar = dynamic_cast<TMainMenu*>(&menu_);
    if (!bar) return;
    const auto layout = bar->BarLayout(barForm_->MenuBarRect().Width());
    auto it = std::find_if(layout.begin(), layout.end(), [&](const auto& e) { return e.first == barItem_; });
    if (it == layout.end() || layout.size() < 2) return;
    const size_t at = static_cast<size_t>(it - layout.begin());
    // Adding the item count before the step keeps the wrap-around correct for -1. Example: 3
    // items, at 0, step -1 gives (0 + 3 - 1) % 3 = 2, the last item.
    const size_t next = (at + layout.size() + static_cast<size_t>(step)) % layout.size();
    TForm* form = barForm_;
    const TRect r = layout[next].second;
    const TRect b = form->MenuBarRect();
    // The next item's drop-down opens below its bar rectangle, in screen coordinates, with the
    // same form.
    Open(layout[next].first, {form->Left() + b.Left + r.Left, form->Top() + b.Top + r.Bottom}, form, layout[next].first);
}

void TMenuTracker::Key(uint16_t key) {
    if (!open_) return;
    // Keys act on the deepest open level.
    const int level = open_ - 1;
    TMenuWindow& w = Level(level);
    switch (key) {
        case VK_UP:
        case VK_DOWN: {
            const int n = w.RowCount();
            int i = w.Selected();
            // At most n steps, so a menu of only separators stops without looping forever. From no
            // selection (-1), Down goes to row 0 and Up to the last row.
            for (int step = 0; step < n; ++step) {
                i = key == VK_DOWN ? (i + 1) % n : (i <= 0 ? n - 1 : i - 1);
                if (!w.RowItem(i)->IsLine()) break;
            }
            // An empty window, or one with only separators, keeps its selection.
            if (n && !w.RowItem(i)->IsLine()) w.SetSelected(i);
            return;
        }
        case VK_RIGHT:
            if (TMenuItem* item = w.RowItem(w.Selected()); item && item->Enabled() && HasVisibleItems(item)) {
                OpenSubmenu(level);
                // An opened submenu starts with its first row selected.
                Key(VK_DOWN);
            } else {
                MoveBar(1);
            }
            return;
        case VK_LEFT:
            if (level > 0)
                CloseFrom(level);
            else
                MoveBar(-1);
            return;
        case VK_RETURN:
            Release(level, w.Selected());
            // When Enter opened a submenu, its first row is selected.
            if (open_ > level + 1) Key(VK_DOWN);
            return;
        case VK_ESCAPE:
            if (level > 0)
                CloseFrom(level);
            else
                CloseAll();
            return;
        default:
            return;
    }
}

void TMenuTracker::Char(char c) {
    if (!open_) return;
    const int level = open_ - 1;
    TMenuWindow& w = Level(level);
    // Accelerators are compared in upper case, matching TMenuItem::Accelerator. The first matching
    // row wins and acts as a release.
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (int i = 0; i < w.RowCount(); ++i) {
        TMenuItem* item = w.RowItem(i);
        if (item->Accelerator() && item->Accelerator() == up) {
            w.SetSelected(i);
            Release(level, i);
            if (open_ > level + 1) Key(VK_DOWN);
            return;
        }
    }
}

// ---- TMenuItem -----------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TMenuItem) {
    c.Enum("Break", &TMenuItem::Break, &TMenuItem::SetBreak).Default(mbNone)
     .Str("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption)
     .Bool("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(false)
     .Bool("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(true)
     .Int("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex).Default(0)
     .Int("HelpContext", &TMenuItem::HelpContext, &TMenuItem::SetHelpContext).Default(0)
     .Str("Hint", &TMenuItem::Hint, &TMenuItem::SetHint)
     .Bool("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem).Default(false)
     .Int("ShortCut", &TMenuItem::ShortCutValue, &TMenuItem::SetShortCut).Default(0)
     .Bool("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(true)
     .Event("OnClick", &TMenuItem::OnClick);
}

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {
    // Every item registers its number in both tables for the whole of its life.
    const int id = nextCommand++;
    CommandTable()[id] = this;
    CommandOf()[this] = id;
}

TMenuItem::~TMenuItem() {
    // Children are detached rather than deleted. The item leaves its parent, and its command
    // number is dropped so a click still waiting in the message queue finds nothing.
    Destroying();
    // Sub-items are freed by their owner (the form); here they only lose their parent.
    for (TMenuItem* i : items_) i->parent_ = nullptr;
    items_.clear();
    if (parent_) parent_->Remove(this);
    CommandTable().erase(CommandOf()[this]);
    CommandOf().erase(this);
}

void TMenuItem::Changed() {
    // A change is reported to the menu of the tree's root, unless that menu is being destroyed.
    if (TMenu* m = GetParentMenu(); m && !m->HasState(csDestroying)) m->MenuChanged();
}

void TMenuItem::SetCaption(const std::string& s) {
    caption_ = s;
    Changed();
}

void TMenuItem::SetChecked(bool v) {
    checked_ = v;
    // Checking a radio item unchecks the other radio items of its group under the same parent.
    if (v && radioItem_) TurnSiblingsOff();
    Changed();
}

void TMenuItem::SetEnabled(bool v) {
    enabled_ = v;
    Changed();
}

void TMenuItem::SetVisible(bool v) {
    visible_ = v;
    Changed();
}

void TMenuItem::SetGroupIndex(int v) {
    // The group is clamped to 0..255. Moving a checked radio item into a group unchecks that
    // group's other radio items.
    groupIndex_ = std::clamp(v, 0, 255);
    if (checked_ && radioItem_) TurnSiblingsOff();
}

void TMenuItem::SetRadioItem(bool v) {
    radioItem_ = v;
    if (checked_ && radioItem_) TurnSiblingsOff();
    Changed();
}

// Siblings are unchecked through the field directly, so no Changed is sent for each of them.
void TMenuItem::TurnSiblingsOff() {
    // A form file may list two checked items of a group; the last one read wins, as it does later.
    if (!parent_) return;
    for (TMenuItem* s : parent_->items_)
        if (s != this && s->radioItem_ && s->groupIndex_ == groupIndex_) s->checked_ = false;
}

// "&&" is a literal ampersand and is skipped. The first single '&' marks the next character, which
// is returned in upper case, and a trailing '&' gives 0. Example: "Save &As" gives 'A', and "R&&D"
// gives 0.
char TMenuItem::Accelerator() const {
    for (size_t i = 0; i + 1 < caption_.size(); ++i) {
        if (caption_[i] != '&') continue;
        if (caption_[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::toupper(static_cast<unsigned char>(caption_[i + 1])));
    }
    return 0;
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item) return;
    // An item may have only one parent. The loop walks up from this item, so inserting an
    // ancestor, or the item itself, is refused.
    if (item->parent_) throw EMenuError("Menu inserted twice");
    for (const TMenuItem* p = this; p; p = p->parent_)
        if (p == item) throw EMenuError("A menu item cannot hold itself");
    // The index is clamped, so any value works; past the end appends.
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
    // An inserted checked radio item unchecks the others of its group in its new parent.
    if (item->checked_ && item->radioItem_) item->TurnSiblingsOff();
    Changed();
}

void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    items_.erase(it);
    item->parent_ = nullptr;
    Changed();
}

// The menu set on the topmost item; TMenu's constructor sets it on its root.
TMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* i = this;
    while (i->parent_) i = i->parent_;
    return i->menu_;
}

// Depth first in item order. Hidden items and their whole subtrees are skipped, and shortcut 0
// never matches.
TMenuItem* TMenuItem::FindShortCut(TShortCut s) {
    for (TMenuItem* i : items_) {
        if (!i->visible_) continue;
        if (i->shortCut_ == s && s != 0) return i;
        if (TMenuItem* found = i->FindShortCut(s)) return found;
    }
    return nullptr;
}

void TMenuItem::Click() {
    // A disabled item ignores the click.
    if (enabled_) OnClick(this);
}

TComponent* TMenuItem::GetParentComponent() const {
    // Top-level items report the menu rather than its root item as their parent component.
    if (parent_ && parent_->menu_) return parent_->menu_;
    return parent_;
}

void TMenuItem::SetParentComponent(TComponent* parent) {
    if (parent_) parent_->Remove(this);
    // The item leaves its old parent first, so Insert does not refuse it for having one.
    if (auto* m = dynamic_cast<TMenu*>(parent))
        m->Items()->Add(this);
    else if (auto* i = dynamic_cast<TMenuItem*>(parent))
        i->Add(this);
}

void TMenuItem::GetChildren(const TGetChildProc& proc, TComponent* root) {
    // Only items owned by `root` are reported.
    for (TMenuItem* i : items_)
        if (i->Owner() == root) proc(i);
}

void TMenuItem::SetChildOrder(TComponent* child, int order) {
    auto* item = dynamic_cast<TMenuItem*>(child);
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    items_.erase(it);
    // The order is clamped after the erase, against the shorter list.
    items_.insert(items_.begin() + std::clamp(order, 0, Count()), item);
}

// ---- TMenu ---------------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TMenu) {}

// The root item has no owner and is freed with the menu; its menu_ link is what GetParentMenu
// finds.
TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(std::make_unique<TMenuItem>(nullptr)) {
    items_->menu_ = this;
}

TMenu::~TMenu() {
    Destroying();
    // Resetting the tracker hides any open windows before the items go.
    tracker_.reset();
}

TMenuTracker& TMenu::Tracker() {
    // Created on first use, so a menu that never opens makes no windows.
    if (!tracker_) tracker_ = std::make_unique<TMenuTracker>(*this);
    return *tracker_;
}

bool TMenu::IsShortCut(uint16_t key, TShiftState shift) {
    TMenuItem* item = items_->FindShortCut(ShortCut(key, shift));
    if (!item) return false;
    // The item and every item above it must be enabled.
    for (const TMenuItem* p = item; p; p = p->Parent())
        if (!p->Enabled()) return false;
    item->Click();
    return true;
}

void TMenu::GetChildren(const TGetChildProc& proc, TComponent* root) { items_->GetChildren(proc, root); }
void TMenu::SetChildOrder(TComponent* child, int order) { items_->SetChildOrder(child, order); }

// ---- TMainMenu -----------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TMainMenu) { c.Bool("AutoMerge", &TMainMenu::AutoMerge, &TMainMenu::SetAutoMerge).Default(false); }

TMainMenu::TMainMenu(TComponent* owner) : TMenu(owner) {}

void TMainMenu::MenuChanged() {
    // Only the form that owns this menu and shows it as its Menu is told.
    if (auto* f = dynamic_cast<TForm*>(Owner()); f && f->Menu() == this) f->MenuChanged();
}

int TMainMenu::BarHeight(TForm&) {
    // A bar with no visible items takes no height.
    if (!HasVisibleItems(Items())) return 0;
    TCanvas measure;
    return measure.TextHeight("Wg") + 6;
}

std::vector<std::pair<TMenuItem*, TRect>> TMainMenu::BarLayout(int width) const {
    std::vector<std::pair<TMenuItem*, TRect>> out;
    TCanvas measure;
    const int h = measure.TextHeight("Wg") + 6;
    int x = 0;
    for (int i = 0; i < Items()->Count(); ++i) {
        TMenuItem* item = Items()->Items(i);
        if (!item->Visible()) continue;
        TRect r{0, 0, 0, 0};
        measure.DrawText(item->Caption(), r, DT_SINGLELINE | DT_CALCRECT);
        const int w = r.Width() + 2 * kBarPadding;
        // The test is on where an item starts, so the last item kept may reach past the width.
        // Example: width 100 with items 60 and 50 wide keeps both; a third item would be dropped.
        if (x >= width) break;
        out.push_back({item, {x, 0, x + w, h}});
        x += w;
    }
    return out;
}

void TMainMenu::PaintBar(TForm& form, TCanvas& canvas, const TRect& bar) {
    canvas.Brush.Color = clMenu;
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(bar);
    // Only the form the tracker opened from shows an open item; other forms using this menu paint
    // it closed.
    TMenuItem* open = Tracker().BarForm() == &form ? Tracker().BarItem() : nullptr;
    for (auto& [item, r0] : BarLayout(bar.Width())) {
        TRect r = r0.Offset(bar.Left, bar.Top);
        if (item == open) {
            TRect edge = r;
            // The open item is drawn sunken, with its text one pixel down and right.
            canvas.DrawEdge(edge, BDR_SUNKENOUTER, BF_RECT);
        }
        const int shift = item == open ? 1 : 0;
        DrawMenuText(canvas, item->Caption(), r.Offset(shift, shift), DT_SINGLELINE | DT_VCENTER | DT_CENTER,
                     item->Enabled(), false);
    }
}

// p is in bar coordinates. Items with a submenu drop it down below them in screen coordinates, and
// the others run at once.
void TMainMenu::BarMouseDown(TForm& form, TPoint p) {
    const TRect bar = form.MenuBarRect();
    for (auto& [item, r] : BarLayout(bar.Width())) {
        if (!r.Contains(p)) continue;
        if (!item->Enabled()) return;
        if (HasVisibleItems(item))
            Tracker().Open(item, {form.Left() + bar.Left + r.Left, form.Top() + bar.Top + r.Bottom}, &form, item);
        else
            Tracker().Execute(item);
        return;
    }
}

bool TMainMenu::MenuKey(TForm& form, uint16_t key, TShiftState shift) {
    // Only Alt alone with a letter opens a bar item; the key is compared with the upper-case
    // accelerator.
    if ((shift & (ssAlt | ssCtrl | ssShift)) == ssAlt && key >= 'A' && key <= 'Z') {
        const TRect bar = form.MenuBarRect();
        for (auto& [item, r] : BarLayout(bar.Width()))
            if (item->Accelerator() == static_cast<char>(key) && item->Enabled()) {
                // The item's top-left corner is passed as a point inside it, so the same path as a
                // click opens it.
                BarMouseDown(form, {r.Left, r.Top});
                return true;
            }
    }
    // Any other key, or a letter that matches no bar item, is tried as a shortcut.
    return IsShortCut(key, shift);
}

// ---- TPopupMenu ----------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TPopupMenu) {
    c.Enum("Alignment", &TPopupMenu::Alignment, &TPopupMenu::SetAlignment).Default(paLeft)
     .Bool("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(true)
     .Event("OnPopup", &TPopupMenu::OnPopup);
}

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) {}

void TPopupMenu::Popup(int x, int y) {
    // OnPopup fires even when there is no screen and nothing opens.
    OnPopup(this);
    if (!Screen()) return;
    Tracker().Open(Items(), {x, y}, nullptr, nullptr, alignment_);
}

void TPopupMenu::PopupFor(TControl* control, int screenX, int screenY) {
    // Records the control the popup was opened for, then opens at the screen point.
    popupComponent_ = control;
    Popup(screenX, screenY);
}

// const_cast is needed because Tracker creates the tracker on first use.
bool TPopupMenu::IsOpen() const { return const_cast<TPopupMenu*>(this)->Tracker().IsOpen(); }
void TPopupMenu::CloseMenu() { Tracker().CloseAll(); }

void RegisterMenuClasses() {
    RegisterClasses({TMenuItem::StaticClass(), TMainMenu::StaticClass(), TPopupMenu::StaticClass()});
}

}  // namespace qva
