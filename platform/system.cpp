#include "platform/system.h"

#include "platform/headless.h"
#include "platform/sdl/sdl_system.h"

namespace qva {

std::unique_ptr<ISystem> CreateSystem(const TSystemOptions& options) {
    if (options.ScreenWidth <= 0 || options.ScreenHeight <= 0 || options.ScreenWidth > 16384 ||
        options.ScreenHeight > 16384)
        throw ESystemError("Invalid screen size " + std::to_string(options.ScreenWidth) + "x" +
                           std::to_string(options.ScreenHeight));
    if (options.Headless) {
        auto system = std::make_unique<THeadlessSystem>(options.ScreenWidth, options.ScreenHeight);
        system->Display().SetTitle(options.Title);
        system->Display().SetFullScreen(options.FullScreen);
        system->Display().SetScaleMode(options.Scale);
        return system;
    }
    return CreateSdlSystem(options);
}

}  // namespace qva
