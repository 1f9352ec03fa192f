/*
 * Declares qva's command-line options on a CLI11 app and checks them afterwards. AddOptions must
 * run before parsing: it sets the defaults, which the per-user settings file may override.
 * FinishOptions must run after parsing. It converts the screen size and scale texts, and it
 * rejects combinations that CLI11 cannot check one option at a time. DefaultCD finds the sample
 * CD, preferring the installed copy over the one in the build folder.
 */
#include "apps/qva/options.h"

#include "apps/qva/random_input.h"

#include "platform/user_folders.h"
#include "platform/user_settings.h"

#include <algorithm>

#include "core/forbidden.h"

namespace qvaapp {

// Accepts only digits, one "x" or "X", then digits, with 1 to 5 digits on each side, so stoi never
// overflows. For example, "800x600" gives x=3, width 800 and height 600. "x600", "800x",
// "123456x1" and "8x6x4" are all rejected.
static bool ParseScreenSize(const std::string& text, int& width, int& height) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size() || x > 5 || text.size() - x - 1 > 5) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (i != x && (text[i] < '0' || text[i] > '9')) return false;
    width = std::stoi(text.substr(0, x));
    height = std::stoi(text.substr(x + 1));
    // Five digits allow up to 99999, so the real limit is this range. When the range check fails,
    // width and height have already been written.
    return width >= 1 && height >= 1 && width <= 16384 && height <= 16384;
}

// The sample CD the build writes beside the programs.
static const char* const kSampleCD = QVA_SAMPLE_CD;

// An installed qva takes the sample CD installed with it; one run from its build folder takes the
// build's own.
static std::string DefaultCD() {
    std::string installed = qva::platform::ProgramFolder();
    std::string relative = QVA_INSTALLED_SAMPLE_CD;
    // "../share/..." is taken off the program's folder here, so help and messages show a plain path.
    while (relative.starts_with("../") && installed.size() > 1) {
        // Each "../" removes the folder's last component, and the max keeps at least the first
        // character. For example, "/usr/bin" with "../share/x" becomes "/usr" and "share/x", which
        // joins to "/usr/share/x". The folder "/bin" shrinks to "/", and the loop stops there.
        installed.erase(std::max<size_t>(installed.rfind('/'), 1));
        relative.erase(0, 3);
    }
    if (installed.empty()) return kSampleCD;
    installed += (installed.ends_with('/') ? "" : "/") + relative;
    // A CLI11 validator returns an empty string when the check passes. So an installed copy with
    // "access.tx" is chosen, and otherwise the build's CD is used.
    return CLI::ExistingFile(installed + "/access.tx").empty() ? installed : kSampleCD;
}

void AddOptions(CLI::App& app, TOptions& options) {
    app.add_option("FILE", options.File, "a file in the CD's data folder to open at start");
    // The default is set before the option is declared. That way capture_default_str shows it in
    // the help, and parsing replaces it only when --cd or the settings file gives a value.
    options.CD = DefaultCD();
    app.add_option("--cd", options.CD,
                   "the CD's folder: its root holds \"access.tx\", its data lies in QVA/QVA/QVADemo (default: the bundled "
                   "sample CD)")
        ->capture_default_str()
        ->check(CLI::ExistingDirectory);
    app.add_flag("--headless", options.System.Headless,
                 "run without a desktop window: in-memory screen, virtual clock (for tests and screenshots)");
    app.add_option("--screen", options.ScreenSize, "size of the virtual screen, WxH")->capture_default_str();
    // "!--window" makes --window set FullScreen to false.
    app.add_flag("--fullscreen,!--window", options.System.FullScreen, "start full screen, or in a window (default)");
    app.add_option("--scale", options.Scale, "how the screen fills the window: fit, integer or stretch")
        ->capture_default_str()
        ->check(CLI::IsMember({"fit", "integer", "stretch"}));
    app.add_option("--volume", options.Audio.Volume, "loudness of sound and video, 0..100")
        ->capture_default_str()
        ->check(CLI::Range(0, 100));
    app.add_option("--audio-device", options.Audio.Device,
                   "the sound device to play through, by the name the desktop gives it (default: the desktop's default)");
    app.add_option("--show-form", options.ShowForm,
                   "show the form in FILE (binary, resource or object text) on its own, then exit when it closes");
    app.add_option("--screenshot", options.Screenshot, "write what the screen shows to FILE.png, then exit");
    app.add_option("--script", options.Script,
                   "play the input script in FILE in program time (needs --headless); the run ends with it");
    app.add_option("--random-input", options.RandomInput,
                   "play SEED[:COUNT] random mouse and key events (10000 unless COUNT) in program time (needs "
                   "--headless), starting the program again whenever it ends before; nothing is handed to the desktop");
    // The upper limit is 24 hours of program time, which is 86,400,000 ms.
    app.add_option("--after", options.After, "program time in ms to run before the screenshot")
        ->check(CLI::Range(int64_t{0}, int64_t{24} * 3600 * 1000));
    app.add_option("--quit-after", options.QuitAfter, "close the window after MS of program time")
        ->check(CLI::Range(int64_t{0}, int64_t{24} * 3600 * 1000));
    // The options' defaults stand at the top of the per-user settings file (before any section);
    // the sections belong to other parts of the program.
    app.set_config("--config", qva::platform::UserSettingsPath(), "settings file whose values are the options' defaults");
    // Keys in the settings file that are not options are ignored instead of failing the parse.
    app.allow_config_extras(CLI::config_extras_mode::ignore);
}

void FinishOptions(TOptions& options) {
    if (!ParseScreenSize(options.ScreenSize, options.System.ScreenWidth, options.System.ScreenHeight))
        throw CLI::ValidationError("--screen", "'" + options.ScreenSize + "' is not a screen size WxH (1..16384 each)");
    qva::ParseScaleMode(options.Scale, options.System.Scale);
    // A CD named on the command line or in the settings was checked when it was read; the built-in
    // one may not have been built.
    if (options.ShowForm.empty() && options.CD == kSampleCD && !CLI::ExistingDirectory(options.CD).empty())
        throw CLI::ValidationError("--cd", "the sample CD has not been built (" + options.CD +
                                               "): build the target sample_cd, or name a CD folder with --cd DIR");
    if (!options.Script.empty() && !options.System.Headless)
        throw CLI::ValidationError("--script", "an input script plays only with --headless");
    if (!options.RandomInput.empty()) {
        // The plan is parsed here only to validate the text. RunRandomInput parses it again for
        // the run.
        TRandomInputPlan plan;
        if (!ParseRandomInput(options.RandomInput, plan))
            throw CLI::ValidationError("--random-input", "'" + options.RandomInput + "' is not SEED or SEED:COUNT (COUNT 1..10000000)");
        if (!options.System.Headless) throw CLI::ValidationError("--random-input", "random input plays only with --headless");
        if (!options.Script.empty()) throw CLI::ValidationError("--random-input", "random input and --script exclude each other");
    }
}

}  // namespace qvaapp
