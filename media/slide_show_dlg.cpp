/*
 * Registers the slide-show selection dialog with the class registry and runs the shows the user
 * picks in it. SelectAndRunSlideShows shows the dialog modally and reads the ticked boxes and the
 * repeat box only after it closes with OK. It then hands each presentation type to RunPresentation
 * in turn. PaintWindow lends the paint canvas to FormPaint, which tiles the caption bitmap, and
 * WndProc makes that band drag the window. FormShow sets which boxes are enabled or visible, and
 * WMNCManager keeps the client size fixed while the skinned frame is applied.
 */
#include "media/slide_show_dlg.h"

#include "app/access_data.h"
#include "app/languages.h"
#include "core/class_registry.h"
#include "core/strings.h"
#include "framework/my_timer.h"
#include "media/presentation_form.h"
#include "platform/virtual_keys.h"
#include "ui/application.h"
#include "ui/messages.h"

#include <memory>

namespace qva {

// Binds each name to a member or handler, so the class registry can find the dialog's buttons,
// bitmaps and event handlers by that name.
QVA_DEFINE_CLASS(TSelectSlideShowsDlg) {
    c.Field("CloseBtn", &TSelectSlideShowsDlg::CloseBtn)
     .Field("RunBtn", &TSelectSlideShowsDlg::RunBtn)
     .Field("LexorBtn", &TSelectSlideShowsDlg::LexorBtn)
     .Field("CoursesBtn", &TSelectSlideShowsDlg::CoursesBtn)
     .Field("VXBtn", &TSelectSlideShowsDlg::VXBtn)
     .Field("ZemfiBtn", &TSelectSlideShowsDlg::ZemfiBtn)
     .Field("TavoBtn", &TSelectSlideShowsDlg::TavoBtn)
     .Field("RepeatBtn", &TSelectSlideShowsDlg::RepeatBtn)
     .Field("CaptionBk", &TSelectSlideShowsDlg::CaptionBk)
     .Field("NCFramerBA", &TSelectSlideShowsDlg::NCFramerBA)
     .Field("NCFramer", &TSelectSlideShowsDlg::NCFramer)
     .Field("NCManager", &TSelectSlideShowsDlg::NCManager)
     .Field("RadioCB", &TSelectSlideShowsDlg::RadioCB)
     .Method("FormShow", &TSelectSlideShowsDlg::FormShow)
     .Method("FormPaint", &TSelectSlideShowsDlg::FormPaint)
     .Method("FormResize", &TSelectSlideShowsDlg::FormResize)
     .Method("NCManagerPaint", &TSelectSlideShowsDlg::NCManagerPaint)
     .Method("CloseBtnClick", &TSelectSlideShowsDlg::CloseBtnClick)
     .Method("RunBtnClick", &TSelectSlideShowsDlg::RunBtnClick);
}

std::vector<int> TSelectSlideShowsDlg::TickedShows() const {
    // The VX show plays before the Zemfi show, whatever their type numbers say.
    const std::pair<TPaintedButton*, int> order[] = {{LexorBtn, 1}, {CoursesBtn, 2}, {VXBtn, 4}, {ZemfiBtn, 3}, {TavoBtn, 5}};
    std::vector<int> shows;
    for (const auto& [box, type] : order)
        if (box && box->Down()) shows.push_back(type);
    return shows;
}

void TSelectSlideShowsDlg::WMNCManager(TMessage& m) {
    // The client size is taken before the base handler changes the frame, and the window then
    // grows by the difference; for example, a client of 300x200 that shrinks to 296x190 makes the
    // window 4 wider and 10 taller.
    const int w = ClientWidth(), h = ClientHeight();
    TSXForm::WMNCManager(m);
    SetBounds(Left(), Top(), Width() + w - ClientWidth(), Height() + h - ClientHeight());
}

void TSelectSlideShowsDlg::FormShow(TObject* sender) {
    TSXForm::FormShow(sender);
    const TAccessData* access = AccessData();
    // Without access data every action is allowed; otherwise an action in SuppressedActions
    // disables its box.
    auto allowed = [access](TQVADemoAction a) { return !access || !access->SuppressedActions.Contains(a); };
    LexorBtn->SetEnabled(allowed(daRunSlideShowLEXOR));
    CoursesBtn->SetEnabled(allowed(daRunSlideShowCOURSES));
    // SameText compares without regard to case, so the Tavo box is hidden for "dr" as well as
    // "DR".
    TavoBtn->SetVisible(!SameText(GetCurrentLanguage(), "DR"));
}

void TSelectSlideShowsDlg::PaintWindow(TCanvas& canvas) {
    // The pointer is set only while the base class paints, so FormPaint called at any other time
    // returns at once.
    paintCanvas_ = &canvas;
    TSXForm::PaintWindow(canvas);
    paintCanvas_ = nullptr;
}

void TSelectSlideShowsDlg::FormPaint(TObject*) {
    if (!paintCanvas_ || !CaptionBk || CaptionBk->IsEmpty()) return;
    TCanvas& canvas = *paintCanvas_;
    // Painting is clipped to the caption band, so the last tile may overhang the right edge
    // without drawing past the client width.
    canvas.IntersectClipRect(Bounds(0, 0, ClientWidth(), CaptionBk->CellHeight()));
    for (int x = 0; x < ClientWidth(); x += CaptionBk->CellWidth()) CaptionBk->DrawCell(canvas, {x, 0}, 0, 0);
}

void TSelectSlideShowsDlg::FormResize(TObject*) {
    // Keeps the close button flush with the top-right corner whatever the new width.
    if (CloseBtn) CloseBtn->SetBounds(ClientWidth() - CloseBtn->Width(), 0, CloseBtn->Width(), CloseBtn->Height());
}

void TSelectSlideShowsDlg::NCManagerPaint(TObject*) {
    if (!NCManager || !NCFramer || !NCManager->Canvas()) return;
    NCFramer->PaintFrame(*NCManager->Canvas(), NCManager->GetPartRect(ncrWindow, -1, -1), AllFrameParts);
}

void TSelectSlideShowsDlg::CloseBtnClick(TObject*) { SetModalResult(mrCancel); }

void TSelectSlideShowsDlg::KeyDown(uint16_t& key, TShiftState shift) {
    // Only Escape with no shift keys closes the dialog; zeroing the key stops the base class from
    // handling it again.
    if (key == VK_ESCAPE && shift == 0) {
        key = 0;
        CloseBtnClick(this);
        return;
    }
    TSXForm::KeyDown(key, shift);
}

void TSelectSlideShowsDlg::RunBtnClick(TObject*) { SetModalResult(mrOk); }

void TSelectSlideShowsDlg::WndProc(TMessage& m) {
    TSXForm::WndProc(m);
    // The base class answers first, and only hits it reports as client area are changed, so the
    // frame and borders keep their own answers.
    if (m.Msg != WM_NCHITTEST || m.Result != HTCLIENT || !CaptionBk || !CloseBtn) return;
    // The caption band drags the dialog, up to the close button.
    const TPoint p = PointFromLParam(m.LParam);
    // The point is measured from the window's top-left corner; it is compared with the caption
    // height and with the close button's left edge.
    if (p.Y - Top() <= CaptionBk->CellHeight() && p.X - Left() < CloseBtn->Left()) m.Result = HTCAPTION;
}

namespace {

// Lets the program run for `ms` without busy waiting: the loop sleeps until the timer is due.
void PauseWithMessages(int ms) {
    TMyTimer timer;
    bool due = false;
    timer.SetInterval(ms);
    // The handler writes the local flag by reference; this holds because the timer is destroyed
    // before the function returns.
    timer.OnTimer = [&](TObject*) { due = true; };
    timer.SetEnabled(true);
    TApplication* app = Application();
    while (!due && app && !app->Terminated()) app->HandleMessage();
}

}  // namespace

void SelectAndRunSlideShows() {
    // The unique_ptr frees the dialog on every return path, including an early return after
    // Cancel.
    std::unique_ptr<TSelectSlideShowsDlg> dialog(new TSelectSlideShowsDlg(Application()));
    // The close button and Escape both give mrCancel, so nothing plays; the ticked boxes are read
    // only after an OK close.
    if (Application()->ShowModal(*dialog) != mrOk) return;
    const std::vector<int> shows = dialog->TickedShows();
    if (shows.empty()) return;
    const bool repeat = dialog->RepeatForever();
    do {
        for (int type : shows) {
            // A show that reports false ends the whole run, including any repetition still to
            // come.
            if (!RunPresentation(type, true)) return;
            // With repetition on, the pause also follows the last show, before the list starts
            // over.
            if (repeat) PauseWithMessages(kRepeatPause);
            // Termination is checked after each show, so closing the program stops even an endless
            // loop.
            if (Application()->Terminated()) return;
        }
    } while (repeat);
}

void RegisterSlideShowDlgClasses() { RegisterClasses({TSelectSlideShowsDlg::StaticClass()}); }

}  // namespace qva
