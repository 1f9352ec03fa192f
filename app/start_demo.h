// Trying the courses: the course demos run from course data installed on the disk by the setup
// program of the CD, through the course dispatcher program; the demos of run configurations go to
// the demo runner. Also the help files and pages the hotspots open.
//
// The installed data holds one course folder, named after the course that is active and marked
// by "Course.tst", with the active course's database as "DB.DAT", "DB.IX" and "GLOB_CFG.SXT" and
// the other courses' databases parked under their names ("SX_KP.DAT"); beside it the dispatcher
// folder "sx_dic". Starting a course rearranges that folder so that the course asked for is the
// active one.
#pragma once

#include "framework/demo_form.h"

#include <cstdint>
#include <string>

namespace qva {

// Where the setup programs record the installation and the version the demos need.
inline constexpr const char* kInstallCompany = "\\Korvano";
inline constexpr const char* kInstallProductLine = "\\Stellix";
inline constexpr const char* kInstallVersion = "\\4.0";
inline constexpr const char* kInstallValueName = "SX_Demo";
inline constexpr int32_t kRequiredInstallVersion = 4004;

// The demos the dispatcher starts: the dictionary, whose course folder is "SX_12", and the course.
inline constexpr const char* kDictionaryDemo = "SX_DIC";
inline constexpr const char* kDictionaryFolder = "SX_12";
inline constexpr const char* kCourseDemo = "SX_KP";

// True while a course demo is being started (the main window refuses other starts meanwhile).
bool DemoStarting();

// The setup program of the CD for an installation language: the newer setup knows the languages it
// was translated into, the older one the rest.
std::string CourseSetupProgram(int32_t languageId);
// Runs the setup program with the language id and waits for it and for the installer it hands
// over to. A setup that cannot be started counts as finished: the check after it decides.
void RunCourseSetup(int32_t languageId);

// The folder of the installed course data, installing it first when it is missing or too old;
// empty when it is not installed. A failed installation says so, ends the program and answers
// empty; a cancelled choice of language abandons the operation with the silent abort.
std::string EnsureCourseInstalled();

// One start of a course demo through the dispatcher.
class TStartDemo {
public:
    // Takes the data folder from the main window, which installs the data when it has none yet.
    TStartDemo();
    // Cleans the dispatcher's caches again after the demo, so that they never describe a course
    // layout that has changed since.
    ~TStartDemo();
    TStartDemo(const TStartDemo&) = delete;
    TStartDemo& operator=(const TStartDemo&) = delete;

    // The course folder that is active, once found; empty while the dictionary is active.
    std::string ActiveCourse;
    std::string DemoName;
    std::string Parameter;
    // Until the course folder has been rearranged.
    bool Untouched = true;
    std::string DemoRootDir;

    // Makes demo the active course and runs the dispatcher with the parameter, waiting for it.
    // Errors are shown with their own message and passed on.
    void Start(const std::string& demo, const std::string& parameter);

private:
    bool PrepareAllowed() const;
    void Prepare();
    void FindActiveCourse();
    void CleanDispatcherCaches();
    void RunDispatcher();
};

// With the hourglass and DemoStarting meanwhile; the starter is freed whatever happens, and an
// error goes on to the caller (after being shown, as the silent abort).
void StartInstalledDemo(const std::string& demo);
// Any error ends in "Critical Error - Cannot start Stellix Demo!".
void StartDemoSafe(const std::string& demo, const std::string& parameter);
// Frees the starter a start left behind (the main window goes away).
void FreeDemoStarter();
// What the presentation's forms reach through their form base.
TDemoStarterService& DemoStarterService();

// The demo runner runs the configuration, choosing the application of the book card.
void RunDemo(const std::string& config, const std::string& cardName);

// Opens a help file with the desktop's handler; the context (a help topic number) cannot be handed
// to it, so the file opens at its contents.
void OpenHelpFile(const std::string& file, const std::string& context);
// The technical help: data file n of the current language.
void ShowTechHelp(int dataFile);
// names: one name or several joined by "#"; the first page (".htm") that exists and opens wins,
// then the first help file (".hlp", with ",context" after it) that exists.
void OpenHelpOrPage(const std::string& names);

}  // namespace qva
