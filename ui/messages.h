// The window messages: their numbers, the answers and parameter codes they carry, and how points
// travel in their parameters.
#pragma once

#include "core/object.h"
#include "platform/geometry.h"

#include <cstdint>
#include <optional>

namespace qva {

using TMsgId = uint32_t;

constexpr TMsgId WM_CREATE = 0x0001;
constexpr TMsgId WM_DESTROY = 0x0002;
constexpr TMsgId WM_MOVE = 0x0003;
constexpr TMsgId WM_SIZE = 0x0005;
constexpr TMsgId WM_ACTIVATE = 0x0006;
constexpr TMsgId WM_SETFOCUS = 0x0007;
constexpr TMsgId WM_KILLFOCUS = 0x0008;
constexpr TMsgId WM_PAINT = 0x000F;
constexpr TMsgId WM_CLOSE = 0x0010;
constexpr TMsgId WM_QUIT = 0x0012;
constexpr TMsgId WM_ERASEBKGND = 0x0014;
constexpr TMsgId WM_ACTIVATEAPP = 0x001C;
constexpr TMsgId WM_SETCURSOR = 0x0020;
constexpr TMsgId WM_CONTEXTMENU = 0x007B;
constexpr TMsgId WM_NCCALCSIZE = 0x0083;
constexpr TMsgId WM_NCHITTEST = 0x0084;
constexpr TMsgId WM_NCPAINT = 0x0085;
constexpr TMsgId WM_GETDLGCODE = 0x0087;
constexpr TMsgId WM_NCLBUTTONDOWN = 0x00A1;
constexpr TMsgId WM_KEYDOWN = 0x0100;
constexpr TMsgId WM_KEYUP = 0x0101;
constexpr TMsgId WM_CHAR = 0x0102;
constexpr TMsgId WM_SYSKEYDOWN = 0x0104;
constexpr TMsgId WM_SYSKEYUP = 0x0105;
constexpr TMsgId WM_COMMAND = 0x0111;
constexpr TMsgId WM_SYSCOMMAND = 0x0112;
constexpr TMsgId WM_MOUSEMOVE = 0x0200;
constexpr TMsgId WM_LBUTTONDOWN = 0x0201;
constexpr TMsgId WM_LBUTTONUP = 0x0202;
constexpr TMsgId WM_LBUTTONDBLCLK = 0x0203;
constexpr TMsgId WM_RBUTTONDOWN = 0x0204;
constexpr TMsgId WM_RBUTTONUP = 0x0205;
constexpr TMsgId WM_RBUTTONDBLCLK = 0x0206;
constexpr TMsgId WM_MBUTTONDOWN = 0x0207;
constexpr TMsgId WM_MBUTTONUP = 0x0208;
constexpr TMsgId WM_MBUTTONDBLCLK = 0x0209;
constexpr TMsgId WM_MOUSEWHEEL = 0x020A;
constexpr TMsgId WM_QUERYNEWPALETTE = 0x030F;
constexpr TMsgId WM_PALETTECHANGED = 0x0311;
constexpr TMsgId WM_USER = 0x0400;
constexpr TMsgId WM_APP = 0x8000;

// The framework's own notifications, numbered from 0xB000 in the order the form framework has always
// used (activation 0xB000, deactivation 0xB001, application key-down 0xB016, application system
// command 0xB017 are seen by message hooks that filter on them).
constexpr TMsgId CM_BASE = 0xB000;
constexpr TMsgId CM_ACTIVATE = CM_BASE + 0;
constexpr TMsgId CM_DEACTIVATE = CM_BASE + 1;
constexpr TMsgId CM_DIALOGKEY = CM_BASE + 5;
constexpr TMsgId CM_DIALOGCHAR = CM_BASE + 6;
constexpr TMsgId CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr TMsgId CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr TMsgId CM_HITTEST = CM_BASE + 10;
constexpr TMsgId CM_VISIBLECHANGED = CM_BASE + 11;
constexpr TMsgId CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr TMsgId CM_COLORCHANGED = CM_BASE + 13;
constexpr TMsgId CM_FONTCHANGED = CM_BASE + 14;
constexpr TMsgId CM_TEXTCHANGED = CM_BASE + 18;
constexpr TMsgId CM_MOUSEENTER = CM_BASE + 19;
constexpr TMsgId CM_MOUSELEAVE = CM_BASE + 20;
constexpr TMsgId CM_APPKEYDOWN = CM_BASE + 22;
constexpr TMsgId CM_APPSYSCOMMAND = CM_BASE + 23;
constexpr TMsgId CM_BUTTONPRESSED = CM_BASE + 24;
constexpr TMsgId CM_WANTSPECIALKEY = CM_BASE + 30;
constexpr TMsgId CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
constexpr TMsgId CM_HINTSHOW = CM_BASE + 48;

// WM_GETDLGCODE answers: which keys a focused control keeps from the dialog's own handling.
// Windowed controls keep typed characters unless they answer otherwise (buttons leave them to
// the accelerators of the dialog).
constexpr intptr_t DLGC_DEFPUSHBUTTON = 0x0010;
constexpr intptr_t DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr intptr_t DLGC_RADIOBUTTON = 0x0040;
constexpr intptr_t DLGC_WANTCHARS = 0x0080;
constexpr intptr_t DLGC_BUTTON = 0x2000;

// WM_NCHITTEST answers.
constexpr int HTNOWHERE = 0;
constexpr int HTCLIENT = 1;
constexpr int HTCAPTION = 2;
constexpr int HTSYSMENU = 3;
constexpr int HTGROWBOX = 4;
constexpr int HTMENU = 5;
constexpr int HTHSCROLL = 6;
constexpr int HTVSCROLL = 7;
constexpr int HTMINBUTTON = 8;
constexpr int HTMAXBUTTON = 9;
constexpr int HTLEFT = 10;
constexpr int HTRIGHT = 11;
constexpr int HTTOP = 12;
constexpr int HTTOPLEFT = 13;
constexpr int HTTOPRIGHT = 14;
constexpr int HTBOTTOM = 15;
constexpr int HTBOTTOMLEFT = 16;
constexpr int HTBOTTOMRIGHT = 17;
constexpr int HTBORDER = 18;
constexpr int HTCLOSE = 20;
inline bool IsSizingHitCode(intptr_t hit) { return hit >= HTLEFT && hit <= HTBOTTOMRIGHT; }

// WM_SYSCOMMAND commands (the caption buttons send them; a press on the caption or a sizing
// border sends SC_MOVE or SC_SIZE, which start the drag). The low four bits carry a detail: the
// edge or corner being dragged for SC_SIZE, the hit code of the press (HTCAPTION) for SC_MOVE.
constexpr uintptr_t SC_SIZE = 0xF000;
constexpr uintptr_t SC_MOVE = 0xF010;
constexpr uintptr_t SC_MINIMIZE = 0xF020;
constexpr uintptr_t SC_MAXIMIZE = 0xF030;
constexpr uintptr_t SC_CLOSE = 0xF060;
constexpr uintptr_t SC_RESTORE = 0xF120;

// WM_ACTIVATE states.
constexpr int WA_INACTIVE = 0;
constexpr int WA_ACTIVE = 1;

// Mouse message WParam bits.
constexpr uint32_t MK_LBUTTON = 0x0001;
constexpr uint32_t MK_RBUTTON = 0x0002;
constexpr uint32_t MK_SHIFT = 0x0004;
constexpr uint32_t MK_CONTROL = 0x0008;
constexpr uint32_t MK_MBUTTON = 0x0010;

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// TMessage (core/object.h) carries them: Msg, WParam, LParam, Result.

// Mouse positions travel in LParam as two signed 16-bit halves (x low).
inline LPARAM MakeLParam(int lo, int hi) {
    return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(lo)) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(hi)) << 16));
}
inline int LoWordSigned(LPARAM l) { return static_cast<int16_t>(static_cast<uint32_t>(l) & 0xFFFF); }
inline int HiWordSigned(LPARAM l) { return static_cast<int16_t>((static_cast<uint32_t>(l) >> 16) & 0xFFFF); }
inline TPoint PointFromLParam(LPARAM l) { return {LoWordSigned(l), HiWordSigned(l)}; }

// The WM_SYSCOMMAND that a left press at a caption or sizing hit code asks for: SC_MOVE with
// HTCAPTION, SC_SIZE with the dragged edge (1 left ... 8 bottom-right, the sizing codes' order);
// 0 for any other code.
inline WPARAM MoveSizeCommand(intptr_t hit) {
    if (hit == HTCAPTION) return SC_MOVE | HTCAPTION;
    if (IsSizingHitCode(hit)) return SC_SIZE | static_cast<WPARAM>(hit - HTLEFT + 1);
    return 0;
}

// ---- Typed views of messages -----------------------------------------------------------------------
//
// Handlers read a message's parameters through these rather than decoding WParam and LParam on
// the spot: each view names what the message carries.

class TCanvas;

// WM_PAINT, WM_ERASEBKGND and WM_NCPAINT: the canvas to draw on travels in WParam (clipped to
// what needs painting; the client area's origin for the first two, the window's for WM_NCPAINT).
inline WPARAM CanvasParam(TCanvas& canvas) { return reinterpret_cast<WPARAM>(&canvas); }
struct TWMPaint {
    TMessage& Message;
    // Null when the sender gave none (a message sent by hand).
    TCanvas* Canvas() const { return reinterpret_cast<TCanvas*>(Message.WParam); }
};

// WM_NCCALCSIZE: LParam points at the rectangle proposed for the client area, in window
// coordinates (at first the whole window); each part of the frame takes its strip off it.
inline LPARAM RectParam(TRect& r) { return reinterpret_cast<LPARAM>(&r); }
struct TWMNCCalcSize {
    TMessage& Message;
    TRect& ClientRect() const { return *reinterpret_cast<TRect*>(Message.LParam); }
};

// WM_NCHITTEST: the point in screen coordinates; the answer is an HT code.
struct TWMNCHitTest {
    TMessage& Message;
    TPoint ScreenPos() const { return PointFromLParam(Message.LParam); }
    void SetHitCode(int hit) { Message.Result = hit; }
};

// WM_SYSCOMMAND: the command in the high twelve bits of WParam, its detail in the low four, and
// the pointer (screen coordinates) when the mouse sent it.
struct TWMSysCommand {
    TMessage& Message;
    WPARAM Command() const { return Message.WParam & 0xFFF0; }
    // The hit code a SC_MOVE or SC_SIZE command started from (HTNOWHERE for others).
    int HitCode() const {
        const int detail = static_cast<int>(Message.WParam & 0xF);
        if (Command() == SC_MOVE) return detail ? detail : HTCAPTION;
        if (Command() == SC_SIZE && detail >= 1 && detail <= 8) return HTLEFT + detail - 1;
        return HTNOWHERE;
    }
    TPoint ScreenPos() const { return PointFromLParam(Message.LParam); }
};

// ---- Scrolling -------------------------------------------------------------------------------------

constexpr TMsgId WM_HSCROLL = 0x0114;
constexpr TMsgId WM_VSCROLL = 0x0115;

// Which bar (GetScrollInfo's selector).

// Scroll request codes, the low word of WM_HSCROLL / WM_VSCROLL's WParam.
constexpr int SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2, SB_PAGELEFT = 2,
              SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6, SB_LEFT = 6,
              SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8;

// The WParam of a scroll message: the code in the low 16 bits, the thumb position above them
// (all of it: positions past 65535 are not cut as a 16-bit field would cut them).
inline WPARAM MakeScrollWParam(int code, int pos) {
    return static_cast<WPARAM>(static_cast<uint16_t>(code)) | (static_cast<WPARAM>(static_cast<uint32_t>(pos)) << 16);
}
inline int ScrollCodeOf(WPARAM w) { return static_cast<int>(w & 0xFFFF); }
inline int ScrollPosOf(WPARAM w) { return static_cast<int>(static_cast<uint32_t>(w >> 16)); }

// The position a scroll request asks for, for a view at `pos` that moves by `line` and `page` and
// runs from `first` to `last`: a line or a page either way, the thumb's place, or either end. None
// for a request that moves nothing (SB_ENDSCROLL). The answer is not clamped: the view keeps
// its own limits.
inline std::optional<int> ScrollRequestTarget(WPARAM w, int pos, int line, int page, int first, int last) {
    switch (ScrollCodeOf(w)) {
        case SB_LINEUP: return pos - line;
        case SB_LINEDOWN: return pos + line;
        case SB_PAGEUP: return pos - page;
        case SB_PAGEDOWN: return pos + page;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: return ScrollPosOf(w);
        case SB_TOP: return first;
        case SB_BOTTOM: return last;
        default: return std::nullopt;
    }
}

}  // namespace qva
