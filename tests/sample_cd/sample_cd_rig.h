// The sample CD the build wrote, mounted and started as qva starts it: the settings beside the
// program read, the data folder found, the program's classes registered.
#pragma once

#include "app/program_start.h"
#include "support/app_rig.h"
#include "support/recording_services.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <string>

namespace qva::test {

// The host folder of the CD the build wrote.
std::filesystem::path SampleCdFolder();

struct SampleCdRig {
    SampleCdRig();
    ~SampleCdRig();

    // Handles what waits, lets the completion timers tick, composes the screen.
    void Settle();
    // 0x00RRGGBB on the virtual screen.
    uint32_t Pixel(int x, int y) const { return rig.Pixel({x, y}); }

    VirtualDrives drives;
    AppRig rig{1024, 768};
    RecordingServices services;
    TApplicationConnection connection{rig.app};
    TStartCommand command;
};

// Where the home address shows on a 1024 x 768 screen: the root form centred, its hook window at
// (40, 110) hosting the home form, whose course cards stand at (40, 150), (262, 150) and
// (484, 150), 196 x 200 each. Colours as 0x00RRGGBB.
namespace home {
constexpr int kRootLeft = (1024 - 800) / 2, kRootTop = (768 - 600) / 2;
constexpr int kHomeLeft = kRootLeft + 40, kHomeTop = kRootTop + 110;
constexpr int kCardTop = kHomeTop + 150;
constexpr int CardLeft(int card) { return kHomeLeft + 40 + card * 222; }
// A point on a card's top border: gold when the card is chosen, grey-blue otherwise.
constexpr TPoint CardBorder(int card) { return {CardLeft(card) + 98, kCardTop + 2}; }
constexpr TPoint CardMiddle(int card) { return {CardLeft(card) + 98, kCardTop + 170}; }
constexpr uint32_t kChosen = 0xE0A526, kPlain = 0xB8C7D9;
// The root form's banner and its gold line; the panel behind the home form.
constexpr TPoint kBannerPoint{kRootLeft + 300, kRootTop + 10}, kGoldLinePoint{kRootLeft + 300, kRootTop + 89},
    kPanelPoint{kHomeLeft + 10, kHomeTop + 400};
constexpr uint32_t kBanner = 0x0A1F3C, kGold = 0xE8B84A, kPanel = 0xF2F5FA;
}  // namespace home

// Whether two colours differ by at most `tolerance` in each channel (the CD's pictures are 8-bit,
// so a drawn colour may come back as its palette's nearest).
bool Near(uint32_t pixel, uint32_t expected, int tolerance = 6);

}  // namespace qva::test
