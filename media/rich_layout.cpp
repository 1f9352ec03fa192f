// Layout of a rich text: every item is measured in the font in force, then the items are broken
// into lines with word gaps, tab stops and the format of each paragraph, and the lines stacked
// with the paragraph's line spacing.
#include "core/scope_guard.h"
#include "media/rich_cover.h"
#include "media/rich_text.h"

#include <algorithm>
#include <cmath>

namespace qva {

namespace {

// Pixels between two printing items unless the first says NoGap or a tab comes between.
constexpr int kWordGap = 4;
// A tab's height in a line.
constexpr int kTabHeight = 13;
// Line spacing where no format sets one.
constexpr double kDefaultLinespace = 1.2;

int ItemAscent(const TParItem& item) { return IsNonPrinting(item.Type()) ? 0 : item.Height - item.Descent; }

}  // namespace

TRichText::TParFormat TRichText::FormatOf(const THrtControl* hrt) const {
    const THrtControl& d = *defaultFormat_;
    TParFormat f;
    auto pick = [](int own, int dflt) { return own != kFormatNotSet ? own : dflt; };
    const TRectObject& dm = *d.Margins();
    f.MarginLeft = dm.Left();
    f.MarginTop = dm.Top();
    f.MarginRight = dm.Right();
    f.MarginBottom = dm.Bottom();
    f.FirstLineIndent = d.FirstLineIndent() == kFormatNotSet ? 0 : d.FirstLineIndent();
    f.Alignment = d.Alignment() == pa_None ? pa_Left : d.Alignment();
    f.Linespace = d.ParLinespace();
    if (!hrt) return f;
    const TRectObject& m = *hrt->Margins();
    f.MarginLeft = pick(m.Left(), f.MarginLeft);
    f.MarginTop = pick(m.Top(), f.MarginTop);
    f.MarginRight = pick(m.Right(), f.MarginRight);
    f.MarginBottom = pick(m.Bottom(), f.MarginBottom);
    f.FirstLineIndent = pick(hrt->FirstLineIndent(), f.FirstLineIndent);
    if (hrt->Alignment() != pa_None) f.Alignment = hrt->Alignment();
    if (hrt->ParLinespace() != kFormatNotSet) f.Linespace = hrt->ParLinespace();
    return f;
}

void TRichText::Measure(TCanvas& canvas) {
    // A word keeps its size while it is measured in the same font object it was measured in
    // last: re-layout after an edit measures only what the edit changed.
    if (!layoutFont_ || !layoutFont_->SameAs(Font())) layoutFont_ = std::make_shared<TFont>(Font());
    const bool remeasureAll = remeasureAll_;
    remeasureAll_ = false;
    std::shared_ptr<const TFont> current = layoutFont_;
    TFontHandle* face = &current->Handle();
    TCodePage cp = current->CodePage();
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        TParItem* item = Items(i);
        switch (item->Type()) {
            case pt_Word:
            case pt_RichWord: {
                auto* w = static_cast<TWordObj*>(item->O());
                if (!remeasureAll && w->Measured() && w->MeasuredFont() == current) break;
                w->SetMeasuredFont(current);
                w->SetMeasured(true);
                item->Width = (face->TextWidth(w->T(), cp));
                item->Height = (face->Metrics().Height);
                item->Descent = (face->Metrics().Descent);
                break;
            }
            case pt_Font: {
                current = static_cast<TFontObj*>(item->O())->SharedFont();
                face = &current->Handle();
                cp = current->CodePage();
                item->Width = item->Height = item->Descent = 0;
                break;
            }
            case pt_Tab:
                item->Width = 0;
                item->Height = kTabHeight;
                item->Descent = 0;
                break;
            case pt_SoftHrt:
            case pt_SoftSrt: item->Width = item->Height = item->Descent = 0; break;
            default: {
                TControl* control = item->FindControl();
                if (!control) {
                    // A control item whose control was never found takes no room.
                    item->Width = item->Height = item->Descent = 0;
                    break;
                }
                TAdjustBoundsPars pars;
                pars.RichText = this;
                pars.Item = item;
                pars.Control = control;
                pars.LeftX = 0;
                pars.RightX = ClientWidth();
                pars.Canvas = &canvas;
                pars.Width = control->Width();
                pars.Height = control->Height();
                bool handled = false;
                if (OnGetControlBounds) OnGetControlBounds(&pars, handled);
                if (!handled) {
                    if (auto* f = dynamic_cast<TFormatItem*>(control)) {
                        f->AdjustSize();
                        pars.Width = f->Width();
                        pars.Height = f->Height();
                        pars.Descent = 0;
                    } else {
                        pars.Descent = 0;
                        control->Perform(kMsgAdjustControlBounds, 0, reinterpret_cast<LPARAM>(&pars));
                    }
                }
                item->Width = (pars.Width);
                item->Height = (pars.Height);
                item->Descent = (pars.Descent);
                break;
            }
        }
    }
}

void TRichText::BuildLines(const TRect& r) {
    for (auto& line : lines_) line->ResetInterval(-1, -1);
    lines_.clear();
    const int count = Count();
    const TTabCollection* tabs = ParTabs();

    // The paragraph end that gives the format of the paragraph starting at `from`.
    auto formatFrom = [&](int from) {
        for (int k = from; k < count; ++k)
            if (Items(k)->Type() == pt_Hrt) return FormatOf(static_cast<THrtControl*>(Items(k)->GetControl()));
        return FormatOf(nullptr);
    };

    TParFormat fmt = formatFrom(0);
    int y = r.Top + fmt.MarginTop;
    bool firstLine = true;
    int contentBottom = r.Top;
    int contentRight = r.Left;
    int i = 0;
    while (i < count) {
        const int left = r.Left + fmt.MarginLeft + (firstLine ? fmt.FirstLineIndent : 0);
        const int right = r.Right - fmt.MarginRight;
        const int lineFirst = i;
        int x = left;
        int ascent = 0;
        int descent = 0;
        bool printedSinceTab = false;
        for (; i < count; ++i) {
            TParItem* item = Items(i);
            const TParItemType t = item->Type();
            const bool printing = !IsNonPrinting(t);
            if (printing && printedSinceTab && !Items(i - 1)->NoGap()) x += kWordGap;
            item->Left = (x);
            if (t == pt_Tab) {
                const std::optional<int> stop = tabs->NextStop(x - r.Left);
                item->Width = (stop ? *stop + r.Left - x : 0);
                printedSinceTab = false;
            } else if (t == pt_TabDefine) {
                tabs = static_cast<TTabDefine*>(item->GetControl())->Tabs();
            }
            const bool isBreak = IsBreakType(t);
            if (x + item->Width > right || isBreak) {
                if (i > lineFirst && printing) break;
                x += item->Width;
                ascent = std::max(ascent, ItemAscent(*item));
                descent = std::max(descent, static_cast<int>(item->Descent));
                ++i;
                break;
            }
            x += item->Width;
            ascent = std::max(ascent, ItemAscent(*item));
            descent = std::max(descent, static_cast<int>(item->Descent));
            if (printing) printedSinceTab = true;
        }
        const int lineLast = i - 1;
        TParItem* lastItem = Items(lineLast);

        auto line = std::make_unique<TRTLine>(this);
        line->ResetInterval(lineFirst, lineLast);
        line->Left = left;
        line->Right = x;
        int shift = 0;
        if (fmt.Alignment == pa_Center || fmt.Alignment == pa_Right) {
            const int free = std::max(0, right - lastItem->Right());
            shift = fmt.Alignment == pa_Center ? free / 2 : free;
        }
        line->Left += shift;
        line->Right += shift;
        line->Top = y;
        for (int k = lineFirst; k <= lineLast; ++k) {
            TParItem* item = Items(k);
            item->Line = line.get();
            item->Left = (item->Left + shift);
            item->Top = (y + ascent - ItemAscent(*item));
            if (!IsNonPrinting(item->Type())) contentBottom = std::max(contentBottom, item->Top + item->Height);
        }
        const double spacing = fmt.Linespace > 0 ? fmt.Linespace : kDefaultLinespace;
        y += static_cast<int>(std::nearbyint((ascent + descent) * spacing));
        line->Bottom = y;
        contentRight = std::max(contentRight, line->Right);
        lines_.push_back(std::move(line));

        const TParItemType lastType = lastItem->Type();
        if (lastType == pt_Hrt) fmt = formatFrom(i);
        firstLine = lastType == pt_Hrt || lastType == pt_SoftHrt;
        if (firstLine) y += fmt.MarginTop;
    }
    contentHeight_ = contentBottom - r.Top;
    contentRight_ = contentRight;
}

void TRichText::PlaceControls() {
    std::vector<THrtControl*> covered;
    for (int i = 0; i < Count(); ++i) {
        TParItem* item = Items(i);
        if (!IsControlType(item->Type())) continue;
        TControl* c = item->FindControl();
        if (!c) continue;
        const int top = item->Top - VertOffset();
        if (auto* f = dynamic_cast<TFormatItem*>(c))
            f->PlaceAt(item->Left, top, item->Width, item->Height);
        else
            c->SetBounds(item->Left, top, item->Width, item->Height);
        if (auto* h = dynamic_cast<THrtControl*>(c); h && h->Cover()) covered.push_back(h);
    }
    for (THrtControl* h : covered) h->UpdateCover();
}

void TRichText::LayOut(const TRect& r) {
    if (MouseActivity.Contains(ma_OwnAlignment)) return;
    TCanvas canvas;
    Measure(canvas);
    BuildLines(r);
    PlaceControls();
    layoutDirty_ = false;
}

void TRichText::Realign() {
    if (HasState(csLoading) || HasState(csReading)) {
        layoutDirty_ = true;
        return;
    }
    RealignNow();
}

void TRichText::RealignNow() {
    if (!body_ || updating_ > 0 || layingOut_ || HasState(csDestroying)) {
        layoutDirty_ = true;
        return;
    }
    layingOut_ = true;
    TScopeExit done([&] { layingOut_ = false; });
    if (structureChanged_) ResyncSelections();
    // A full layout starts at the top of the text.
    ScrollToVertical(0);
    ScrollTo({0, 0});
    const int width = ClientWidth();
    LayOut({0, 0, width, 10000});
    UpdateScrollRanges();
    // A bar that came or went changed the width the lines have.
    if (ClientWidth() != width) {
        LayOut({0, 0, ClientWidth(), 10000});
        UpdateScrollRanges();
    }
    // What the bars' changes asked for on the way is done.
    layoutDirty_ = false;
    Invalidate();
}

void TRichText::UpdateScrollRanges() {
    scrollRange_ = std::max(0, contentHeight_ - ClientHeight());
    if (TSXScrollBar* bar = SXScrollBar()) bar->SetRange(scrollRange_, std::min(VertOffset(), scrollRange_));
}

void TRichText::ScrollToPosition(int pos) {
    pos = std::clamp(pos, 0, scrollRange_);
    // Only pixels move: the lines keep their places in the content.
    if (SXScrollBar() && SXScrollBar()->Visible())
        ScrollToVertical(pos);
    else
        ScrollTo({0, pos});
}

TPoint TRichText::ContentSize() const { return {contentRight_, contentHeight_}; }

TRect TRichText::BoundsOfRange(const TTextRange& range, TLineAdjustment adjustment) const {
    if (!range.Valid() || range.Text != this) return {};
    const TRTLine* firstLine = Items(range.First)->Line;
    const TRTLine* lastLine = Items(range.Last)->Line;
    if (!firstLine || !lastLine) return {};
    TRect b{firstLine->Left, firstLine->Top, firstLine->Right, lastLine->Bottom};
    const TRTLine* prev = nullptr;
    for (int i = range.First; i <= range.Last; ++i) {
        const TRTLine* l = Items(i)->Line;
        if (!l || l == prev) continue;
        prev = l;
        b.Left = std::min(b.Left, l->Left);
        b.Right = std::max(b.Right, l->Right);
    }
    if (adjustment == la_Right || adjustment == la_Full) b.Right = ClientWidth();
    if (adjustment == la_Left || adjustment == la_Full) b.Left = 0;
    return b.Offset(0, -VertOffset());
}

void TRichText::Resize() {
    TSXScrollingWinControl::Resize();
    Realign();
}

void TRichText::CMFontChanged(TMessage& m) {
    TSXScrollingWinControl::CMFontChanged(m);
    Realign();
}

}  // namespace qva
