/*
 * The SDL2 desktop backend. TSdlSystem owns, in this order, the video subsystem guard, the window
 * display, the input queue, a clock and the cursor. Its Wait drains SDL events into TInputEvents
 * until there is input, a wake-up, a due timer or the deadline. TSdlDisplay keeps the virtual
 * screen in a streaming texture and uploads only changed rectangles. It draws the texture into a
 * viewport recomputed after each resize, full-screen switch or scale change, and maps pointer
 * positions back through that same viewport. PostWakeUp pushes one registered user event, guarded
 * by an atomic flag, which makes Wait return.
 */
#include "platform/sdl/sdl_system.h"

#include "platform/sdl/sdl_keys.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define QVA_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QVA_LEAK_CHECKED 1
#endif
#endif
#ifdef QVA_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace qva {

namespace {

// The desktop's graphics drivers keep memory they never free, and SDL unloads them before the
// leak checker runs, so their blocks would be reported without a name to suppress them by. What
// they allocate while the window is set up or torn down is not the program's to free.
struct TDriverAllocations {
#ifdef QVA_LEAK_CHECKED
    TDriverAllocations() { __lsan_disable(); }
    ~TDriverAllocations() { __lsan_enable(); }
#else
    TDriverAllocations() = default;
#endif
    // Not copyable, so each disable is paired with exactly one enable.
    TDriverAllocations(const TDriverAllocations&) = delete;
    TDriverAllocations& operator=(const TDriverAllocations&) = delete;
};

class TSdlDisplay : public IDisplay {
public:
    TSdlDisplay(const TSystemOptions& options);
    ~TSdlDisplay() override;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void Present(const TPixelView& framebuffer, const std::vector<TRect>& changed) override;
    bool IsFullScreen() const override { return fullScreen_; }
    void SetFullScreen(bool on) override;
    TScaleMode ScaleMode() const override { return scale_; }
    void SetScaleMode(TScaleMode mode) override;
    void SetTitle(const std::string& title) override { SDL_SetWindowTitle(window_, title.c_str()); }
    void SetMinimized(bool on) override {
        IDisplay::SetMinimized(on);
        if (on)
            SDL_MinimizeWindow(window_);
        else
            SDL_RestoreWindow(window_);
    }
    void RaiseWindow() override {
        IDisplay::RaiseWindow();
        // Restoring a window that is not iconified would take it out of its maximised state.
        if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
        SDL_RaiseWindow(window_);
    }
    bool TakeContentLost() override { return std::exchange(contentLost_, false); }

    SDL_Window* Window() const { return window_; }
    // Shows the texture again (after an expose or a resize).
    void Redraw();
    void OnRenderReset() { contentLost_ = true; }
    // Window coordinates of the pointer to virtual-screen coordinates.
    TPoint ToScreen(int x, int y) const;
    void UpdateViewport();

private:
    int width_;
    int height_;
    bool fullScreen_;
    TScaleMode scale_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    TRect viewport_;    // in renderer output pixels
    double pointScale_ = 1.0;  // output pixels per window point (high-density desktops)
    // Set after SDL reports a render reset; TakeContentLost returns it once and clears it, so the
    // caller learns a single time that the whole screen must be drawn again.
    bool contentLost_ = false;
};

TSdlDisplay::TSdlDisplay(const TSystemOptions& options)
    : width_(options.ScreenWidth), height_(options.ScreenHeight), fullScreen_(options.FullScreen),
      scale_(options.Scale) {
    TDriverAllocations driver;
    // The windowed size shows the screen 1:1 when the desktop has room, else as large as fits.
    int w = width_, h = height_;
    SDL_Rect usable;
    // The fit box is 90% of the usable area, and its size is taken only when it is narrower than
    // the screen, so the window only ever shrinks; for example, a usable width of 1280 gives a
    // 1152-pixel-wide box.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        TRect fit = ScaledViewport(usable.w * 9 / 10, usable.h * 9 / 10, width_, height_, TScaleMode::Fit);
        if (fit.Width() < w) {
            w = fit.Width();
            h = fit.Height();
        }
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullScreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) throw ESystemError(std::string("Cannot open the program's window: ") + SDL_GetError());
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    // When the default renderer cannot be created, the software renderer is tried.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        // The message is copied before the cleanup calls, so it names the failure that stopped the
        // setup.
        std::string error = SDL_GetError();
        SDL_DestroyWindow(window_);
        throw ESystemError("Cannot draw in the program's window: " + error);
    }
    // 0x00RRGGBB words are SDL's RGB888 (XRGB8888) format.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width_, height_);
    if (!texture_) {
        std::string error = SDL_GetError();
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        throw ESystemError("Cannot create the screen texture: " + error);
    }
    // No blending, so the texture fully replaces the cleared background inside the viewport.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    // The viewport must exist before the first Redraw, or the texture would be drawn into an empty
    // rectangle.
    UpdateViewport();
    Redraw();
}

TSdlDisplay::~TSdlDisplay() {
    TDriverAllocations driver;
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

void TSdlDisplay::UpdateViewport() {
    int outW = 0, outH = 0, winW = 0, winH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    SDL_GetWindowSize(window_, &winW, &winH);
    // Output pixels per window point: an 800-point-wide window rendered at 1600 pixels gives 2.0.
    pointScale_ = winW > 0 ? static_cast<double>(outW) / winW : 1.0;
    viewport_ = ScaledViewport(outW, outH, width_, height_, scale_);
}

TPoint TSdlDisplay::ToScreen(int x, int y) const {
    // A pointer at (100, 50) with a point scale of 2 becomes (200, 100) in output pixels before
    // OutputToScreen removes the viewport's offset and scale.
    return OutputToScreen(static_cast<int>(x * pointScale_), static_cast<int>(y * pointScale_), viewport_, width_,
                          height_);
}

void TSdlDisplay::Present(const TPixelView& framebuffer, const std::vector<TRect>& changed) {
    // Clipping to both the screen and the framebuffer keeps a smaller framebuffer from being read
    // past its edges.
    TRect screen{0, 0, std::min(width_, framebuffer.Width), std::min(height_, framebuffer.Height)};
    bool any = false;
    for (const TRect& area : changed) {
        TRect r = area.Intersect(screen);
        if (r.IsEmpty()) continue;
        SDL_Rect sr{r.Left, r.Top, r.Width(), r.Height()};
        // The source is the rectangle's top-left pixel; the pitch is Stride 32-bit pixels, counted
        // in bytes.
        SDL_UpdateTexture(texture_, &sr, framebuffer.Row(r.Top) + r.Left,
                          framebuffer.Stride * static_cast<int>(sizeof(uint32_t)));
        any = true;
    }
    // Draws only when at least one rectangle was uploaded.
    if (any) Redraw();
}

void TSdlDisplay::Redraw() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // Clearing to black fills the bars outside the viewport.
    SDL_RenderClear(renderer_);
    SDL_Rect dst{viewport_.Left, viewport_.Top, viewport_.Width(), viewport_.Height()};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

void TSdlDisplay::SetFullScreen(bool on) {
    if (on == fullScreen_) return;
    // fullScreen_ changes only when the switch succeeds, but the viewport is recomputed either
    // way.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullScreen_ = on;
    UpdateViewport();
    Redraw();
}

void TSdlDisplay::SetScaleMode(TScaleMode mode) {
    scale_ = mode;
    UpdateViewport();
    Redraw();
}

class TSdlCursor : public ICursor {
public:
    ~TSdlCursor() override {
        for (SDL_Cursor* c : cursors_)
            if (c) SDL_FreeCursor(c);
    }
    void SetShape(TCursorShape shape) override;
    TCursorShape Shape() const override { return shape_; }

private:
    TCursorShape shape_ = TCursorShape::Arrow;
    // One lazily created SDL cursor per shape, freed in the destructor; the slot for None is never
    // filled.
    std::array<SDL_Cursor*, static_cast<size_t>(TCursorShape::None) + 1> cursors_{};
};

void TSdlCursor::SetShape(TCursorShape shape) {
    if (shape == shape_) return;
    shape_ = shape;
    if (shape == TCursorShape::None) {
        // Hides the pointer; choosing any other shape later shows it again.
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
    switch (shape) {
    case TCursorShape::Arrow: id = SDL_SYSTEM_CURSOR_ARROW; break;
    case TCursorShape::IBeam: id = SDL_SYSTEM_CURSOR_IBEAM; break;
    case TCursorShape::Wait: id = SDL_SYSTEM_CURSOR_WAIT; break;
    case TCursorShape::AppStarting: id = SDL_SYSTEM_CURSOR_WAITARROW; break;
    case TCursorShape::Cross: id = SDL_SYSTEM_CURSOR_CROSSHAIR; break;
    case TCursorShape::HandPoint: id = SDL_SYSTEM_CURSOR_HAND; break;
    case TCursorShape::SizeNWSE: id = SDL_SYSTEM_CURSOR_SIZENWSE; break;
    case TCursorShape::SizeNESW: id = SDL_SYSTEM_CURSOR_SIZENESW; break;
    case TCursorShape::SizeWE: id = SDL_SYSTEM_CURSOR_SIZEWE; break;
    case TCursorShape::SizeNS: id = SDL_SYSTEM_CURSOR_SIZENS; break;
    case TCursorShape::SizeAll: id = SDL_SYSTEM_CURSOR_SIZEALL; break;
    case TCursorShape::No: id = SDL_SYSTEM_CURSOR_NO; break;
    case TCursorShape::None: break;
    }
    SDL_Cursor*& cursor = cursors_[static_cast<size_t>(shape)];
    if (!cursor) cursor = SDL_CreateSystemCursor(id);
    // When SDL cannot create the system cursor, the SDL cursor already in use stays as it is.
    if (cursor) SDL_SetCursor(cursor);
    SDL_ShowCursor(SDL_ENABLE);
}

bool EnvironmentSet(const char* name) {
    const char* value = SDL_getenv(name);
    // A variable set to an empty value counts as unset.
    return value && *value;
}

bool UserChoseDriver() { return EnvironmentSet("SDL_VIDEODRIVER"); }

std::string NoDisplayMessage() {
    if (!EnvironmentSet("DISPLAY") && !EnvironmentSet("WAYLAND_DISPLAY"))
        return "No desktop display to open (neither DISPLAY nor WAYLAND_DISPLAY is set); use --headless to run "
               "without one";
    // When a display variable is set but opening still failed, SDL's own error is shown instead.
    return std::string("Cannot open the desktop display (") + SDL_GetError() + "); use --headless to run without one";
}

// Left to itself SDL falls back to its offscreen driver when no desktop answers, and the program
// would run on, invisible, until killed. Unless the user names a driver, only drivers that show
// something are tried; Wayland only when a compositor is announced, since its client library
// complains on the console when it finds none. False when none is left to try.
bool ChooseDesktopDrivers() {
    if (UserChoseDriver()) return true;
    const bool waylandAnnounced = EnvironmentSet("WAYLAND_DISPLAY");
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        // SDL's order is kept; for example, x11, wayland and offscreen with WAYLAND_DISPLAY unset
        // give the hint "x11".
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        if (name == "wayland" && !waylandAnnounced) continue;
        if (!drivers.empty()) drivers += ',';
        drivers += name;
    }
    if (drivers.empty()) return false;
    // A comma-separated hint, which SDL reads when the video subsystem starts, so it must be set
    // before SDL_InitSubSystem.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    return true;
}

// SDL's video subsystem is started once per process and shut down with the last system object.
class TSdlVideo {
public:
    TSdlVideo() {
        TDriverAllocations driver;
        // Nearest-pixel scaling keeps the scaled screen sharp.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        // Closing the window is the program's decision (it may ask first), not SDL's.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        // Keeps a full-screen window from minimizing when it loses focus.
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        const bool chosen = ChooseDesktopDrivers();
        if (!chosen || SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            // When the driver list is automatic, any failure is reported as a missing display;
            // when the user named a driver, SDL's error is shown.
            if (!chosen || !UserChoseDriver()) throw ESystemError(NoDisplayMessage());
            throw ESystemError(std::string("Cannot start the display: ") + SDL_GetError());
        }
    }
    ~TSdlVideo() {
        TDriverAllocations driver;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    TSdlVideo(const TSdlVideo&) = delete;
    TSdlVideo& operator=(const TSdlVideo&) = delete;
};

class TSdlSystem : public ISystem {
public:
    explicit TSdlSystem(const TSystemOptions& options);

    IDisplay& Display() override { return display_; }
    IInput& Input() override { return input_; }
    IClock& Clock() override { return clock_; }
    ICursor& Cursor() override { return cursor_; }
    TWaitResult Wait(TTick deadline) override;
    void PostWakeUp() override;
    void RequestClose() override;

private:
    void Translate(const SDL_Event& e);
    void TranslateWindowEvent(const SDL_WindowEvent& e);
    TInputEvent MouseEvent(TInputKind kind, int x, int y);
    // True once for each wake event that Translate has seen, then false again.
    bool TakeWake() { return wakeSeen_ ? (wakeSeen_ = false, true) : false; }

    TSdlVideo video_;  // first in, last out
    TSdlDisplay display_;
    TInputQueue input_;
    TMonotonicClock clock_;
    TSdlCursor cursor_;
    // The event type that SDL_RegisterEvents reserved for wake-ups.
    Uint32 wakeEvent_;
    // True from a post until Translate sees the event, so repeated posts add no events to SDL's
    // queue.
    std::atomic<bool> wakePending_{false};
    bool wakeSeen_ = false;
};

TSdlSystem::TSdlSystem(const TSystemOptions& options) : display_(options) {
    wakeEvent_ = SDL_RegisterEvents(1);
    // Turns on SDL_TEXTINPUT events, which Translate turns into Char events.
    SDL_StartTextInput();
}

TInputEvent TSdlSystem::MouseEvent(TInputKind kind, int x, int y) {
    TInputEvent ev;
    ev.Kind = kind;
    TPoint p = display_.ToScreen(x, y);
    ev.X = p.X;
    ev.Y = p.Y;
    // Modifiers and held buttons are read when the event is translated, not taken from the event
    // itself.
    ev.Shift = ShiftFromSdl(static_cast<Uint16>(SDL_GetModState()), SDL_GetMouseState(nullptr, nullptr));
    return ev;
}

static TMouseButton ButtonFromSdl(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return TMouseButton::Left;
    case SDL_BUTTON_RIGHT: return TMouseButton::Right;
    case SDL_BUTTON_MIDDLE: return TMouseButton::Middle;
    case SDL_BUTTON_X1: return TMouseButton::X1;
    case SDL_BUTTON_X2: return TMouseButton::X2;
    default: return TMouseButton::None;
    }
}

static TShiftState ButtonBit(TMouseButton b) {
    return b == TMouseButton::Left ? ssLeft : b == TMouseButton::Right ? ssRight : b == TMouseButton::Middle ? ssMiddle : 0;
}

void TSdlSystem::Translate(const SDL_Event& e) {
    if (e.type == wakeEvent_) {
        wakePending_ = false;
        wakeSeen_ = true;
        return;
    }
    switch (e.type) {
    case SDL_QUIT: {
        TInputEvent ev;
        ev.Kind = TInputKind::CloseRequest;
        input_.Push(ev);
        break;
    }
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(e.window);
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        display_.OnRenderReset();
        break;
    case SDL_MOUSEMOTION:
        // Motion that SDL emulates from touch is dropped.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        input_.Push(MouseEvent(TInputKind::MouseMove, e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        TInputEvent ev = MouseEvent(down ? TInputKind::MouseDown : TInputKind::MouseUp, e.button.x, e.button.y);
        ev.Button = ButtonFromSdl(e.button.button);
        // Only the five known buttons pass; any other button event is dropped.
        if (ev.Button == TMouseButton::None) break;
        // The held-buttons state may not include this change yet.
        if (down) ev.Shift |= ButtonBit(ev.Button);
        else ev.Shift &= ~ButtonBit(ev.Button);
        // A button-up always counts one click, and a button-down at least one; two or more mark
        // the press as a double click with ssDouble.
        ev.Clicks = down ? std::max<int>(e.button.clicks, 1) : 1;
        if (down && ev.Clicks >= 2) ev.Shift |= ssDouble;
        input_.Push(ev);
        break;
    }
    case SDL_MOUSEWHEEL: {
        TInputEvent ev = MouseEvent(TInputKind::MouseWheel, e.wheel.mouseX, e.wheel.mouseY);
        // A flipped wheel is negated, so the sign means the same direction on every device; y = -2
        // gives a delta of -2 * WHEEL_DELTA.
        int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (notches == 0) break;
        ev.WheelDelta = notches * WHEEL_DELTA;
        input_.Push(ev);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        TVirtualKey vk = VirtualKeyFromSdl(e.key.keysym);
        bool down = e.type == SDL_KEYDOWN;
        // Alt+Enter toggles full screen and its key-down is swallowed, though the matching key-up
        // still passes on; auto-repeat is ignored, so holding the keys does not flicker.
        if (down && vk == VK_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
            if (!e.key.repeat) display_.SetFullScreen(!display_.IsFullScreen());
            break;
        }
        if (vk == 0) break;
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        TInputEvent ev = MouseEvent(down ? TInputKind::KeyDown : TInputKind::KeyUp, mx, my);
        // Replaces the shift state MouseEvent read with the modifiers the key event itself
        // carries.
        ev.Shift = ShiftFromSdl(e.key.keysym.mod, SDL_GetMouseState(nullptr, nullptr));
        ev.Key = vk;
        ev.Repeat = e.key.repeat != 0;
        input_.Push(ev);
        if (down) {
            // When ControlCharForKey gives a character, a Char event follows the KeyDown, reusing
            // its position and shift state.
            if (char32_t c = ControlCharForKey(vk, ev.Shift)) {
                ev.Kind = TInputKind::Char;
                ev.Char = c;
                input_.Push(ev);
            }
        }
        break;
    }
    case SDL_TEXTINPUT: {
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        TInputEvent ev = MouseEvent(TInputKind::Char, mx, my);
        ev.Shift = 0;
        // SDL's text is UTF-8.
        const unsigned char* s = reinterpret_cast<const unsigned char*>(e.text.text);
        while (*s) {
            char32_t cp = *s;
            // The lead byte gives the number of continuation bytes; for example, C3 A9 gives 0xC3
            // & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9. Each code point becomes one Char event with
            // no shift state.
            int extra = cp < 0x80 ? 0 : cp < 0xE0 ? 1 : cp < 0xF0 ? 2 : 3;
            cp &= extra == 0 ? 0x7F : (0x3F >> extra);
            ++s;
            // Stops at the first byte that is not a continuation byte, so a broken sequence does
            // not swallow the character after it.
            for (int k = 0; k < extra && (*s & 0xC0) == 0x80; ++k, ++s) cp = (cp << 6) | (*s & 0x3F);
            ev.Char = cp;
            input_.Push(ev);
        }
        break;
    }
    default:
        break;
    }
}

void TSdlSystem::TranslateWindowEvent(const SDL_WindowEvent& e) {
    TInputEvent ev;
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        ev.Kind = TInputKind::CloseRequest;
        input_.Push(ev);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        ev.Kind = TInputKind::FocusGained;
        input_.Push(ev);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        ev.Kind = TInputKind::FocusLost;
        input_.Push(ev);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        ev.Kind = TInputKind::MouseLeave;
        // A leave event carries the last pointer position known to the input queue.
        ev.X = input_.MouseX();
        ev.Y = input_.MouseY();
        input_.Push(ev);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
        // The viewport is recomputed before the redraw, since the output size has changed.
        display_.UpdateViewport();
        display_.Redraw();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
        display_.Redraw();
        break;
    default:
        break;
    }
}

// Each round first drains every pending SDL event. It returns Ready for a wake-up, queued input or
// a timer that is due, and Timeout at the deadline. Otherwise SDL sleeps until the next event, the
// deadline or the next timer, whichever comes first, capped at INT_MAX milliseconds. The event
// that ends the sleep is translated and the loop runs again.
TWaitResult TSdlSystem::Wait(TTick deadline) {
    SDL_Event e;
    for (;;) {
        while (SDL_PollEvent(&e)) Translate(e);
        if (TakeWake() || input_.HasEvents()) return TWaitResult::Ready;
        TTick now = clock_.Now();
        std::optional<TTick> due = clock_.NextDue();
        if (due && *due <= now) return TWaitResult::Ready;
        if (now >= deadline) return TWaitResult::Timeout;
        // NoDeadline on both sides means waiting for an event without any timeout.
        TTick until = std::min(deadline, due ? *due : NoDeadline);
        int got = until == NoDeadline ? SDL_WaitEvent(&e)
                                      : SDL_WaitEventTimeout(&e, static_cast<int>(std::min<TTick>(until - now, INT_MAX)));
        if (got) Translate(e);
    }
}

void TSdlSystem::PostWakeUp() {
    // One pending wake-up event is enough however often it is posted.
    if (wakePending_.exchange(true)) return;
    SDL_Event e{};
    e.type = wakeEvent_;
    // When the push fails, the flag is cleared so that a later post can try again.
    if (SDL_PushEvent(&e) <= 0) wakePending_ = false;
}

// Posts a synthetic window-close event, which Translate turns into a CloseRequest just as if the
// user had closed the window, so the program still makes the decision.
void TSdlSystem::RequestClose() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = SDL_GetWindowID(display_.Window());
    SDL_PushEvent(&e);
}

}  // namespace

// Creating the system throws ESystemError when video, the window, the renderer or the texture
// cannot be set up.
std::unique_ptr<ISystem> CreateSdlSystem(const TSystemOptions& options) { return std::make_unique<TSdlSystem>(options); }

}  // namespace qva
