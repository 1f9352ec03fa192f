// A message dispatched through the object model (TObject::Dispatch, a component list's broadcast)
// reaches a control's WndProc, the one place where controls handle messages.
#include "core/component_list.h"
#include "ui/controls.h"
#include "ui/messages.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qva;

namespace {

// A user message that the listener answers with result 1 without passing it on.
constexpr TMsgId kNotice = WM_USER + 7;

// Wraps any control class to record each message its WndProc receives; kNotice ends there with
// result 1, and every other message goes on to the base class.
template <class Base>
class TListening : public Base {
public:
    using Base::Base;
    std::vector<TMsgId> Heard;

    void WndProc(TMessage& m) override {
        Heard.push_back(m.Msg);
        if (m.Msg == kNotice) {
            m.Result = 1;
            return;
        }
        Base::WndProc(m);
    }
};

}  // namespace

TEST(ControlDispatch, DispatchThroughTheObjectModelReachesWndProc) {
    TListening<TGraphicControl> graphic;
    TListening<TCustomControl> windowed;
    // Checks a graphic control and a windowed control alike, since they are separate kinds of
    // control.
    for (TControl* c : std::initializer_list<TControl*>{&graphic, &windowed}) {
        TMessage m{kNotice, 0, 0, 0};
        // Calls through the TObject pointer to test the object model's entry point rather than a
        // control's own.
        static_cast<TObject*>(c)->Dispatch(m);
        EXPECT_EQ(m.Result, 1) << c->ClassName();
    }
    EXPECT_EQ(graphic.Heard, std::vector<TMsgId>{kNotice});
    EXPECT_EQ(windowed.Heard, std::vector<TMsgId>{kNotice});
}

TEST(ControlDispatch, AComponentListsBroadcastIsNotLostOnTheControlsItOwns) {
    TComponentList list;
    // One control is owned directly by the list and the other by an inner list that the outer list
    // owns; the broadcast must reach both.
    auto* control = new TListening<TGraphicControl>(&list);
    TComponentList inner(&list);
    auto* nested = new TListening<TCustomControl>(&inner);
    TMessage m{kNotice, 0, 0, 0};
    list.Broadcast(m);
    EXPECT_EQ(control->Heard, std::vector<TMsgId>{kNotice});
    EXPECT_EQ(nested->Heard, std::vector<TMsgId>{kNotice});
}
