#include "framework/idle_manager.h"

#include "app/program_start.h"
#include "support/app_rig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qva;

namespace {

// An idle step that records its calls and may change the manager while it runs.
class Step : public TObject {
public:
    Step(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void Idle(TObject* sender, bool& done) {
        log_.push_back(name_);
        if (onIdle) onIdle(done);
    }
    void Other(TObject*, bool&) { log_.push_back(name_ + "*"); }
    TIdleMethod Method() { return TIdleMethod::Of(this, &Step::Idle); }
    std::function<void(bool&)> onIdle;

private:
    std::string name_;
    std::vector<std::string>& log_;
};

class IdleTest : public ::testing::Test {
protected:
    void TearDown() override { TIdleManager::Instance().Clear(); }
    void RunIdle() {
        bool done = true;
        TIdleManager::Instance().DoIdle(nullptr, done);
    }
    TIdleManager& m = TIdleManager::Instance();
    std::vector<std::string> log;
};

}  // namespace

TEST_F(IdleTest, AMethodIsAddedOnceAndRemovedByObjectAndCode) {
    Step a("a", log), b("b", log);
    m.AddIdle(a.Method());
    m.AddIdle(a.Method());
    m.AddIdle(b.Method());
    m.AddIdle(TIdleMethod::Of(&a, &Step::Other));  // same object, other code: a step of its own
    m.AddIdle({});                                  // no code: ignored
    EXPECT_EQ(m.Count(), 3);
    RunIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a*"}));
    m.RemoveIdle(a.Method());
    m.RemoveIdle(a.Method());  // absent: nothing
    log.clear();
    RunIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a*"}));
}

TEST_F(IdleTest, StepsChangingTheListDuringARound) {
    Step a("a", log), b("b", log), c("c", log);
    // a removes b (not called in this round) and adds c (called from the next round on).
    a.onIdle = [&](bool&) {
        m.RemoveIdle(b.Method());
        m.AddIdle(c.Method());
    };
    m.AddIdle(a.Method());
    m.AddIdle(b.Method());
    RunIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    // A step that removes itself ends cleanly, and the others still run.
    c.onIdle = [&](bool&) { m.RemoveIdle(c.Method()); };
    log.clear();
    RunIdle();
    RunIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "a"}));
}

TEST_F(IdleTest, InstalledAsTheApplicationsIdleHandlerWhileActive) {
    test::AppRig rig;
    Step a("a", log);
    m.AddIdle(a.Method());
    {
        // The program's start installs it; its end takes it out again.
        TApplicationConnection connection(rig.app);
        EXPECT_TRUE(IdleActive());
        rig.app.HandleMessage();
        EXPECT_EQ(log, (std::vector<std::string>{"a"}));
        SetIdleActive(false);
        log.clear();
        rig.app.HandleMessage();
        EXPECT_TRUE(log.empty());
        SetIdleActive(true);
    }
    EXPECT_FALSE(IdleActive());
    // Another handler is left alone by the manager's removal.
    rig.app.OnIdle = [](TObject*, bool&) {};
    SetIdleActive(false);
    EXPECT_TRUE(static_cast<bool>(rig.app.OnIdle));
}
