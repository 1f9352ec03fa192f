/*
 * Implements the progress bar: streams Min, Max, Position and Step, keeps the position within
 * Min..Max once loading is over, and paints filled blocks whose extent comes from FilledWidth.
 * While a form file is read, range and position are stored as given. Loaded then checks the range
 * and clamps the position.
 */
#include "core/class_registry.h"
#include "ui/std/progress_bar.h"

#include <algorithm>

namespace qva {

QVA_DEFINE_CLASS(TProgressBar) {
    c.Int("Min", &TProgressBar::Min, &TProgressBar::SetMin).Default(0)
     .Int("Max", &TProgressBar::Max, &TProgressBar::SetMax).Default(100)
     .Int("Position", &TProgressBar::Position, &TProgressBar::SetPosition).Default(0)
     .Int("Step", &TProgressBar::Step, &TProgressBar::SetStep).Default(10);
}

namespace {
// The well: a one-pixel sunken edge and a one-pixel margin round the blocks.
constexpr int kInset = 2;
constexpr int kBlockGap = 2;
}  // namespace

// A new bar is 150 by 16 pixels.
TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 150, 16);
    SetColor(clBtnFace);
}

void TProgressBar::CheckRange() const {
    if (max_ < min_) throw EInvalidOperation("TProgressBar property out of range");
}

// While loading, an inverted range is stored as is, and the position is clamped only once the
// range is in order.
void TProgressBar::SetRange(int min, int max) {
    if (min == min_ && max == max_) return;
    if (!HasState(csLoading) && !HasState(csReading) && max < min)
        throw EInvalidOperation("TProgressBar property out of range");
    min_ = min;
    max_ = max;
    if (max_ >= min_) position_ = std::clamp(position_, min_, max_);
    Invalidate();
}

// Throws when the file left Max below Min. Otherwise a position read before its range is brought
// inside it.
void TProgressBar::Loaded() {
    TWinControl::Loaded();
    CheckRange();
    position_ = std::clamp(position_, min_, max_);
}

void TProgressBar::SetPosition(int v) {
    // While loading the range may not be final; Loaded brings the position into it.
    if (!HasState(csLoading) && !HasState(csReading)) v = std::clamp(v, min_, max_);
    if (v == position_) return;
    position_ = v;
    Invalidate();
}

// Wraps by the overshoot, in 64 bits so position plus step cannot overflow. With 0..100, position
// 95 and step 10: p = 105, giving 105 % 100 + 0 = 5. With step -10 from 5: p = -5, giving -5 % 100
// + 100 = 95, since % truncates toward zero. Landing exactly on Max does not wrap, and an empty
// span pins the position to Min.
void TProgressBar::StepIt() {
    int64_t p = int64_t(position_) + step_;
    const int64_t span = int64_t(max_) - min_;
    if (span <= 0) {
        p = min_;
    } else if (p > max_) {
        p = (p - min_) % span + min_;
    } else if (p < min_) {
        p = (p - min_) % span + max_;
    }
    if (p != position_) {
        position_ = static_cast<int>(p);
        Invalidate();
    }
}

// Clamps in 64 bits before SetPosition, so a large delta saturates at Min or Max instead of
// overflowing.
void TProgressBar::StepBy(int delta) {
    const int64_t p = std::clamp<int64_t>(int64_t(position_) + delta, min_, max_);
    SetPosition(static_cast<int>(p));
}

// Scales the position to the inner width. A 150-pixel client gives 146; with 0..100 and position
// 50 that is 50 * 146 / 100 = 73.
int TProgressBar::FilledWidth() const {
    const int inner = std::max(0, ClientWidth() - 2 * kInset);
    const int64_t span = int64_t(max_) - min_;
    if (span <= 0) return 0;
    return static_cast<int>((int64_t(position_) - min_) * inner / span);
}

void TProgressBar::PaintWindow(TCanvas& canvas) {
    TRect r = ClientRect();
    canvas.DrawEdge(r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = Color();
    canvas.FillRect(r);
    const TRect well{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    if (well.IsEmpty()) return;
    // Blocks are two thirds of the well's height, at least one pixel. A 12-pixel well gives
    // 8-pixel blocks with 2-pixel gaps.
    const int blockWidth = std::max(1, well.Height() * 2 / 3);
    // The well starts kInset in from the client edge, the same inset FilledWidth scales against.
    const int filledRight = well.Left + FilledWidth();
    canvas.Brush.Color = clHighlight;
    // Whole blocks while any of the filled part is left; the last one is cut by the well.
    for (int x = well.Left; x < filledRight; x += blockWidth + kBlockGap)
        canvas.FillRect({x, well.Top, std::min(x + blockWidth, well.Right), well.Bottom});
}

// The base control classes are registered before this one.
void RegisterProgressBarClasses() {
    RegisterControlClasses();
    RegisterClass(TProgressBar::StaticClass());
}

}  // namespace qva
