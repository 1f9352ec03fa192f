// The settings of one edition of the presentation ("access.tx" beside the program) and the small
// record objects topic texts and hot spots carry (topic info, demo action, screen layout).
#pragma once

#include "core/component.h"
#include "core/published.h"

#include <memory>
#include <string>
#include <utility>

namespace qva {

enum TQVADemoAction : uint8_t {
    daUnknown,
    daCloseApplication,
    daJumpToDemos,
    daJumpToSlideShow,
    daRunDemoLEXOR,
    daRunDemoKP,
    daRunDemoZemfi,
    daRunDemoVX,
    daRunDemoVX1,
    daRunDemoVX2,
    daRunDemoVX3,
    daRunDemoVX4,
    daSelectAndRunSlideShows,
    daRunSlideShowLEXOR,
    daRunSlideShowCOURSES,
    daRunSlideShowZemfi,
    daRunSlideShowVX,
    daRunSlideShowTAVO,
    daShowSXTechHelp,
    daShell,
    daHelpOrHtml,
    daQVAWWW,
    daRunVideo,
};
using TQVADemoActions = TSet<TQVADemoAction>;
QVA_DECLARE_ENUM_INFO(TQVADemoAction);

enum TScreenType : uint8_t { stStdScreen = 0, stFullScreen = 1, stMidScreen = 2 };
QVA_DECLARE_ENUM_INFO(TScreenType);

class TAccessData : public TComponent {
    QVA_CLASS(TAccessData, TComponent)
    explicit TAccessData(TComponent* owner = nullptr) : TComponent(owner) {}

    // Whether the action is refused by SuppressedActions, SuppressDemos (4-7) or
    // SuppressSlideshow (12-17).
    bool IsSuppressed(TQVADemoAction action) const;

    bool SuppressDemos = false;
    bool SuppressSlideshow = false;
    TQVADemoActions SuppressedActions;
    std::string BeforeHome;
    std::string HomeForJumpHome;
    std::string FullWidthTopics;
    std::string FullSizeTopics;
    std::string TopLevelTopics;
    std::string VivexBookCardName;
    std::string VivexDemoId;
    std::string ZemfiBookCardName;
    std::string ZemfiDemoId;
    std::string DemoLanguage;
    int32_t SXInstallationLanguage = 0;
    // Editions of the CD set it; kept with the other settings.
    bool FullVersion = false;
};

class TTopicInfo : public TComponent {
    QVA_CLASS(TTopicInfo, TComponent)
    explicit TTopicInfo(TComponent* owner = nullptr) : TComponent(owner) {}
    std::string Desc;
    std::string BookId;
};

class TQVADemoAct : public TComponent {
    QVA_CLASS(TQVADemoAct, TComponent)
    explicit TQVADemoAct(TComponent* owner = nullptr) : TComponent(owner) {}
    std::string Param;
    TQVADemoAction Action = daUnknown;
};

class TScreenSize : public TComponent {
    QVA_CLASS(TScreenSize, TComponent)
    explicit TScreenSize(TComponent* owner = nullptr) : TComponent(owner) {}
    TScreenType ScreenType = stStdScreen;
};

// The edition's settings; null until LoadAccessData ran.
TAccessData* AccessData();
// Reads "access.tx" from the program folder (a Windows path). A missing file gives defaults; an
// unreadable one shows "Error reading " + path once and gives defaults.
void LoadAccessData(const std::string& programDir);
// Drops the loaded settings (tests).
void ResetAccessData();

// Lookups in an info string: object texts separated by ";". The first part naming the class is
// read; a part of another class or malformed text fails to the caller.
std::pair<TQVADemoAction, std::string> GetDemoAction(const std::string& info, const std::string& param = {});
std::string GetTopicName(const std::string& info);
TScreenType GetScreenType(const std::string& info);

void RegisterAccessDataClasses();

}  // namespace qva
