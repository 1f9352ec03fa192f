// Idle processing: steps that run whenever the application has nothing else to do (the hover
// tracker of the painted controls is one). One process-wide manager holds them in the order they
// were added and is the application's OnIdle handler while it is active (SetIdleActive).
//
// A step is a method: an object and one of its member functions taking (Sender, Done) like the
// application's idle event. The pair is the step's identity, so adding the same method twice keeps
// one step and removing it needs only the same pair:
//
//   class THoverTracker : public TObject {
//       void Idle(TObject* sender, bool& done);
//   };
//   TIdleManager::Instance().AddIdle(TIdleMethod::Of(tracker, &THoverTracker::Idle));
//   ...
//   TIdleManager::Instance().RemoveIdle(TIdleMethod::Of(tracker, &THoverTracker::Idle));
//
// The manager does not watch the objects: whoever adds a step removes it before its object goes.
// Clearing Done asks the application to call the idle steps again at once instead of sleeping.
#pragma once

#include "core/collection.h"

namespace qva {

class TIdleManager;

struct TIdleMethod {
    using TCode = void (TObject::*)(TObject* sender, bool& done);
    TObject* Object = nullptr;
    TCode Code = nullptr;

    template <class T>
    static TIdleMethod Of(T* object, void (T::*code)(TObject*, bool&)) {
        return {object, static_cast<TCode>(code)};
    }
    explicit operator bool() const { return Object && Code; }
    void operator()(TObject* sender, bool& done) const { (Object->*Code)(sender, done); }
    friend bool operator==(const TIdleMethod&, const TIdleMethod&) = default;
};

class TIdleItem : public TCollectionItem {
    QVA_CLASS(TIdleItem, TCollectionItem)
    explicit TIdleItem(TCollection* collection = nullptr) : TCollectionItem(collection) {}
    TIdleMethod Proc;
};

class TIdleManager : public TCollection {
    QVA_CLASS(TIdleManager, TCollection)
    TIdleManager();
    static TIdleManager& Instance();

    TIdleItem* Items(int index) const { return ItemAs<TIdleItem>(index); }
    // Ignores a method without code or object and one already present.
    void AddIdle(const TIdleMethod& proc);
    // Removes the matching step when present.
    void RemoveIdle(const TIdleMethod& proc);
    int IndexOf(const TIdleMethod& proc) const;

    // One idle notification: every step in order, with the same arguments. A step added during
    // the round waits for the next one; a step removed during it is not called.
    void DoIdle(TObject* sender, bool& done);
};

// Installs the manager as the running application's OnIdle handler, or removes it (only when the
// handler is still the manager's). Without an application nothing happens.
void SetIdleActive(bool active);
// Whether the application's OnIdle is the manager's.
bool IdleActive();

}  // namespace qva
