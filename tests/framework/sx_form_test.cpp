// The form base on a headless desktop: the layout chain from built-in resources (plain and
// compressed), the creation-handler rule, the form state, control lookup, broadcasts, collecting a
// form's hook item, and hosting in a stand-in hook window (fitting, background, host chain, close
// query, hook notices).
#include "test_forms.h"

#include "core/object_text.h"
#include "core/stream.h"
#include "framework/nc_manager.h"
#include "navigation/address.h"
#include "runtime/compressed_stream.h"
#include "runtime/pkware_codec.h"
#include "support/app_rig.h"
#include "support/recording_services.h"
#include "support/exception_message.h"
#include "ui/form_resources.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace qva;
using qva::test::MessageOf;
using namespace qva::test;

namespace {

struct SXFormTest : ::testing::Test {
    SXFormTest() {
        RegisterTestForms();
        rig.app.OnException = [this](TObject* sender, const std::exception& e) {
            const auto* qe = dynamic_cast<const Exception*>(&e);
            reported.push_back(qe ? qe->Message : std::string(e.what()));
        };
    }
    AppRig rig{400, 300};
    RecordingServices services;
    std::vector<std::string> reported;
};

// A form whose class has a layout only in a compressed built-in resource.
class TPackedForm : public TSXForm {
    QVA_CLASS(TPackedForm, TSXForm)
    QVA_FORM_CONSTRUCTORS(TPackedForm, TSXForm)
};
QVA_DEFINE_CLASS(TPackedForm) {}

// A component that takes part in a form's "one active sound mark" rule.
class TStubMark : public TComponent, public TActivatableMark {
    QVA_CLASS(TStubMark, TComponent)
    using TComponent::TComponent;
    void SetActive(bool active) override { Calls.push_back(active); }
    std::vector<bool> Calls;
};
QVA_DEFINE_CLASS(TStubMark) {}

// A graphic control that answers a broadcast with a fixed value and logs its name.
class TEchoControl : public TGraphicControl {
    QVA_CLASS(TEchoControl, TGraphicControl)
    using TGraphicControl::TGraphicControl;
    std::vector<std::string>* Log = nullptr;
    LRESULT Answer = 0;
    void WndProc(TMessage& m) override {
        if (m.Msg == TRecordingForm::kRecordedMessage) {
            Log->push_back(Name());
            m.Result = Answer;
            return;
        }
        TGraphicControl::WndProc(m);
    }
};
QVA_DEFINE_CLASS(TEchoControl) {}

}  // namespace

TEST_F(SXFormTest, LayoutChainNeedsTheFormsOwnLayoutNotEveryAncestors) {
    // The middle class has no layout; the leaf, which has one, still loads over the base's.
    auto* leaf = new TChainLeafForm(&rig.app);
    EXPECT_EQ(leaf->Caption(), "Chain leaf");
    EXPECT_EQ(leaf->BorderStyle(), bsNone);  // from the form base's own layout
    EXPECT_EQ(leaf->ClientWidth(), 536);
    EXPECT_EQ(leaf->FindControl("Panel", 1)->Name(), "Panel1");  // from the base's
    EXPECT_FALSE(leaf->Visible());

    // Ancestors with layouts do not make up for a class without one.
    EXPECT_EQ(MessageOf([&] { new TChainOrphanForm(&rig.app); }), "Resource TChainOrphanForm not found");
    EXPECT_EQ(MessageOf([&] { new TChainMiddleForm(&rig.app); }), "Resource TChainMiddleForm not found");
}

TEST_F(SXFormTest, CompressedBuiltInLayoutReadsLikeAPlainOne) {
    std::string binary;
    ObjectTextToBinary("inherited PackedForm: TPackedForm\n  Caption = 'Packed'\n  ClientWidth = 120\nend\n", 0, binary);
    TStringStream plain(binary), packed;
    packed.WriteBuffer(kCompressedSignature, sizeof kCompressedSignature);
    ImplodeStream(plain, packed, CMP_BINARY, 4096);
    static std::string data;
    data = packed.DataString();
    ASSERT_EQ(data.substr(0, 4), std::string(reinterpret_cast<const char*>(kCompressedSignature), 4));
    static const TFormResource table[] = {{"TPackedForm", reinterpret_cast<const uint8_t*>(data.data()), data.size()}};
    RegisterFormResources(table, 1);
    auto* form = new TPackedForm(&rig.app);
    EXPECT_EQ(form->Caption(), "Packed");
    EXPECT_EQ(form->ClientWidth(), 120);
}

TEST_F(SXFormTest, FailingCreationHandlerIsReportedThenKeptOrAbandonedBySetting) {
    ASSERT_TRUE(KeepFormOnCreateError());
    auto* kept = new TCreateFailForm(&rig.app);
    EXPECT_EQ(kept->Caption(), "Fails on create");
    EXPECT_EQ(reported, std::vector<std::string>{"Creation failed"});

    const int components = rig.app.ComponentCount();
    SetKeepFormOnCreateError(false);
    EXPECT_EQ(MessageOf([&] { new TCreateFailForm(&rig.app); }), "(abort)");
    SetKeepFormOnCreateError(true);
    EXPECT_EQ(reported.size(), 2u);
    EXPECT_EQ(rig.app.ComponentCount(), components);  // nothing of the abandoned form is left
}

TEST_F(SXFormTest, StateTravelsAsFourBytesAndCountsEachReturn) {
    TSXForm form(&rig.app);
    form.SetStateCounter(4);
    const std::string state = form.StateText();
    EXPECT_EQ(state, std::string("\x04\x00\x00\x00", 4));
    form.SetStateText(state);
    EXPECT_EQ(form.StateCounter(), 5);
    form.SetStateText("");  // nothing to load
    EXPECT_EQ(form.StateCounter(), 5);

    TAddrItem item;
    item.AddrItem()->FormStatus = std::string("\xFF\xFF\xFF\x7F", 4);
    form.LoadAddrState(&item);
    EXPECT_EQ(form.StateCounter(), INT32_MIN);  // wraps, as a 32-bit counter does
    form.LoadAddrState(nullptr);
    EXPECT_EQ(form.StateCounter(), INT32_MIN);
    // A status cut short is refused, not read past its end.
    EXPECT_THROW(form.SetStateText("ab"), EReadError);
}

TEST_F(SXFormTest, FindControlByNameAndIndexIgnoringCase) {
    auto* form = new TChainLeafForm(&rig.app);
    EXPECT_EQ(form->FindControl("Flag", 3)->Name(), "flag3");
    EXPECT_EQ(form->FindControl("btn", -1)->Name(), "Btn");
    EXPECT_EQ(MessageOf([&] { form->FindControl("Flag", 4); }), "Control Flag4 not found");
    EXPECT_EQ(MessageOf([&] { form->FindControl("Panel", -1); }), "Control Panel-1 not found");
}

TEST_F(SXFormTest, BroadcastsReachFormAndOwnedControlsInEitherOrder) {
    std::vector<std::string> log;
    auto* form = new TRecordingForm(&rig.app);
    form->Log = &log;
    for (auto [name, answer] : {std::pair{"One", 1}, {"Two", 2}}) {
        auto* c = new TEchoControl(form);
        c->SetName(name);
        c->SetParent(form);
        c->Log = &log;
        c->Answer = answer;
    }
    EXPECT_EQ(form->BroadcastFirst(TRecordingForm::kRecordedMessage, 0, 0), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"RecordingForm", "One", "Two"}));
    log.clear();
    EXPECT_EQ(form->BroadcastLast(TRecordingForm::kRecordedMessage, 0, 0), 100);
    EXPECT_EQ(log, (std::vector<std::string>{"One", "Two", "RecordingForm"}));
}

TEST_F(SXFormTest, HookCollectAppendsTheFormsItemAndFillsWhatIsEmpty) {
    TSXForm form(&rig.app);
    form.SetCaption("Home page");

    // Without a bound item: an empty item, and the caption where nothing was said yet.
    TAddress address;
    form.Perform(WM_HOOKCOLLECT, reinterpret_cast<WPARAM>(&address));
    ASSERT_EQ(address.Hooks()->Count(), 1);
    EXPECT_FALSE(address.Hooks()->Items(0)->HasValue());
    EXPECT_EQ(address.Descr, "Home page");
    EXPECT_EQ(address.Id, "Home page");

    // With one: its copy, carrying the form's state; a description an inner form gave stays.
    TAddrItem bound;
    bound.SetItemType(ai_FileValue);
    bound.AddrItem()->Name = "MainHook";
    static_cast<TFileValue*>(bound.AddrItem())->FileName = "\\Home\\HomeF.dfm";
    form.SetBoundItem(&bound);
    EXPECT_NE(form.BoundItem(), &bound);
    EXPECT_TRUE(form.SameBoundItem(&bound));
    form.SetStateCounter(7);
    TAddress inner;
    inner.Descr = "Inner";
    form.Perform(WM_HOOKCOLLECT, reinterpret_cast<WPARAM>(&inner));
    TAddrItem* item = inner.Hooks()->Items(0);
    EXPECT_TRUE(item->SameAs(bound));
    EXPECT_EQ(item->AddrItem()->FormStatus, std::string("\x07\x00\x00\x00", 4));
    EXPECT_EQ(inner.Descr, "Inner");
    EXPECT_EQ(inner.Id, "Home page");

    TAddrItem other;
    EXPECT_FALSE(form.SameBoundItem(&other));
    EXPECT_FALSE(form.SameBoundItem(nullptr));
    form.SetBoundItem(nullptr);
    EXPECT_TRUE(form.SameBoundItem(nullptr));
}

TEST_F(SXFormTest, OnlyOneSoundMarkOfAFormStaysActive) {
    TSXForm form(&rig.app);
    auto* a = new TStubMark(&form);
    auto* b = new TStubMark(&form);
    form.MarkActivated(a);
    EXPECT_TRUE(a->Calls.empty());
    EXPECT_EQ(b->Calls, std::vector<bool>{false});
}

TEST_F(SXFormTest, AttachedNonClientManagerOwnsTheFrame) {
    TSXForm form(&rig.app);
    form.SetBounds(20, 30, 200, 150);
    auto* nc = new TNCManager(&form);
    nc->SetWLeft(4);
    nc->SetWTop(4);
    nc->SetWRight(4);
    nc->SetWBottom(4);
    nc->SetWCaption(16);
    nc->SetControl(&form);
    EXPECT_EQ(form.NCManager(), nc);
    EXPECT_EQ(form.ClientRect(), (TRect{0, 0, 192, 126}));
    EXPECT_EQ(form.ClientOrigin(), (TPoint{4, 20}));
    EXPECT_EQ(form.Perform(WM_NCHITTEST, 0, MakeLParam(20 + 100, 30 + 10)), HTCAPTION);
    EXPECT_EQ(form.Perform(WM_NCHITTEST, 0, MakeLParam(20 + 100, 30 + 80)), HTCLIENT);

    // A message whose low byte is zero detaches, whatever the rest says; the frame is the form's own.
    form.Perform(WM_NCMANAGER, 0x100, reinterpret_cast<LPARAM>(nc));
    EXPECT_EQ(form.NCManager(), nullptr);
    EXPECT_EQ(form.ClientRect(), (TRect{0, 0, 200, 150}));
    EXPECT_EQ(form.Perform(WM_NCHITTEST, 0, MakeLParam(20 + 100, 30 + 10)), HTCLIENT);
}

// ---- hosted forms ---------------------------------------------------------------------------------------

namespace {

// A root form with a background switcher over its whole client area (each pixel's colour tells
// where it lies in the skin) and a hook window at (40, 30).
struct HostedTest : SXFormTest {
    HostedTest() {
        root = new TRecordingForm(&rig.app);
        root->Log = &log;
        root->SetBounds(0, 0, 300, 200);
        TBitmap skin(300, 200);
        for (int y = 0; y < 200; y += 10)
            for (int x = 0; x < 300; x += 10) {
                skin.Canvas().Brush.Color = RGBColor(static_cast<uint8_t>(x / 2), static_cast<uint8_t>(y), 0x55);
                skin.Canvas().FillRect(Bounds(x, y, 10, 10));
            }
        skin.SetPixelFormat(pf24bit);
        TMemoryStream s;
        skin.SaveToStream(s);
        s.SetPosition(0);
        background = new TSwitcher(root);
        background->SetParent(root);
        background->SetBounds(0, 0, 300, 200);
        background->BAPicture()->LoadFromStream(s);
        hook = new TStandInHook(root);
        hook->SetName("MainHook");
        hook->SetParent(root);
        hook->SetBounds(40, 30, 120, 90);
        hook->Background = background;
        root->Show();
    }
    std::vector<std::string> log;
    TRecordingForm* root;
    TSwitcher* background;
    TStandInHook* hook;
};

}  // namespace

TEST_F(HostedTest, HostedFormFillsItsHookAndPaintsTheHostsBackgroundAtItsOffset) {
    auto* sub = new TChainBaseForm;
    hook->Host(sub);
    EXPECT_EQ(sub->BoundsRect(), (TRect{0, 0, 120, 90}));
    EXPECT_EQ(sub->HookWindow(), hook);
    EXPECT_EQ(sub->BkgndBmp(), background);
    EXPECT_EQ(sub->HostForm(), root);
    EXPECT_EQ(sub->RootForm(), root);
    EXPECT_EQ(root->RootForm(), root);
    EXPECT_EQ(root->HostForm(), nullptr);
    EXPECT_EQ(root->BkgndBmp(), nullptr);

    rig.Pump();
    // Inside the sub-form, away from its panel: the skin's pixel under that point of the root.
    const TPoint p = sub->ClientToScreen({65, 55});
    EXPECT_EQ(p, (TPoint{105, 85}));
    EXPECT_EQ(rig.Pixel(p), ColorToPixel(RGBColor(100 / 2, 80, 0x55)));
    // The sub-form's own panel still paints over it.
    EXPECT_EQ(rig.Pixel(sub->ClientToScreen({5, 5})), ColorToPixel(clBtnFace));

    // Resized with its hook, it is fitted again on request.
    hook->SetBounds(40, 30, 80, 50);
    sub->FitToHook(sub->HookWindow());
    EXPECT_EQ(sub->BoundsRect(), (TRect{0, 0, 80, 50}));
}

TEST_F(HostedTest, CloseQueryAsksTheInnermostHostedFormsFirst) {
    auto* middle = new TRecordingForm;
    middle->SetName("Middle");
    middle->Log = &log;
    hook->Host(middle);
    auto* innerHook = new TStandInHook(middle);
    innerHook->SetParent(middle);
    innerHook->SetBounds(0, 0, 50, 40);
    auto* inner = new TRecordingForm;
    inner->SetName("Inner");
    inner->Log = &log;
    innerHook->Host(inner);
    EXPECT_EQ(inner->HostForm(), middle);
    EXPECT_EQ(inner->RootForm(), root);

    root->Close();
    EXPECT_EQ(log, (std::vector<std::string>{"Inner:10", "Middle:10", "RecordingForm:10"}));
    EXPECT_FALSE(root->Visible());  // the answer was left as it was
}

TEST_F(HostedTest, BaseFormAnswersAMissingItemWithAMessageNamingTheHook) {
    root->HookNotify(hn_NothingToBind, hook);
    root->HookNotify(hn_NothingToBind, nullptr);
    for (uint8_t code : {hn_Hooked, hn_Unhooking, hn_ChildHooked, hn_HookedInto, hn_JumpComplete, hn_SubJumpComplete, hn_CloseQuery})
        root->HookNotify(code, hook);
    EXPECT_EQ(services.Messages,
              (std::vector<std::string>{"Nothing to bind on AddrItem - MainHook", "Nothing to bind on AddrItem - "}));
}

TEST_F(HostedTest, AFormWhoseHookWindowWentFirstNoLongerNamesIt) {
    auto* hook2 = new TStandInHook(root);
    hook2->SetParent(root);
    auto* kept = new TSXForm(&rig.app);
    kept->SetHookWindow(hook2);
    EXPECT_EQ(kept->HookWindow(), hook2);
    delete hook2;
    EXPECT_EQ(kept->HookWindow(), nullptr);
    EXPECT_EQ(kept->BkgndBmp(), nullptr);
}
