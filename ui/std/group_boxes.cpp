/*
 * Implements the group box, which draws an etched frame whose top line runs through the middle of
 * its caption and keeps aligned children below that caption, and the radio group, which keeps one
 * radio button for each string in its Items. Every change to Items goes to UpdateButtons, which
 * adds or deletes buttons at the end, sets their captions and checks, and lays them out in
 * columns. ButtonClicked turns a checked button's click into ItemIndex and the group's OnClick,
 * and the updating_ flag mutes it while the group sets checks itself. While a form file loads,
 * button work waits for Loaded.
 */
#include "core/class_registry.h"
#include "ui/std/group_boxes.h"

#include <algorithm>

namespace qva {

// ---------------------------------------------------------------- TGroupBox

QVA_DEFINE_CLASS(TGroupBox) {}

TGroupBox::TGroupBox(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 185, 105);
    SetColor(clBtnFace);
    auto s = ControlStyle();
    s.Include(csAcceptsControls);
    SetControlStyle(s);
}

int TGroupBox::CaptionHeight() const { return const_cast<TGroupBox*>(this)->Font().Metrics().Height; }

void TGroupBox::AdjustClientRect(TRect& r) const {
    // Example: with a 16-pixel caption, a client of (0, 0, 185, 105) becomes (2, 18, 183, 103) for
    // aligned children.
    r.Top += CaptionHeight();
    r = {r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
}

void TGroupBox::Paint() {
    TCanvas& canvas = Canvas();
    canvas.Font = Font();
    const int h = CaptionHeight();
    const TRect client = ClientRect();
    // The frame starts half a caption down, so its top line passes through the middle of the text.
    DrawEtchedFrame(canvas, {client.Left, client.Top + h / 2, client.Right, client.Bottom});
    if (Caption().empty()) return;
    // The caption interrupts the top line, on the box's own colour.
    TRect text{8, 0, 8, h};
    // DT_CALCRECT only measures: it widens the rectangle from x = 8 to the caption's width, which
    // is then cut to stop 8 pixels short of the right edge.
    canvas.DrawText(Caption(), text, DT_CALCRECT | DT_SINGLELINE);
    text.Right = std::min(text.Right, client.Right - 8);
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = Color();
    canvas.FillRect(text);
    DrawCaption(canvas, Caption(), text, DT_LEFT | DT_TOP | DT_SINGLELINE, Enabled());
}

// ---------------------------------------------------------------- TRadioGroup

// A radio button that tells its group when it becomes checked.
class TRadioGroup::TGroupButton : public TRadioButton {
public:
    TGroupButton(TRadioGroup* group) : TRadioButton(group), group_(group) {}
    void Click() override {
        TRadioButton::Click();
        // Only a click that leaves the button checked reaches the group.
        if (Checked()) group_->ButtonClicked(this);
    }

private:
    TRadioGroup* group_;
};

QVA_DEFINE_CLASS(TRadioGroup) {
    c.Int("Columns", &TRadioGroup::Columns, &TRadioGroup::SetColumns).Default(1)
     .Int("ItemIndex", &TRadioGroup::ItemIndex, &TRadioGroup::SetItemIndex).Default(-1)
     .Strings("Items", &TRadioGroup::Items);
}

TRadioGroup::TRadioGroup(TComponent* owner) : TGroupBox(owner), items_(std::make_unique<TStringList>()) {
    items_->OnChange = [this](TObject*) { ItemsChanged(); };
}

TRadioGroup::~TRadioGroup() {
    // The buttons are owned by the group and go with it; forget them before they do.
    items_->OnChange = {};
    buttons_.clear();
}

void TRadioGroup::ItemsChanged() {
    // While a form file is read, the buttons wait for Loaded, which builds them once.
    if (HasState(csLoading)) return;
    UpdateButtons();
    // Removing items can leave the index past the last button; it moves to the last one, or to -1
    // when none remain.
    if (itemIndex_ >= ButtonCount()) SetItemIndex(ButtonCount() - 1);
}

void TRadioGroup::UpdateButtons() {
    const int count = items_->Count();
    // Surplus buttons go from the end, so the remaining buttons keep their positions and the index
    // still names the same item.
    while (ButtonCount() > count) {
        TRadioButton* b = buttons_.back();
        buttons_.pop_back();
        delete b;
    }
    while (ButtonCount() < count) {
        auto* b = new TGroupButton(this);
        b->SetEnabled(Enabled());
        b->SetParent(this);
        buttons_.push_back(b);
    }
    // Checks set here reflect itemIndex_ and must not come back through ButtonClicked as user
    // clicks.
    updating_ = true;
    for (int i = 0; i < count; ++i) {
        buttons_[static_cast<size_t>(i)]->SetCaption(items_->Strings(i));
        buttons_[static_cast<size_t>(i)]->SetChecked(i == itemIndex_);
    }
    updating_ = false;
    ArrangeButtons();
    Invalidate();
}

void TRadioGroup::ArrangeButtons() {
    if (buttons_.empty()) return;
    // Example: 5 buttons in 2 columns on a box 105 high with a 16-pixel caption give 3 per column,
    // room 84, height 28 and top margin 17; buttons 3 and 4 start the second column.
    const int perColumn = (ButtonCount() + columns_ - 1) / columns_;
    const int width = (Width() - 10) / columns_;
    const int textHeight = CaptionHeight();
    const int room = Height() - textHeight - 5;
    const int height = room / perColumn;
    const int topMargin = textHeight + 1 + (room % perColumn) / 2;
    for (int i = 0; i < ButtonCount(); ++i)
        buttons_[static_cast<size_t>(i)]->SetBounds((i / perColumn) * width + 8, (i % perColumn) * height + topMargin,
                                                    width, height);
}

void TRadioGroup::SetItemIndex(int index) {
    if (HasState(csLoading)) {
        itemIndex_ = index;
        return;
    }
    // With no buttons the range is -1 to -1, so any index becomes -1.
    index = std::clamp(index, -1, ButtonCount() - 1);
    if (index == itemIndex_) return;
    if (itemIndex_ >= 0) buttons_[static_cast<size_t>(itemIndex_)]->SetChecked(false);
    itemIndex_ = index;
    // Checking the button clicks it, and its click is the group's.
    if (itemIndex_ >= 0) buttons_[static_cast<size_t>(itemIndex_)]->SetChecked(true);
}

void TRadioGroup::ButtonClicked(TGroupButton* button) {
    // A button the group no longer lists is ignored.
    if (updating_) return;
    const auto it = std::find(buttons_.begin(), buttons_.end(), button);
    if (it == buttons_.end()) return;
    itemIndex_ = static_cast<int>(it - buttons_.begin());
    Click();
}

void TRadioGroup::SetColumns(int n) {
    // Keeping at least one column also keeps ArrangeButtons from dividing by zero.
    n = std::clamp(n, 1, 16);
    if (n == columns_) return;
    columns_ = n;
    ArrangeButtons();
    Invalidate();
}

void TRadioGroup::Loaded() {
    TGroupBox::Loaded();
    UpdateButtons();
    // An index read from the file past the last item becomes -1.
    if (itemIndex_ >= ButtonCount()) itemIndex_ = -1;
    updating_ = true;
    if (itemIndex_ >= 0) buttons_[static_cast<size_t>(itemIndex_)]->SetChecked(true);
    updating_ = false;
}

void TRadioGroup::Resize() {
    TGroupBox::Resize();
    ArrangeButtons();
}

void TRadioGroup::CMEnabledChanged(TMessage& m) {
    TGroupBox::CMEnabledChanged(m);
    for (TRadioButton* b : buttons_) b->SetEnabled(Enabled());
}

void TRadioGroup::CMFontChanged(TMessage& m) {
    TGroupBox::CMFontChanged(m);
    // A new font changes the caption height, which the layout depends on.
    ArrangeButtons();
}

void RegisterGroupBoxClasses() { RegisterClasses({TGroupBox::StaticClass(), TRadioGroup::StaticClass()}); }

}  // namespace qva
