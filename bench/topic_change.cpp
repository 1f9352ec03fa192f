// A topic change in the main window on the sample CD the build makes (1024 x 768): Back and Forward
// between the start topic and a page it links to, each handled and painted up to the composed
// screen. Measured as multiples of one full-framebuffer memcpy ("per_memcpy").
#include "app/data_classes.h"
#include "app/hidden_form.h"
#include "app/presentation_settings.h"
#include "app/program_start.h"
#include "browsing/demo_main.h"
#include "core/drives.h"
#include "platform/headless.h"
#include "runtime/context.h"
#include "support/recording_services.h"
#include "support/temp_dir.h"
#include "ui/application.h"

#include "bench/memcpy_ratio.h"
#include <benchmark/benchmark.h>

using namespace qva;

namespace {

using bench::TimedAgainstMemcpy;

struct SampleCdDesk {
    test::VirtualDrives drives;
    THeadlessSystem sys{1024, 768};
    TVirtualScreen vs{sys.Display()};
    TScreen screen{vs};
    TApplication app{sys, screen};
    test::RecordingServices services;
    TApplicationConnection connection{app};

    SampleCdDesk() {
        RegisterProgramClasses();
        GetContext().Reset();
        ResetSettings();
        TStartCommand command;
        command.ProgramFile = std::string(1, Drives().MountOnFreeLetter(QVA_SAMPLE_CD)) + ":\\QVA.EXE";
        LoadStartSettings(command);
        InitContext(command);
        ConfigurePresentation(app, command);
        app.CreateForm<TDemoHiddenForm>();
        Settle();
    }
    ~SampleCdDesk() {
        GetContext().Reset();
        ResetSettings();
    }
    void Settle() {
        for (int i = 0; i < 3; ++i) {
            sys.VirtualClock().Advance(5);
            app.ProcessMessages();
        }
    }
};

void BM_TopicChangeBackAndForward(benchmark::State& state) {
    SampleCdDesk desk;
    T_DemoMain* window = MainWindow();
    if (!window) {
        state.SkipWithError("the sample CD shows no main window");
        return;
    }
    window->GoToTopic(kCatalogTopic);
    desk.Settle();
    bool back = true;
    TimedAgainstMemcpy(state, [&] {
        if (back)
            window->BackBtnClick(window);
        else
            window->ForwardBtnClick(window);
        back = !back;
        desk.screen.UpdateAll();
    });
    if (!desk.services.Exceptions.empty()) state.SkipWithError(desk.services.Exceptions.front().c_str());
}
BENCHMARK(BM_TopicChangeBackAndForward)->Unit(benchmark::kMicrosecond);

}  // namespace
