// A topic change in the main window on the sample CD the build makes (1024 x 768): clicks on Back
// and Forward between the start topic and the catalogue, each handled and painted up to the
// composed screen. Measured as multiples of one full-framebuffer memcpy ("per_memcpy").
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
    if (!window || !window->BackBtn || !window->ForwardBtn) {
        state.SkipWithError("the sample CD shows no main window");
        return;
    }
    const std::string start = window->CurrentTopicName;
    window->GoToTopic(kCatalogTopic);
    desk.Settle();
    auto middle = [](TControl* c) { return c->ClientToScreen({c->Width() / 2, c->Height() / 2}); };
    const TPoint backPoint = middle(window->BackBtn), forwardPoint = middle(window->ForwardBtn);
    bool back = true;
    int wrong = 0;
    // From the click's arrival to the composed screen: the button's handling, the viewer's layout
    // of the new topic, the window's layout for its screen type and the painting.
    TimedAgainstMemcpy(state, [&] {
        const TPoint p = back ? backPoint : forwardPoint;
        desk.sys.InjectClick(p.X, p.Y);
        desk.app.ProcessMessages();
        desk.screen.UpdateAll();
        if (window->CurrentTopicName != (back ? start : std::string(kCatalogTopic))) ++wrong;
        back = !back;
    });
    if (wrong) state.SkipWithError((std::to_string(wrong) + " clicks did not change the topic").c_str());
    if (!desk.services.Exceptions.empty()) state.SkipWithError(desk.services.Exceptions.front().c_str());
}
BENCHMARK(BM_TopicChangeBackAndForward)->Unit(benchmark::kMicrosecond);

}  // namespace
