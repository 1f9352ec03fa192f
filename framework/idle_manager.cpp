#include "framework/idle_manager.h"

#include "core/published.h"
#include "ui/application.h"

#include <vector>

namespace qva {

QVA_DEFINE_CLASS(TIdleItem) {}
QVA_DEFINE_CLASS(TIdleManager) {}

TIdleManager::TIdleManager() : TCollection(TIdleItem::StaticClass()) {}

TIdleManager& TIdleManager::Instance() {
    static TIdleManager manager;
    return manager;
}

int TIdleManager::IndexOf(const TIdleMethod& proc) const {
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Proc == proc) return i;
    return -1;
}

void TIdleManager::AddIdle(const TIdleMethod& proc) {
    if (!proc || IndexOf(proc) >= 0) return;
    static_cast<TIdleItem*>(Add())->Proc = proc;
}

void TIdleManager::RemoveIdle(const TIdleMethod& proc) {
    if (const int i = IndexOf(proc); i >= 0) Delete(i);
}

void TIdleManager::DoIdle(TObject* sender, bool& done) {
    // A step may add or remove steps (its own included), so the round runs over a copy and asks
    // again before each call whether the step is still there.
    std::vector<TIdleMethod> round;
    round.reserve(static_cast<size_t>(Count()));
    for (int i = 0; i < Count(); ++i) round.push_back(Items(i)->Proc);
    for (const TIdleMethod& proc : round)
        if (IndexOf(proc) >= 0) proc(sender, done);
}

namespace {

// Marks the application's OnIdle as the manager's, so removing it leaves another handler alone.
TObject* IdleTarget() { return &TIdleManager::Instance(); }

}  // namespace

void SetIdleActive(bool active) {
    TApplication* app = Application();
    if (!app) return;
    if (active) {
        TIdleEvent handler([](TObject* sender, bool& done) { TIdleManager::Instance().DoIdle(sender, done); });
        handler.Target = IdleTarget();
        app->OnIdle = std::move(handler);
    } else if (IdleActive()) {
        app->OnIdle.Clear();
    }
}

bool IdleActive() {
    TApplication* app = Application();
    return app && app->OnIdle && app->OnIdle.Target == IdleTarget();
}

}  // namespace qva
