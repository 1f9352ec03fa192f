/*
 * Registers bookmarks and scripts for object text, keeps a script's bookmark children as an
 * ordered list, and reads and writes scripts as ".Msc" files. It also holds the player half that
 * does not depend on a device. SetFileName closes the old file first. PlayBookmarks stops, opens
 * and turns two bookmarks into a time range, then DoPlayRange seeks, plays and starts the timer.
 * On each tick TimerTick polls the position: it ends the range at endTime_ and otherwise reports
 * tick, leave and enter to the stored receiver. The script is made lazily by MediaScript and
 * dropped whenever the player closes.
 */
#include "media/media_script.h"

#include "core/app_services.h"
#include "core/class_registry.h"
#include "core/files.h"
#include "core/format.h"
#include "core/scope_guard.h"
#include "core/strings.h"
#include "runtime/file_formats.h"
#include "runtime/object_io.h"
#include "runtime/string_utils.h"

#include <algorithm>

namespace qva {

// These published names are the ones the object text uses for each bookmark.
QVA_DEFINE_CLASS(TNSBookmark) {
    c.Str("Id", &TNSBookmark::Id).Double("Time", &TNSBookmark::Time).Str("Description", &TNSBookmark::Description);
}

QVA_DEFINE_CLASS(TMediaScript) {
    c.Str("Title", &TMediaScript::Title)
     .Str("Author", &TMediaScript::Author)
     .Str("Copyright", &TMediaScript::Copyright)
     .Str("Description", &TMediaScript::Description);
}

void RegisterMediaScriptClasses() { RegisterClasses({TMediaScript::StaticClass(), TNSBookmark::StaticClass()}); }

// ---- script ---------------------------------------------------------------------------------------

TNSBookmark* TMediaScript::Bookmarks(int index) const {
    // Every child is taken to be a bookmark; MediaScriptFromText refuses any file that breaks
    // this, so the cast fails only for children added some other way.
    auto* b = dynamic_cast<TNSBookmark*>(Components(index));
    if (!b) throw EInvalidCast("TMediaScript.Bookmarks: not a bookmark");
    return b;
}

TNSBookmark* TMediaScript::AddBookmark(const std::string& id, double time, const std::string& description) {
    // Owning the bookmark makes it a child of this script; it joins the list unsorted, so call
    // SortByTime before relying on BookmarkAt.
    auto* b = new TNSBookmark(this);
    b->Id = id;
    b->Time = time;
    b->Description = description;
    return b;
}

// The loop ends only because deleting a child takes it out of the list.
void TMediaScript::Clear() {
    while (ComponentCount() > 0) delete Components(0);
}

void TMediaScript::SortByTime() {
    std::vector<TNSBookmark*> order;
    for (int i = 0; i < Count(); ++i) order.push_back(Bookmarks(i));
    // stable_sort keeps bookmarks of equal time in their list order: times a=3, b=1, c=1 become b,
    // c, a.
    std::stable_sort(order.begin(), order.end(), [](TNSBookmark* a, TNSBookmark* b) { return a->Time < b->Time; });
    // Removing every bookmark and inserting them again in sorted order rebuilds the list in that
    // order.
    for (TNSBookmark* b : order) RemoveComponent(b);
    for (TNSBookmark* b : order) InsertComponent(b);
}

TNSBookmark* TMediaScript::BookmarkAt(double t) const {
    // On a list sorted by time this gives the last bookmark whose time is at most t. With times 0,
    // 5, 10: t=7 gives the 5, t=10 gives the 10, and t=-1 gives null.
    for (int i = Count() - 1; i >= 0; --i) {
        TNSBookmark* b = Bookmarks(i);
        if (!(b->Time > t)) return b;
    }
    return nullptr;
}

TNSBookmark* TMediaScript::NextBookmark(const TNSBookmark* b) const {
    if (!b) return nullptr;
    // Matching is by pointer, so an equal bookmark of another script is not found.
    for (int i = 0; i < Count(); ++i)
        if (Components(i) == b) return i + 1 < Count() ? Bookmarks(i + 1) : nullptr;
    return nullptr;
}

int TMediaScript::IndexOfId(const std::string& id) const {
    // A linear scan; with duplicate ids the first in list order wins.
    for (int i = 0; i < Count(); ++i)
        if (Bookmarks(i)->Id == id) return i;
    return -1;
}

TNSBookmark* TMediaScript::FindMark(const std::string& id) const {
    int i = IndexOfId(id);
    if (i < 0) throw Exception(Format("TMediaScript.FindMark: Cannot find \"%s\" bookmark", id));
    return Bookmarks(i);
}

void TMediaScript::SaveToFile(const std::string& fileName) { StringToFile(ObjectToString(this), fileName); }

TMediaScript* LoadMediaScript(const std::string& fileName, TMediaScript* existing) {
    // Clearing happens before the file is read, so a file that cannot be read still leaves
    // `existing` empty.
    if (existing) existing->Clear();
    return MediaScriptFromText(FileToString(fileName), existing, fileName);
}

TMediaScript* MediaScriptFromText(std::string_view text, TMediaScript* existing, const std::string& fileName) {
    std::unique_ptr<TPersistent> created;
    TPersistent* read = StringToObject(text, existing);
    // Null stands for an empty file.
    if (!read) return nullptr;
    // Only a newly made object is owned here, so a throw below frees it; `existing` always stays
    // the caller's.
    if (read != existing) created.reset(read);
    auto* script = dynamic_cast<TMediaScript*>(read);
    if (!script) throw EInvalidCast(Format("LoadMediaScript: \"%s\" holds a %s, not a TMediaScript", fileName, read->ClassName()));
    // Every child is a bookmark: a stray component is a damaged file, refused here once rather
    // than on every timer tick of the player that looks the bookmarks up.
    for (int i = 0; i < script->ComponentCount(); ++i) {
        TComponent* child = script->Components(i);
        if (!dynamic_cast<TNSBookmark*>(child)) {
            const std::string message =
                Format("LoadMediaScript: \"%s\" holds a %s where only bookmarks belong", fileName, child->ClassName());
            // A refused file must not leave half its contents in the caller's script.
            if (existing) existing->Clear();
            throw EInvalidCast(message);
        }
    }
    // Ownership passes to the caller.
    created.release();
    return script;
}

std::string MediaScriptFileName(const std::string& mediaFileName) {
    size_t dot = mediaFileName.find_last_of('.');
    size_t slash = mediaFileName.find_last_of("\\/");
    // A dot counts only after the last separator. "C:\a.b\song" keeps its name, while "song.wav"
    // becomes "song".
    std::string base = (dot == std::string::npos || (slash != std::string::npos && dot < slash))
                           ? mediaFileName
                           : mediaFileName.substr(0, dot);
    return FormatToExt(ff_Msc, base + ".");
}

// ---- player ---------------------------------------------------------------------------------------

TMediaScriptPlayer::TMediaScriptPlayer() : timer_(std::make_unique<TMyTimer>()) {
    // An interval of 1 polls the device position about as often as the timer can fire.
    timer_->SetInterval(1);
    timer_->OnTimer = [this](TObject* sender) { TimerTick(sender); };
}

TMediaScriptPlayer::~TMediaScriptPlayer() {
    // The concrete player is gone by now: close without calling back into it.
    timer_->SetEnabled(false);
    callback_ = nullptr;
    mediaScript_.reset();
}

void TMediaScriptPlayer::SetActive(bool value) {
    if (value == active_) return;
    // Opening or closing always quiets the timer, so no tick runs against a device that is
    // changing.
    timer_->SetEnabled(false);
    if (value) {
        DoOpen();
    } else {
        // currentBookmark_ points into the script about to be freed, so it is cleared first.
        currentBookmark_ = nullptr;
        mediaScript_.reset();
        DoClose();
    }
    // The state changes only once DoOpen or DoClose has returned; if either throws, active_ stays
    // unchanged.
    active_ = value;
}

TMediaScript* TMediaScriptPlayer::MediaScript() {
    if (!mediaScript_) {
        CreateMediaScript();
        // CreateMediaScript is expected to call SetMediaScript; if it does not, an empty script is
        // used.
        if (!mediaScript_) mediaScript_ = std::make_unique<TMediaScript>();
        // BookmarkAt assumes this order.
        mediaScript_->SortByTime();
    }
    return mediaScript_.get();
}

void TMediaScriptPlayer::LoadScriptOfFile() {
    TMediaScript* script = LoadMediaScript(MediaScriptFileName(fileName_));
    mediaScript_.reset(script ? script : new TMediaScript);
}

void TMediaScriptPlayer::StopPlaying() {
    timer_->SetEnabled(false);
    // The receiver is dropped without a pk_End notice.
    callback_ = nullptr;
    currentBookmark_ = nullptr;
    // A player that is not open has no device to stop.
    if (active_) DoStop();
}

void TMediaScriptPlayer::SetFileName(const std::string& name) {
    if (SameText(name, fileName_)) return;
    if (!FileExists(name)) {
        if (OnFileNotFound)
            OnFileNotFound(this);
        else
            AppServices().ShowMessage(Format("TMediaScriptPlayer.SetFileName: File \"%s\" does not exist", name));
        Abort();
    }
    // The device and the script belong to the old file, so they close before the name changes.
    SetActive(false);
    fileName_ = TranslateFileName(name);
}

double TMediaScriptPlayer::PlayBookmarkRange(const std::string& fromId, const std::string& toId, TPlayerEvent callback) {
    TMediaScript* script = MediaScript();
    // Both ids are looked up before anything stops, so a missing id leaves the current playback
    // alone.
    TNSBookmark* to = script->FindMark(toId);
    TNSBookmark* from = script->FindMark(fromId);
    return PlayBookmarks(from, to, std::move(callback));
}

double TMediaScriptPlayer::PlayBookmarks(TNSBookmark* from, TNSBookmark* to, TPlayerEvent callback) {
    StopPlaying();
    SetActive(true);
    double start = from ? from->Time : 0.0;
    // The range runs to the start of the bookmark after `to`, so it covers all of `to`'s section.
    // With a=0, b=4, c=9 and a length of 12, a to b plays 0 to 9 and a to c plays 0 to 12. A null
    // `from` starts at 0.
    TNSBookmark* next = MediaScript()->NextBookmark(to);
    double end = next ? next->Time : GetLength();
    startTime_ = start;
    endTime_ = end;
    // Ranges shorter than this are not worth starting the device for.
    if (end - start < 0.2) return start;
    DoPlayRange(start, end, std::move(callback));
    return start;
}

void TMediaScriptPlayer::DoPlayRange(double start, double end, TPlayerEvent callback) {
    callback_ = std::move(callback);
    startTime_ = start;
    endTime_ = end;
    DoSeek(start);
    // Clearing the bookmark makes the first tick report pk_Enter for the bookmark at the start.
    currentBookmark_ = nullptr;
    // If DoPlay throws, the timer is disabled again; on success Dismiss keeps it running.
    TScopeExit quietTimer([this] { timer_->SetEnabled(false); });
    DoPlay();
    quietTimer.Dismiss();
    timer_->SetEnabled(true);
}

void TMediaScriptPlayer::Notify(const TPlayerEvent& callback, TPlayerEventKind kind, const std::string& id) {
    // A receiver that fails is disconnected; the player goes on to the end of the range.
    try {
        if (callback) callback(this, kind, id);
    } catch (...) {
        // `callback` is the copy held by TimerTick, so clearing callback_ does not destroy the
        // function that is running.
        callback_ = nullptr;
    }
}

void TMediaScriptPlayer::TimerTick(TObject* sender) {
    // The end of the range is watched even when nobody listens any more (a receiver that failed
    // was disconnected): the device must still be stopped and the timer quieted.
    TPlayerEvent callback = callback_;
    double p = GetPosition();
    if (!(p < endTime_)) {
        StopPlaying();
        Notify(callback, pk_End, "");
        return;
    }
    if (!callback) return;
    Notify(callback, pk_Tick, "");
    // The position is read again because it may have moved past p.
    TNSBookmark* b = MediaScript()->BookmarkAt(GetPosition());
    if (b == currentBookmark_) return;
    // Leave is reported before enter: moving from bookmark 5 to bookmark 10 sends pk_Leave for the
    // 5, then pk_Enter for the 10.
    if (currentBookmark_) Notify(callback, pk_Leave, currentBookmark_->Id);
    currentBookmark_ = b;
    if (b) Notify(callback, pk_Enter, b->Id);
}

}  // namespace qva
