// What the program does before its first window: register every class its files may name, run the
// framework timers and the idle manager on the application, and the start-up steps that read the
// settings, test the display and point the program at its data.
#pragma once

#include "ui/application.h"

#include "framework/my_timer.h"
#include "platform/instance_names.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qva {

// The data model's classes, the application's and the standard controls'.
void RegisterProgramClasses();

// While it lives, the framework timers run on the application's clock and the idle manager is its
// idle handler (the hidden main window adds the hover tracking to its steps); its end puts back
// what was there before. (Messages, exception reports, the
// program's end and the waits of the layers below reach the application through the services it
// installs itself.)
class TApplicationConnection {
public:
    explicit TApplicationConnection(TApplication& app);
    ~TApplicationConnection();
    TApplicationConnection(const TApplicationConnection&) = delete;
    TApplicationConnection& operator=(const TApplicationConnection&) = delete;

private:
    IClock* timerClock_;
};

// The command line as start-up sees it: the program file (a Windows path; "access.tx" lies in its
// folder, which is also the first data root) and the arguments after it.
struct TStartCommand {
    std::string ProgramFile;
    std::vector<std::string> Arguments;
};

// Steps 2 to 4 of the start: the diagnostic log (when its INI file asks for it), the access data
// beside the program and the basic settings.
void LoadStartSettings(const TStartCommand& command);
// Step 6: the shared context pointed at the program folder, with a book card of that medium as its
// current card.
void InitContext(const TStartCommand& command);
// Both of the above, for a program that has no running instance to hand over to (tests, tools).
void PrepareStart(const TStartCommand& command);

// 256 colours or more at 800 x 600 or more.
bool DisplayAdequate(int width, int height, int colorBits);
// The virtual screen's framebuffer: one plane of 32 bits per pixel.
constexpr int kScreenColorBits = 32;
// The refusal of a poor display: the requirements notice with message 1 in the current language,
// under the title "QVA"; the program ends after it.
void RefuseDisplay(TApplication& app);

// Loads a run configuration; the demo runner by default, which reports its own failures.
using TRunConfigLoader = std::function<void(const std::string& path)>;
TRunConfigLoader& MainRunConfigLoader();
// The CD's main run configuration (its path cut to 255 characters), when the CD has one. Failures
// are reported through the application and the start goes on.
void LoadMainRunConfiguration(const std::string& path);

// Steps 10 to 14: the data folder (from the program's drive, or the folder of the first argument),
// the presentation settings, the main run configuration, the data root, and the application's
// title.
void ConfigurePresentation(TApplication& app, const TStartCommand& command);

// Step 15: the hidden main window as the application's main form, holding the window class a
// later start looks for. Null when another presentation took the class first: that one was asked
// to come to the front, and this one is to end.
std::unique_ptr<platform::InstanceClaim> CreateMainHiddenWindow(TApplication& app);

}  // namespace qva
