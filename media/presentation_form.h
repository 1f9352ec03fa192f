// The presentation window: plays one of the narrated slide shows. The show is a sound text held in
// the hidden SoundFile; each sounded mark is a part with a slide and a subtitle. The window shows a
// part's slide and subtitle (its translation into the user's language when there is one, else the
// part's own words), waits two seconds, speaks the part and goes on with the next, until the last
// part has been spoken; then it stays open on it, or closes with OK when asked to.
#pragma once

#include "framework/bmp_array.h"
#include "framework/container_panel.h"
#include "framework/demo_form.h"
#include "framework/my_timer.h"
#include "framework/painted_controls.h"
#include "framework/region_picture.h"
#include "media/sentence_translations.h"
#include "media/sound_text.h"
#include "media/sx_scroll_bar.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qva {

// The five shows: the file names of each below a language folder.
struct TPresentationFiles {
    const char* Translations;
    const char* SoundBase;
    const char* SlidesFolder;
};
// Types 1 to 5; "Unknown presentation type" for any other.
const TPresentationFiles& PresentationFiles(int type);

// The interval between showing a part and speaking it.
constexpr int kPartPause = 2000;

class TAVIPresentationForm : public TDemoForm {
    QVA_CLASS(TAVIPresentationForm, TDemoForm)
    QVA_FORM_CONSTRUCTORS(TAVIPresentationForm, TDemoForm)
    ~TAVIPresentationForm() override;

    TContainerPanel* AVIPanel = nullptr;
    TRegionPicture* SlidePicture = nullptr;
    TContainerPanel* TxtPanel = nullptr;
    TSoundText* VisibleText = nullptr;
    TSXScrollBar* SXScrollBar = nullptr;
    TContainerPanel* CntlPanel = nullptr;
    TPaintedButton* ShowText = nullptr;
    TPaintedButton* ToStart = nullptr;
    TPaintedButton* PrevPart = nullptr;
    TPaintedButton* NextPart = nullptr;
    TPaintedButton* Play = nullptr;
    TPaintedButton* Stop = nullptr;
    TPaintedButton* CloseButton = nullptr;  // the component "Close"
    TSoundFile* SoundFile = nullptr;
    TMyTimer* Timer = nullptr;
    TBmpArray* AllBtnsBA = nullptr;
    TBmpArray* PanelBkBA = nullptr;
    TBmpArray* Arrows = nullptr;
    TBmpArray* Thumb = nullptr;
    TBmpArray* Body = nullptr;

    int PresentationType() const { return presentationType_; }
    // Chooses the show's files: the sound base of the language (or "Default" when the language
    // has no narration) and the translations when the language has them.
    void SetPresentationType(int type);
    const std::string& SoundBase() const { return soundBase_; }
    const std::string& SlidesFolder() const { return slidesFolder_; }
    bool CloseAtEnd() const { return closeAtEnd_; }
    const TVivexSentTrans* Translations() const { return translations_.get(); }

    // Loads the show, starts its first part and runs the window modally; answers the modal result.
    int Execute(int type, bool closeAtEnd);
    // The next part after the active one, or the end of the show (the rich-text player's end).
    void AdvanceToNextPart(TObject* sender = nullptr);
    void StartPart(TSoundMark* mark);
    // The parts the buttons step between: whole-sentence marks, sounded or not.
    TSoundMark* PreviousPartOf(TSoundMark* mark);
    TSoundMark* NextPartOf(TSoundMark* mark);
    void LoadPicture(TSoundMark* mark);
    void SetShowText(bool value);

    void FormCreate(TObject* sender);
    void FormClose(TObject* sender, TCloseAction& action);
    void FormDestroy(TObject* sender);
    void CloseClick(TObject* sender);
    void ToStartClick(TObject* sender);
    void PrevPartClick(TObject* sender);
    void NextPartClick(TObject* sender);
    void PlayClick(TObject* sender);
    void StopClick(TObject* sender);
    void ShowTextClick(TObject* sender);
    void TimerTimer(TObject* sender);
    void AVIPanelResize(TObject* sender);
    void CntlPanelPaintBkgnd(TObject* sender);
    void SoundMarkActivated(TSoundMark* mark, bool active);

protected:
    // Escape closes the show as its close button does, whichever control has the focus.
    void KeyDown(uint16_t& key, TShiftState shift) override;

private:
    std::string ResolveLanguagePath(const std::string& base);
    void ShowPart(TSoundMark* mark);

    int presentationType_ = 0;
    std::string soundBase_;
    std::string slidesFolder_;
    bool closeAtEnd_ = false;
    std::unique_ptr<TVivexSentTrans> translations_;
};

// Whether subtitles show: set from the language each time a presentation window is made.
bool SubtitlesShown();

// Plays a show in a window of its own; true exactly when the show ran to its end and closed itself
// (closeAtEnd), false when the user closed it.
bool RunPresentation(int type, bool closeAtEnd);

void RegisterPresentationClasses();

}  // namespace qva
