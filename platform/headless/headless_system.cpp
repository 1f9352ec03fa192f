/*
 * Keeps the desktop backend entirely in memory: THeadlessDisplay copies presented areas into its
 * own pixel buffer and counts them, THeadlessSystem answers Wait from a wake-up flag, the input
 * queue and the virtual clock, and the Inject helpers build the events a user's action would make
 * and push them onto that queue. It ends with the UTF-8 decoder used for injected text.
 */
#include "platform/headless.h"

#include <algorithm>
#include <cstring>

namespace qva {

// Each side must be 1 to 16384 pixels; anything else throws before the pixel buffer is allocated.
static int CheckedSide(int side) {
    if (side <= 0 || side > 16384) throw ESystemError("Invalid screen size");
    return side;
}

THeadlessDisplay::THeadlessDisplay(int width, int height)
    : width_(CheckedSide(width)), height_(CheckedSide(height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0) {}

// Copies only the listed areas, each clipped to what both display and framebuffer cover: for a
// 1024x768 display and an 800x600 framebuffer, area {700,500,900,700} becomes {700,500,800,600}
// and adds 10000 to PixelsPresented. Areas clipped to nothing are left out of LastChanged, but the
// call still counts as a present.
void THeadlessDisplay::Present(const TPixelView& framebuffer, const std::vector<TRect>& changed) {
    ++presentCount_;
    lastChanged_.clear();
    TRect screen{0, 0, std::min(width_, framebuffer.Width), std::min(height_, framebuffer.Height)};
    for (const TRect& area : changed) {
        TRect r = area.Intersect(screen);
        if (r.IsEmpty()) continue;
        lastChanged_.push_back(r);
        pixelsPresented_ += static_cast<int64_t>(r.Width()) * r.Height();
        for (int y = r.Top; y < r.Bottom; ++y)
            std::memcpy(&pixels_[static_cast<size_t>(y) * width_ + r.Left], framebuffer.Row(y) + r.Left,
                        static_cast<size_t>(r.Width()) * sizeof(uint32_t));
    }
}

void THeadlessDisplay::ResetPresentStats() {
    presentCount_ = 0;
    lastChanged_.clear();
    pixelsPresented_ = 0;
}

THeadlessSystem::THeadlessSystem(int width, int height) : display_(width, height) {}

// Checks in priority order: a posted wake-up (consumed, so several posts yield a single Ready),
// queued input, a timer already due, then the deadline.
TWaitResult THeadlessSystem::Wait(TTick deadline) {
    {
        std::lock_guard<std::mutex> lock(wakeLock_);
        if (wakePosted_) {
            wakePosted_ = false;
            return TWaitResult::Ready;
        }
    }
    if (input_.HasEvents()) return TWaitResult::Ready;
    std::optional<TTick> due = clock_.NextDue();
    if (due && *due <= clock_.Now()) return TWaitResult::Ready;
    if (clock_.Now() >= deadline) return TWaitResult::Timeout;
    // Outside run-until-idle mode Wait never moves the clock itself, so with nothing ready it
    // answers Idle at once.
    if (!runUntilIdle_) return TWaitResult::Idle;
    // In run-until-idle mode the clock is moved to the next due timer within deadline; with none,
    // an open-ended wait answers Idle and a bounded one moves the clock to deadline and times out.
    if (clock_.JumpToNextDue(deadline)) return TWaitResult::Ready;
    if (deadline == NoDeadline) return TWaitResult::Idle;
    clock_.AdvanceTo(deadline);
    return TWaitResult::Timeout;
}

// The flag sits behind a mutex so another thread may post while the loop waits.
void THeadlessSystem::PostWakeUp() {
    std::lock_guard<std::mutex> lock(wakeLock_);
    wakePosted_ = true;
}

void THeadlessSystem::RequestClose() {
    TInputEvent e;
    e.Kind = TInputKind::CloseRequest;
    input_.Push(e);
}

static TShiftState ButtonBit(TMouseButton b) {
    switch (b) {
    case TMouseButton::Left: return ssLeft;
    case TMouseButton::Right: return ssRight;
    case TMouseButton::Middle: return ssMiddle;
    default: return 0;
    }
}

static TInputEvent MouseEvent(TInputKind kind, int x, int y, TShiftState shift) {
    TInputEvent e;
    e.Kind = kind;
    e.X = x;
    e.Y = y;
    e.Shift = shift;
    return e;
}

void THeadlessSystem::InjectMouseMove(int x, int y, TShiftState shift) {
    input_.Push(MouseEvent(TInputKind::MouseMove, x, y, shift));
}

void THeadlessSystem::InjectMouseDown(int x, int y, TMouseButton button, TShiftState shift, int clicks) {
    // The pressed button joins the held buttons, and a count of two or more also sets ssDouble.
    TInputEvent e = MouseEvent(TInputKind::MouseDown, x, y, shift | ButtonBit(button) | (clicks >= 2 ? ssDouble : 0));
    e.Button = button;
    e.Clicks = clicks;
    input_.Push(e);
}

void THeadlessSystem::InjectMouseUp(int x, int y, TMouseButton button, TShiftState shift) {
    // The released button is no longer held: releasing Left with shift ssLeft|ssRight reports
    // ssRight alone.
    TInputEvent e = MouseEvent(TInputKind::MouseUp, x, y, shift & ~ButtonBit(button));
    e.Button = button;
    input_.Push(e);
}

void THeadlessSystem::InjectClick(int x, int y, TMouseButton button, TShiftState shift) {
    InjectMouseMove(x, y, shift);
    InjectMouseDown(x, y, button, shift);
    InjectMouseUp(x, y, button, shift);
}

void THeadlessSystem::InjectWheel(int x, int y, int notches, TShiftState shift) {
    TInputEvent e = MouseEvent(TInputKind::MouseWheel, x, y, shift);
    e.WheelDelta = notches * WHEEL_DELTA;
    input_.Push(e);
}

void THeadlessSystem::InjectKeyDown(TVirtualKey key, TShiftState shift, bool repeat) {
    // Key events carry the mouse position the input queue reports. When ControlCharForKey answers
    // a character, the same event is queued again as a Char, keeping Key and Repeat.
    TInputEvent e = MouseEvent(TInputKind::KeyDown, input_.MouseX(), input_.MouseY(), shift);
    e.Key = key;
    e.Repeat = repeat;
    input_.Push(e);
    if (char32_t c = ControlCharForKey(key, shift)) {
        e.Kind = TInputKind::Char;
        e.Char = c;
        input_.Push(e);
    }
}

void THeadlessSystem::InjectKeyUp(TVirtualKey key, TShiftState shift) {
    TInputEvent e = MouseEvent(TInputKind::KeyUp, input_.MouseX(), input_.MouseY(), shift);
    e.Key = key;
    input_.Push(e);
}

void THeadlessSystem::InjectKey(TVirtualKey key, TShiftState shift) {
    InjectKeyDown(key, shift);
    InjectKeyUp(key, shift);
}

void THeadlessSystem::InjectText(std::string_view utf8) {
    for (char32_t c : DecodeUtf8(utf8)) {
        TInputEvent e = MouseEvent(TInputKind::Char, input_.MouseX(), input_.MouseY(), 0);
        e.Char = c;
        input_.Push(e);
    }
}

void THeadlessSystem::InjectFocus(bool gained) {
    TInputEvent e;
    e.Kind = gained ? TInputKind::FocusGained : TInputKind::FocusLost;
    input_.Push(e);
}

// Decodes one sequence at a time: C3 A9 gives (0x03 << 6) | 0x29 = U+00E9. A failed sequence
// yields U+FFFD and skips only its lead byte, so its continuation bytes then each become U+FFFD as
// stray bytes.
std::u32string DecodeUtf8(std::string_view text) {
    static const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        char32_t cp = c;
        if (c >= 0x80) {
            if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1F;
            else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0F;
            else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07;
            else extra = 4;  // a stray continuation byte or an invalid lead byte
        }
        bool ok = extra < 4 && i + extra < text.size();
        for (size_t k = 1; ok && k <= extra; ++k) {
            unsigned char d = static_cast<unsigned char>(text[i + k]);
            ok = (d & 0xC0) == 0x80;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Sequences running past the end fail through ok, which also keeps extra 4 from indexing
        // minimum; overlong forms (C0 80 decodes to 0, below 0x80), values above U+10FFFF and
        // surrogates are rejected too.
        if (!ok || cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

}  // namespace qva
