// The media-script player on the media-player control, the hidden form that hosts the shared
// control, and the probes that tell the run configurations whether media components are usable.
#pragma once

#include "media/media_script.h"
#include "ui/forms.h"
#include "ui/media_player.h"

#include <cstdint>
#include <string>

namespace qva {

// A form holding one media-player control with no buttons and no display, the device chosen by
// the file. The shared host and the splash form are of this class.
class TMciFormContainer : public TForm {
    QVA_CLASS(TMciFormContainer, TForm)
    explicit TMciFormContainer(TComponent* owner = nullptr);

    TMediaPlayer* MediaPlayer = nullptr;
};

// The shared host of the media-player control: made on first use, owned by the application,
// off-screen and visible, and kept until the application ends.
TMciFormContainer* GetMciHost();

class TMciPlayer : public TMediaScriptPlayer {
public:
    TMciPlayer() = default;
    ~TMciPlayer() override;

    // Plays the range on the device itself, with a completion notice; no seek.
    void DoPlayRange(double start, double end, TPlayerEvent callback) override;

    // The control driven; taken from the shared host on first use, never owned.
    TMediaPlayer* MediaPlayer();
    // The control's notice: a successful completion ends the range.
    void MediaNotify(TObject* sender);

protected:
    void DoOpen() override;
    void DoClose() override;
    void CreateMediaScript() override;
    void DoSeek(double seconds) override;
    double GetPosition() override;
    void DoPlay() override;
    void DoStop() override;
    void DoPause() override;
    double GetLength() override;

private:
    TComponentRef<TMediaPlayer> mediaPlayer_;
    bool taken_ = false;
};

// Seconds of a player to the device's milliseconds (truncated toward zero), and back.
int64_t SecondsToMs(double seconds);
double MsToSeconds(int64_t ms);

// Result codes of the sound-device probe.
constexpr int32_t kWaveNoError = 0;
constexpr int32_t kWaveNoDriver = 6;

struct TDXMedia {
    int32_t WaveInResult = kWaveNoError;
    int32_t WaveOutResult = kWaveNoError;
    std::string WaveInError;   // at most 128 characters
    std::string WaveOutError;  // at most 128 characters
    // 0: no sound driver; 1: sound works, the media components are incomplete; 2: both usable.
    uint8_t Level = 0;
};

// The sound probe: can the default recording and playback devices be opened in the test format
// (PCM, 2 channels, 22050 per second, 16 bits), and are the media components there.
class TDetectDXMedia : public TObject {
public:
    static constexpr int kTestChannels = 2;
    static constexpr int kTestRate = 22050;
    static constexpr int kTestBits = 16;

    TDXMedia Run();
};

// True exactly when sound works but the media components are incomplete.
bool NeedsDXMedia();
// True when the media player can be made (the media service works).
bool MPlayerInstalled();

void RegisterMciPlayerClasses();

}  // namespace qva
