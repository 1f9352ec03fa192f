// The framework's own window messages (their numbers are fixed: form files and peers use them).
#pragma once

#include "ui/messages.h"

namespace qva {

class TCanvas;

// A control removes its own shape from the clipping of the canvas given as the second parameter
// (a TCanvas*); answers 1 when it did.
constexpr TMsgId WM_EXCLUDECLIP = 0x1284;
inline LPARAM ExcludeClipParam(TCanvas& canvas) { return reinterpret_cast<LPARAM>(&canvas); }
struct TWMExcludeClip {
    TMessage& Message;
    // Null when the sender gave none.
    TCanvas* Canvas() const { return reinterpret_cast<TCanvas*>(Message.LParam); }
};
// Attaches (first parameter's low byte non-zero; the second is the TNCManager*) or detaches (low
// byte zero) the manager that takes over a form's window frame.
constexpr TMsgId WM_NCMANAGER = 0x1E98;
// Binds an address into a form and its hook windows: first parameter the TAppDispecer*, second
// the TAddress* (its items are consumed as hooks take them).
constexpr TMsgId WM_HOOKBIND = 0x2A27;
// Collects a live form's hook items into the TAddress* of the first parameter.
constexpr TMsgId WM_HOOKCOLLECT = 0x2A28;
// A posted jump, to the dispatcher's owner window: the second parameter is the TAddress* (the
// dispatcher keeps it until the jump runs).
constexpr TMsgId WM_HOOKJUMP = 0x2A29;
// Sent by the hover tracker to the one control it tracks.
constexpr TMsgId WM_HOVERENTER = 0x301A;
constexpr TMsgId WM_HOVEREXIT = 0x301B;
// A control that answers non-zero wants hover tracking.
constexpr TMsgId WM_HOVERQUERY = 0x301C;

}  // namespace qva
