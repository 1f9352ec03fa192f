/*
 * Gives the scripted headless run its steps. LoadScript reads and parses the script before
 * anything is set up. StartScript makes a player on the headless loop that writes screenshots
 * through WriteScreenshot. After the loop ends, CheckScript raises the player's error.
 */
#include "apps/qva/scripted_run.h"

#include "platform/headless.h"
#include "platform/host_files.h"
#include "platform/png_writer.h"
#include "ui/application.h"
#include "ui/screen/virtual_screen.h"

#include "core/forbidden.h"

namespace qvaapp {

using namespace qva;

std::optional<TInputScript> LoadScript(const TOptions& options) {
    if (options.Script.empty()) return std::nullopt;
    std::string text;
    platform::HostError error;
    // The error names the script file and uses the host's text, or "cannot be read" when that is
    // empty.
    if (!platform::ReadWholeFile(options.Script, text, &error))
        throw Exception(options.Script + ": " + (error.text.empty() ? "cannot be read" : error.text));
    return ParseInputScript(text, options.Script, options.System.ScreenWidth, options.System.ScreenHeight);
}

void WriteScreenshot(TScreen& screen, TVirtualScreen& virtualScreen, const std::string& file) {
    // Pending changes are painted first so the framebuffer matches the screen.
    screen.UpdateAll();
    const TSurface& shown = virtualScreen.Framebuffer();
    WritePng(file, {shown.Data(), shown.Width(), shown.Height(), shown.Stride()});
}

std::unique_ptr<TInputScriptPlayer> StartScript(std::optional<TInputScript> script, ISystem& system,
                                                TApplication& app, TScreen& screen, TVirtualScreen& virtualScreen) {
    if (!script) return nullptr;
    THeadlessSystem* headless = system.Headless();
    if (!headless) throw Exception("--script plays only with --headless");
    // The screenshot callback holds screen and virtualScreen by reference, so both must outlive
    // the player.
    auto player = std::make_unique<TInputScriptPlayer>(
        app, *headless, std::move(*script),
        [&screen, &virtualScreen](const std::string& file) { WriteScreenshot(screen, virtualScreen, file); });
    player->Start();
    return player;
}

void CheckScript(const TInputScriptPlayer* player) {
    // Does nothing without a player or when its error is empty.
    if (player && !player->Error().empty()) throw Exception(player->Error());
}

}  // namespace qvaapp
