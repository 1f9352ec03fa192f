// The splash form: a black window over the whole screen that plays a video centred on it (the
// entry video when the main window first appears, or the video of a hot spot's action) and
// slides away towards the top left when the video ends or the user clicks or presses a key.
#pragma once

#include "framework/container_panel.h"
#include "framework/my_timer.h"
#include "media/mci_player.h"

#include <functional>
#include <string>

namespace qva {

class T_SplashForm : public TMciFormContainer {
    QVA_CLASS(T_SplashForm, TMciFormContainer)
    explicit T_SplashForm(TComponent* owner = nullptr);
    ~T_SplashForm() override;

    TContainerPanel* VideoPanel = nullptr;

    // The video to play first; empty: the language's "\Avi\Entry.Avi".
    void SetVideoFile(const std::string& file) { videoFile_ = file; }
    // 0 idle, 2 main video, 3 after the main video.
    int Phase() const { return phase_; }
    const std::string& MediaFile() const { return mediaFile_; }
    bool Sliding() const { return slideTimer_.Enabled(); }

    void FormCreate(TObject* sender);
    void FormPaint(TObject* sender);
    void FormResize(TObject* sender);
    void FormClose(TObject* sender, TCloseAction& action);
    void FormKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
    void FormMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void VideoPanelMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);

private:
    void MainVideo();
    void MediaPlayerNotify(TObject* sender);
    void NextStep();
    void Finish();
    void SlideStep(TObject* sender);
    void CloseMedia();

    std::string videoFile_;
    std::string mediaFile_;
    std::function<void()> pending_;
    int phase_ = 0;
    bool paintedOnce_ = false;
    TMyTimer slideTimer_;
    int slideMove_ = 0;
};

class TSplashForm : public T_SplashForm {
    QVA_CLASS(TSplashForm, T_SplashForm)
    using T_SplashForm::T_SplashForm;
};

// The size the next splash form gives its video panel.
int& SplashVideoWidth();
int& SplashVideoHeight();

// Shows a splash form modally with the video (empty: the entry video) in a panel of width x
// height, and frees it when it has slid away.
void ShowSplash(const std::string& videoFile, int width, int height);

void RegisterSplashClasses();

}  // namespace qva
