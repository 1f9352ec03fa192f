/*
 * Tests the headless input queue: injected clicks, keys, text and focus changes become queued
 * events, and the button, key and mouse state changes only as events are taken from the queue.
 * Also tests that a screen size that cannot be used is refused, both by the headless system and by
 * CreateSystem.
 */
#include "platform/headless.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qva;

namespace {

// Polls until the queue is empty and returns the events in the order they arrived.
std::vector<TInputEvent> Drain(ISystem& sys) {
    std::vector<TInputEvent> out;
    TInputEvent e;
    while (sys.Input().PollEvent(e)) out.push_back(e);
    return out;
}

TEST(HeadlessInput, ClickArrivesInOrderWithButtonStateAndPosition) {
    THeadlessSystem sys(640, 480);
    // A click is queued as three events: a move to the point, then a press, then a release.
    sys.InjectClick(10, 20, TMouseButton::Left, ssShift);
    TInputEvent e;
    ASSERT_TRUE(sys.Input().PollEvent(e));
    EXPECT_EQ(e.Kind, TInputKind::MouseMove);
    ASSERT_TRUE(sys.Input().PollEvent(e));
    EXPECT_EQ(e.Kind, TInputKind::MouseDown);
    EXPECT_EQ(e.Button, TMouseButton::Left);
    // Shift on the press also includes the held left button; on the release only the injected
    // Shift is left.
    EXPECT_EQ(e.Shift, ssShift | ssLeft);
    // The state follows the events taken from the queue, not the ones still waiting.
    EXPECT_TRUE(sys.Input().IsKeyDown(VK_LBUTTON));
    EXPECT_EQ(sys.Input().MouseX(), 10);
    EXPECT_EQ(sys.Input().MouseY(), 20);
    ASSERT_TRUE(sys.Input().PollEvent(e));
    EXPECT_EQ(e.Kind, TInputKind::MouseUp);
    EXPECT_EQ(e.Shift, ssShift);
    EXPECT_FALSE(sys.Input().IsKeyDown(VK_LBUTTON));
    EXPECT_FALSE(sys.Input().PollEvent(e));

    sys.InjectMouseDown(5, 6, TMouseButton::Right, 0, 2);
    sys.InjectWheel(5, 6, -2);
    auto events = Drain(sys);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Clicks, 2);
    // Two clicks give the press the ssDouble state. The wheel steps are scaled by WHEEL_DELTA.
    EXPECT_EQ(events[0].Shift, ssRight | ssDouble);
    EXPECT_EQ(events[1].WheelDelta, -2 * WHEEL_DELTA);
}

TEST(HeadlessInput, KeysTypeTheControlCharactersOfTheDesktop) {
    struct Case {
        TVirtualKey Key;
        TShiftState Shift;
        // Each key gives KeyDown, then a Char event if the case lists a character, then KeyUp, so
        // 3 or 2 events.
        char32_t Char;  // 0: no Char event
    } cases[] = {
        {VK_RETURN, 0, 13}, {VK_RETURN, ssCtrl, 10}, {VK_BACK, 0, 8},     {VK_TAB, 0, 9},
        {VK_ESCAPE, 0, 27}, {'C', ssCtrl, 3},        {'C', 0, 0},         {'C', ssCtrl | ssAlt, 0},
        {VK_F1, 0, 0},      {VK_LEFT, ssShift, 0},
    };
    for (const Case& c : cases) {
        // A new system is made for each case, so no key state carries over from one case to the
        // next.
        THeadlessSystem sys(64, 64);
        sys.InjectKey(c.Key, c.Shift);
        auto events = Drain(sys);
        // The key is added to a failing case's message.
        ASSERT_EQ(events.size(), c.Char ? 3u : 2u) << c.Key;
        EXPECT_EQ(events.front().Kind, TInputKind::KeyDown);
        EXPECT_EQ(events.front().Key, c.Key);
        EXPECT_EQ(events.front().Shift, c.Shift);
        EXPECT_EQ(events.back().Kind, TInputKind::KeyUp);
        if (c.Char) {
            EXPECT_EQ(events[1].Kind, TInputKind::Char);
            EXPECT_EQ(events[1].Char, c.Char) << c.Key;
        }
    }
}

TEST(HeadlessInput, TextBecomesCodePointsAndBadUtf8IsReplaced) {
    THeadlessSystem sys(64, 64);
    sys.InjectText("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    sys.InjectText("\xC3(\x80\xE2\x82");
    std::u32string got;
    for (const TInputEvent& e : Drain(sys)) {
        // Every byte sequence, good or bad, gives only Char events; bad ones give the replacement
        // character U+FFFD.
        EXPECT_EQ(e.Kind, TInputKind::Char);
        got.push_back(e.Char);
    }
    EXPECT_EQ(got, (std::u32string{U'a', 0xE9, 0x20AC, 0x1F600, 0xFFFD, U'(', 0xFFFD, 0xFFFD, 0xFFFD}));
    // Overlong forms and encoded surrogates are refused.
    EXPECT_EQ(DecodeUtf8("\xC0\xAF\xED\xA0\x80"), std::u32string(5, 0xFFFD));
}

TEST(HeadlessInput, FocusLossForgetsHeldKeys) {
    THeadlessSystem sys(64, 64);
    sys.InjectKeyDown(VK_SHIFT, ssShift);
    sys.InjectKeyDown('A', ssShift);
    Drain(sys);
    EXPECT_TRUE(sys.Input().IsKeyDown('A'));
    EXPECT_EQ(sys.Input().ShiftState(), ssShift);
    // Losing focus releases every held key, including Shift, without a KeyUp event for each; only
    // FocusLost is queued.
    sys.InjectFocus(false);
    auto events = Drain(sys);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Kind, TInputKind::FocusLost);
    EXPECT_FALSE(sys.Input().IsKeyDown('A'));
    EXPECT_FALSE(sys.Input().IsKeyDown(VK_SHIFT));
    EXPECT_EQ(sys.Input().ShiftState(), 0);
}

}  // namespace

namespace {

TEST(HeadlessSystem, RefusesImpossibleScreenSizes) {
    // The sizes tested are zero, negative and too large widths, and a negative height.
    for (auto [w, h] : {std::pair{0, 10}, {-5, 10}, {10, -1}, {20000, 10}}) {
        EXPECT_THROW(THeadlessSystem(w, h), ESystemError) << w << "x" << h;
        TSystemOptions options;
        options.ScreenWidth = w;
        options.ScreenHeight = h;
        options.Headless = false;  // refused before any desktop is asked
        EXPECT_THROW(CreateSystem(options), ESystemError) << w << "x" << h;
    }
}

}  // namespace
