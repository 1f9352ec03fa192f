// The rich-text player speaks a stretch of sound-marked text: it collects the sounded marks of a
// range, pairs each with the bookmark of the same identifier in its narration's media script,
// plays the longest runs of marks that follow the script's bookmarks one by one in one piece, and
// activates the mark whose bookmark the playing position has reached. There is one per program.
#pragma once

#include "core/component.h"
#include "core/event.h"
#include "media/media_script.h"
#include "media/rich_text.h"
#include "runtime/file_formats.h"

#include <memory>
#include <string>
#include <vector>

namespace qva {

class TSoundMark;

class TRTPlayer : public TObject {
public:
    TRTPlayer() = default;
    ~TRTPlayer() override;

    // Forgets the marks of any earlier range, collects the sounded marks of this one and starts.
    void PlayRange(const TTextRange& range, TNotifyEvent onEnd);
    // Stops the sound and forgets the marks; OnEnd is not called.
    void Stop();
    // The media-script player, made by the program's player factory on first use; "TRTPlayer.
    // GetPlayer: No Player" when there is no factory or it makes nothing.
    TMediaScriptPlayer& GetPlayer();
    // Plays the chunk that begins after Marks[index] (-1: from the first mark).
    void PlayNextChunk(int index);

    // The marks of the range being played, in text order (null where a mark went away).
    std::vector<TSoundMark*> Marks() const;
    int CurrentIndex() const { return currentIndex_; }
    // The narration format the marks' sound files are asked for.
    TFileFormat MediaFormat = ff_Wav;
    TNotifyEvent OnEnd;

    // Takes `player` in place of the factory's (null: the factory is asked again on next use).
    void SetPlayer(std::unique_ptr<TMediaScriptPlayer> player);

private:
    void Play();
    void CollectMarks(const TTextRange& range);
    void OnPlayerEvent(TMediaScriptPlayer* sender, TPlayerEventKind kind, const std::string& id);
    TSoundMark* MarkAt(int index) const;

    std::unique_ptr<TMediaScriptPlayer> player_;
    // Marks live in their texts; a window closed while its text plays must not leave them dangling.
    std::vector<TComponentRef<TSoundMark>> marks_;
    int currentIndex_ = -1;
};

// The program's rich-text player, made on first use.
TRTPlayer& RTPlayer();

}  // namespace qva
