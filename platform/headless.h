// The headless backend: an in-memory display, input injected by tests and a virtual clock. It
// needs no desktop, so every window of the program can be driven and inspected in a unit test.
#pragma once

#include "platform/system.h"

#include <mutex>
#include <string_view>

namespace qva {

// Keeps what was presented, and which areas each present handed over.
class THeadlessDisplay : public IDisplay {
public:
    THeadlessDisplay(int width, int height);

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void Present(const TPixelView& framebuffer, const std::vector<TRect>& changed) override;
    bool IsFullScreen() const override { return fullScreen_; }
    void SetFullScreen(bool on) override { fullScreen_ = on; }
    TScaleMode ScaleMode() const override { return scale_; }
    void SetScaleMode(TScaleMode mode) override { scale_ = mode; }
    void SetTitle(const std::string& title) override { title_ = title; }

    // What the screen shows now.
    TPixelView Shown() const { return {pixels_.data(), width_, height_, width_}; }
    uint32_t ShownPixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const std::string& Title() const { return title_; }
    int PresentCount() const { return presentCount_; }
    // The areas handed to the last Present, and the pixels read by all presents since the last
    // ResetPresentStats.
    const std::vector<TRect>& LastChanged() const { return lastChanged_; }
    int64_t PixelsPresented() const { return pixelsPresented_; }
    void ResetPresentStats();

private:
    int width_;
    int height_;
    std::vector<uint32_t> pixels_;
    bool fullScreen_ = false;
    TScaleMode scale_ = TScaleMode::Fit;
    std::string title_;
    int presentCount_ = 0;
    std::vector<TRect> lastChanged_;
    int64_t pixelsPresented_ = 0;
};

class THeadlessCursor : public ICursor {
public:
    void SetShape(TCursorShape shape) override { shape_ = shape; }
    TCursorShape Shape() const override { return shape_; }

private:
    TCursorShape shape_ = TCursorShape::Arrow;
};

class THeadlessSystem : public ISystem {
public:
    explicit THeadlessSystem(int width = 1024, int height = 768);

    IDisplay& Display() override { return display_; }
    IInput& Input() override { return input_; }
    IClock& Clock() override { return clock_; }
    ICursor& Cursor() override { return cursor_; }
    TWaitResult Wait(TTick deadline = NoDeadline) override;
    void PostWakeUp() override;
    void RequestClose() override;
    THeadlessSystem* Headless() override { return this; }

    THeadlessDisplay& HeadlessDisplay() { return display_; }
    TVirtualClock& VirtualClock() { return clock_; }

    // In run-until-idle mode Wait moves the virtual clock to the next due timer, so a loop plays
    // the program's timed behaviour at full speed until nothing is left to do.
    void SetRunUntilIdle(bool on) { runUntilIdle_ = on; }
    bool RunUntilIdle() const { return runUntilIdle_; }

    // Queues an event as if the user made it; it reaches the program through Input().PollEvent.
    void Inject(const TInputEvent& event) { input_.Push(event); }
    // Conveniences that queue the events a user's action makes; the shift state of each event
    // includes the buttons held, as the desktop reports them.
    void InjectMouseMove(int x, int y, TShiftState shift = 0);
    void InjectMouseDown(int x, int y, TMouseButton button = TMouseButton::Left, TShiftState shift = 0, int clicks = 1);
    void InjectMouseUp(int x, int y, TMouseButton button = TMouseButton::Left, TShiftState shift = 0);
    // Move, press and release at one point.
    void InjectClick(int x, int y, TMouseButton button = TMouseButton::Left, TShiftState shift = 0);
    void InjectWheel(int x, int y, int notches, TShiftState shift = 0);
    void InjectKeyDown(TVirtualKey key, TShiftState shift = 0, bool repeat = false);
    void InjectKeyUp(TVirtualKey key, TShiftState shift = 0);
    // KeyDown then KeyUp of one key.
    void InjectKey(TVirtualKey key, TShiftState shift = 0);
    // One Char event per code point of the UTF-8 text (the text-input path of a desktop).
    void InjectText(std::string_view utf8);
    void InjectFocus(bool gained);

private:
    THeadlessDisplay display_;
    TInputQueue input_;
    TVirtualClock clock_;
    THeadlessCursor cursor_;
    bool runUntilIdle_ = false;
    std::mutex wakeLock_;
    bool wakePosted_ = false;
};

// Decodes UTF-8 to code points; a malformed sequence becomes U+FFFD and decoding goes on.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace qva
