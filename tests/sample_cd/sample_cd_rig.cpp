#include "sample_cd/sample_cd_rig.h"

#include "app/presentation_settings.h"
#include "core/drives.h"
#include "runtime/context.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qva::test {

std::filesystem::path SampleCdFolder() { return QVA_SAMPLE_CD; }

SampleCdRig::SampleCdRig() {
    RegisterProgramClasses();
    GetContext().Reset();
    ResetSettings();
    const char letter = Drives().MountOnFreeLetter(SampleCdFolder().string());
    command.ProgramFile = std::string(1, letter) + ":\\QVA.EXE";
    LoadStartSettings(command);
    InitContext(command);
    ConfigurePresentation(rig.app, command);
}

SampleCdRig::~SampleCdRig() {
    GetContext().Reset();
    ResetSettings();
}

void SampleCdRig::Settle() {
    for (int i = 0; i < 3; ++i) {
        rig.sys.VirtualClock().Advance(5);
        rig.Pump();
    }
}

bool Near(uint32_t pixel, uint32_t expected, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(int(pixel >> shift & 0xFF) - int(expected >> shift & 0xFF)) > tolerance) return false;
    return true;
}

}  // namespace qva::test
