// The framework's own window messages (their numbers are fixed: form files and peers use them).
#pragma once

#include "ui/messages.h"

namespace qva {

// A control removes its own shape from the clipping of the canvas given as the second parameter
// (a TCanvas*); answers 1 when it did.
constexpr TMsgId WM_EXCLUDECLIP = 0x1284;
// Sent by the hover tracker to the one control it tracks.
constexpr TMsgId WM_HOVERENTER = 0x301A;
constexpr TMsgId WM_HOVEREXIT = 0x301B;
// A control that answers non-zero wants hover tracking.
constexpr TMsgId WM_HOVERQUERY = 0x301C;

}  // namespace qva
