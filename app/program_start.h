// What the program does before its first window: register every class its files may name, run the
// framework timers and the idle manager on the application, and the start-up steps that read the
// settings, test the display and point the program at its data.
#pragma once

#include "ui/application.h"

#include "framework/my_timer.h"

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

// The steps before the application object: the diagnostic log (when its INI file asks for it),
// the access data, the basic settings, and the shared context pointed at the program folder with a
// book card of that medium as its current card.
void PrepareStart(const TStartCommand& command);

// 256 colours or more at 800 x 600 or more.
bool DisplayAdequate(int width, int height, int colorBits);
// The virtual screen's framebuffer: one plane of 32 bits per pixel.
constexpr int kScreenColorBits = 32;
// The refusal of a poor display: the requirements notice with message 1 in the current language,
// under the title "QVA"; the program ends after it.
void RefuseDisplay(TApplication& app);

// The data folder (from the program's drive, or the folder of the first argument), the
// presentation settings, the data root, and the application's title.
void ConfigurePresentation(TApplication& app, const TStartCommand& command);

}  // namespace qva
