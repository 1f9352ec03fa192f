/*
 * Runs one of five narrated slide shows in a modal window. SetPresentationType picks the
 * language's sound, slide folder and optional translations. Execute then loads the sound marks and
 * starts the first part. Activating a mark calls SoundMarkActivated, which updates the step
 * buttons and shows the part's subtitle and slide. After a pause the form timer plays the mark's
 * range on the shared RTPlayer, and its end handler advances to the next mark. The step buttons
 * and the arrow keys move only among marks that are not sentence parts. Whether subtitles are
 * shown is kept at file scope, so every presentation window shares it.
 */
#include "media/presentation_form.h"

#include "app/languages.h"
#include "core/class_registry.h"
#include "core/files.h"
#include "core/scope_guard.h"
#include "core/strings.h"
#include "media/rt_player.h"
#include "runtime/compressed_stream.h"
#include "runtime/context.h"
#include "ui/application.h"
#include "ui/cursors.h"

#include <algorithm>
#include <array>

namespace qva {

namespace {

// The files of presentation types 1 to 5, in order; PresentationFiles indexes this array with type
// - 1.
constexpr std::array<TPresentationFiles, 5> kShows{{
    {"\\_Lexor.bin", "\\_Wav\\Lexor\\Lexor", "\\Slides\\Lexor\\"},
    {"\\_Courses.bin", "\\_Wav\\Courses\\Courses", "\\Slides\\Courses\\"},
    {"\\_Zemfi.bin", "\\_Wav\\Zemfi\\Zemfi", "\\Slides\\Zemfi\\"},
    {"\\_VX.bin", "\\_Wav\\VX\\VX", "\\Slides\\VX\\"},
    {"\\_TAVO.bin", "\\_Wav\\TAVO\\TAVO", "\\Slides\\TAVO\\"},
}};

// Used when the current language has no file of its own.
constexpr const char* kDefaultFolder = "Default";
// Where the slide starts on small screens and on the others.
constexpr int kSlideTopSmall = 15;
constexpr int kSlideTop = 50;
// The window is always this wide.
constexpr int kWindowWidth = 800;
// This is the least window height, and also the screen height at or below which a screen counts as
// small.
constexpr int kMinWindowHeight = 600;
constexpr int kSubtitleHeight = 75;
constexpr int kGap = 10;

// Kept at file scope, so the choice carries over to the next presentation window; SubtitlesShown
// reads it.
bool showText = true;

// The top of the main window's picture area on the screen, where a presentation covers it.
std::optional<TPoint> MainPanelOrigin() {
    TScreen* screen = Screen();
    if (!screen) return std::nullopt;
    // Only the first visible "MainPanel" found on any form counts.
    for (int i = 0; i < screen->FormCount(); ++i)
        if (auto* panel = dynamic_cast<TControl*>(screen->Forms(i)->FindComponent("MainPanel")); panel && panel->Visible())
            return panel->ClientToScreen({0, 0});
    return std::nullopt;
}

}  // namespace

const TPresentationFiles& PresentationFiles(int type) {
    // Any type outside 1 to 5 throws.
    if (type < 1 || type > static_cast<int>(kShows.size())) throw Exception("Unknown presentation type");
    return kShows[static_cast<size_t>(type - 1)];
}

bool SubtitlesShown() { return showText; }

// The published names through which the stored layout binds controls and handlers; "Close" binds
// to CloseButton.
QVA_DEFINE_CLASS(TAVIPresentationForm) {
    c.Field("AVIPanel", &TAVIPresentationForm::AVIPanel)
     .Field("SlidePicture", &TAVIPresentationForm::SlidePicture)
     .Field("TxtPanel", &TAVIPresentationForm::TxtPanel)
     .Field("VisibleText", &TAVIPresentationForm::VisibleText)
     .Field("SXScrollBar", &TAVIPresentationForm::SXScrollBar)
     .Field("CntlPanel", &TAVIPresentationForm::CntlPanel)
     .Field("ShowText", &TAVIPresentationForm::ShowText)
     .Field("ToStart", &TAVIPresentationForm::ToStart)
     .Field("PrevPart", &TAVIPresentationForm::PrevPart)
     .Field("NextPart", &TAVIPresentationForm::NextPart)
     .Field("Play", &TAVIPresentationForm::Play)
     .Field("Stop", &TAVIPresentationForm::Stop)
     .Field("Close", &TAVIPresentationForm::CloseButton)
     .Field("SoundFile", &TAVIPresentationForm::SoundFile)
     .Field("Timer", &TAVIPresentationForm::Timer)
     .Field("AllBtnsBA", &TAVIPresentationForm::AllBtnsBA)
     .Field("PanelBkBA", &TAVIPresentationForm::PanelBkBA)
     .Field("Arrows", &TAVIPresentationForm::Arrows)
     .Field("Thumb", &TAVIPresentationForm::Thumb)
     .Field("Body", &TAVIPresentationForm::Body)
     .Method("FormCreate", &TAVIPresentationForm::FormCreate)
     .Method("FormClose", &TAVIPresentationForm::FormClose)
     .Method("FormDestroy", &TAVIPresentationForm::FormDestroy)
     .Method("CloseClick", &TAVIPresentationForm::CloseClick)
     .Method("ToStartClick", &TAVIPresentationForm::ToStartClick)
     .Method("PrevPartClick", &TAVIPresentationForm::PrevPartClick)
     .Method("NextPartClick", &TAVIPresentationForm::NextPartClick)
     .Method("PlayClick", &TAVIPresentationForm::PlayClick)
     .Method("StopClick", &TAVIPresentationForm::StopClick)
     .Method("ShowTextClick", &TAVIPresentationForm::ShowTextClick)
     .Method("TimerTimer", &TAVIPresentationForm::TimerTimer)
     .Method("AVIPanelResize", &TAVIPresentationForm::AVIPanelResize)
     .Method("CntlPanelPaintBkgnd", &TAVIPresentationForm::CntlPanelPaintBkgnd)
     .Method("SoundMarkActivated", &TAVIPresentationForm::SoundMarkActivated);
}

TAVIPresentationForm::~TAVIPresentationForm() {
    // FormDestroy frees what this class holds: it runs while the form is still whole.
    DoDestroy();
    // The player outlives the window: it must not call back into it.
    if (RTPlayer().OnEnd.Target == this) {
        RTPlayer().Stop();
        RTPlayer().OnEnd.Clear();
    }
}

// ---- the show ----------------------------------------------------------------------------------------

std::string TAVIPresentationForm::ResolveLanguagePath(const std::string& base) {
    // The path has no extension: callers add ".Wav" or ".dfx". For language "DE" and base
    // "\_Wav\Lexor\Lexor" it is root + "DE\_Wav\Lexor\Lexor", or root + "Default\_Wav\Lexor\Lexor"
    // when no such .Wav exists.
    const std::string root = GetContext().GetServerPath();
    std::string path = root + GetCurrentLanguage() + base;
    if (!FileExists(path + ".Wav")) path = root + kDefaultFolder + base;
    return path;
}

void TAVIPresentationForm::SetPresentationType(int type) {
    // The same type keeps its translations. For an unknown type the translations are still dropped
    // before PresentationFiles throws.
    if (type == presentationType_) return;
    translations_.reset();
    const TPresentationFiles& files = PresentationFiles(type);
    presentationType_ = type;
    soundBase_ = ResolveLanguagePath(files.SoundBase);
    slidesFolder_ = files.SlidesFolder;
    const std::string language = GetCurrentLanguage();
    // Without a translation file, subtitles come from the mark text.
    if (FileExists(GetContext().GetServerPath() + language + files.Translations)) {
        translations_ = std::make_unique<TVivexSentTrans>();
        translations_->LoadFromFile(language + files.Translations);
    }
}

int TAVIPresentationForm::Execute(int type, bool closeAtEnd) {
    SetPresentationType(type);
    closeAtEnd_ = closeAtEnd;
    SoundFile->LoadDfx(soundBase_ + ".dfx");
    for (int i = 0; i < SoundFile->Count(); ++i)
        if (TSoundMark* m = SoundFile->MarkAt(i)) {
            m->SetSoundFile(SoundFile);
            // Each mark's activation is routed to this form, tagged with the form and the
            // published handler name.
            m->OnActivated = TSoundMarkActivated([this](TSoundMark* mark, bool active) { SoundMarkActivated(mark, active); });
            m->OnActivated.Target = this;
            m->OnActivated.MethodName = "SoundMarkActivated";
        }
    AdvanceToNextPart();
    // Answers mrOk only when the show ran to its end with closeAtEnd, and mrCancel from Close.
    return Application()->ShowModal(*this);
}

void TAVIPresentationForm::AdvanceToNextPart(TObject*) {
    if (TSoundMark* next = SoundFile->NextSoundMark(SoundFile->ActiveSoundMark())) {
        // Each following part waits kPartPause before its sound starts.
        Timer->SetInterval(kPartPause);
        StartPart(next);
        return;
    }
    // After the last part the window stays open unless closeAtEnd_ was asked for.
    RTPlayer().Stop();
    if (closeAtEnd_) SetModalResult(mrOk);
}

void TAVIPresentationForm::StartPart(TSoundMark* mark) {
    // The timer is enabled before activation, which shows the text and slide; TimerTimer then
    // plays whichever mark is active when it fires.
    Timer->SetEnabled(true);
    mark->SetActive(true);
}

void TAVIPresentationForm::TimerTimer(TObject*) {
    // One shot per part.
    Timer->SetEnabled(false);
    TSoundMark* mark = SoundFile->ActiveSoundMark();
    if (!mark) return;
    TNotifyEvent onEnd([this](TObject* sender) { AdvanceToNextPart(sender); });
    onEnd.Target = this;
    // The player's end calls AdvanceToNextPart, which chains the parts; Target lets the destructor
    // recognise this window's handler.
    RTPlayer().PlayRange(SoundFile->MarkRange(mark, true), onEnd);
}

// Answers the last non-sentence-part mark before `mark` in list order. The answer is null when
// `mark` is the first or is not in the list, though `mark` itself may be a sentence part.
TSoundMark* TAVIPresentationForm::PreviousPartOf(TSoundMark* mark) {
    if (!mark) return nullptr;
    TSoundMark* previous = nullptr;
    for (int i = 0; i < SoundFile->Count(); ++i) {
        TSoundMark* m = SoundFile->MarkAt(i);
        if (m == mark) return previous;
        if (m && !m->Ussage().Contains(sf_SntPart)) previous = m;
    }
    return nullptr;
}

TSoundMark* TAVIPresentationForm::NextPartOf(TSoundMark* mark) {
    if (!mark) return nullptr;
    const int at = SoundFile->IndexOfControl(mark);
    // A mark from another sound file has no next part.
    if (at < 0) return nullptr;
    for (int i = at + 1; i < SoundFile->Count(); ++i)
        if (TSoundMark* m = SoundFile->MarkAt(i); m && !m->Ussage().Contains(sf_SntPart)) return m;
    return nullptr;
}

void TAVIPresentationForm::SoundMarkActivated(TSoundMark* mark, bool active) {
    if (!active) return;
    // Going to the start and stepping back are enabled together: both need an earlier part.
    ToStart->SetEnabled(PreviousPartOf(mark) != nullptr);
    PrevPart->SetEnabled(PreviousPartOf(mark) != nullptr);
    NextPart->SetEnabled(NextPartOf(mark) != nullptr);
    ShowPart(mark);
}

void TAVIPresentationForm::ShowPart(TSoundMark* mark) {
    VisibleText->ClearText();
    std::string translation;
    if (translations_) translation = translations_->FindItem(StrToInt(mark->Guid())).Text;
    // An empty translation falls back to the text of the mark's range.
    if (!translation.empty())
        VisibleText->InsertMarkup(0, translation);
    else
        VisibleText->InsertRange(0, SoundFile->MarkRange(mark, false));

    TScreen* screen = Screen();
    const TCursor saved = screen ? screen->Cursor() : crDefault;
    if (screen) screen->SetCursor(crHourGlass);
    // The subtitle is hidden with an hourglass while it is refilled; the scope exit undoes both
    // even if loading the slide throws.
    VisibleText->SetVisible(false);
    TScopeExit restore([&] {
        VisibleText->SetVisible(true);
        if (screen) screen->SetCursor(saved);
    });
    // The subtitle starts at its top for each part; what does not fit scrolls.
    VisibleText->ScrollToPosition(0);
    VisibleText->Realign();
    LoadPicture(mark);
}

void TAVIPresentationForm::LoadPicture(TSoundMark* mark) {
    if (!mark) throw Exception("TAVIPresentationForm.LoadPicture 2");
    std::string n = mark->Guid();
    if (n.empty()) throw Exception("TAVIPresentationForm.LoadPicture 1");
    // A one-digit guid is padded, so "7" reads "07.bmp".
    if (n.size() == 1) n = "0" + n;
    const std::string language = GetCurrentLanguage();
    std::string name = language + slidesFolder_ + n + ".bmp";
    // Falls back to the Default folder when the language has no such slide.
    if (!FileExists(GetContext().GetServerPath() + name)) name = kDefaultFolder + slidesFolder_ + n + ".bmp";
    std::unique_ptr<TVirtStream> stream = GetContext().OpenDataFile(name, 0, true);
    SlidePicture->Picture()->LoadFromStream(*stream);
    // The slide panel takes the picture's size.
    AVIPanel->SetBounds(AVIPanel->Left(), AVIPanel->Top(), SlidePicture->Width(), SlidePicture->Height());
}

void TAVIPresentationForm::SetShowText(bool value) {
    showText = value;
    TxtPanel->SetVisible(value);
    ShowText->SetBmpArrayColumn(value ? 1 : 0);
}

// ---- window events -----------------------------------------------------------------------------------

void TAVIPresentationForm::FormCreate(TObject* sender) {
    TDemoForm::FormCreate(sender);
    SetColor(clBlack);
    VisibleText->SetColor(clBlack);
    AVIPanel->SetColor(clBlack);
    // 0 is no type, so the first SetPresentationType always loads.
    presentationType_ = 0;
    const int screenWidth = Screen() ? Screen()->Width() : kWindowWidth;
    const int screenHeight = Screen() ? Screen()->Height() : kMinWindowHeight;
    // Small screens, 600 high or less, start the slide at 15, the others at 50.
    AVIPanel->SetTop(screenHeight <= kMinWindowHeight ? kSlideTopSmall : kSlideTop);
    const std::optional<TPoint> main = MainPanelOrigin();
    const int top = main ? main->Y : 0;
    // The window covers the main window's picture area; failing that, it is centred across the
    // screen. On a 1024x768 screen that gives left 112, top 0 and height 768. With a main panel at
    // (100,80) it gives height max(688, 600) = 688.
    const int left = main ? main->X : std::max(0, (screenWidth - kWindowWidth) / 2);
    SetBounds(left, top, kWindowWidth, std::max(screenHeight - top, kMinWindowHeight));
    // Subtitles start off only for English.
    SetShowText(GetCurrentLanguage() != "EN");
    CntlPanel->SetHeight(PanelBkBA->CellHeight());
    // Key preview lets KeyDown see Escape and the arrows before the focused control does.
    SetKeyPreview(true);
}

void TAVIPresentationForm::FormClose(TObject* sender, TCloseAction& action) {
    TDemoForm::FormClose(sender, action);
    // Closing the window silences its sound.
    RTPlayer().Stop();
}

void TAVIPresentationForm::FormDestroy(TObject* sender) {
    translations_.reset();
    TDemoForm::FormDestroy(sender);
}

void TAVIPresentationForm::AVIPanelResize(TObject*) {
    // Resizes can arrive before these fields are bound.
    if (!CntlPanel || !TxtPanel) return;
    const int w = ClientWidth(), h = ClientHeight();
    // With a client width of 800, a 640x480 slide at top 50, a 200x40 control panel and a client
    // height of 770, the slide sits at left 80 with its bottom at 530. The control panel goes to
    // top min(730, 540) = 540 and left 520, and the subtitle panel to (80, 540), 425 wide and 75
    // high.
    AVIPanel->SetLeft((w - AVIPanel->Width()) / 2);
    const int slideBottom = AVIPanel->Top() + AVIPanel->Height();
    const int slideRight = AVIPanel->Left() + AVIPanel->Width();
    CntlPanel->SetTop(std::min(h - CntlPanel->Height(), slideBottom + kGap));
    CntlPanel->SetLeft(slideRight - CntlPanel->Width());
    TxtPanel->SetBounds(AVIPanel->Left(), slideBottom + kGap, CntlPanel->Left() - AVIPanel->Left() - 15, kSubtitleHeight);
}

void TAVIPresentationForm::CntlPanelPaintBkgnd(TObject*) {
    if (!PanelBkBA || PanelBkBA->IsEmpty()) return;
    TCanvas& canvas = CntlPanel->Canvas();
    const TRect r = CntlPanel->ClientRect();
    canvas.IntersectClipRect(r);
    // Cell 0 is tiled from the left; the clip cuts the last tile.
    for (int x = r.Left; x < r.Right; x += PanelBkBA->CellWidth()) PanelBkBA->DrawCell(canvas, {x, r.Top}, 0, 0);
}

// ---- buttons -----------------------------------------------------------------------------------------

void TAVIPresentationForm::CloseClick(TObject*) { SetModalResult(mrCancel); }

void TAVIPresentationForm::KeyDown(uint16_t& key, TShiftState shift) {
    // Only Escape without modifier keys closes.
    if (key == VK_ESCAPE && shift == 0) {
        // Zeroing the key keeps the base and the focused control from handling it again.
        key = 0;
        CloseClick(this);
        return;
    }
    if ((key == VK_LEFT || key == VK_RIGHT) && shift == 0) {
        const bool back = key == VK_LEFT;
        key = 0;
        // The arrows are the step buttons: with no part that way the button is disabled, and the
        // show goes on undisturbed.
        TPaintedButton* button = back ? PrevPart : NextPart;
        if (!button || !button->Enabled()) return;
        if (back)
            PrevPartClick(this);
        else
            NextPartClick(this);
        return;
    }
    TDemoForm::KeyDown(key, shift);
}

void TAVIPresentationForm::ToStartClick(TObject*) {
    // Activation shows the first part at once; the sound is stopped, and the part plays when the
    // timer or Play starts it.
    if (TSoundMark* first = SoundFile->NextSoundMark(nullptr)) first->SetActive(true);
    RTPlayer().Stop();
}

void TAVIPresentationForm::PrevPartClick(TObject*) {
    if (TSoundMark* m = PreviousPartOf(SoundFile->ActiveSoundMark())) m->SetActive(true);
    RTPlayer().Stop();
}

void TAVIPresentationForm::NextPartClick(TObject*) {
    if (TSoundMark* m = NextPartOf(SoundFile->ActiveSoundMark())) m->SetActive(true);
    RTPlayer().Stop();
}

void TAVIPresentationForm::PlayClick(TObject*) {
    TSoundMark* active = SoundFile->ActiveSoundMark();
    if (!active) return;
    // Play starts the active part almost at once, without the pause between parts.
    Timer->SetInterval(1);
    StartPart(active);
}

void TAVIPresentationForm::StopClick(TObject*) { RTPlayer().Stop(); }

void TAVIPresentationForm::ShowTextClick(TObject*) { SetShowText(!showText); }

// ---- running a show ----------------------------------------------------------------------------------

bool RunPresentation(int type, bool closeAtEnd) {
    // The window lives only for this call.
    std::unique_ptr<TAVIPresentationForm> form(new TAVIPresentationForm(Application()));
    // True only when the show reached its end with closeAtEnd.
    return form->Execute(type, closeAtEnd) == mrOk;
}

void RegisterPresentationClasses() { RegisterClasses({TAVIPresentationForm::StaticClass()}); }

}  // namespace qva
