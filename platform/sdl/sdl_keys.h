// Translation of SDL's key codes to virtual-key codes. Internal to the SDL backend.
#pragma once

#include "platform/input_events.h"

#include <SDL.h>

namespace qva {

// 0 for a key the framework has no code for.
TVirtualKey VirtualKeyFromSdl(const SDL_Keysym& key);
TShiftState ShiftFromSdl(Uint16 modifiers, Uint32 mouseButtons);

}  // namespace qva
