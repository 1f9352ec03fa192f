// The main window of the presentation: a skinned frame around the hypertext view, with the row of
// painted buttons (Back, Forward, Home, product index, presentations, demo versions, exit), the
// product button and the compass. The user browses topics of one title; the window keeps a
// Back/Forward history of topic indexes, lays itself out for each topic's screen type and carries
// out the commands of the hotspots.
//
// T_DemoMain holds the behaviour and the built-in layout; TDemoMainForm is the class the CD's form
// file names, so that the file completes and changes that layout. Only one main window exists at a
// time; it registers itself for the hidden window and the navigation panel (MainWindow()).
#pragma once

#include "app/access_data.h"
#include "app/hidden_form.h"
#include "browsing/medview.h"
#include "browsing/navigation_form.h"
#include "framework/container_panel.h"
#include "framework/demo_form.h"
#include "framework/framer.h"
#include "framework/my_timer.h"
#include "framework/painted_controls.h"
#include "framework/region_picture.h"
#include "media/sx_scroll_bar.h"
#include "media/sx_scrolling.h"
#include "navigation/history_list.h"
#include "platform/clock.h"
#include "ui/std/labels.h"

#include <functional>
#include <string>

namespace qva {

class TCanvas;

// The topic names the window's buttons show.
inline constexpr const char* kStartTopic = "_0_MainContents";
inline constexpr const char* kCatalogTopic = "_1_EN_Catalog";
inline constexpr const char* kSlideShowTopic = "_1_EN_SlideShow";
inline constexpr const char* kDemosTopic = "_1_EN_Demos";
inline constexpr const char* kInfoTopic = "_1_EN_Info";

// A demo start waits this long after the previous one, so that a double click starts one demo.
inline constexpr TTick kDemoStartInterval = 2000;

// What the hotspot actions ask of the parts of the program that start demos, play presentations
// and videos and open help files. Each is filled by the part that does the work; while one is
// empty its action says plainly that this program cannot do it yet.
struct TMainWindowServices {
    // A course demo started by the course dispatcher ("SX_DIC", "SX_KP"), without parameters.
    std::function<void(const std::string& demo)> StartInstalledDemo;
    // A demo described by a run configuration, run by the demo runner with its book card.
    std::function<void(const std::string& config, const std::string& cardName)> RunDemo;
    // The slide-show selection and its playing loop.
    std::function<void()> SelectAndRunSlideShows;
    // Presentation 1 to 5; closeAtEnd: the window closes when the presentation ends.
    std::function<void(int number, bool closeAtEnd)> RunPresentation;
    // The splash window, with a video file (empty: the entry video, if any) at that size.
    std::function<void(const std::string& file, int width, int height)> ShowSplash;
    // The technical help file (a data file number).
    std::function<void(int dataFile)> ShowTechHelp;
    // Pages and help files named in a hotspot: one name or several joined by "#".
    std::function<void(const std::string& names)> OpenHelpOrPage;
    // The navigation panel, made on first use, shown with its top left corner at that point of the
    // screen.
    std::function<void(int left, int top)> ShowNavigationPanel;
};
TMainWindowServices& MainWindowServices();
// The services this program has built; MainWindowServices() starts with them.
TMainWindowServices BuiltInMainWindowServices();

class T_DemoMain : public TDemoForm, public TActivationListener, public TTopicNavigator {
    QVA_CLASS(T_DemoMain, TDemoForm)
    QVA_FORM_CONSTRUCTORS(T_DemoMain, TDemoForm)
    ~T_DemoMain() override;

    // ---- controls (names as the layout gives them) ----
    TContainerPanel* MainPanel = nullptr;
    TSwitcher* TopFrame = nullptr;
    TSwitcher* RightFrame = nullptr;
    TSwitcher* BottomFrame = nullptr;
    TContainerPanel* TopPanel = nullptr;
    TRegionPicture* TopPanelPicture = nullptr;
    TSwitcher* StellixSeriesTitle = nullptr;
    TPaintedButton* QVABtn = nullptr;
    TContainerPanel* CntlPanel = nullptr;
    TPaintedButton* BackBtn = nullptr;
    TPaintedButton* ForwardBtn = nullptr;
    TPaintedButton* HomeBtn = nullptr;
    TPaintedButton* ProductIndexBtn = nullptr;
    TPaintedButton* PresentationsBtn = nullptr;
    TPaintedButton* DemoVersionsBtn = nullptr;
    TPaintedButton* ExitBtn = nullptr;
    TContainerPanel* LeftNavigationPanel = nullptr;
    TLabel* CompasLabel = nullptr;
    TContainerPanel* MVBackPanel = nullptr;
    TFramer* MVFramer = nullptr;
    TSXScrollBar* VertScrollBar = nullptr;
    TSXScrollBar* HorzScrollBar = nullptr;
    TSXScrollBox* MVScrollBox = nullptr;
    TMedview* Medview = nullptr;
    TBmpArray* FramerBA = nullptr;
    TBmpArray* TopBtns = nullptr;
    TBmpArray* NavigationPanelBA = nullptr;
    TBmpArray* VBody = nullptr;
    TBmpArray* VArrows = nullptr;
    TBmpArray* VThumb = nullptr;
    TBmpArray* HBody = nullptr;
    TBmpArray* Harrows = nullptr;
    TBmpArray* HThumb = nullptr;
    THistoryListEx* HistoryListEx = nullptr;

    // ---- state ----
    // While the title opens, topic changes are not this window's.
    bool LoadingTitle = false;
    // The name the shown topic's data gives it.
    std::string CurrentTopicName;
    bool FullScreenTopic = false;
    // Full or middle screen.
    bool WideTopic = false;

    // ---- what other windows call ----
    // Shows the named topic unless it is the one shown (names compare without regard to case).
    void GoToTopic(const std::string& name) override;
    // The application became active again.
    void RepaintViewer() override;
    // Carries out a hotspot's command text.
    void RunHotspotCommand(const std::string& text);
    void EnterBusy();
    void LeaveBusy();

    // ---- handlers the layout binds ----
    void FormCreate(TObject* sender);
    void FormShow(TObject* sender);
    void MainPanelResize(TObject* sender);
    void TopPanelResize(TObject* sender);
    void LeftNavigationPanelPaintBkgnd(TObject* sender);
    void MVScrollBoxPaintBkgnd(TObject* sender, TCanvas* canvas) {}
    void HomeBtnClick(TObject* sender);
    void BackBtnClick(TObject* sender);
    void ForwardBtnClick(TObject* sender);
    void ProductIndexBtnClick(TObject* sender);
    void PresentationsBtnClick(TObject* sender);
    void DemoVersionsBtnClick(TObject* sender);
    void QVABtnClick(TObject* sender);
    void ExitBtnClick(TObject* sender);
    void CompasClick(TObject* sender);
    void MedviewHotspotClicked(TObject* sender, int hotspotType, int hotspotData, bool& cancel);
    void MedviewTopicChanging(TObject* sender, int id);
    void HistoryListExChanged(TObject* sender);
    void HistoryListExJumpToItem(TObject* sender);

protected:
    void WndProc(TMessage& m) override;
    // Escape closes an open pop-up topic.
    void KeyDown(uint16_t& key, TShiftState shift) override;
    // A hotspot reached by Tab is scrolled into view.
    void KeyItemChanged(TControl* item) override;

private:
    void ShowTopic(const std::string& name);
    void PlaceForTopic();
    void LoadTopPanelPicture();
    void StartTimerTick(TObject* sender);
    // The guarded start of a demo: false when refused (the hourglass shows, or the last start was
    // less than kDemoStartInterval ago).
    bool BeginDemoStart();
    void RunAction(TQVADemoAction action, const std::string& param);
    void OpenWithShell(const std::string& param);
    void PlayVideo(const std::string& param);

    TComponentRef<TMyTimer> startTimer_;
};

// The class the CD's "\Main\DemoMain.dfm" names: all its behaviour is T_DemoMain's.
class TDemoMainForm : public T_DemoMain {
    QVA_CLASS(TDemoMainForm, T_DemoMain)
    QVA_FORM_CONSTRUCTORS(TDemoMainForm, T_DemoMain)
};

// The main window while it exists.
T_DemoMain* MainWindow();

// Shows the notice of a refused action in the interface language: "Not on this CD" for the demos
// (actions 4 to 11), "Action not available on this CD" for the others.
void ShowActionRefused(TQVADemoAction action);

// The topic index shown before the current change (-1: none yet) and the tick of the last demo
// start; one of each per process.
int& PreviousTopicIndex();
TTick& LastRunTick();

void RegisterDemoMainClasses();

}  // namespace qva
