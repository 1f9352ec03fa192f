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

// The host folder of the generated CD (the build's sample-cd folder).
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

// Whether two colours differ by at most `tolerance` in each channel (the CD's pictures are 8-bit,
// so a drawn colour may come back as its palette's nearest).
bool Near(uint32_t pixel, uint32_t expected, int tolerance = 6);

}  // namespace qva::test
