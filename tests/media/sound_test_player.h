// A media-script player for tests of the sound texts and presentations: a device whose playing
// position follows the virtual clock from the last seek, reading the real ".Msc" script beside the
// file it is given, and recording what it was asked to play.
#pragma once

#include "media/media_script.h"
#include "platform/clock.h"

#include <cmath>
#include <string>
#include <vector>

namespace qva::test {

class ClockPlayer : public TMediaScriptPlayer {
public:
    explicit ClockPlayer(IClock& clock) : clock_(clock) {}

    // "open NAME", "play FROM-TO" (milliseconds), "stop".
    std::vector<std::string> device;
    double length = 30.0;

    bool Playing() const { return playing_; }
    double Position() { return GetPosition(); }

protected:
    void DoOpen() override { device.push_back("open " + FileName()); }
    void DoClose() override {}
    void CreateMediaScript() override { LoadScriptOfFile(); }
    void DoSeek(double s) override { seek_ = s; }
    double GetPosition() override { return playing_ ? seek_ + static_cast<double>(clock_.Now() - started_) / 1000.0 : seek_; }
    void DoPlay() override {
        playing_ = true;
        started_ = clock_.Now();
        device.push_back("play " + Ms(StartTime()) + "-" + Ms(EndTime()));
    }
    void DoStop() override {
        if (!playing_) return;
        seek_ = GetPosition();
        playing_ = false;
        device.push_back("stop");
    }
    void DoPause() override {}
    double GetLength() override { return length; }

private:
    static std::string Ms(double s) { return std::to_string(std::lround(s * 1000)); }
    IClock& clock_;
    double seek_ = 0;
    TTick started_ = 0;
    bool playing_ = false;
};

}  // namespace qva::test
