/*
 * Implements the media player control over a playback object from OpenMediaPlayback. Open resolves
 * the file name through the drives, opens playback on the application's shared audio output and
 * checks the device type. The transport methods require an open device, forward to the playback
 * and then settle the one-shot notify_ and wait_ flags through Complete. Notices are posted to the
 * control's own handle as MM_MCINOTIFY and become NotifyValue and OnNotify in WndProc; a running
 * play keeps its notice pending until playback finishes or a later command interrupts it. Video
 * frames go to a child surface placed on the Display control.
 */
#include "ui/media_player.h"

#include "core/class_registry.h"
#include "core/drives.h"
#include "core/strings.h"
#include "platform/headless.h"
#include "ui/application.h"
#include "ui/graphics/surface.h"

namespace qva {

QVA_DEFINE_ENUM_INFO(TMPBtnType, "btPlay", "btPause", "btStop", "btNext", "btPrev", "btStep", "btBack", "btRecord", "btEject")
QVA_DEFINE_ENUM_INFO(TMPDeviceTypes, "dtAutoSelect", "dtAVIVideo", "dtCDAudio", "dtDAT", "dtDigitalVideo", "dtMMMovie",
                     "dtOther", "dtOverlay", "dtScanner", "dtSequencer", "dtVCR", "dtVideodisc", "dtWaveAudio")

namespace {

// The default of all three button sets.
const TButtonSet kAllButtons{btPlay, btPause, btStop, btNext, btPrev, btStep, btBack, btRecord, btEject};

// Error codes of the device, as its users test them.
constexpr int kErrFileNotFound = 275;
constexpr int kErrCannotPlay = 346;
constexpr int kErrNotOpen = 263;
constexpr int kErrBadTimeFormat = 293;
constexpr int kErrWrongDevice = 266;

}  // namespace

// Keeps the application's sound output: made on first use, freed with the application, so a
// program (or a test) that makes a new application gets an output on its own system.
class TApplicationAudio : public TComponent {
public:
    // The application is the owner, so the output is freed with it.
    TApplicationAudio(TApplication* app) : TComponent(app), Output(CreateAudioOutput(app->System())) {}
    std::unique_ptr<IAudioOutput> Output;
};

IAudioOutput& ApplicationAudio() {
    static TComponentRef<TApplicationAudio> holder;
    TApplication* app = Application();
    if (!app) throw EMCIDeviceError("The media device needs the application.");
    // A new holder is made when there is none or when the current one belongs to another
    // application.
    if (!holder.Get() || holder.Get()->Owner() != app) holder = new TApplicationAudio(app);
    return *holder.Get()->Output;
}

// Shows the player's current picture. It lies in the display control like a picture on a panel
// and takes no input, so clicks reach the display as if the video were painted on it.
class TMediaVideoSurface : public TGraphicControl {
    QVA_CLASS(TMediaVideoSurface, TGraphicControl)
    explicit TMediaVideoSurface(TComponent* owner = nullptr) : TGraphicControl(owner) {
        SetEnabled(false);
        SetColor(clBlack);
    }

    void Show(const TVideoFrame* frame) {
        if (!frame) return;
        // The picture is resized only when the frame size changes; the copy relies on the frame's
        // pixels fitting Width by Height words.
        if (picture_.Width() != frame->Width || picture_.Height() != frame->Height) picture_.Resize(frame->Width, frame->Height);
        std::copy(frame->Pixels.begin(), frame->Pixels.end(), picture_.Data());
        hasPicture_ = true;
        Invalidate();
    }

protected:
    void Paint() override {
        TCanvas& canvas = Canvas();
        if (!hasPicture_) {
            canvas.Brush.Color = clBlack;
            canvas.Brush.Style = bsSolid;
            canvas.FillRect(ClientRect());
            return;
        }
        // The whole picture is copied into the whole client rectangle.
        canvas.CopyRect(ClientRect(), picture_, picture_.BoundsRect());
    }

private:
    TSurface picture_;
    bool hasPicture_ = false;
};

QVA_DEFINE_CLASS(TMediaVideoSurface) {}

QVA_DEFINE_CLASS(TMediaPlayer) {
    c.Set("ColoredButtons", &TMediaPlayer::ColoredButtons, &TMediaPlayer::SetColoredButtons).Default(kAllButtons)
     .Set("EnabledButtons", &TMediaPlayer::EnabledButtons, &TMediaPlayer::SetEnabledButtons).Default(kAllButtons)
     .Set("VisibleButtons", &TMediaPlayer::VisibleButtons, &TMediaPlayer::SetVisibleButtons).Default(kAllButtons)
     .Bool("AutoEnable", &TMediaPlayer::AutoEnable, &TMediaPlayer::SetAutoEnable).Default(true)
     .Bool("AutoOpen", &TMediaPlayer::AutoOpen, &TMediaPlayer::SetAutoOpen).Default(false)
     .Bool("AutoRewind", &TMediaPlayer::AutoRewind, &TMediaPlayer::SetAutoRewind).Default(true)
     .Enum("DeviceType", &TMediaPlayer::DeviceType, &TMediaPlayer::SetDeviceType).Default(dtAutoSelect)
     .Ref("Display", &TMediaPlayer::Display, &TMediaPlayer::SetDisplay)
     .Str("FileName", &TMediaPlayer::FileName, &TMediaPlayer::SetFileName)
     .Bool("Shareable", &TMediaPlayer::Shareable, &TMediaPlayer::SetShareable).Default(false)
     .Event("OnNotify", &TMediaPlayer::OnNotify);
}

TMediaPlayer::TMediaPlayer(TComponent* owner)
    : TCustomControl(owner), visibleButtons_(kAllButtons), enabledButtons_(kAllButtons), coloredButtons_(kAllButtons) {
    // The default bounds; Loaded hides the control, so they give it no room on the form.
    SetBounds(0, 0, 253, 30);
}

TMediaPlayer::~TMediaPlayer() {
    Destroying();
    // Playback is freed here, before the members, because its callbacks hold this player.
    playback_.reset();
}

// Records the error, clears the one-shot flags so they do not carry over to the next command, and
// always throws.
void TMediaPlayer::Fail(int code, const std::string& message) {
    error_ = code;
    errorMessage_ = message;
    notify_ = false;
    wait_ = false;
    throw EMCIDeviceError(message);
}

void TMediaPlayer::RequireOpen() const {
    // const_cast because Fail records error state even for a const query.
    if (!playback_) const_cast<TMediaPlayer*>(this)->Fail(kErrNotOpen, "The media device is not open.");
}

void TMediaPlayer::Open() {
    // Reopening closes first, which posts an aborted notice for a play still pending.
    if (playback_) Close();
    error_ = 0;
    errorMessage_.clear();
    TResolvedPath resolved;
    try {
        resolved = TDrives::Instance().ResolveChecked(fileName_);
    } catch (const Exception& e) {
        // Errors from resolving the path are reported as file-not-found.
        Fail(kErrFileNotFound, "Cannot open media file \"" + fileName_ + "\": " + e.Message);
    }
    // An empty name, a missing file or a directory are file-not-found too.
    if (fileName_.empty() || !resolved.exists || resolved.isDir)
        Fail(kErrFileNotFound, "The media file \"" + fileName_ + "\" was not found.");
    std::unique_ptr<TMediaPlayback> playback;
    try {
        playback = OpenMediaPlayback(resolved.host, ApplicationAudio());
    } catch (const EMediaError& e) {
        // Keeps the part of the playback error after its first "\": ", dropping its own quoted
        // prefix: "Cannot read \"x\": bad header" becomes "bad header"; with no such mark the
        // whole message stays.
        Fail(kErrCannotPlay, "The media file \"" + fileName_ + "\" cannot be played: " +
                                 e.Message.substr(e.Message.find("\": ") == std::string::npos ? 0 : e.Message.find("\": ") + 3));
    }
    // The type follows only whether the file has video.
    const TMPDeviceTypes found = playback->Info().HasVideo ? dtAVIVideo : dtWaveAudio;
    if (deviceType_ != dtAutoSelect && deviceType_ != found)
        Fail(kErrWrongDevice, "The media file \"" + fileName_ + "\" cannot be played on the chosen device.");
    openedType_ = found;
    playback_ = std::move(playback);
    // The callbacks are set once this player owns the playback.
    playback_->OnFinished = [this] { PlaybackFinished(); };
    playback_->OnFrame = [this] { FrameChanged(); };
    // Start and end positions from before are dropped; each file starts with none set.
    startPos_ = endPos_ = -1;
    PlaceSurface();
    Complete(true);
}

void TMediaPlayer::Close() {
    if (!playback_) return;
    // A play notice still pending is posted as aborted before the playback goes.
    Interrupt(MCI_NOTIFY_ABORTED);
    playback_.reset();
    openedType_ = dtAutoSelect;
    if (TMediaVideoSurface* s = surface_.Get()) s->SetVisible(false);
    Complete(true);
}

void TMediaPlayer::Play() {
    RequireOpen();
    // A pending notice is superseded when the new play asks for its own, aborted otherwise.
    Interrupt(notify_ ? MCI_NOTIFY_SUPERSEDED : MCI_NOTIFY_ABORTED);
    int64_t from = startPos_;
    const int64_t to = endPos_;
    startPos_ = endPos_ = -1;
    // With no start set, AutoRewind restarts a play from 0 only when the position is at or past
    // the end: length 5000 and position 5000 give from 0. Otherwise from stays -1.
    if (from < 0 && autoRewind_ && playback_->LengthMs() > 0 && playback_->PositionMs() >= playback_->LengthMs()) from = 0;
    playback_->Play(from, to);
    // A play that had nothing to play has already finished; its notice is due at once.
    if (playback_->State() == TPlaybackState::Playing) {
        // The notice is held back until PlaybackFinished or an interrupting command posts it.
        notifyPending_ = notify_;
        notify_ = false;
        if (wait_) {
            wait_ = false;
            // With Wait set, Play returns only when playback stops.
            WaitWhilePlaying();
        }
        return;
    }
    Complete(true);
}

void TMediaPlayer::Stop() {
    RequireOpen();
    Interrupt(MCI_NOTIFY_ABORTED);
    playback_->Stop();
    Complete(true);
}

void TMediaPlayer::Pause() {
    RequireOpen();
    // Pause and Resume leave a pending play notice pending.
    playback_->Pause();
    Complete(true);
}

void TMediaPlayer::Resume() {
    RequireOpen();
    playback_->Resume();
    Complete(true);
}

void TMediaPlayer::Rewind() {
    RequireOpen();
    Interrupt(MCI_NOTIFY_ABORTED);
    playback_->Seek(0);
    Complete(true);
}

TMPModes TMediaPlayer::Mode() const {
    if (!playback_) return mpNotReady;
    switch (playback_->State()) {
    case TPlaybackState::Playing: return mpPlaying;
    case TPlaybackState::Paused: return mpPaused;
    default: return mpStopped;
    }
}

int64_t TMediaPlayer::Position() const {
    RequireOpen();
    return playback_->PositionMs();
}

void TMediaPlayer::SetPosition(int64_t position) {
    RequireOpen();
    Interrupt(MCI_NOTIFY_ABORTED);
    playback_->Seek(position);
    Complete(true);
}

int64_t TMediaPlayer::Length() const {
    RequireOpen();
    return playback_->LengthMs();
}

void TMediaPlayer::SetStartPos(int64_t v) {
    RequireOpen();
    // Negative values become 0; the positions apply to the next Play only, which resets them to
    // -1.
    startPos_ = std::max<int64_t>(0, v);
}

void TMediaPlayer::SetEndPos(int64_t v) {
    RequireOpen();
    endPos_ = std::max<int64_t>(0, v);
}

void TMediaPlayer::SetTimeFormat(TMPTimeFormats format) {
    // Only milliseconds are accepted; any other format fails and timeFormat_ stays.
    if (format != tfMilliseconds) Fail(kErrBadTimeFormat, "The media device keeps time in milliseconds only.");
    timeFormat_ = format;
}

void TMediaPlayer::Interrupt(WPARAM how) {
    if (!notifyPending_) return;
    // The flag is cleared before posting so a play gets at most one notice.
    notifyPending_ = false;
    PostNotify(how);
}

// Every call in this file passes true.
void TMediaPlayer::Complete(bool completedNow) {
    if (notify_ && completedNow) PostNotify(MCI_NOTIFY_SUCCESSFUL);
    notify_ = false;
    wait_ = false;
}

void TMediaPlayer::PostNotify(WPARAM how) {
    // Posted, not sent: OnNotify runs later from the loop, after the command returns; with no
    // application no notice is posted.
    if (TApplication* app = Application()) app->PostMessage(Handle(), MM_MCINOTIFY, how, 0);
}

void TMediaPlayer::PlaybackFinished() {
    if (!notifyPending_) return;
    notifyPending_ = false;
    PostNotify(MCI_NOTIFY_SUCCESSFUL);
}

void TMediaPlayer::WaitWhilePlaying() {
    TApplication* app = Application();
    if (!app) return;
    // Ends when playback stops or is closed, or the application is terminated.
    while (playback_ && playback_->State() == TPlaybackState::Playing && !app->Terminated()) {
        // A headless run whose clock moves only when told is told here: the wait is the time
        // passing.
        THeadlessSystem* headless = app->System().Headless();
        // When nothing is left to run, the virtual clock jumps to the next due timer; with none
        // due the loop breaks instead of spinning forever.
        if (headless && !headless->RunUntilIdle()) {
            auto due = headless->VirtualClock().NextDue();
            if (!due) break;
            headless->VirtualClock().AdvanceTo(*due);
        }
        app->HandleMessage();
    }
}

void TMediaPlayer::WndProc(TMessage& m) {
    if (m.Msg == MM_MCINOTIFY) {
        switch (m.WParam) {
        case MCI_NOTIFY_SUCCESSFUL: notifyValue_ = nvSuccessful; break;
        case MCI_NOTIFY_SUPERSEDED: notifyValue_ = nvSuperseded; break;
        case MCI_NOTIFY_ABORTED: notifyValue_ = nvAborted; break;
        // Any other code counts as a failure.
        default: notifyValue_ = nvFailure; break;
        }
        if (OnNotify) OnNotify(this);
        return;
    }
    TCustomControl::WndProc(m);
}

void TMediaPlayer::Loaded() {
    TCustomControl::Loaded();
    // This control draws no button bar: it takes no room on its form.
    SetVisible(false);
    // AutoOpen opens only after loading and only with a file name set.
    if (autoOpen_ && !fileName_.empty()) Open();
}

void TMediaPlayer::SetDisplay(TWinControl* display) {
    display_ = display;
    PlaceSurface();
}

TRect TMediaPlayer::DisplayRect() const {
    // A rectangle set by SetDisplayRect wins; otherwise the video's own size at the origin;
    // otherwise an empty rectangle.
    if (displayRectSet_) return displayRect_;
    if (playback_ && playback_->Info().HasVideo) return {0, 0, playback_->Info().Width, playback_->Info().Height};
    return {};
}

void TMediaPlayer::SetDisplayRect(const TRect& r) {
    displayRect_ = r;
    displayRectSet_ = true;
    PlaceSurface();
}

const TVideoFrame* TMediaPlayer::CurrentFrame() const { return playback_ ? playback_->CurrentFrame() : nullptr; }

void TMediaPlayer::PlaceSurface() {
    TWinControl* display = display_.Get();
    const bool video = playback_ && playback_->Info().HasVideo;
    TMediaVideoSurface* surface = surface_.Get();
    if (!display || !video) {
        if (surface) surface->SetVisible(false);
        return;
    }
    if (!surface) {
        // Made on first use and owned by the player.
        surface = new TMediaVideoSurface(this);
        surface_ = surface;
    }
    if (surface->Parent() != display) surface->SetParent(display);
    const TRect r = DisplayRect();
    surface->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    surface->SetVisible(true);
    // Kept in front of the display's other children.
    surface->BringToFront();
}

void TMediaPlayer::FrameChanged() {
    // Frames are shown only while the surface has a parent.
    if (TMediaVideoSurface* s = surface_.Get(); s && s->Parent()) s->Show(playback_->CurrentFrame());
}

void RegisterMediaPlayerClasses() {
    // The control classes are registered before the media player.
    RegisterControlClasses();
    RegisterClass(TMediaPlayer::StaticClass());
}

}  // namespace qva
