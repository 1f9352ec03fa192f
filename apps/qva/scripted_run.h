// What --screenshot and --script share between the presentation and --show-form: the picture of
// the screen, and the input script played on the headless loop.
#pragma once

#include "apps/qva/options.h"
#include "ui/input_script.h"

#include <memory>
#include <optional>

namespace qva {
class TApplication;
class TScreen;
class TVirtualScreen;
class ISystem;
}  // namespace qva

namespace qvaapp {

// Reads and checks the whole --script file before anything runs; nothing when none was given.
// Throws qva::Exception naming the file (and the line) when it cannot be read.
std::optional<qva::TInputScript> LoadScript(const TOptions& options);

// Writes what the screen shows, every pending change painted first.
void WriteScreenshot(qva::TScreen& screen, qva::TVirtualScreen& virtualScreen, const std::string& file);

// Starts the script on the application's loop; null without one. The run ends with the script.
std::unique_ptr<qva::TInputScriptPlayer> StartScript(std::optional<qva::TInputScript> script, qva::ISystem& system,
                                                     qva::TApplication& app, qva::TScreen& screen,
                                                     qva::TVirtualScreen& virtualScreen);

// Raises the error that stopped the script, if one did.
void CheckScript(const qva::TInputScriptPlayer* player);

}  // namespace qvaapp
