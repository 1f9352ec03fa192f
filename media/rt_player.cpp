#include "media/rt_player.h"

#include "app/hidden_form.h"
#include "core/app_services.h"
#include "core/format.h"
#include "core/strings.h"
#include "media/sound_text.h"

namespace qva {

TRTPlayer::~TRTPlayer() = default;

TRTPlayer& RTPlayer() {
    // Lives until the program ends: the player's timer must not outlast the timer manager.
    static TRTPlayer* player = new TRTPlayer;
    return *player;
}

void TRTPlayer::SetPlayer(std::unique_ptr<TMediaScriptPlayer> player) {
    if (player_) player_->StopPlaying();
    player_ = std::move(player);
}

TMediaScriptPlayer& TRTPlayer::GetPlayer() {
    if (!player_ && PlayerFactory()) player_ = PlayerFactory()();
    if (!player_) throw Exception("TRTPlayer.GetPlayer: No Player");
    return *player_;
}

std::vector<TSoundMark*> TRTPlayer::Marks() const {
    std::vector<TSoundMark*> out;
    out.reserve(marks_.size());
    for (const auto& m : marks_) out.push_back(m.Get());
    return out;
}

TSoundMark* TRTPlayer::MarkAt(int index) const { return marks_[static_cast<size_t>(index)].Get(); }

void TRTPlayer::CollectMarks(const TTextRange& range) {
    marks_.clear();
    if (!range.Valid()) return;
    for (int i = range.First; i <= range.Last; ++i) {
        TParItem* it = range.Text->Items(i);
        if (it->Type() != pt_SoundMark) continue;
        auto* m = dynamic_cast<TSoundMark*>(it->FindControl());
        if (m && m->IsSounded()) marks_.emplace_back(m);
    }
}

void TRTPlayer::PlayRange(const TTextRange& range, TNotifyEvent onEnd) {
    marks_.clear();
    CollectMarks(range);
    OnEnd = std::move(onEnd);
    Play();
}

void TRTPlayer::Stop() {
    if (player_) player_->StopPlaying();
    marks_.clear();
}

void TRTPlayer::Play() {
    try {
        PlayNextChunk(-1);
    } catch (const std::exception& e) {
        // The first chunk failed: the user is told, and whoever waits for the end still hears of
        // it, so a show moves on to its next part.
        AppServices().ShowException(e);
        if (!OnEnd) return;
        try {
            OnEnd(this);
        } catch (...) {
            OnEnd.Clear();
        }
    }
}

void TRTPlayer::PlayNextChunk(int index) {
    const int i = index + 1;
    const int count = static_cast<int>(marks_.size());
    if (i >= count) {
        marks_.clear();
        if (OnEnd) OnEnd(this);
        return;
    }
    TSoundMark* m = MarkAt(i);
    if (!m) {
        // The text of the range went away while it was spoken: nothing is left to play.
        marks_.clear();
        return;
    }
    const std::string startId = m->Guid();
    TMediaScriptPlayer& player = GetPlayer();
    player.SetFileName(m->SoundFile() ? m->SoundFile()->MediaFileName(MediaFormat) : std::string());
    TMediaScript* script = player.MediaScript();
    const int k = script->IndexOfId(startId);
    if (k < 0) throw Exception(Format("TRTPlayer.PlayNextChunk: Cannot find bookmark \"%s\"", startId));

    // The run goes on while the next mark of the text is also the next bookmark of the script; the
    // last mark is held to that too, so a bookmark the text skips is never played.
    int end = i;
    try {
        while (end + 1 < count) {
            TSoundMark* next = MarkAt(end + 1);
            const int b = k + (end + 1 - i);
            if (!next || b >= script->Count() || !SameText(script->Bookmarks(b)->Id, next->Guid())) break;
            ++end;
        }
    } catch (const Exception&) {
        throw Exception("TRTPlayer.PlayNextChunk: Wrong MediaScript (.MSC) file");
    }
    currentIndex_ = end;
    const std::string endId = MarkAt(end)->Guid();
    player.PlayBookmarkRange(startId, endId, [this](TMediaScriptPlayer* p, TPlayerEventKind kind, const std::string& id) {
        OnPlayerEvent(p, kind, id);
    });
}

void TRTPlayer::OnPlayerEvent(TMediaScriptPlayer*, TPlayerEventKind kind, const std::string& id) {
    switch (kind) {
        case pk_End:
            PlayNextChunk(currentIndex_);
            break;
        case pk_Enter:
            for (const auto& ref : marks_)
                if (TSoundMark* m = ref.Get(); m && m->Guid() == id) {
                    m->SetActive(true);
                    break;
                }
            break;
        case pk_Tick:
        case pk_Leave:
            break;
    }
}

}  // namespace qva
