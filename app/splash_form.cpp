/*
 * The splash sequence. The constructor builds the video panel and wires the handlers, the first
 * paint starts the main video, and the player's notification runs the pending step when playback
 * succeeds. NextStep moves from phase 2 to 3 and finishes at once unless a custom video exists; in
 * that case a key or click finishes. Finish starts a timer that slides the form up and left until
 * it leaves the screen or reaches 100 moves, then closes it with mrOk. ShowSplash sets the panel
 * size through two shared values before the form is built.
 */
#include "app/splash_form.h"

#include "app/languages.h"
#include "core/class_registry.h"
#include "core/files.h"
#include "runtime/context.h"
#include "ui/application.h"

namespace qva {

namespace {

// One move of the slide every this many milliseconds, each move 2 pixels further than the last.
constexpr int kSlideStepMs = 10;
// Move k shifts by 2k pixels, so 100 moves cover at most 2 x (1 + ... + 100) = 10100 pixels.
constexpr int kSlideMoves = 100;

}  // namespace

QVA_DEFINE_CLASS(T_SplashForm) {
    c.Field("VideoPanel", &T_SplashForm::VideoPanel)
     .Method("FormCreate", &T_SplashForm::FormCreate)
     .Method("FormPaint", &T_SplashForm::FormPaint)
     .Method("FormResize", &T_SplashForm::FormResize)
     .Method("FormClose", &T_SplashForm::FormClose)
     .Method("FormKeyDown", &T_SplashForm::FormKeyDown)
     .Method("FormMouseDown", &T_SplashForm::FormMouseDown)
     .Method("VideoPanelMouseDown", &T_SplashForm::VideoPanelMouseDown);
}
QVA_DEFINE_CLASS(TSplashForm) {}

// FormCreate of the next form reads these; they stay 768 x 576 until ShowSplash sets them.
int& SplashVideoWidth() {
    static int width = 768;
    return width;
}

int& SplashVideoHeight() {
    static int height = 576;
    return height;
}

T_SplashForm::T_SplashForm(TComponent* owner) : TMciFormContainer(owner) {
    SetBorderStyle(bsNone);
    SetColor(clBlack);
    VideoPanel = new TContainerPanel(this);
    VideoPanel->SetName("VideoPanel");
    VideoPanel->FrameRect()->SetRect({0, 0, 0, 0});
    VideoPanel->SetParent(this);
    // The video is drawn in the panel, and the player's notification drives the step after
    // playback.
    MediaPlayer->SetDisplay(VideoPanel);
    MediaPlayer->OnNotify = [this](TObject* s) { MediaPlayerNotify(s); };
    VideoPanel->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { VideoPanelMouseDown(s, b, sh, x, y); };
    OnPaint = [this](TObject* s) { FormPaint(s); };
    OnResize = [this](TObject* s) { FormResize(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { FormKeyDown(s, k, sh); };
    OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { FormMouseDown(s, b, sh, x, y); };
    slideTimer_.SetInterval(kSlideStepMs);
    slideTimer_.OnTimer = [this](TObject* s) { SlideStep(s); };
    // Called only after every handler and the timer are set, so it works on a fully wired form.
    FormCreate(this);
}

T_SplashForm::~T_SplashForm() {
    // The timer and the notification are cut before the media closes, so no step runs on a form
    // being destroyed.
    slideTimer_.SetEnabled(false);
    MediaPlayer->OnNotify = nullptr;
    CloseMedia();
}

void T_SplashForm::FormCreate(TObject*) {
    SetCaption("QVA presentation");
    VideoPanel->SetColor(clBlack);
    VideoPanel->SetBounds(VideoPanel->Left(), VideoPanel->Top(), SplashVideoWidth(), SplashVideoHeight());
    TScreen* screen = Screen();
    // Covers the whole screen, or keeps its own size when there is no screen.
    SetBounds(0, 0, screen ? screen->Width() : Width(), screen ? screen->Height() : Height());
}

void T_SplashForm::FormResize(TObject*) {
    // Centres the panel one pixel low: a 1024 x 768 client with a 768 x 576 panel gives left 128,
    // top 97.
    VideoPanel->SetBounds((ClientWidth() - VideoPanel->Width()) / 2, (ClientHeight() - VideoPanel->Height()) / 2 + 1,
                          VideoPanel->Width(), VideoPanel->Height());
}

void T_SplashForm::FormPaint(TObject*) {
    // Only the first paint starts the video; later repaints do nothing.
    if (paintedOnce_) return;
    paintedOnce_ = true;
    VideoPanel->SetTop((ClientHeight() - VideoPanel->Height()) / 2);
    MainVideo();
}

void T_SplashForm::MainVideo() {
    phase_ = 2;
    std::string file = videoFile_;
    // With no file given, the entry video from the language folders below the server path; a
    // missing file goes straight to the next step.
    if (file.empty()) file = GetContext().GetServerPath() + GetDataFile(df_EntryVideo, false);
    if (!FileExists(file)) {
        NextStep();
        return;
    }
    CloseMedia();
    mediaFile_ = file;
    MediaPlayer->SetFileName(file);
    MediaPlayer->Open();
    MediaPlayer->SetTimeFormat(tfMilliseconds);
    MediaPlayer->SetNotify(true);
    // Armed before Play, so the notification of the finished playback finds it.
    pending_ = [this] { NextStep(); };
    MediaPlayer->Play();
    // The given file is used once; a later MainVideo would fall back to the entry video.
    videoFile_.clear();
    MediaPlayer->SetDisplayRect(VideoPanel->ClientRect());
}

void T_SplashForm::MediaPlayerNotify(TObject*) {
    if (MediaPlayer->NotifyValue() != nvSuccessful || !pending_) return;
    // Moved out and cleared before it runs, so a second notification cannot run the same step
    // again.
    std::function<void()> step = std::move(pending_);
    pending_ = nullptr;
    step();
}

void T_SplashForm::NextStep() {
    if (phase_ == 2) {
        phase_ = 3;
        // A custom video in the language folders keeps the form up until the user acts.
        if (GetDataFile(df_CustomVideo, false).empty()) Finish();
        return;
    }
    if (phase_ == 3) Finish();
}

void T_SplashForm::Finish() {
    // Presses during the slide, or after it, change nothing.
    if (slideMove_ > 0) return;
    // Clearing the pending step and closing the media keep the video from calling NextStep once
    // the slide has begun.
    phase_ = 0;
    pending_ = nullptr;
    CloseMedia();
    slideMove_ = 0;
    slideTimer_.SetEnabled(true);
    // The first move happens at once and the timer makes the others every 10 ms.
    SlideStep(nullptr);
}

void T_SplashForm::SlideStep(TObject*) {
    // A replayed tick of a late timer is no step of its own: each move is followed by a wait.
    ++slideMove_;
    // Move k shifts the form by 2k pixels each way, so after 3 moves it has gone 2 + 4 + 6 = 12.
    SetBounds(Left() - 2 * slideMove_, Top() - 2 * slideMove_, Width(), Height());
    // Stops when the right or bottom edge goes below 0: a form 1024 wide at left 0 has moved
    // n(n+1) pixels after n moves and leaves at move 32 (1056).
    if (slideMove_ < kSlideMoves && Left() + Width() >= 0 && Top() + Height() >= 0) return;
    slideTimer_.SetEnabled(false);
    SetModalResult(mrOk);
    Close();
}

// Closing by any route also closes the media.
void T_SplashForm::FormClose(TObject*, TCloseAction&) { CloseMedia(); }

void T_SplashForm::FormKeyDown(TObject*, uint16_t&, TShiftState) { Finish(); }

void T_SplashForm::FormMouseDown(TObject*, TMouseButton, TShiftState, int, int) { Finish(); }

void T_SplashForm::VideoPanelMouseDown(TObject*, TMouseButton, TShiftState, int, int) { Finish(); }

void T_SplashForm::CloseMedia() {
    if (MediaPlayer && MediaPlayer->IsOpen()) MediaPlayer->Close();
}

void ShowSplash(const std::string& videoFile, int width, int height) {
    SplashVideoWidth() = width;
    SplashVideoHeight() = height;
    // The form is freed when the modal showing returns.
    std::unique_ptr<TSplashForm> form(new TSplashForm(Application()));
    form->SetVideoFile(videoFile);
    Application()->ShowModal(*form);
}

void RegisterSplashClasses() { RegisterClasses({T_SplashForm::StaticClass(), TSplashForm::StaticClass()}); }

}  // namespace qva
