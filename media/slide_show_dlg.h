// The slide-show selection: a small skinned dialog where the user ticks any of the five shows and
// may ask for endless repetition; the ticked shows then play one after another, each in its own
// presentation window that closes itself at the end of the show.
#pragma once

#include "framework/bmp_array.h"
#include "framework/framer.h"
#include "framework/nc_manager.h"
#include "framework/painted_controls.h"
#include "framework/sx_form.h"

#include <utility>
#include <vector>

namespace qva {

// The pause between two shows of a repeated selection.
constexpr int kRepeatPause = 3000;

class TSelectSlideShowsDlg : public TSXForm {
    QVA_CLASS(TSelectSlideShowsDlg, TSXForm)
    QVA_FORM_CONSTRUCTORS(TSelectSlideShowsDlg, TSXForm)

    TPaintedButton* CloseBtn = nullptr;
    TPaintedButton* RunBtn = nullptr;
    TPaintedButton* LexorBtn = nullptr;
    TPaintedButton* CoursesBtn = nullptr;
    TPaintedButton* VXBtn = nullptr;
    TPaintedButton* ZemfiBtn = nullptr;
    TPaintedButton* TavoBtn = nullptr;
    TPaintedButton* RepeatBtn = nullptr;
    TBmpArray* CaptionBk = nullptr;
    TBmpArray* NCFramerBA = nullptr;
    TFramer* NCFramer = nullptr;
    TNCManager* NCManager = nullptr;
    TBmpArray* RadioCB = nullptr;

    // The presentation types of the ticked boxes, in the order they play.
    std::vector<int> TickedShows() const;
    bool RepeatForever() const { return RepeatBtn && RepeatBtn->Down(); }

    void FormShow(TObject* sender);
    void FormPaint(TObject* sender);
    void FormResize(TObject* sender);
    void NCManagerPaint(TObject* sender);
    void CloseBtnClick(TObject* sender);
    void RunBtnClick(TObject* sender);

protected:
    void WndProc(TMessage& m) override;
    // Escape is the close button: nothing is run.
    void KeyDown(uint16_t& key, TShiftState shift) override;
    // The skinned frame takes its border from the window: the client area keeps its size.
    void WMNCManager(TMessage& m) override;
    // OnPaint handlers paint on the canvas of the pass under way.
    void PaintWindow(TCanvas& canvas) override;

private:
    TCanvas* paintCanvas_ = nullptr;
};

// Asks for the shows and plays them: once, or round and round until the user closes a show.
void SelectAndRunSlideShows();

void RegisterSlideShowDlgClasses();

}  // namespace qva
