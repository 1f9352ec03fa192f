// Media scripts: the bookmarks of a sound or video file, each an identifier with a time in
// seconds, kept in a ".Msc" object-text file beside the media file; and the device-independent
// half of a player that plays between two bookmarks and reports, while it plays, which bookmark
// the position has reached.
#pragma once

#include "core/component.h"
#include "core/component_list.h"
#include "core/event.h"
#include "core/published.h"
#include "framework/my_timer.h"

#include <memory>
#include <string>
#include <utility>

namespace qva {

class TNSBookmark : public TComponent {
    QVA_CLASS(TNSBookmark, TComponent)
    explicit TNSBookmark(TComponent* owner = nullptr) : TComponent(owner) {}

    std::string Id;
    double Time = 0;  // seconds from the start of the media
    std::string Description;
};

class TMediaScript : public TComponentList {
    QVA_CLASS(TMediaScript, TComponentList)
    explicit TMediaScript(TComponent* owner = nullptr) : TComponentList(owner) {}

    int Count() const { return ComponentCount(); }
    TNSBookmark* Bookmarks(int index) const;
    TNSBookmark* AddBookmark(const std::string& id, double time, const std::string& description = {});
    void Clear();
    // Ascending by time.
    void SortByTime();
    // Scanning from the last down, the first bookmark not later than t; null when all are later.
    TNSBookmark* BookmarkAt(double t) const;
    // The bookmark after b in list order; null for null, the last, or one not in the list.
    TNSBookmark* NextBookmark(const TNSBookmark* b) const;
    // Exact (case-sensitive) match; -1 when absent.
    int IndexOfId(const std::string& id) const;
    // "TMediaScript.FindMark: Cannot find \"%s\" bookmark" when absent.
    TNSBookmark* FindMark(const std::string& id) const;
    void SaveToFile(const std::string& fileName);

    std::string Title;
    std::string Author;
    std::string Copyright;
    std::string Description;
};

// Reads a script file into `existing` (cleared first) or into a new script; the caller owns a new
// one. An empty file yields no script (null). Object-text errors pass through unchanged.
TMediaScript* LoadMediaScript(const std::string& fileName, TMediaScript* existing = nullptr);
// The same from the file's text (fileName only names it in messages).
TMediaScript* MediaScriptFromText(std::string_view text, TMediaScript* existing = nullptr, const std::string& fileName = {});
// The script file of a media file: its name cut at the last "." plus ".Msc".
std::string MediaScriptFileName(const std::string& mediaFileName);

enum TPlayerEventKind : uint8_t { pk_Tick = 0, pk_End = 1, pk_Enter = 2, pk_Leave = 3 };

class TMediaScriptPlayer;
using TPlayerEvent = std::function<void(TMediaScriptPlayer* player, TPlayerEventKind kind, const std::string& id)>;

class TMediaScriptPlayer : public TObject {
public:
    TMediaScriptPlayer();
    ~TMediaScriptPlayer() override;

    virtual void SetFileName(const std::string& name);
    virtual void TimerTick(TObject* sender);
    virtual void DoPlayRange(double start, double end, TPlayerEvent callback);
    // Answers the start time of the range.
    virtual double PlayBookmarks(TNSBookmark* from, TNSBookmark* to, TPlayerEvent callback);
    virtual std::string TranslateFileName(const std::string& requested) { return requested; }

    const std::string& FileName() const { return fileName_; }
    bool Active() const { return active_; }
    // Closing drops the script; it is made again on next use.
    void SetActive(bool value);
    // Made on first use (CreateMediaScript), sorted by time.
    TMediaScript* MediaScript();
    void StopPlaying();
    double PlayBookmarkRange(const std::string& fromId, const std::string& toId, TPlayerEvent callback);

    double StartTime() const { return startTime_; }
    double EndTime() const { return endTime_; }
    TNSBookmark* CurrentBookmark() const { return currentBookmark_; }
    TMyTimer& Timer() { return *timer_; }
    bool HasCallback() const { return static_cast<bool>(callback_); }

    // Called instead of the message when a file to be set does not exist.
    TNotifyEvent OnFileNotFound;

protected:
    virtual void DoOpen() = 0;
    virtual void DoClose() = 0;
    // Sets the script of FileName (SetMediaScript).
    virtual void CreateMediaScript() = 0;
    virtual void DoSeek(double seconds) = 0;
    virtual double GetPosition() = 0;
    virtual void DoPlay() = 0;
    virtual void DoStop() = 0;
    virtual void DoPause() = 0;
    virtual double GetLength() = 0;

    void SetMediaScript(TMediaScript* script) { mediaScript_.reset(script); }
    // For a device that plays a range itself and reports its end: the receiver is stored, and
    // taken (and forgotten) by whichever of the timer and the device sees the end first.
    void SetCallback(TPlayerEvent callback) { callback_ = std::move(callback); }
    TPlayerEvent TakeCallback() { return std::exchange(callback_, nullptr); }
    // Loads the ".Msc" beside FileName; an empty file gives an empty script.
    void LoadScriptOfFile();

    std::string fileName_;

private:
    void Notify(const TPlayerEvent& callback, TPlayerEventKind kind, const std::string& id);

    bool active_ = false;
    std::unique_ptr<TMediaScript> mediaScript_;
    double startTime_ = 0;
    double endTime_ = 0;
    TNSBookmark* currentBookmark_ = nullptr;
    std::unique_ptr<TMyTimer> timer_;
    TPlayerEvent callback_;
};

void RegisterMediaScriptClasses();

}  // namespace qva
