#include "media/mci_player.h"

#include "app/diagnostic_log.h"
#include "core/class_registry.h"
#include "platform/media_decoder.h"
#include "ui/application.h"

#include <cmath>

namespace qva {

// ---- host form ----------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TMciFormContainer) { c.Field("MediaPlayer", &TMciFormContainer::MediaPlayer); }

TMciFormContainer::TMciFormContainer(TComponent* owner) : TForm(owner, TNoLayout{}) {
    MediaPlayer = new TMediaPlayer(this);
    MediaPlayer->SetName("MediaPlayer");
    MediaPlayer->SetParent(this);
    MediaPlayer->SetVisibleButtons({});
    MediaPlayer->SetEnabledButtons({});
    MediaPlayer->SetColoredButtons({});
    MediaPlayer->SetDeviceType(dtAutoSelect);
    // No button bar is drawn: the control takes no room.
    MediaPlayer->SetVisible(false);
}

namespace {

TComponentRef<TMciFormContainer>& MciHost() {
    static TComponentRef<TMciFormContainer> host;
    return host;
}

}  // namespace

TMciFormContainer* GetMciHost() {
    TComponentRef<TMciFormContainer>& host = MciHost();
    if (!host.Get()) {
        auto* form = new TMciFormContainer(Application());
        form->SetBounds(3000, 3000, 300, 300);
        // The host only carries the device: the window the user works in keeps the keyboard, even
        // a modal one that started the first sound.
        TScreen* screen = Screen();
        TForm* active = screen ? screen->ActiveForm() : nullptr;
        form->Show();
        if (screen) screen->SetActiveForm(active);
        host = form;
    }
    return host.Get();
}

// ---- player -------------------------------------------------------------------------------------------

int64_t SecondsToMs(double seconds) { return static_cast<int64_t>(std::trunc(seconds * 1000.0)); }
double MsToSeconds(int64_t ms) { return static_cast<double>(ms) / 1000.0; }

TMciPlayer::~TMciPlayer() {
    // The timer of the base stops with it; the device closes here, while this player is whole.
    Timer().SetEnabled(false);
    if (Active()) SetActive(false);
    if (TMediaPlayer* player = mediaPlayer_.Get(); player && player->OnNotify) player->OnNotify = nullptr;
}

TMediaPlayer* TMciPlayer::MediaPlayer() {
    if (!taken_) {
        mediaPlayer_ = GetMciHost()->MediaPlayer;
        taken_ = true;
    }
    TMediaPlayer* player = mediaPlayer_.Get();
    if (!player) throw EMCIDeviceError("The media device is not available.");
    return player;
}

void TMciPlayer::DoOpen() {
    TMediaPlayer* player = MediaPlayer();
    player->SetFileName(FileName());
    if (!player->IsOpen()) {
        player->Open();
        player->SetTimeFormat(tfMilliseconds);
    }
}

void TMciPlayer::DoClose() {
    if (!taken_) return;
    TMediaPlayer* player = mediaPlayer_.Get();
    if (!player) return;
    if (player->IsOpen()) player->Close();
    player->SetFileName("");
}

void TMciPlayer::CreateMediaScript() { LoadScriptOfFile(); }

void TMciPlayer::DoSeek(double seconds) { MediaPlayer()->SetPosition(SecondsToMs(seconds)); }

double TMciPlayer::GetPosition() { return MsToSeconds(MediaPlayer()->Position()); }

void TMciPlayer::DoPlay() { throw Exception("TMciPlayer.DoPlay: DoPlayRange is working instead"); }

void TMciPlayer::DoStop() {
    // Without a device nothing plays, so there is nothing to stop; windows stop their shows as
    // they are destroyed, where a failure could not be reported.
    TMediaPlayer* player = taken_ ? mediaPlayer_.Get() : nullptr;
    if (player && player->Mode() == mpPlaying) player->Stop();
}

void TMciPlayer::DoPause() {
    TMediaPlayer* player = MediaPlayer();
    if (player->Mode() == mpPaused)
        player->Resume();
    else
        player->Pause();
}

double TMciPlayer::GetLength() { return MsToSeconds(MediaPlayer()->Length()); }

void TMciPlayer::DoPlayRange(double start, double end, TPlayerEvent callback) {
    SetCallback(std::move(callback));
    TMediaPlayer* player = MediaPlayer();
    if (end - start > 0) {
        player->SetStartPos(SecondsToMs(start));
        player->SetEndPos(SecondsToMs(end));
    }
    player->SetNotify(true);
    player->OnNotify = [this](TObject* sender) { MediaNotify(sender); };
    try {
        player->Play();
    } catch (...) {
        Timer().SetEnabled(false);
        throw;
    }
    Timer().SetEnabled(true);
}

void TMciPlayer::MediaNotify(TObject*) {
    TMediaPlayer* player = mediaPlayer_.Get();
    if (!player || player->NotifyValue() != nvSuccessful) return;
    Timer().SetEnabled(false);
    TPlayerEvent callback = TakeCallback();
    if (!callback) return;
    // A failing receiver is only disconnected, as on every other notice of the player.
    try {
        callback(this, pk_End, "");
    } catch (...) {
    }
}

// ---- probes -------------------------------------------------------------------------------------------

namespace {

std::string WaveErrorText(int32_t code) {
    std::string text = code == kWaveNoError ? "The specified command was carried out."
                                            : "There is no driver installed on your system.";
    if (text.size() > 128) text.resize(128);
    return text;
}

}  // namespace

TDXMedia TDetectDXMedia::Run() {
    TDXMedia result;
    IAudioOutput* audio = Application() ? &ApplicationAudio() : nullptr;
    result.WaveInResult = audio && audio->CaptureDeviceCount() > 0 ? kWaveNoError : kWaveNoDriver;
    result.WaveOutResult = audio && audio->HasDevice() ? kWaveNoError : kWaveNoDriver;
    result.WaveInError = WaveErrorText(result.WaveInResult);
    result.WaveOutError = WaveErrorText(result.WaveOutResult);
    if (result.WaveInResult == kWaveNoDriver || result.WaveOutResult == kWaveNoDriver) {
        result.Level = 0;
        return result;
    }
    result.Level = 1;
    // The components are tried in turn, each only when the one before is there: the containers,
    // then the picture decoders, then the sound decoders.
    const TMediaSupport support = QueryMediaSupport();
    if (support.Containers && support.VideoDecoders && support.AudioDecoders) result.Level = 2;
    return result;
}

bool NeedsDXMedia() { return TDetectDXMedia().Run().Level == 1; }

bool MPlayerInstalled() {
    LogEvent(0, "RunObjs", "MPlayerInstalled - Start");
    try {
        // The control is made and freed at once; what it needs to play is the media service.
        TMediaPlayer probe(nullptr);
        const TMediaSupport support = QueryMediaSupport();
        if (!support.Containers || !support.AudioDecoders) throw Exception("no media decoders");
        LogEvent(0, "RunObjs", "MPlayerInstalled - After Create");
        return true;
    } catch (...) {
        LogEvent(0, "RunObjs", "MPlayerInstalled - Exception");
        return false;
    }
}

void RegisterMciPlayerClasses() {
    RegisterMediaPlayerClasses();
    RegisterClass(TMciFormContainer::StaticClass());
}

}  // namespace qva
