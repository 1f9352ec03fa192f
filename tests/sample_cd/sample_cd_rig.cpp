/*
 * Mounts the generated CD on a free virtual drive and starts the program the way start-up does,
 * then offers helpers that settle the message loop, open the main window in a language, find
 * hotspots and compare colours on the virtual screen. The constructor and destructor both reset
 * the shared context and settings, so each rig starts from the same state whatever an earlier test
 * left behind.
 */
#include "sample_cd/sample_cd_rig.h"

#include "app/access_data.h"
#include "app/hidden_form.h"
#include "app/presentation_settings.h"
#include "browsing/demo_main.h"
#include "browsing/mv_hotspot.h"
#include "core/drives.h"
#include "media/rich_text.h"
#include "runtime/context.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qva::test {

std::filesystem::path SampleCdFolder() { return QVA_SAMPLE_CD; }

// The program file names the drive letter just mounted, so mounting comes before the start
// settings and the context read that path.
SampleCdRig::SampleCdRig() {
    RegisterProgramClasses();
    GetContext().Reset();
    ResetSettings();
    const char letter = Drives().MountOnFreeLetter(SampleCdFolder().string());
    command.ProgramFile = std::string(1, letter) + ":\\QVA.EXE";
    LoadStartSettings(command);
    InitContext(command);
    ConfigurePresentation(rig.app, command);
    // The entry video plays in a modal window when the main window first shows: its loop waits in
    // program time for the video's frames and sound instead of ending for want of input.
    rig.sys.SetRunUntilIdle(true);
}

// Clears the process-wide context and settings the constructor filled, so a later test does not
// inherit this CD's data path or language.
SampleCdRig::~SampleCdRig() {
    GetContext().Reset();
    ResetSettings();
}

// Each round advances the virtual clock by 5 and then pumps, so work queued in one round (a timer
// firing, a jump posting a repaint) is handled in the next.
void SampleCdRig::Settle() {
    for (int i = 0; i < 3; ++i) {
        rig.sys.VirtualClock().Advance(5);
        rig.Pump();
    }
}

T_DemoMain* SampleCdRig::ShowMainWindow(const std::string& language) {
    // The language is set before the hidden form is created because that form makes the first jump
    // when it shows.
    Settings().CurrentLanguage = language;
    rig.app.CreateForm<TDemoHiddenForm>();
    Settle();
    T_DemoMain* window = MainWindow();
    if (!window) ADD_FAILURE() << "no main window";
    return window;
}

TPoint FirstJumpHotspot(T_DemoMain& window) {
    const TMVTitle* title = window.Medview->Title();
    // A page the buttons stay over: not a pop-up, not full-screen.
    auto keepsButtons = [&](const std::string& context) {
        // An index of -1 (no title, or a context the title lacks) makes the target count as
        // unsuitable.
        const int index = title ? title->IndexOf(context) : -1;
        if (index < 0) return false;
        const TMVTopic* topic = title->Topic(index);
        return !topic->Popup && GetScreenType(topic->TopicData) != stFullScreen;
    };
    // The non-scrolling text is searched before the scrolling text; the first visible type 1
    // hotspot whose target passes wins, and its centre is returned in screen coordinates.
    for (TRichText* text : {window.Medview->NSRText(), window.Medview->SRText()})
        for (int i = 0; text && i < text->ControlCount(); ++i)
            if (auto* h = dynamic_cast<THotspot*>(text->Controls(i));
                h && h->HotspotType == 1 && h->Visible() && keepsButtons(h->Command))
                return h->ClientToScreen({h->Width() / 2, h->Height() / 2});
    // Returns the origin after recording the failure, so the caller can go on without a crash.
    ADD_FAILURE() << "the topic " << window.CurrentTopicName << " has no jump hotspot to a page with the buttons";
    return {};
}

TPoint HotspotWithCommand(T_DemoMain& window, const std::string& command) {
    for (TRichText* text : {window.Medview->NSRText(), window.Medview->SRText()})
        for (int i = 0; text && i < text->ControlCount(); ++i)
            if (auto* h = dynamic_cast<THotspot*>(text->Controls(i));
                h && h->Visible() && h->Command.find(command) != std::string::npos)
                return h->ClientToScreen({h->Width() / 2, h->Height() / 2});
    ADD_FAILURE() << "the topic " << window.CurrentTopicName << " has no hotspot for " << command;
    return {};
}

// Only the low three bytes are compared; for example 0x1D3A70 against 0x1B3F6E differs by 2, 5 and
// 2, so it passes the default tolerance of 6.
bool Near(uint32_t pixel, uint32_t expected, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(int(pixel >> shift & 0xFF) - int(expected >> shift & 0xFF)) > tolerance) return false;
    return true;
}

}  // namespace qva::test
