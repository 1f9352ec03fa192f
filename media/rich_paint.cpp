// Painting a rich text: the background, then the words of the lines that reach the area being
// repainted, each over its selection's colour. Controls placed in the text paint themselves.
#include "media/rich_text.h"

#include <algorithm>

namespace qva {

void TRichText::WMEraseBkgnd(TMessage& m) {
    // The background is painted with the words, so a repaint never shows it bare.
    m.Result = 1;
}

void TRichText::PaintWindow(TCanvas& canvas) {
    if (layoutDirty_ && !Updating()) Realign();
    const TRect clip = canvas.ClipRect();
    TSwitcher* bkgnd = BkgndBmp();
    if (OnPaintBkgnd) {
        OnPaintBkgnd(this, &canvas);
    } else if (!bkgnd || !PaintSwitcherBackground(*bkgnd, canvas, *this)) {
        canvas.Brush.Color = Color();
        canvas.Brush.Style = bsSolid;
        canvas.FillRect(clip);
    }
    if (MouseActivity.Contains(ma_HideContent) || layoutDirty_) return;
    canvas.OffsetWindowOrg(0, VertOffset());
    PaintItems(canvas, canvas.ClipRect());
    canvas.OffsetWindowOrg(0, -VertOffset());
}

void TRichText::InvalidateItems(int first, int last) {
    if (first > last || first < 0 || last >= Count() || !HandleAllocated()) return;
    const TRTLine* a = Items(first)->Line;
    const TRTLine* b = Items(last)->Line;
    if (!a || !b) return;
    InvalidateRect(TRect{0, a->Top, ClientWidth(), b->Bottom}.Offset(0, -VertOffset()));
}

void TRichText::PaintSelectionBackground(TCanvas& canvas, int index) {
    TParItem* item = Items(index);
    const TSelection* sel = item->Selection;
    if (!sel) return;
    const TColor color = sel->DrawColor();
    if (color == clNone) return;
    TRect r = ItemHitRect(index);
    // The ends of a selection stop a little short of the gap when the next item shares the line,
    // so two selections side by side stay apart.
    auto neighbourOnLine = [&](int step) {
        for (int k = index + step; k >= 0 && k < Count(); k += step) {
            const TParItem* n = Items(k);
            if (IsNonPrinting(n->Type())) continue;
            return n->Line == item->Line;
        }
        return false;
    };
    if (sel->LastPrinting() == index && neighbourOnLine(1)) r.Right -= 3;
    if (sel->FirstPrinting() == index && neighbourOnLine(-1)) r.Left += 2;
    canvas.Brush.Color = color;
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(r);
}

void TRichText::PaintItems(TCanvas& canvas, const TRect& clip) {
    if (lines_.empty()) return;
    // Lines are stacked top to bottom: start at the first that reaches the area.
    auto firstLine = std::partition_point(lines_.begin(), lines_.end(), [&](const auto& l) { return l->Bottom <= clip.Top; });
    const TFont* canvasFont = nullptr;
    for (auto it = firstLine; it != lines_.end() && (*it)->Top < clip.Bottom; ++it) {
        const TRTLine& line = **it;
        for (int i = line.First(); i <= line.Last(); ++i) {
            TParItem* item = Items(i);
            if (!IsWordType(item->Type())) continue;
            PaintSelectionBackground(canvas, i);
            auto* word = static_cast<TWordObj*>(item->O());
            const TRect rect{item->Left, item->Top, item->Right(), item->Top + item->Height};
            if (OnPaintItem) {
                bool handled = false;
                OnPaintItem(word, &canvas, rect, handled);
                canvasFont = nullptr;
                if (handled) continue;
            }
            const TFont* font = word->MeasuredFont().get();
            if (font && font != canvasFont) {
                canvas.Font.Assign(*font);
                canvasFont = font;
            }
            canvas.Brush.Style = bsClear;
            canvas.TextOut(rect.Left, rect.Top, word->T());
        }
    }
}

}  // namespace qva
