// Layout of a rich text: every item is measured in the font in force, then the items are broken
// into lines with word gaps, tab stops and the format of each paragraph, and the lines stacked
// with the paragraph's line spacing.
#include "core/scope_guard.h"
#include "media/rich_cover.h"
#include "media/rich_text.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_set>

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

// Where a line starts: enough to lay the text out from there on.
struct TRichText::TLineStart {
    int item = 0;
    int y = 0;
    bool parStart = true;
    const TTabCollection* tabs = nullptr;
    std::shared_ptr<const TFont> font;
    TParFormat fmt;
};

TRichText::TParFormat TRichText::FormatFrom(int from) const {
    // The paragraph end that gives the format of the paragraph holding item `from`.
    const int count = Count();
    for (int k = from; k < count; ++k)
        if (Items(k)->Type() == pt_Hrt) return FormatOf(static_cast<THrtControl*>(Items(k)->FindControl()));
    return FormatOf(nullptr);
}

void TRichText::MeasureItem(int i, TCanvas& canvas, std::shared_ptr<const TFont>& font) {
    // A word keeps its size while it is measured in the same font object it was measured in
    // last: re-layout after an edit measures only what the edit changed.
    TParItem* item = Items(i);
    switch (item->Type()) {
        case pt_Word:
        case pt_RichWord: {
            auto* w = static_cast<TWordObj*>(item->O());
            if (!remeasureAll_ && w->Measured() && w->MeasuredFont() == font) break;
            w->SetMeasuredFont(font);
            w->SetMeasured(true);
            TFontHandle& face = font->Handle();
            item->Width = face.TextWidth(w->T(), font->CodePage());
            item->Height = face.Metrics().Height;
            item->Descent = face.Metrics().Descent;
            break;
        }
        case pt_Font:
            font = static_cast<TFontObj*>(item->O())->LayoutFont();
            item->Width = item->Height = item->Descent = 0;
            break;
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
            item->Width = pars.Width;
            item->Height = pars.Height;
            item->Descent = pars.Descent;
            break;
        }
    }
}

std::unique_ptr<TRTLine> TRichText::BuildLine(TLineStart& s, const TRect& r, TCanvas& canvas, int& measuredTo) {
    const int count = Count();
    const TParFormat& fmt = s.fmt;
    const int left = r.Left + fmt.MarginLeft + (s.parStart ? fmt.FirstLineIndent : 0);
    const int right = r.Right - fmt.MarginRight;
    const int lineFirst = s.item;
    auto line = std::make_unique<TRTLine>(this);
    line->FirstItem = Items(lineFirst);
    line->ParStart = s.parStart;
    line->StartTabs = s.tabs;
    line->StartFont = s.font;

    int i = lineFirst;
    int x = left;
    int ascent = 0;
    int descent = 0;
    bool printedSinceTab = false;
    // The font after the last item measured; an item measured and then left for the next line
    // is not measured twice.
    std::shared_ptr<const TFont> fontAfter = s.font;
    std::shared_ptr<const TFont> fontAtLineEnd = s.font;
    for (; i < count; ++i) {
        TParItem* item = Items(i);
        if (i >= measuredTo) {
            MeasureItem(i, canvas, fontAfter);
            measuredTo = i + 1;
        } else if (item->Type() == pt_Font) {
            fontAfter = static_cast<TFontObj*>(item->O())->LayoutFont();
        }
        const TParItemType t = item->Type();
        const bool printing = !IsNonPrinting(t);
        if (printing && printedSinceTab && !Items(i - 1)->NoGap()) x += kWordGap;
        // An item left for the next line keeps its place until that line takes it: layout may
        // stop before then, where the lines after an edit only move.
        if (printing && i > lineFirst && x + item->Width > right) break;
        item->Left = x;
        if (t == pt_Tab) {
            const std::optional<int> stop = s.tabs->NextStop(x - r.Left);
            item->Width = stop ? *stop + r.Left - x : 0;
            printedSinceTab = false;
        } else if (t == pt_TabDefine) {
            if (auto* d = dynamic_cast<TTabDefine*>(item->FindControl())) s.tabs = d->Tabs();
        }
        const bool isBreak = IsBreakType(t);
        if (x + item->Width > right || isBreak) {
            if (i > lineFirst && printing) break;
            x += item->Width;
            ascent = std::max(ascent, ItemAscent(*item));
            descent = std::max(descent, item->Descent);
            fontAtLineEnd = fontAfter;
            ++i;
            break;
        }
        x += item->Width;
        ascent = std::max(ascent, ItemAscent(*item));
        descent = std::max(descent, item->Descent);
        if (printing) printedSinceTab = true;
        fontAtLineEnd = fontAfter;
    }
    const int lineLast = i - 1;
    TParItem* lastItem = Items(lineLast);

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
    line->Top = s.y;
    int contentBottom = INT_MIN;
    for (int k = lineFirst; k <= lineLast; ++k) {
        TParItem* item = Items(k);
        item->Line = line.get();
        item->offsetInLine_ = k - lineFirst;
        item->Left += shift;
        item->Top = s.y + ascent - ItemAscent(*item);
        if (!IsNonPrinting(item->Type())) contentBottom = std::max(contentBottom, item->Top + item->Height);
    }
    line->ContentBottom = contentBottom;
    const double spacing = fmt.Linespace > 0 ? fmt.Linespace : kDefaultLinespace;
    s.y += static_cast<int>(std::nearbyint((ascent + descent) * spacing));
    line->Bottom = s.y;

    // The next line's start.
    const TParItemType lastType = lastItem->Type();
    s.item = i;
    s.font = fontAtLineEnd;
    if (lastType == pt_Hrt && i < count) s.fmt = FormatFrom(i);
    s.parStart = lastType == pt_Hrt || lastType == pt_SoftHrt;
    if (s.parStart) s.y += s.fmt.MarginTop;
    return line;
}

void TRichText::UpdateContentExtent(const TRect& r) {
    int bottom = r.Top;
    int right = r.Left;
    for (const auto& line : lines_) {
        bottom = std::max(bottom, line->ContentBottom);
        right = std::max(right, line->Right);
    }
    contentHeight_ = bottom - r.Top;
    contentRight_ = right;
}

void TRichText::BuildLines(const TRect& r) {
    for (auto& line : lines_) line->ResetInterval(-1, -1);
    lines_.clear();
    if (!layoutFont_ || !layoutFont_->SameAs(Font())) layoutFont_ = std::make_shared<TFont>(Font());
    TCanvas canvas;
    TLineStart s;
    s.tabs = ParTabs();
    s.font = layoutFont_;
    s.fmt = FormatFrom(0);
    s.y = r.Top + s.fmt.MarginTop;
    int measuredTo = 0;
    const int count = Count();
    while (s.item < count) {
        auto line = BuildLine(s, r, canvas, measuredTo);
        line->Number = static_cast<int>(lines_.size());
        lines_.push_back(std::move(line));
    }
    remeasureAll_ = false;
    UpdateContentExtent(r);
}

bool TRichText::RebuildEditedLines(const TRect& r) {
    if (fullPending_ || remeasureAll_ || lines_.empty() || dirtyFirstLine_ < 0 || r != laidOutRect_ || Count() == 0 ||
        !layoutFont_ || !layoutFont_->SameAs(Font()))
        return false;
    const int lineCount = static_cast<int>(lines_.size());
    if (dirtyLastLine_ >= lineCount) return false;
    // A paragraph takes its format from its end, which the edit may have taken away or moved,
    // and an edit can let the line before it take a word from it: start at the paragraph's first
    // line.
    int startLine = dirtyFirstLine_;
    while (startLine > 0 && Items(lines_[static_cast<size_t>(startLine - 1)]->Last())->Type() != pt_Hrt) --startLine;
    const TRTLine& from = *lines_[static_cast<size_t>(startLine)];
    TLineStart s;
    s.item = startLine == 0 ? 0 : from.First();
    // The items before the paragraph kept their places, so its first item, new or old, is where
    // the old one was. A text cut off before it is laid out whole.
    if (s.item >= Count()) return false;
    s.parStart = startLine == 0 ? true : from.ParStart;
    s.tabs = startLine == 0 ? ParTabs() : from.StartTabs;
    s.font = startLine == 0 ? layoutFont_ : from.StartFont;
    s.fmt = FormatFrom(s.item);
    // The space above a paragraph comes from its own format, which the edit may have changed.
    s.y = startLine == 0 ? r.Top + s.fmt.MarginTop
                         : lines_[static_cast<size_t>(startLine - 1)]->Bottom + (s.parStart ? s.fmt.MarginTop : 0);
    if (!s.tabs || !s.font) return false;

    TCanvas canvas;
    int measuredTo = s.item;
    const int count = Count();
    std::vector<std::unique_ptr<TRTLine>> fresh;
    TRTLine* resume = nullptr;
    while (s.item < count) {
        if (!fresh.empty()) {
            // An untouched line that starts as it did before: the rest of the text only moves.
            TParItem* first = Items(s.item);
            TRTLine* old = first->Line;
            if (old && old->Number > dirtyLastLine_ && old->Number < lineCount && lines_[static_cast<size_t>(old->Number)].get() == old &&
                old->FirstItem == first && old->ParStart == s.parStart && old->StartTabs == s.tabs && old->StartFont == s.font) {
                resume = old;
                break;
            }
        }
        fresh.push_back(BuildLine(s, r, canvas, measuredTo));
    }

    const int oldEndLine = resume ? resume->Number : lineCount;
    const int oldLastItem = resume ? resume->First() - 1 : laidOutCount_ - 1;
    const int newLastItem = s.item - 1;
    const int shiftItems = resume ? s.item - resume->First() : 0;
    const int shiftY = resume ? s.y - resume->Top : 0;
    const int firstItem = lines_[static_cast<size_t>(startLine)]->First();

    // The lines after the edit keep their items and move by the change in items and height.
    for (int l = oldEndLine; l < lineCount; ++l) {
        TRTLine& line = *lines_[static_cast<size_t>(l)];
        if (shiftItems) line.ResetInterval(line.First() + shiftItems, line.Last() + shiftItems);
        if (shiftY) {
            line.Top += shiftY;
            line.Bottom += shiftY;
            if (line.ContentBottom != INT_MIN) line.ContentBottom += shiftY;
            for (int k = line.First(); k <= line.Last(); ++k) Items(k)->Top += shiftY;
        }
    }
    const int replaced = oldEndLine - startLine;
    const int added = static_cast<int>(fresh.size());
    for (int l = startLine; l < oldEndLine; ++l) lines_[static_cast<size_t>(l)]->ResetInterval(-1, -1);
    auto at = lines_.begin() + startLine;
    if (added <= replaced) {
        std::move(fresh.begin(), fresh.end(), at);
        lines_.erase(at + added, at + replaced);
    } else {
        std::move(fresh.begin(), fresh.begin() + replaced, at);
        lines_.insert(at + replaced, std::make_move_iterator(fresh.begin() + replaced), std::make_move_iterator(fresh.end()));
    }
    const int renumberTo = added == replaced ? startLine + added : static_cast<int>(lines_.size());
    for (int l = startLine; l < renumberTo; ++l) lines_[static_cast<size_t>(l)]->Number = l;
    UpdateContentExtent(r);

    if (structureChanged_) ResyncSelections(firstItem, oldLastItem, newLastItem);
    // What changed on the screen: the lines laid out again, and all below them when they moved.
    PlaceLines(startLine, startLine + added - 1);
    const int offset = VertOffset();
    if (shiftY) {
        PlaceBand(offset + shiftY, offset + shiftY + ClientHeight());
        PlaceBand(offset, offset + ClientHeight());
    }
    {
        const int top = lines_[static_cast<size_t>(startLine)]->Top - offset;
        const int bottom = shiftY || added != replaced ? ClientHeight()
                                                       : lines_[static_cast<size_t>(startLine + added - 1)]->Bottom - offset;
        if (bottom > top) InvalidateRect({0, std::max(0, top), ClientWidth(), bottom});
    }
    return true;
}

void TRichText::PlaceItemControl(TParItem* item) {
    TControl* c = item->FindControl();
    if (!c) return;
    const int top = item->Top - VertOffset();
    if (auto* f = dynamic_cast<TFormatItem*>(c))
        f->PlaceAt(item->Left, top, item->Width, item->Height);
    else
        c->SetBounds(item->Left, top, item->Width, item->Height);
}

void TRichText::PlaceControls() {
    std::vector<THrtControl*> covered;
    for (int i = 0; i < Count(); ++i) {
        TParItem* item = Items(i);
        if (!IsControlType(item->Type())) continue;
        PlaceItemControl(item);
        if (auto* h = dynamic_cast<THrtControl*>(item->Type() == pt_Hrt ? item->FindControl() : nullptr); h && h->Cover())
            covered.push_back(h);
    }
    for (THrtControl* h : covered) h->UpdateCover();
}

void TRichText::PlaceLines(int first, int last, bool scrolling) {
    const int lineCount = LineCount();
    first = std::max(first, 0);
    last = std::min(last, lineCount - 1);
    if (first > last) return;
    const int count = Count();
    int i = lines_[static_cast<size_t>(first)]->First();
    const int lastItem = lines_[static_cast<size_t>(last)]->Last();
    // A paragraph's cover spans its lines: the paragraph end after the last line has one too.
    bool pastLines = false;
    for (; i < count; ++i) {
        if (i > lastItem) pastLines = true;
        TParItem* item = Items(i);
        const TParItemType t = item->Type();
        if (!IsControlType(t)) continue;
        if (!pastLines) {
            if (!scrolling)
                PlaceItemControl(item);
            else if (TControl* c = item->FindControl())
                MoveScrolledChild(c, item->Left, item->Top - VertOffset());
        }
        if (t != pt_Hrt) continue;
        if (auto* h = dynamic_cast<THrtControl*>(item->FindControl()); h && h->Cover()) {
            if (!scrolling) {
                h->UpdateCover();
            } else if (const TTextRange par = ParagraphRange(h, false); par.Valid()) {
                const TRect b = BoundsOfRange(par, h->CCAdjustment());
                MoveScrolledChild(h->Cover(), b.Left, b.Top);
            }
        }
        if (pastLines) break;
    }
}

void TRichText::PlaceBand(int top, int bottom, bool scrolling) {
    if (lines_.empty() || bottom <= top) return;
    auto first = std::partition_point(lines_.begin(), lines_.end(), [&](const auto& l) { return l->Bottom <= top; });
    auto last = std::partition_point(first, lines_.end(), [&](const auto& l) { return l->Top < bottom; });
    if (first == last) return;
    PlaceLines(static_cast<int>(first - lines_.begin()), static_cast<int>(last - lines_.begin()) - 1, scrolling);
}

const std::vector<TControl*>& TRichText::FreeChildren() {
    if (freeChildrenOf_ == ControlCount()) return freeChildren_;
    freeChildren_.clear();
    std::unordered_set<const TControl*> placed;
    for (int i = 0; i < Count(); ++i)
        if (IsControlType(Items(i)->Type()))
            if (TControl* c = Items(i)->FindControl()) placed.insert(c);
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (!placed.count(c) && !dynamic_cast<TCoverControl*>(c)) freeChildren_.push_back(c);
    }
    freeChildrenOf_ = ControlCount();
    return freeChildren_;
}

void TRichText::ChildBoundsChanged(TControl* child) {
    // A child that came or went: the children the text does not place are found again.
    if (!child || child->Parent() != this || ControlCount() != freeChildrenOf_) freeChildrenOf_ = -1;
    TSXScrollingWinControl::ChildBoundsChanged(child);
}

void TRichText::ScrollChildren(int dx, int dy) {
    // Until the lines are laid out, or when the content moves sideways, every child moves.
    if (dx != 0 || layoutDirty_ || layingOut_ || lines_.empty()) return TSXScrollingWinControl::ScrollChildren(dx, dy);
    for (TControl* c : FreeChildren())
        if (c->Align() == alNone) MoveScrolledChild(c, c->Left(), c->Top() + dy);
    // The offset is the new one already: what showed before lay dy pixels further down.
    const int offset = VertOffset();
    const int height = ClientHeight();
    PlaceBand(offset + dy, offset + dy + height, true);
    PlaceBand(offset, offset + height, true);
}

void TRichText::LayOut(const TRect& r) {
    if (MouseActivity.Contains(ma_OwnAlignment)) return;
    BuildLines(r);
    PlaceControls();
    freeChildrenOf_ = -1;
    laidOutRect_ = r;
    laidOutCount_ = Count();
    fullPending_ = false;
    ResetEdits();
    layoutDirty_ = false;
}

void TRichText::Realign() {
    MarkLayoutDirty();
    LayOutPending();
}

void TRichText::LayOutPending() {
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
    const int width = ClientWidth();
    const TRect area{0, 0, width, 10000};
    // A local edit in a text shown from its top lays out only the lines around it; anything else
    // (a scrolled text goes back to its top) lays the whole text out.
    if (VertOffset() == 0 && HorzOffset() == 0 && !MouseActivity.Contains(ma_OwnAlignment) && RebuildEditedLines(area)) {
        laidOutCount_ = Count();
        ResetEdits();
        layoutDirty_ = false;
        UpdateScrollRanges();
        // A bar that came or went changed the width the lines have.
        if (ClientWidth() == width) return;
        fullPending_ = true;
    }
    if (structureChanged_) ResyncSelections();
    // A full layout starts at the top of the text.
    ScrollToVertical(0);
    ScrollTo({0, 0});
    LayOut({0, 0, ClientWidth(), 10000});
    UpdateScrollRanges();
    // A bar that came or went changed the width the lines have.
    if (ClientWidth() != laidOutRect_.Right) {
        LayOut({0, 0, ClientWidth(), 10000});
        UpdateScrollRanges();
    }
    // What the bars' changes asked for on the way is done.
    layoutDirty_ = false;
    Invalidate();
}

// ---- edits -------------------------------------------------------------------------------------------

void TRichText::ResetEdits() {
    dirtyFirstLine_ = dirtyLastLine_ = -1;
}

void TRichText::NoteLine(const TRTLine* line) {
    if (fullPending_) return;
    const int n = line ? line->Number : -1;
    if (n < 0 || n >= LineCount() || lines_[static_cast<size_t>(n)].get() != line) {
        fullPending_ = true;
        return;
    }
    dirtyFirstLine_ = dirtyFirstLine_ < 0 ? n : std::min(dirtyFirstLine_, n);
    dirtyLastLine_ = std::max(dirtyLastLine_, n);
}

void TRichText::NoteItemInserted(int index) {
    layoutDirty_ = true;
    if (fullPending_ || lines_.empty()) {
        fullPending_ = true;
        return;
    }
    if (index <= 0) return NoteLine(lines_.front().get());
    // After an item inserted since the last layout the place is noted already.
    if (const TRTLine* line = Items(index - 1)->Line) NoteLine(line);
}

void TRichText::NoteItemRemoved(const TParItem* item) {
    layoutDirty_ = true;
    structureChanged_ = true;
    // Tab stops and fonts hold for all that follows: their removal is no local edit.
    if (item->Type() == pt_TabDefine) fullPending_ = true;
    if (item->Line) NoteLine(item->Line);
}

void TRichText::NoteItemChanged(const TParItem* item) {
    layoutDirty_ = true;
    if (item->Type() == pt_TabDefine) fullPending_ = true;
    if (item->Line) NoteLine(item->Line);
}

int TRichText::IndexOfItem(const TParItem* item) const {
    if (!item || item->RichText() != this) return -1;
    if (const TRTLine* line = item->Line; line && !layoutDirty_ && line->Number >= 0 && line->Number < LineCount() &&
                                            lines_[static_cast<size_t>(line->Number)].get() == line) {
        const int i = line->First() + item->offsetInLine_;
        if (i >= 0 && i < Count() && Items(i) == item) return i;
    }
    return item->Index();
}

void TRichText::UpdateScrollRanges() {
    scrollRange_ = std::max(0, contentHeight_ - ClientHeight());
    if (TSXScrollBar* bar = SXScrollBar()) bar->SetRange(scrollRange_, std::min(VertOffset(), scrollRange_));
    const int width = ClientWidth();
    SetStandardRange(sbVertical, contentHeight_);
    // The plain bar came or went outside a layout: the lines need the width it left.
    if (ClientWidth() != width && !layingOut_ && !layoutDirty_) Realign();
}

int TRichText::StandardLineStep(TScrollBarKind kind) const {
    if (kind == sbVertical && !lines_.empty()) return std::max(1, lines_.front()->Bottom - lines_.front()->Top);
    return TSXScrollingWinControl::StandardLineStep(kind);
}

void TRichText::ScrollToPosition(int pos) {
    pos = std::clamp(pos, 0, scrollRange_);
    // Only pixels move: the lines keep their places in the content.
    if (SXScrollBar() && !SXScrollBar()->Visible())
        ScrollTo({0, pos});
    else
        ScrollToVertical(pos);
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
