// The media-player control: opens a sound or video file by its program path, plays it between two
// positions in milliseconds, stops, pauses and seeks, and reports the end of a play as a window
// message handled on the UI thread (OnNotify). Video is painted into a display control the
// application names, through the normal paint path: each new picture invalidates only the
// rectangle it shows in. The device type follows the file unless one is chosen.
//
// Like the command interface it stands for, the Notify and Wait settings apply to the next
// command only; a notified play that a later command interrupts is reported as superseded or
// aborted, never as done.
#pragma once

#include "platform/media_playback.h"
#include "ui/controls.h"

#include <memory>

namespace qva {

enum TMPBtnType { btPlay, btPause, btStop, btNext, btPrev, btStep, btBack, btRecord, btEject };
QVA_DECLARE_ENUM_INFO(TMPBtnType);
using TButtonSet = TSet<TMPBtnType>;

enum TMPDeviceTypes {
    dtAutoSelect, dtAVIVideo, dtCDAudio, dtDAT, dtDigitalVideo, dtMMMovie, dtOther,
    dtOverlay, dtScanner, dtSequencer, dtVCR, dtVideodisc, dtWaveAudio
};
QVA_DECLARE_ENUM_INFO(TMPDeviceTypes);

enum TMPModes { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };
enum TMPNotifyValues { nvSuccessful, nvSuperseded, nvAborted, nvFailure };
enum TMPTimeFormats { tfMilliseconds, tfHMS, tfMSF, tfFrames, tfSMPTE24, tfSMPTE25, tfSMPTE30, tfSMPTE30Drop, tfBytes, tfSamples, tfTMSF };

// The notification a media command posts when it completes; its first parameter says how.
constexpr TMsgId MM_MCINOTIFY = 0x03B9;
constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 0x0001;
constexpr WPARAM MCI_NOTIFY_SUPERSEDED = 0x0002;
constexpr WPARAM MCI_NOTIFY_ABORTED = 0x0004;
constexpr WPARAM MCI_NOTIFY_FAILURE = 0x0008;

// Every failure of the device: a file it cannot find or play, a command in the wrong state.
QVA_DECLARE_EXCEPTION(EMCIDeviceError, Exception);

class TMediaVideoSurface;

class TMediaPlayer : public TCustomControl {
    QVA_CLASS(TMediaPlayer, TCustomControl)
    explicit TMediaPlayer(TComponent* owner = nullptr);
    ~TMediaPlayer() override;

    // ---- settings (published)
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& name) { fileName_ = name; }
    TMPDeviceTypes DeviceType() const { return deviceType_; }
    void SetDeviceType(TMPDeviceTypes type) { deviceType_ = type; }
    // Opened when the component is loaded from a form file.
    bool AutoOpen() const { return autoOpen_; }
    void SetAutoOpen(bool v) { autoOpen_ = v; }
    // A play from a position at the end starts from the beginning.
    bool AutoRewind() const { return autoRewind_; }
    void SetAutoRewind(bool v) { autoRewind_ = v; }
    bool AutoEnable() const { return autoEnable_; }
    void SetAutoEnable(bool v) { autoEnable_ = v; }
    bool Shareable() const { return shareable_; }
    void SetShareable(bool v) { shareable_ = v; }
    // The buttons of the control's bar. This control shows no bar; the sets are kept for the
    // forms that name them.
    TButtonSet VisibleButtons() const { return visibleButtons_; }
    void SetVisibleButtons(TButtonSet v) { visibleButtons_ = v; }
    TButtonSet EnabledButtons() const { return enabledButtons_; }
    void SetEnabledButtons(TButtonSet v) { enabledButtons_ = v; }
    TButtonSet ColoredButtons() const { return coloredButtons_; }
    void SetColoredButtons(TButtonSet v) { coloredButtons_ = v; }
    // Where video is painted: a control of the application, or none (no pictures are shown).
    TWinControl* Display() const { return display_.Get(); }
    void SetDisplay(TWinControl* display);

    // ---- commands (EMCIDeviceError on failure)
    void Open();
    void Close();
    // From StartPos (when set, else the position) to EndPos (when set, else the end).
    void Play();
    void Stop();
    void Pause();
    void Resume();
    void Rewind();

    // ---- state, in TimeFormat units (milliseconds)
    bool IsOpen() const { return playback_ != nullptr; }
    TMPModes Mode() const;
    int64_t Position() const;
    // Seeks; a play in progress stops there.
    void SetPosition(int64_t position);
    int64_t Length() const;
    // The range of the next Play; each is used once.
    int64_t StartPos() const { return startPos_; }
    void SetStartPos(int64_t v);
    int64_t EndPos() const { return endPos_; }
    void SetEndPos(int64_t v);
    TMPTimeFormats TimeFormat() const { return timeFormat_; }
    // Milliseconds are the format this device keeps; others fail.
    void SetTimeFormat(TMPTimeFormats format);
    // The device chosen at Open: dtWaveAudio or dtAVIVideo.
    TMPDeviceTypes OpenedDeviceType() const { return openedType_; }

    // The next command posts MM_MCINOTIFY when it completes (a play: when it has played).
    bool Notify() const { return notify_; }
    void SetNotify(bool v) { notify_ = v; }
    // The next command returns only when it has completed, processing messages meanwhile.
    bool Wait() const { return wait_; }
    void SetWait(bool v) { wait_ = v; }
    TMPNotifyValues NotifyValue() const { return notifyValue_; }

    // Where the video shows inside the display (client coordinates), stretched to fit. Empty until
    // set: the picture's own size at the display's origin.
    TRect DisplayRect() const;
    void SetDisplayRect(const TRect& r);

    // The last error's code (0: none) and text.
    int Error() const { return error_; }
    const std::string& ErrorMessage() const { return errorMessage_; }

    // The picture showing now; null without one.
    const TVideoFrame* CurrentFrame() const;
    TMediaPlayback* Playback() const { return playback_.get(); }

    TNotifyEvent OnNotify;

protected:
    void WndProc(TMessage& m) override;
    void Loaded() override;

private:
    [[noreturn]] void Fail(int code, const std::string& message);
    void RequireOpen() const;
    // Ends a notified play that a new command interrupts.
    void Interrupt(WPARAM how);
    // Applies Notify and Wait to the command just run, then clears them.
    void Complete(bool completedNow);
    void PostNotify(WPARAM how);
    void PlaybackFinished();
    void FrameChanged();
    void PlaceSurface();
    void WaitWhilePlaying();

    std::string fileName_;
    TMPDeviceTypes deviceType_ = dtAutoSelect;
    TMPDeviceTypes openedType_ = dtAutoSelect;
    bool autoOpen_ = false;
    bool autoRewind_ = true;
    bool autoEnable_ = true;
    bool shareable_ = false;
    TButtonSet visibleButtons_;
    TButtonSet enabledButtons_;
    TButtonSet coloredButtons_;
    TComponentRef<TWinControl> display_;
    TComponentRef<TMediaVideoSurface> surface_;
    TRect displayRect_{};
    bool displayRectSet_ = false;

    std::unique_ptr<TMediaPlayback> playback_;
    int64_t startPos_ = -1;
    int64_t endPos_ = -1;
    TMPTimeFormats timeFormat_ = tfMilliseconds;
    bool notify_ = false;
    bool wait_ = false;
    bool notifyPending_ = false;
    TMPNotifyValues notifyValue_ = nvSuccessful;
    int error_ = 0;
    std::string errorMessage_;
};

// The sound output of the running application (on its system), made on first use.
IAudioOutput& ApplicationAudio();

void RegisterMediaPlayerClasses();

}  // namespace qva
