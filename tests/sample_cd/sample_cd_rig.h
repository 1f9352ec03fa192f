// The sample CD the build wrote, mounted and started as qva starts it: the settings beside the
// program read, the data folder found, the program's classes registered.
#pragma once

#include "app/program_start.h"
#include "support/app_rig.h"
#include "support/recording_services.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <string>

namespace qva {
class T_DemoMain;
}

namespace qva::test {

// The host folder of the CD the build wrote.
std::filesystem::path SampleCdFolder();

struct SampleCdRig {
    SampleCdRig();
    ~SampleCdRig();

    // Handles what waits, lets the completion timers tick, composes the screen.
    void Settle();
    // Starts the program on the CD in `language` as qva does (the hidden main window makes the
    // first jump) and settles; the main window, or none (a test failure) when it did not show.
    T_DemoMain* ShowMainWindow(const std::string& language = "EN");
    // 0x00RRGGBB on the virtual screen.
    uint32_t Pixel(int x, int y) const { return rig.Pixel({x, y}); }

    VirtualDrives drives;
    AppRig rig{1024, 768};
    RecordingServices services;
    TApplicationConnection connection{rig.app};
    TStartCommand command;
};

// Where the main window shows on a 1024 x 768 screen: its 800 x 600 panel centred, the top buttons
// (Back, Forward, Home, product index, presentations, demo versions, Exit) 64 x 62 each from
// (348, 11) of the panel. A point of a button's face away from its symbol, and the face's colour
// in each row of the skin, as 0x00RRGGBB.
namespace mainwin {
constexpr int kPanelLeft = (1024 - 800) / 2, kPanelTop = (768 - 600) / 2;
enum TTopButton { tb_Back, tb_Forward, tb_Home, tb_ProductIndex, tb_Presentations, tb_DemoVersions, tb_Exit };
constexpr TPoint ButtonFace(int button) { return {kPanelLeft + 348 + 64 * button + 8, kPanelTop + 11 + 31}; }
constexpr TPoint ButtonMiddle(int button) { return {kPanelLeft + 348 + 64 * button + 32, kPanelTop + 11 + 31}; }
constexpr uint32_t kFaceNormal = 0x1B3F6E, kFaceDisabled = 0x2A3548;
// The CD's entry video plays for 3 s when the main window first shows, then slides away: a run
// that looks at the main window waits this long first.
constexpr int kPastTheEntryVideo = 4000;
}  // namespace mainwin

// The middle of the first jump hotspot the main window's topic shows to a page that keeps the top
// buttons (not a pop-up, not full-screen), on the screen; fails the test when there is none.
TPoint FirstJumpHotspot(T_DemoMain& window);
// The middle of the hotspot whose command holds `command` (a topic's context, or an action's name
// such as "daRunSlideShowCOURSES"), on the screen; fails the test when the topic has none.
TPoint HotspotWithCommand(T_DemoMain& window, const std::string& command);

// Whether two colours differ by at most `tolerance` in each channel (the CD's pictures are 8-bit,
// so a drawn colour may come back as its palette's nearest).
bool Near(uint32_t pixel, uint32_t expected, int tolerance = 6);

}  // namespace qva::test
