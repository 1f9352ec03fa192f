/*
 * The presentation's main window: the registry below names its parts and handlers, FormCreate
 * parks it off the screen and starts a one-tick timer whose handler brings it on and shows the
 * optional greeting, and FormShow loads the title and shows the first topic. Each topic change
 * runs the same path: a button or hotspot calls EnterBusy and ShowTopic (or a history step), the
 * viewer raises MedviewTopicChanging, which records the name, places the panels for the topic's
 * screen type, leaves the busy state, fits the viewer and files the previous topic in the history.
 * Hotspot commands become actions that RunAction hands to the replaceable hooks of
 * MainWindowServices. The window reference, the previous topic index and the last demo start tick
 * are function-local statics shared through the accessors at the end.
 */
#include "browsing/demo_main.h"

#include "app/languages.h"
#include "app/presentation_settings.h"
#include "app/requirements_form.h"
#include "app/splash_form.h"
#include "app/start_demo.h"
#include "browsing/navigation_form.h"
#include "browsing/view_proc.h"
#include "core/app_services.h"
#include "core/class_registry.h"
#include "core/drives.h"
#include "core/files.h"
#include "core/strings.h"
#include "framework/app_palette.h"
#include "media/presentation_form.h"
#include "media/slide_show_dlg.h"
#include "navigation/address.h"
#include "platform/desktop_open.h"
#include "platform/virtual_keys.h"
#include "ui/application.h"

#include <algorithm>
#include <cmath>

namespace qva {

namespace {

// The window waits off the screen until its first timer tick, so the start is never seen half made.
constexpr int kOffScreenLeft = -10000;
// Room kept between a hotspot scrolled into view and the edge of the viewer's box.
constexpr int kKeyItemRoom = 8;
// The main panel's fixed size, centred in FormCreate: on a 1024 x 768 screen it lands at (112,
// 84).
constexpr int kPanelWidth = 800;
constexpr int kPanelHeight = 600;
// Size handed to the greeting window when the start timer fires.
constexpr int kSplashWidth = 768;
constexpr int kSplashHeight = 576;
// Size handed to the splash service when a hotspot plays a video.
constexpr int kVideoWidth = 800;
constexpr int kVideoHeight = 600;
// How far the viewer may grow past its topic before the fitting stops refining.
constexpr int kMaxVoidSpace = 100;
// Text colour of the non-scrolling region, set only on framed (not wide) topics in PlaceForTopic.
constexpr TColor kNSRTextColor = clNavy;
// Posted by a followed jump: by the time it arrives the viewer has handled the jump.
constexpr TMsgId kMsgJumpHandled = WM_USER + 0x1D4;

// Set in FormCreate and read through MainWindow(); one static shared by every caller.
TComponentRef<T_DemoMain>& TheMainWindow() {
    static TComponentRef<T_DemoMain> window;
    return window;
}

// False when there is no access data, so slide shows are allowed by default.
bool SlideShowsSuppressed() { return AccessData() && AccessData()->SuppressSlideshow; }

// Treats the demo actions as one contiguous range of the enum, from daRunDemoLEXOR to
// daRunDemoVX4; an enumerator placed between them would count as a demo action too.
bool IsDemoAction(TQVADemoAction action) { return action >= daRunDemoLEXOR && action <= daRunDemoVX4; }

// Does nothing when there is no screen, so the busy helpers work before one exists.
void SetScreenCursor(TCursor cursor) {
    if (TScreen* screen = Screen()) screen->SetCursor(cursor);
}

// A hotspot action whose part of the program is missing fails with a message that says which.
template <class F>
const F& Service(const F& hook, const char* what) {
    // An empty hook throws with the service's name; otherwise the hook itself comes back for the
    // caller to invoke.
    if (!hook) throw Exception(std::string("T_DemoMain.RunHotspotCommand: ") + what + " cannot be done by this program");
    return hook;
}

// A web or mail address goes to the desktop as it is; a file of the CD goes as its host path.
std::string DesktopTarget(const std::string& target, bool isAddress) {
    // Addresses pass through untouched; only CD files are resolved.
    if (isAddress) return target;
    // A CD path that does not resolve to an existing host file becomes an empty target.
    const TResolvedPath resolved = Drives().Resolve(target);
    return resolved.exists ? resolved.host : std::string();
}

// Every failure ends in the same message; the error text the desktop call fills in is not shown.
void OpenOrRefuse(const std::string& target, bool isAddress) {
    std::string error;
    const std::string desktopTarget = target.empty() ? std::string() : DesktopTarget(target, isAddress);
    // An empty target is still handed to the desktop call, whose failure then gives the refusal
    // message.
    if (!platform::OpenWithDesktop(desktopTarget, error)) AppServices().ShowMessage("Action cannot be executed");
}

}  // namespace

// Ties the names that form data uses to the members and handler methods; a member or handler
// missing here cannot be bound by name.
QVA_DEFINE_CLASS(T_DemoMain) {
    c.Field("MainPanel", &T_DemoMain::MainPanel)
     .Field("TopFrame", &T_DemoMain::TopFrame)
     .Field("RightFrame", &T_DemoMain::RightFrame)
     .Field("BottomFrame", &T_DemoMain::BottomFrame)
     .Field("TopPanel", &T_DemoMain::TopPanel)
     .Field("TopPanelPicture", &T_DemoMain::TopPanelPicture)
     .Field("StellixSeriesTitle", &T_DemoMain::StellixSeriesTitle)
     .Field("QVABtn", &T_DemoMain::QVABtn)
     .Field("CntlPanel", &T_DemoMain::CntlPanel)
     .Field("BackBtn", &T_DemoMain::BackBtn)
     .Field("ForwardBtn", &T_DemoMain::ForwardBtn)
     .Field("HomeBtn", &T_DemoMain::HomeBtn)
     .Field("ProductIndexBtn", &T_DemoMain::ProductIndexBtn)
     .Field("PresentationsBtn", &T_DemoMain::PresentationsBtn)
     .Field("DemoVersionsBtn", &T_DemoMain::DemoVersionsBtn)
     .Field("ExitBtn", &T_DemoMain::ExitBtn)
     .Field("LeftNavigationPanel", &T_DemoMain::LeftNavigationPanel)
     .Field("CompasLabel", &T_DemoMain::CompasLabel)
     .Field("MVBackPanel", &T_DemoMain::MVBackPanel)
     .Field("MVFramer", &T_DemoMain::MVFramer)
     .Field("VertScrollBar", &T_DemoMain::VertScrollBar)
     .Field("HorzScrollBar", &T_DemoMain::HorzScrollBar)
     .Field("MVScrollBox", &T_DemoMain::MVScrollBox)
     .Field("Medview", &T_DemoMain::Medview)
     .Field("FramerBA", &T_DemoMain::FramerBA)
     .Field("TopBtns", &T_DemoMain::TopBtns)
     .Field("NavigationPanelBA", &T_DemoMain::NavigationPanelBA)
     .Field("VBody", &T_DemoMain::VBody)
     .Field("VArrows", &T_DemoMain::VArrows)
     .Field("VThumb", &T_DemoMain::VThumb)
     .Field("HBody", &T_DemoMain::HBody)
     .Field("Harrows", &T_DemoMain::Harrows)
     .Field("HThumb", &T_DemoMain::HThumb)
     .Field("HistoryListEx", &T_DemoMain::HistoryListEx)
     .Method("FormCreate", &T_DemoMain::FormCreate)
     .Method("FormShow", &T_DemoMain::FormShow)
     .Method("MainPanelResize", &T_DemoMain::MainPanelResize)
     .Method("TopPanelResize", &T_DemoMain::TopPanelResize)
     .Method("LeftNavigationPanelPaintBkgnd", &T_DemoMain::LeftNavigationPanelPaintBkgnd)
     .Method("MVScrollBoxPaintBkgnd", &T_DemoMain::MVScrollBoxPaintBkgnd)
     .Method("HomeBtnClick", &T_DemoMain::HomeBtnClick)
     .Method("BackBtnClick", &T_DemoMain::BackBtnClick)
     .Method("ForwardBtnClick", &T_DemoMain::ForwardBtnClick)
     .Method("ProductIndexBtnClick", &T_DemoMain::ProductIndexBtnClick)
     .Method("PresentationsBtnClick", &T_DemoMain::PresentationsBtnClick)
     .Method("DemoVersionsBtnClick", &T_DemoMain::DemoVersionsBtnClick)
     .Method("QVABtnClick", &T_DemoMain::QVABtnClick)
     .Method("ExitBtnClick", &T_DemoMain::ExitBtnClick)
     .Method("CompasClick", &T_DemoMain::CompasClick)
     .Method("MedviewHotspotClicked", &T_DemoMain::MedviewHotspotClicked)
     .Method("MedviewTopicChanging", &T_DemoMain::MedviewTopicChanging)
     .Method("HistoryListExChanged", &T_DemoMain::HistoryListExChanged)
     .Method("HistoryListExJumpToItem", &T_DemoMain::HistoryListExJumpToItem);
}

// The form class adds no fields or handlers of its own.
QVA_DEFINE_CLASS(TDemoMainForm) {}

// The base teardown runs first; the global references are cleared afterwards only if they still
// point at this window, so a newer main window keeps its place.
T_DemoMain::~T_DemoMain() {
    DoDestroy();
    // The hidden window must not tell a window that is going.
    if (MainWindowRef().Get() == this) MainWindowRef().Reset();
    if (MainTopicNavigator() == this) SetMainTopicNavigator(nullptr);
}

// ---- creation and showing -------------------------------------------------------------------------

void T_DemoMain::FormCreate(TObject*) {
    // Three registrations: MainWindow(), the hidden window's reference and the topic navigator all
    // point here from now on.
    TheMainWindow() = this;
    MainWindowRef() = this;
    SetMainTopicNavigator(this);
    SetCaption("QVA presentation");
    // Escape reaches the window whichever of its windows has the focus.
    SetKeyPreview(true);
    // Transparent, as a panel read with the colour none is: what lies under them shows.
    for (TContainerPanel* panel : {MainPanel, TopPanel})
        if (panel) panel->SetNoBackground(true);
    // The scroll box is made transparent for the same reason as the panels.
    if (MVScrollBox) MVScrollBox->SetNoBackground(true);
    if (TScreen* screen = Screen()) {
        // Full screen size, but far to the left until StartTimerTick sets Left to 0.
        SetBounds(kOffScreenLeft, 0, screen->Width(), screen->Height());
        // Centred: (width - 800) / 2 and (height - 600) / 2.
        if (MainPanel)
            MainPanel->SetBounds((screen->Width() - kPanelWidth) / 2, (screen->Height() - kPanelHeight) / 2, kPanelWidth,
                                 kPanelHeight);
    }
    // Must come after the panels are set up; failures here are shown, not thrown.
    LoadTopPanelPicture();
    if (Medview) {
        // Both viewer regions start transparent and popups white; PlaceForTopic resets the region
        // colours for each topic.
        Medview->SetBackColorSR(clNone);
        Medview->SetBackColorNSR(clNone);
        Medview->SetBackColorPopup(clWhite);
    }
    // A pause of zero shows hints at once.
    if (TApplication* app = Application()) app->SetHintPause(0);
    // The application palette comes from PaletteBMP only when it holds a bitmap.
    if (PaletteBMP && !PaletteBMP->IsEmpty()) SetAppPalette(PaletteBMP->Bitmap().Palette());
    // A one-millisecond timer owned by the window; its handler deletes it, so it fires once.
    auto* timer = new TMyTimer(this);
    timer->SetInterval(1);
    timer->OnTimer = [this](TObject* sender) { StartTimerTick(sender); };
    // Kept so that StartTimerTick can delete this very timer.
    startTimer_ = timer;
    timer->SetEnabled(true);
}

void T_DemoMain::LoadTopPanelPicture() {
    // A form file may carry the picture itself; the built-in layout names the CD's file.
    if (!TopPanelPicture || !TopPanelPicture->Picture()->Empty()) return;
    // The name the built-in layout carries; empty means there is no file to load.
    const std::string name = TopPanelPicture->FileName();
    if (name.empty()) return;
    // The name is cleared before being set again so that the second call sets it anew and the file
    // is read from the CD.
    try {
        TopPanelPicture->SetFileName({});
        TopPanelPicture->SetFileName(name);
    } catch (const std::exception& e) {
        // The window is still usable without its top picture.
        AppServices().ShowException(e);
    }
}

// Runs once, on the first tick after FormCreate: the window is complete by then.
void T_DemoMain::StartTimerTick(TObject*) {
    // Deletes the timer from inside its own handler; nothing later uses startTimer_.
    delete startTimer_.Get();
    // The moment the window becomes visible on the screen.
    SetLeft(0);
    // The greeting is optional: without a splash window the presentation simply starts.
    if (const auto& splash = MainWindowServices().ShowSplash) splash({}, kSplashWidth, kSplashHeight);
    // The greeting held the keyboard; it comes back here rather than to whichever window the
    // screen finds next.
    if (Visible() && Enabled()) BringToFront();
}

// Order matters: the logo and the title are loaded before the first topic, and the history buttons
// are turned off after it.
void T_DemoMain::FormShow(TObject*) {
    if (StellixSeriesTitle) {
        // Empty when the CD's language folder has no logo; the built-in picture then stays.
        const std::string logo = GetDataFile(df_Logo, false);
        if (!logo.empty()) {
            // The layout's own picture is built in; this one comes from the CD's language folder.
            TFileSourcer* sourcer = StellixSeriesTitle->FileSourcer();
            // The load-from-file style is added only around SetBAFileName and the old style
            // restored, so later changes do not keep reading files.
            const TFileSrcStyles style = sourcer->RuntimeStyle();
            TFileSrcStyles loading = style;
            loading.Include(fss_LoadFromFile);
            sourcer->SetRuntimeStyle(loading);
            StellixSeriesTitle->SetBAFileName(logo);
            sourcer->SetRuntimeStyle(style);
        }
    }
    // The button mirrors the suppression flag before any topic is shown.
    if (PresentationsBtn) PresentationsBtn->SetEnabled(!SlideShowsSuppressed());
    if (Medview) {
        // While LoadingTitle is set, MedviewTopicChanging ignores the viewer's events, so loading
        // the title does not count as a topic change; it is cleared on failure too.
        LoadingTitle = true;
        try {
            Medview->SetMediaViewTitle(Settings().DataDir + GetDataFile(df_Title, true));
        } catch (...) {
            LoadingTitle = false;
            throw;
        }
        LoadingTitle = false;
    }
    // Hidden at first; PlaceForTopic shows it for topics that are not full-screen.
    if (TopPanel) TopPanel->Hide();
    // The topic before home, when the settings name one, otherwise the start topic.
    ShowTopic(Settings().BeforeHomeTopic.empty() ? std::string(kStartTopic) : Settings().BeforeHomeTopic);
    // Set after the first topic so the start leaves Back, Forward and Home resting.
    for (TPaintedButton* button : {BackBtn, ForwardBtn, HomeBtn})
        if (button) button->SetEnabled(false);
    if (Medview) Medview->Update();
}

// ---- topics -----------------------------------------------------------------------------------------

void T_DemoMain::ShowTopic(const std::string& name) {
    // Callers that entered the busy state rely on the viewer's topic change, or the catch below,
    // to leave it.
    if (!Medview) throw Exception("T_DemoMain.ShowTopic: No viewer");
    try {
        Medview->ShowTopic(name);
    } catch (...) {
        // A topic that cannot show must not leave the window busy and its view hidden.
        LeaveBusy();
        throw;
    }
}

void T_DemoMain::GoToTopic(const std::string& name) {
    // An empty name or a missing viewer does nothing.
    if (name.empty() || !Medview) return;
    // Returns before EnterBusy when the name matches the shown topic, case ignored, so a jump to
    // it neither hides the view nor reloads it.
    if (SameText(name, GetTopicName(Medview->TopicData()))) return;
    EnterBusy();
    ShowTopic(name);
}

// The viewer's topic-change event; everything that follows a new topic happens here.
void T_DemoMain::MedviewTopicChanging(TObject*, int) {
    if (LoadingTitle || !Medview) return;
    if (MVScrollBox) {
        // A new topic starts scrolled to its top left corner.
        MVScrollBox->ScrollToVertical(0);
        MVScrollBox->ScrollToHorizontal(0);
    }
    const std::string data = Medview->TopicData();
    // Read later by PlaceForTopic, the Home button check and the close action.
    CurrentTopicName = GetTopicName(data);
    // All three page buttons are enabled on every change; PlaceForTopic then rests the one whose
    // page is shown.
    if (ProductIndexBtn) ProductIndexBtn->SetEnabled(true);
    if (DemoVersionsBtn) DemoVersionsBtn->SetEnabled(true);
    if (PresentationsBtn) PresentationsBtn->SetEnabled(!SlideShowsSuppressed());
    const TScreenType type = GetScreenType(data);
    // A full-screen topic sets both flags, a mid-screen one only WideTopic, any other neither.
    FullScreenTopic = type == stFullScreen;
    WideTopic = type == stFullScreen || type == stMidScreen;
    PlaceForTopic();
    // Only after placement, so the back panel reappears at its new bounds.
    LeaveBusy();
    // The previous topic's bars go first: while they show they take room from the box, and a
    // viewer sized to the box would overflow it by that much and keep them.
    if (MVScrollBox) Medview->SetBounds(0, 0, MVScrollBox->ClientWidth(), MVScrollBox->ClientHeight());
    // Fits the viewer to its topic within the box, growing no more than kMaxVoidSpace past it.
    AdjustMediaView(Medview, MVScrollBox, kMaxVoidSpace);
    // The previous topic goes into the history only once there is one: showing start (index 5)
    // then the catalogue (index 9) adds nothing at the first change and item 5 at the second.
    if (PreviousTopicIndex() != -1 && HistoryListEx)
        HistoryListEx->AddToHistory(std::make_unique<TQvaDemoHistListItem>(PreviousTopicIndex()));
    // Remembered for the next change; -1 until the first topic arrives.
    PreviousTopicIndex() = Medview->TopicIndex();
    // Home rests while the home topic is shown, case ignored.
    if (HomeBtn) HomeBtn->SetEnabled(!SameText(CurrentTopicName, Settings().HomeTopic));
}

void T_DemoMain::PlaceForTopic() {
    // Without any of these four parts the layout is left as it is.
    if (!MainPanel || !MVBackPanel || !MVScrollBox || !TopPanel) return;
    if (WideTopic) {
        Medview->SetBackColorSR(clNone);
        Medview->SetBackColorNSR(clNone);
        if (StellixSeriesTitle) StellixSeriesTitle->SetState(1);
        // Wide topics use the whole main panel.
        const TRect client = MainPanel->ClientRect();
        if (FullScreenTopic) {
            TopPanel->Hide();
            MVBackPanel->SetBoundsRect(client);
        } else {
            TopPanel->Show();
            // Below the top panel: in an 800 x 600 client with a top panel 100 high, the back
            // panel is (0, 100, 800, 500).
            MVBackPanel->SetBounds(0, TopPanel->Height(), client.Width(), client.Height() - TopPanel->Height());
        }
        // The scroll box fills the back panel in both wide cases.
        MVScrollBox->SetBoundsRect(MVBackPanel->ClientRect());
        // The page a button leads to is the one shown: its button rests.
        if (ProductIndexBtn && SameText(CurrentTopicName, kCatalogTopic)) ProductIndexBtn->SetEnabled(false);
        if (DemoVersionsBtn && SameText(CurrentTopicName, kDemosTopic)) DemoVersionsBtn->SetEnabled(false);
        if (PresentationsBtn && (SameText(CurrentTopicName, kSlideShowTopic) || SlideShowsSuppressed()))
            PresentationsBtn->SetEnabled(false);
        return;
    }
    // A framed topic: the top panel shows and the view sits inside the frames.
    TopPanel->Show();
    // Starts below TopFrame, as wide as TopFrame less RightFrame and as high as RightFrame.
    if (TopFrame && RightFrame)
        MVBackPanel->SetBounds(TopFrame->Left(), TopFrame->Top() + TopFrame->Height(),
                               TopFrame->Width() - RightFrame->Width(), RightFrame->Height());
    // Inside the framer's inner rectangle when there is one, else the whole back panel.
    if (MVFramer)
        MVScrollBox->SetBoundsRect(MVFramer->InnerRect(MVFramer->BoundsRect()));
    else
        MVScrollBox->SetBoundsRect(MVBackPanel->ClientRect());
    // Framed topics have white regions and navy non-scrolling text; wide ones stay transparent.
    Medview->SetBackColorSR(clWhite);
    Medview->SetBackColorNSR(clWhite);
    Medview->SetNSRTextForeColor(kNSRTextColor);
    // State 0 on framed topics, state 1 on wide ones.
    if (StellixSeriesTitle) StellixSeriesTitle->SetState(0);
}

// Only resets the cursor.
void T_DemoMain::RepaintViewer() {
    SetScreenCursor(crDefault);
    // The screen is never palette-based here, so the view needs no forced repaint to take the
    // palette back.
}

// The hourglass also counts as a start in progress for BeginDemoStart, so no demo starts while a
// topic loads.
void T_DemoMain::EnterBusy() {
    SetScreenCursor(crHourGlass);
    if (MVBackPanel) MVBackPanel->Hide();
}

// The inverse of EnterBusy; harmless when the window is not busy.
void T_DemoMain::LeaveBusy() {
    if (MVBackPanel) MVBackPanel->Show();
    SetScreenCursor(crDefault);
}

// ---- layout -----------------------------------------------------------------------------------------

void T_DemoMain::MainPanelResize(TObject*) {
    // Chains the frames: the navigation panel's width sets TopFrame's left, TopFrame's bottom sets
    // RightFrame's top.
    if (!MainPanel) return;
    // The navigation panel takes the width of one cell of its picture, when the picture has any.
    if (LeftNavigationPanel && NavigationPanelBA && !NavigationPanelBA->IsEmpty())
        LeftNavigationPanel->SetWidth(NavigationPanelBA->CellWidth());
    // The top panel takes its picture's size.
    if (TopPanel && TopPanelPicture) TopPanel->SetBounds(0, 0, TopPanelPicture->Width(), TopPanelPicture->Height());
    if (!TopFrame || !LeftNavigationPanel) return;
    TopFrame->SetBounds(LeftNavigationPanel->Left() + LeftNavigationPanel->Width(), LeftNavigationPanel->Top(),
                        TopFrame->Width(), TopFrame->Height());
    // Right-aligned in the main panel, directly under TopFrame.
    if (RightFrame)
        RightFrame->SetBounds(MainPanel->ClientWidth() - RightFrame->Width(), TopFrame->Top() + TopFrame->Height(),
                              RightFrame->Width(), RightFrame->Height());
    // Left-aligned with TopFrame, resting on the main panel's bottom edge.
    if (BottomFrame)
        BottomFrame->SetBounds(TopFrame->Left(), MainPanel->ClientHeight() - BottomFrame->Height(), BottomFrame->Width(),
                               BottomFrame->Height());
}

// The title sits at the left, the picture after it, the QVA button on the picture's left 8 down
// and the control panel after the button 11 down.
void T_DemoMain::TopPanelResize(TObject*) {
    if (!StellixSeriesTitle || !TopPanelPicture) return;
    StellixSeriesTitle->SetBounds(0, 0, StellixSeriesTitle->Width(), StellixSeriesTitle->Height());
    TopPanelPicture->SetBounds(StellixSeriesTitle->Width(), 0, TopPanelPicture->Width(), TopPanelPicture->Height());
    if (!QVABtn) return;
    QVABtn->SetBounds(TopPanelPicture->Left(), 8, QVABtn->Width(), QVABtn->Height());
    if (CntlPanel) CntlPanel->SetBounds(QVABtn->Left() + QVABtn->Width(), 11, CntlPanel->Width(), CntlPanel->Height());
}

void T_DemoMain::LeftNavigationPanelPaintBkgnd(TObject*) {
    // Paints the picture's first cell at the panel's origin.
    if (LeftNavigationPanel && NavigationPanelBA && !NavigationPanelBA->IsEmpty())
        NavigationPanelBA->DrawCell(LeftNavigationPanel->Canvas(), {0, 0}, 0, 0);
}

// ---- buttons ----------------------------------------------------------------------------------------

void T_DemoMain::HomeBtnClick(TObject*) {
    // Unlike GoToTopic it calls ShowTopic even when the home topic is already shown.
    EnterBusy();
    ShowTopic(Settings().HomeTopic.empty() ? std::string(kStartTopic) : Settings().HomeTopic);
}

void T_DemoMain::BackBtnClick(TObject*) {
    EnterBusy();
    // The history list's step leads to HistoryListExJumpToItem, which sets the topic.
    if (HistoryListEx) HistoryListEx->Back();
}

void T_DemoMain::ForwardBtnClick(TObject*) {
    EnterBusy();
    if (HistoryListEx) HistoryListEx->Forward();
}

void T_DemoMain::HistoryListExJumpToItem(TObject* sender) {
    // Only history items are handled; any other sender is ignored.
    auto* item = dynamic_cast<TQvaDemoHistListItem*>(sender);
    if (!item || !Medview) return;
    try {
        // Selecting by index makes the viewer raise its topic change; a failure ends the busy
        // state before passing on.
        Medview->SetTopicIndex(item->TopicId);
    } catch (...) {
        LeaveBusy();
        throw;
    }
}

void T_DemoMain::HistoryListExChanged(TObject*) {
    if (!HistoryListEx) return;
    // Keeps Back and Forward in step with where the history stands.
    if (BackBtn) BackBtn->SetEnabled(HistoryListEx->CanBack());
    if (ForwardBtn) ForwardBtn->SetEnabled(HistoryListEx->CanForward());
}

// The catalogue is shown without entering the busy state, so the view stays visible while it
// loads.
void T_DemoMain::ProductIndexBtnClick(TObject*) { ShowTopic(kCatalogTopic); }

void T_DemoMain::PresentationsBtnClick(TObject*) {
    // Checked here as well as on the button, because the slide show action of a hotspot calls this
    // handler too.
    if (SlideShowsSuppressed()) return;
    EnterBusy();
    ShowTopic(kSlideShowTopic);
}

void T_DemoMain::DemoVersionsBtnClick(TObject*) {
    EnterBusy();
    ShowTopic(kDemosTopic);
}

void T_DemoMain::QVABtnClick(TObject*) {
    EnterBusy();
    ShowTopic(kInfoTopic);
}

void T_DemoMain::ExitBtnClick(TObject*) {
    // The window closes and then the application is told to end.
    Close();
    AppServices().Terminate();
}

void T_DemoMain::CompasClick(TObject*) {
    const auto& show = MainWindowServices().ShowNavigationPanel;
    // Throws when the program has no navigation panel hook.
    if (!show) throw Exception("T_DemoMain.CompasClick: The navigation panel cannot be shown by this program");
    // The panel opens at the main panel's left edge, 80 pixels below its top.
    if (MainPanel) show(MainPanel->Left(), MainPanel->Top() + 80);
}

// ---- hotspots ---------------------------------------------------------------------------------------

void T_DemoMain::MedviewHotspotClicked(TObject*, int hotspotType, int, bool&) {
    if (!Medview) return;
    // Type 1 is a jump; type 0 is a command; other types are ignored.
    if (hotspotType == 1) {
        // The viewer follows the jump itself; the topic change that follows ends the busy state.
        // A jump to a pop-up topic, or to none, changes no topic: the posted check ends it then.
        EnterBusy();
        if (TApplication* app = Application()) app->PostMessage(Handle(), kMsgJumpHandled);
        return;
    }
    if (hotspotType != 0) return;
    // A hotspot activated from the keyboard is asked for where it lies, not where the pointer is.
    TPoint p = Medview->KeyClickPoint().value_or(Screen() ? Medview->ScreenToClient(Screen()->CursorPos()) : TPoint{});
    // Makes the point relative to the scrolling region by removing the non-scrolling region's
    // height, rounded: 100 with a height of 40.4 becomes 60.
    p.Y -= static_cast<int>(std::lround(Medview->NSRHeight()));
    TMVPointInfo info;
    // A point with no hotspot text does nothing.
    if (!MV_GetPointInfo(Medview->lpMVSR(), p, 0, info)) return;
    // The command is a C string in a buffer of 1025 bytes.
    std::string command = info.Text.substr(0, std::min<size_t>(info.Text.find('\0'), 1025));
    RunHotspotCommand(command);
}

void T_DemoMain::KeyDown(uint16_t& key, TShiftState shift) {
    // Escape with no modifier closes an open popup and is consumed, so the base form does not act
    // on it too.
    if (key == VK_ESCAPE && shift == 0 && Medview && Medview->PopupShowing()) {
        key = 0;
        Medview->ClosePopup();
        return;
    }
    TDemoForm::KeyDown(key, shift);
}

void T_DemoMain::KeyItemChanged(TControl* item) {
    // The base form handles the focus change first; the scrolling applies only to items inside the
    // viewer.
    TDemoForm::KeyItemChanged(item);
    if (!item || !MVScrollBox || !Medview) return;
    bool inViewer = false;
    // Walks up the parents until it meets the viewer.
    for (TWinControl* p = item->Parent(); p && !inViewer; p = p->Parent()) inViewer = p == Medview;
    if (!inViewer) return;
    // How far to scroll so that [start, start + size) shows in [0, extent), with a little room.
    const auto need = [](int start, int size, int extent) {
        // Above the box: scrolls back by the overshoot plus room, so start -20 gives -28.
        if (start < 0) return start - kKeyItemRoom;
        // Below the box: start 380, size 40, extent 400 gives 28; the min keeps a tall item's top
        // in view (start 100, size 500 gives 100).
        if (start + size > extent) return std::min(start, start + size - extent + kKeyItemRoom);
        return 0;
    };
    // Both origins in screen coordinates; their difference is the item's place in the box's client
    // area.
    const TPoint at = item->ClientToScreen({0, 0});
    const TPoint box = MVScrollBox->ClientToScreen({0, 0});
    if (const int dy = need(at.Y - box.Y, item->Height(), MVScrollBox->ClientHeight()))
        MVScrollBox->ScrollToVertical(MVScrollBox->VertOffset() + dy);
    if (const int dx = need(at.X - box.X, item->Width(), MVScrollBox->ClientWidth()))
        MVScrollBox->ScrollToHorizontal(MVScrollBox->HorzOffset() + dx);
}

void T_DemoMain::WndProc(TMessage& m) {
    // The posted check after a jump: if no topic change has shown the back panel again, it ends
    // the busy state here; the message is not passed on.
    if (m.Msg == kMsgJumpHandled) {
        if (MVBackPanel && !MVBackPanel->Visible()) LeaveBusy();
        return;
    }
    TDemoForm::WndProc(m);
}

void T_DemoMain::RunHotspotCommand(const std::string& text) {
    // An empty command does nothing.
    if (text.empty()) return;
    // A command starting with "###" is refused as an unknown action.
    if (text.compare(0, 3, "###") == 0) {
        ShowActionRefused(daUnknown);
        return;
    }
    const auto [action, param] = GetDemoAction(text);
    // Suppressed actions are refused; demo actions get the not-on-this-CD message, the rest the
    // not-available one.
    if (AccessData() && AccessData()->IsSuppressed(action)) {
        ShowActionRefused(action);
        return;
    }
    // Demo starts are rate-limited; a refused start does nothing and shows nothing.
    if (IsDemoAction(action) && !BeginDemoStart()) return;
    try {
        RunAction(action, param);
    } catch (...) {
        // A start that failed must not leave the hourglass, which would refuse every later start.
        SetScreenCursor(crDefault);
        throw;
    }
    // The main panel is updated before the cursor returns to normal.
    if (MainPanel) MainPanel->Update();
    SetScreenCursor(crDefault);
}

// Refuses while the hourglass shows or within kDemoStartInterval of the last start; otherwise
// records the start and shows the hourglass, which RunHotspotCommand resets.
bool T_DemoMain::BeginDemoStart() {
    TApplication* app = Application();
    TScreen* screen = Screen();
    if (!app || (screen && screen->Cursor() == crHourGlass)) return false;
    const TTick now = app->System().Clock().Now();
    // The first start passes: with the tick at -kDemoStartInterval, a clock reading 0 gives
    // exactly the interval, which is not less.
    if (now - LastRunTick() < kDemoStartInterval) return false;
    LastRunTick() = now;
    SetScreenCursor(crHourGlass);
    return true;
}

void T_DemoMain::RunAction(TQVADemoAction action, const std::string& param) {
    TMainWindowServices& services = MainWindowServices();
    const TPresentationSettings& settings = Settings();
    switch (action) {
    case daUnknown:
        break;
    case daCloseApplication:
        // At a top-level topic the action ends the program; elsewhere it goes home.
        if (IsTopLevelTopic(settings.TopLevelTopicList, CurrentTopicName))
            ExitBtnClick(this);
        else
            HomeBtnClick(this);
        break;
    case daJumpToDemos:
        DemoVersionsBtnClick(this);
        break;
    case daJumpToSlideShow:
        PresentationsBtnClick(this);
        break;
    case daRunDemoLEXOR:
        Service(services.StartInstalledDemo, "Course demos")("SX_DIC");
        break;
    case daRunDemoKP:
        Service(services.StartInstalledDemo, "Course demos")("SX_KP");
        break;
    case daRunDemoZemfi:
        Service(services.RunDemo, "Demos of run configurations")(settings.TestDemoConfig, settings.TestDemoCardName);
        break;
    case daRunDemoVX:
        Service(services.RunDemo, "Demos of run configurations")(settings.MainDemoConfig, settings.MainDemoCardName);
        break;
    case daRunDemoVX1:
    case daRunDemoVX2:
    case daRunDemoVX3:
    case daRunDemoVX4: {
        // Levels 0 to 3 index the settings' configuration and card-name arrays.
        const int level = action - daRunDemoVX1;
        Service(services.RunDemo, "Demos of run configurations")(settings.LevelDemoConfigs[level],
                                                                  settings.LevelDemoCardNames[level]);
        break;
    }
    case daSelectAndRunSlideShows:
        Service(services.SelectAndRunSlideShows, "Slide show selection")();
        break;
    case daRunSlideShowLEXOR:
    case daRunSlideShowCOURSES:
    case daRunSlideShowZemfi:
    case daRunSlideShowVX:
    case daRunSlideShowTAVO:
        // The presentation stays open at its end, over the page that started it.
        Service(services.RunPresentation, "Presentations")(action - daRunSlideShowLEXOR + 1, false);
        break;
    case daShowSXTechHelp:
        Service(services.ShowTechHelp, "Help files")(df_TechHelp);
        break;
    case daShell:
        // Opens an address or a CD file through the desktop.
        OpenWithShell(param);
        break;
    case daHelpOrHtml:
        Service(services.OpenHelpOrPage, "Help files and pages")(param);
        break;
    case daQVAWWW:
        // The web site is always passed as an address.
        OpenOrRefuse(settings.WebSiteURL, true);
        break;
    case daRunVideo:
        PlayVideo(param);
        break;
    }
}

void T_DemoMain::OpenWithShell(const std::string& param) {
    // Any parameter containing "mailto" or "http" counts as an address; everything else is looked
    // up as a language file.
    const bool isAddress = FindText(param, "mailto") != std::string::npos || FindText(param, "http") != std::string::npos;
    OpenOrRefuse(isAddress ? param : GetLanguageFile(param, false), isAddress);
}

void T_DemoMain::PlayVideo(const std::string& param) {
    const std::string file = GetLanguageFile(param, false);
    // A missing or unnamed video is refused as an unknown action.
    if (file.empty() || !FileExists(file)) {
        ShowActionRefused(daUnknown);
        return;
    }
    // Videos play through the splash hook at 800 x 600.
    Service(MainWindowServices().ShowSplash, "Videos")(file, kVideoWidth, kVideoHeight);
}

// ---- globals ----------------------------------------------------------------------------------------

TMainWindowServices BuiltInMainWindowServices() {
    // What this program can do already; the rest stays empty until its part is built.
    TMainWindowServices built;
    // Each hook forwards to the program's own function of the same purpose.
    built.StartInstalledDemo = [](const std::string& demo) { StartInstalledDemo(demo); };
    built.RunDemo = [](const std::string& config, const std::string& cardName) { RunDemo(config, cardName); };
    built.ShowTechHelp = [](int dataFile) { ShowTechHelp(dataFile); };
    built.OpenHelpOrPage = [](const std::string& names) { OpenHelpOrPage(names); };
    built.SelectAndRunSlideShows = [] { SelectAndRunSlideShows(); };
    built.RunPresentation = [](int number, bool closeAtEnd) { RunPresentation(number, closeAtEnd); };
    built.ShowSplash = [](const std::string& file, int width, int height) { ShowSplash(file, width, height); };
    // The navigation panel is moved to the given point, keeping its size, then shown.
    built.ShowNavigationPanel = [](int left, int top) {
        T_NavigationForm& panel = NavigationForm();
        panel.SetBounds(left, top, panel.Width(), panel.Height());
        panel.Show();
    };
    return built;
}

TMainWindowServices& MainWindowServices() {
    // Built on first use; the returned reference lets callers replace any hook.
    static TMainWindowServices services = BuiltInMainWindowServices();
    return services;
}

// Null until a main window has run FormCreate.
T_DemoMain* MainWindow() { return TheMainWindow().Get(); }

void ShowActionRefused(TQVADemoAction action) {
    // Demo actions get the not-on-this-CD message, every other action the not-available one.
    ShowRequirementsMessage(GetLocalizedMessage(IsDemoAction(action) ? lm_NotOnThisCD : lm_ActionNotAvailable));
}

int& PreviousTopicIndex() {
    // -1 means no topic has been shown yet.
    static int index = -1;
    return index;
}

TTick& LastRunTick() {
    // As if the last start were long past, whatever the clock reads when the program starts.
    static TTick tick = -kDemoStartInterval;
    return tick;
}

// Registers the window class and its form class together.
void RegisterDemoMainClasses() { RegisterClasses({T_DemoMain::StaticClass(), TDemoMainForm::StaticClass()}); }

}  // namespace qva
