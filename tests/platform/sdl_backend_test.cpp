// The desktop backend on SDL's offscreen video driver: no desktop needed. Events are fed in as SDL
// would deliver them from the desktop.
#include "platform/system.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace qva;

namespace {

// Fixture for a 320x200 system on SDL's offscreen driver; if CreateSystem throws, the test is
// skipped rather than failed.
struct SdlBackendTest : ::testing::Test {
    std::unique_ptr<ISystem> sys;
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        TSystemOptions options;
        options.ScreenWidth = 320;
        options.ScreenHeight = 200;
        try {
            sys = CreateSystem(options);
        } catch (const ESystemError& e) {
            GTEST_SKIP() << e.Message;
        }
        Drain();  // the window's own start-up events
    }
    // A Wait whose deadline is the current time lets the backend pump SDL's queue once, after
    // which every translated event is collected.
    std::vector<TInputEvent> Drain() {
        std::vector<TInputEvent> out;
        sys->Wait(sys->Clock().Now());
        TInputEvent e;
        while (sys->Input().PollEvent(e)) out.push_back(e);
        return out;
    }
    // Builds a key event the way SDL delivers one, with the pressed state matching the event type.
    void PushKey(Uint32 type, SDL_Keycode sym, SDL_Scancode scan, Uint16 mod) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scan;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
};

TEST_F(SdlBackendTest, DeliversCloseRequestsWakeUpsAndTimeouts) {
    EXPECT_EQ(sys->Headless(), nullptr);
    EXPECT_EQ(sys->Display().Width(), 320);
    std::vector<uint32_t> fb(320 * 200, 0x336699);
    // The second dirty rectangle runs past the screen's edge, and Present must accept it.
    sys->Display().Present({fb.data(), 320, 200, 320}, {TRect{0, 0, 320, 200}, TRect{300, 190, 400, 300}});
    sys->Cursor().SetShape(TCursorShape::HandPoint);
    EXPECT_EQ(sys->Cursor().Shape(), TCursorShape::HandPoint);

    TTick start = sys->Clock().Now();
    // With nothing pending, a deadline 20 ms ahead ends in Timeout, and not before the clock
    // reaches it.
    EXPECT_EQ(sys->Wait(start + 20), TWaitResult::Timeout);
    EXPECT_GE(sys->Clock().Now(), start + 20);

    bool fired = false;
    sys->Clock().StartOneShot(5, [&] { fired = true; });
    // A due one-shot timer ends the Wait with Ready, and its callback is run by ServeDue.
    EXPECT_EQ(sys->Wait(), TWaitResult::Ready);
    sys->Clock().ServeDue();
    EXPECT_TRUE(fired);

    sys->PostWakeUp();
    sys->PostWakeUp();
    // Two wake-ups posted before a single Wait end that Wait with Ready.
    EXPECT_EQ(sys->Wait(), TWaitResult::Ready);

    sys->RequestClose();
    EXPECT_EQ(sys->Wait(), TWaitResult::Ready);
    bool closed = false;
    TInputEvent e;
    while (sys->Input().PollEvent(e)) closed |= e.Kind == TInputKind::CloseRequest;
    EXPECT_TRUE(closed);
}

TEST_F(SdlBackendTest, KeysBecomeVirtualKeysWithShiftStateAndControlCharacters) {
    struct Case {
        SDL_Keycode Sym;
        SDL_Scancode Scan;
        Uint16 Mod;
        TVirtualKey Key;
        TShiftState Shift;
        char32_t Char;
    } cases[] = {
        {SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, 'A', ssShift, 0},
        {SDLK_c, SDL_SCANCODE_C, KMOD_RCTRL, 'C', ssCtrl, 3},
        {SDLK_7, SDL_SCANCODE_7, 0, '7', 0, 0},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 0, VK_RETURN, 0, 13},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, VK_RETURN, 0, 13},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, VK_ESCAPE, 0, 27},
        {SDLK_F12, SDL_SCANCODE_F12, KMOD_LALT, VK_F1 + 11, ssAlt, 0},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0, VK_NEXT, 0, 0},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, VK_SHIFT, ssShift, 0},
        {SDLK_KP_3, SDL_SCANCODE_KP_3, KMOD_NUM, VK_NUMPAD0 + 3, 0, 0},
        {SDLK_KP_3, SDL_SCANCODE_KP_3, 0, VK_NEXT, 0, 0},  // Num Lock off: the keypad navigates
        {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0, VK_OEM_1, 0, 0},
        // An accented letter of a national layout names the key in that place.
        {0xE9, SDL_SCANCODE_2, 0, '2', 0, 0},
    };
    for (const Case& c : cases) {
        PushKey(SDL_KEYDOWN, c.Sym, c.Scan, c.Mod);
        PushKey(SDL_KEYUP, c.Sym, c.Scan, c.Mod);
        std::vector<TInputEvent> events = Drain();
        // Each press gives KeyDown and KeyUp, with a character event between them when the key
        // types one. For example, Ctrl+C gives 3, and Return and Escape give 13 and 27.
        ASSERT_EQ(events.size(), c.Char ? 3u : 2u) << c.Sym;
        EXPECT_EQ(events[0].Kind, TInputKind::KeyDown);
        EXPECT_EQ(events[0].Key, c.Key) << c.Sym;
        EXPECT_EQ(events[0].Shift, c.Shift) << c.Sym;
        if (c.Char) {
            EXPECT_EQ(events[1].Char, c.Char) << c.Sym;
        }
        EXPECT_EQ(events.back().Kind, TInputKind::KeyUp);
    }
}

TEST_F(SdlBackendTest, AltEnterTogglesFullScreenInsteadOfReachingTheProgram) {
    bool before = sys->Display().IsFullScreen();
    PushKey(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
    PushKey(SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
    // Alt+Enter is consumed by the backend, so no KeyDown reaches the program and the full-screen
    // state flips.
    for (const TInputEvent& e : Drain()) EXPECT_NE(e.Kind, TInputKind::KeyDown);
    EXPECT_NE(sys->Display().IsFullScreen(), before);
}

TEST_F(SdlBackendTest, TextMouseAndWindowEvents) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The text arrives as UTF-8 and each decoded character becomes its own event, so this two-byte
    // letter and the z make two of the five events.
    std::strcpy(e.text.text, "\xC3\xA9z");
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.clicks = 2;
    e.button.x = 17;
    e.button.y = 23;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -1;
    e.wheel.mouseX = 5;
    e.wheel.mouseY = 6;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);

    std::vector<TInputEvent> events = Drain();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].Char, 0xE9u);
    EXPECT_EQ(events[1].Char, U'z');
    EXPECT_EQ(events[2].Kind, TInputKind::MouseDown);
    EXPECT_EQ(events[2].Button, TMouseButton::Right);
    EXPECT_EQ(events[2].Clicks, 2);
    // A right double click also sets the ssRight and ssDouble bits in Shift.
    EXPECT_TRUE(events[2].Shift & ssRight);
    EXPECT_TRUE(events[2].Shift & ssDouble);
    // The window shows the screen 1:1 here.
    EXPECT_EQ(events[2].X, 17);
    EXPECT_EQ(events[2].Y, 23);
    EXPECT_EQ(events[3].Kind, TInputKind::MouseWheel);
    // One wheel step down becomes -WHEEL_DELTA.
    EXPECT_EQ(events[3].WheelDelta, -WHEEL_DELTA);
    EXPECT_EQ(events[4].Kind, TInputKind::FocusLost);
}

}  // namespace
