// The progress bar: a sunken well filled from the left with blocks as the position advances.
#pragma once

#include "ui/controls.h"

namespace qva {

class TProgressBar : public TWinControl {
    QVA_CLASS(TProgressBar, TWinControl)
    explicit TProgressBar(TComponent* owner = nullptr);

    int Min() const { return min_; }
    void SetMin(int v) { SetRange(v, max_); }
    int Max() const { return max_; }
    void SetMax(int v) { SetRange(min_, v); }
    // EInvalidOperation "TProgressBar property out of range" when max is below min (checked once
    // loading ends, so that a file may set either first).
    void SetRange(int min, int max);
    int Position() const { return position_; }
    // Kept within Min..Max.
    void SetPosition(int v);
    int Step() const { return step_; }
    void SetStep(int v) { step_ = v; }
    // Advances by Step; past Max the position wraps round to start again from Min.
    void StepIt();
    // Advances by delta, stopping at Min or Max.
    void StepBy(int delta);

    // The client pixels the filled part covers, from the left of the well.
    int FilledWidth() const;

protected:
    void PaintWindow(TCanvas& canvas) override;
    void Loaded() override;
    TColor DefaultColor() const override { return clBtnFace; }

private:
    void CheckRange() const;

    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    int step_ = 10;
};

void RegisterProgressBarClasses();

}  // namespace qva
