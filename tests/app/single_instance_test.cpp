// One presentation per user, on the in-process names: a second start activates the first, which
// comes to the front; the course dispatcher's class is seen; a lost race to claim is reported.
#include "app/single_instance.h"

#include "support/app_rig.h"

#include <gtest/gtest.h>

using namespace qva;

namespace {

struct LocalNamesInstalled {
    std::unique_ptr<platform::InstanceNames> names = platform::CreateLocalInstanceNames();
    platform::InstanceNames* previous = platform::InstallInstanceNames(names.get());
    ~LocalNamesInstalled() { platform::InstallInstanceNames(previous); }
};

class TActivationWin : public TForm {
    QVA_CLASS(TActivationWin, TForm)
    using TForm::TForm;
    int Activations = 0;

protected:
    void WndProc(TMessage& m) override {
        if (m.Msg == WM_ACTIVATE_INSTANCE) {
            ++Activations;
            m.Result = 1;
            return;
        }
        TForm::WndProc(m);
    }
};

QVA_DEFINE_CLASS(TActivationWin) {}

}  // namespace

TEST(SingleInstance, ASecondStartActivatesTheRunningPresentation) {
    LocalNamesInstalled local;
    test::AppRig rig;
    EXPECT_FALSE(ActivateRunningInstance());
    auto claim = ClaimPresentation(rig.app);
    ASSERT_NE(claim, nullptr);
    EXPECT_TRUE(WindowClassExists("tdemohiddenform"));
    // Another presentation starting at the same moment loses the class.
    EXPECT_EQ(ClaimPresentation(rig.app), nullptr);

    // Without its hidden window yet, the application itself comes back from the task bar.
    rig.app.Minimize();
    ASSERT_TRUE(rig.app.Minimized());
    EXPECT_TRUE(ActivateRunningInstance());
    EXPECT_FALSE(rig.app.Minimized());

    // With a main form, the message is that window's to handle.
    auto* main = rig.app.CreateForm<TActivationWin>();
    EXPECT_TRUE(ActivateRunningInstance());
    EXPECT_EQ(main->Activations, 1);

    claim.reset();
    EXPECT_FALSE(ActivateRunningInstance());
}

TEST(SingleInstance, TheCourseDispatchersClassIsSeenWhileClaimed) {
    LocalNamesInstalled local;
    test::AppRig rig;
    EXPECT_FALSE(WindowClassExists(CourseDispatcherClass));
    auto claim = local.names->Claim("SX_Disp", rig.sys, [](const platform::InstanceMessage&) { return int64_t{0}; });
    EXPECT_TRUE(WindowClassExists(CourseDispatcherClass));
    // Its presence is not a presentation.
    EXPECT_FALSE(ActivateRunningInstance());
}
