// Controls: where mouse input lands, how windows and graphic controls paint their areas, and a
// control tree read from object text.
#include "core/class_registry.h"
#include "core/reader.h"
#include "core/writer.h"
#include "ui/controls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace qva;

namespace {

constexpr uint32_t kSentinel = 0x123456;

// A graphic control that fills itself (or, when told, paints nothing) and logs clicks.
class TBox : public TGraphicControl {
    QVA_CLASS(TBox, TGraphicControl)
    using TGraphicControl::TGraphicControl;
    bool PaintsNothing = false;
    TColor Fill = clBlue;
    void SetOpaque(bool on) {
        auto s = ControlStyle();
        on ? s.Include(csOpaque) : s.Exclude(csOpaque);
        SetControlStyle(s);
    }

protected:
    void Paint() override {
        if (PaintsNothing) return;
        Canvas().Brush.Color = Fill;
        Canvas().FillRect(ClientRect());
    }
};
QVA_DEFINE_CLASS(TBox) {}

// A windowed control that may answer the background as done without painting it.
class TPanelW : public TCustomControl {
    QVA_CLASS(TPanelW, TCustomControl)
    using TCustomControl::TCustomControl;
    bool SkipErase = false;
    int Paints = 0;

protected:
    void WMEraseBkgnd(TMessage& m) override {
        if (SkipErase)
            m.Result = 1;
        else
            TCustomControl::WMEraseBkgnd(m);
    }
    void Paint() override { ++Paints; }
};
QVA_DEFINE_CLASS(TPanelW) {}

// A root with published handlers, as a form class declares them.
class TRootW : public TCustomControl {
    QVA_CLASS(TRootW, TCustomControl)
    using TCustomControl::TCustomControl;
    TPanelW* Panel1 = nullptr;
    TBox* Box1 = nullptr;
    std::vector<std::string> Log;
    void BoxClick(TObject* sender) { Log.push_back("click " + static_cast<TComponent*>(sender)->Name()); }
};
QVA_DEFINE_CLASS(TRootW) {
    c.Method("BoxClick", &TRootW::BoxClick).Field("Panel1", &TRootW::Panel1).Field("Box1", &TRootW::Box1);
}

struct Tree {
    TSurface surface{200, 150, kSentinel};
    std::unique_ptr<TRootW> root = std::make_unique<TRootW>(nullptr);
    TPanelW* panel;
    TBox* box;
    TBox* disabled;
    std::vector<std::string> log;

    Tree() {
        root->SetBounds(0, 0, 200, 150);
        root->SetColor(clRed);
        panel = new TPanelW(root.get());
        panel->SetName("Panel");
        panel->SetBounds(50, 50, 100, 80);
        panel->SetColor(clLime);
        panel->SetParent(root.get());
        box = new TBox(root.get());
        box->SetName("Box");
        box->SetBounds(10, 10, 30, 20);
        box->SetParent(panel);
        disabled = new TBox(root.get());
        disabled->SetName("Off");
        disabled->SetBounds(50, 10, 30, 20);
        disabled->SetEnabled(false);
        disabled->SetParent(panel);
        for (TControl* c : std::vector<TControl*>{root.get(), panel, box, disabled})
            c->OnClick = [this](TObject* s) { log.push_back(static_cast<TComponent*>(s)->Name()); };
        root->SetName("Root");
        root->SetPaintSurface(&surface);
    }
    void Click(int x, int y) {
        root->DispatchMouse(WM_LBUTTONDOWN, ssLeft, {x, y});
        root->DispatchMouse(WM_LBUTTONUP, 0, {x, y});
    }
};

}  // namespace

TEST(Controls, ClicksReachTheTopmostEnabledControlUnderThePointer) {
    Tree t;
    t.Click(65, 65);    // the graphic control inside the panel
    t.Click(105, 65);   // the disabled one: its parent takes it
    t.Click(120, 110);  // the panel itself
    t.Click(5, 5);      // the root
    EXPECT_EQ(t.log, (std::vector<std::string>{"Box", "Panel", "Panel", "Root"}));

    // The press captures the mouse: releasing elsewhere clicks nothing and the release goes to
    // the control pressed, in its own coordinates.
    t.log.clear();
    int upX = 0, upY = 0;
    t.box->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int x, int y) { upX = x, upY = y; };
    t.root->DispatchMouse(WM_LBUTTONDOWN, ssLeft, {65, 65});
    EXPECT_EQ(t.root->DispatchMouse(WM_LBUTTONUP, 0, {5, 5}), t.box);
    EXPECT_TRUE(t.log.empty());
    EXPECT_EQ(upX, 5 - 60);
    EXPECT_EQ(upY, 5 - 60);

    // A hidden control is not hit; a disabled window blocks its whole area.
    t.box->Hide();
    t.Click(65, 65);
    t.panel->SetEnabled(false);
    t.Click(65, 65);
    EXPECT_EQ(t.log, (std::vector<std::string>{"Panel", "Root"}));
}

TEST(Controls, PaintingErasesOnlyWhatNoWindowOrOpaqueChildCovers) {
    Tree t;
    t.box->SetOpaque(true);
    t.box->PaintsNothing = true;  // so any background under it would show
    t.root->Update();
    EXPECT_EQ(t.surface.Pixel(5, 5), ColorToPixel(clRed));                  // root background
    EXPECT_EQ(t.surface.Pixel(55, 55), ColorToPixel(clLime));               // panel background
    EXPECT_EQ(t.surface.Pixel(65, 65), kSentinel);                          // under the opaque box
    EXPECT_EQ(t.surface.Pixel(105, 65), ColorToPixel(clBlue));              // non-opaque box painted
    EXPECT_EQ(t.root->UpdateRegion().IsEmpty(), true);

    // A window that answers its background as done keeps the pixels beneath; the graphic
    // children still paint over it, and only the invalidated area is repainted.
    const int paints = t.panel->Paints;
    t.surface.Resize(200, 150, kSentinel);
    t.panel->SkipErase = true;
    t.disabled->Fill = clYellow;
    t.disabled->Invalidate();
    t.root->Update();
    EXPECT_EQ(t.panel->Paints, paints + 1);
    EXPECT_EQ(t.surface.Pixel(105, 65), ColorToPixel(clYellow));
    EXPECT_EQ(t.surface.Pixel(55, 55), kSentinel);
    EXPECT_EQ(t.surface.Pixel(5, 5), kSentinel);  // not invalidated: untouched
}

TEST(Controls, AlignLaysChildrenOutInTheClientArea) {
    TWinControl root(nullptr);
    root.SetBounds(0, 0, 100, 100);
    auto* top = new TBox(&root);
    top->SetHeight(10);
    top->SetAlign(alTop);
    top->SetParent(&root);
    auto* left = new TBox(&root);
    left->SetWidth(20);
    left->SetAlign(alLeft);
    left->SetParent(&root);
    auto* bottom = new TBox(&root);
    bottom->SetHeight(5);
    bottom->SetAlign(alBottom);
    bottom->SetParent(&root);
    auto* client = new TBox(&root);
    client->SetAlign(alClient);
    client->SetParent(&root);
    EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 100, 10));
    EXPECT_EQ(bottom->BoundsRect(), Rect(0, 95, 100, 100));
    EXPECT_EQ(left->BoundsRect(), Rect(0, 10, 20, 95));
    EXPECT_EQ(client->BoundsRect(), Rect(20, 10, 100, 95));
    root.SetBounds(0, 0, 60, 50);
    EXPECT_EQ(client->BoundsRect(), Rect(20, 10, 60, 45));
}

TEST(Controls, HandlesFocusAndTabOrder) {
    TWinControl root(nullptr);
    root.SetBounds(0, 0, 100, 100);
    auto* a = new TWinControl(&root);
    auto* b = new TWinControl(&root);
    a->SetParent(&root);
    b->SetParent(&root);
    a->SetTabStop(true);
    b->SetTabStop(true);
    b->SetTabOrder(0);
    EXPECT_EQ(a->TabOrder(), 1);

    const THandle h = a->Handle();
    EXPECT_NE(h, 0u);
    EXPECT_EQ(TWinControl::FindControl(h), a);
    a->RecreateWnd();
    EXPECT_EQ(TWinControl::FindControl(h), nullptr);
    EXPECT_EQ(TWinControl::FindControl(a->Handle()), a);

    std::vector<std::string> log;
    a->OnEnter = [&](TObject*) { log.push_back("enter a"); };
    a->OnExit = [&](TObject*) { log.push_back("exit a"); };
    uint16_t seen = 0;
    a->OnKeyDown = [&](TObject*, uint16_t& k, TShiftState) { seen = k; };
    root.SelectNext(nullptr);  // b comes first in tab order
    EXPECT_TRUE(b->Focused());
    root.SelectNext(b);
    EXPECT_TRUE(a->Focused());
    root.DispatchKey(WM_KEYDOWN, 'X', 0);
    EXPECT_EQ(seen, 'X');
    root.SelectNext(a);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "exit a"}));
    delete b;  // a focused control going away leaves no dangling focus
    EXPECT_EQ(root.FocusedControl(), nullptr);
}

TEST(Controls, TreeStreamedThroughTheClassRegistryBindsEventsSetsParentsAndPaints) {
    RegisterControlClasses();
    RegisterClasses({TBox::StaticClass(), TPanelW::StaticClass(), TRootW::StaticClass()});
    std::string binary;
    {
        TRootW src(nullptr);
        src.SetName("Root");
        src.SetBounds(0, 0, 120, 90);
        src.SetColor(clBlue);
        auto* panel = new TPanelW(&src);
        panel->SetName("Panel1");
        panel->SetHeight(40);
        panel->SetColor(clLime);
        panel->SetParent(&src);
        panel->SetAlign(alBottom);
        auto* box = new TBox(&src);
        box->SetName("Box1");
        box->SetBounds(10, 5, 20, 10);
        box->SetParent(panel);
        SetMethodProp(box, GetPropInfo(box, "OnClick"), FindMethodValue(&src, "BoxClick"));
        TStringStream out;
        TWriter(out).WriteRootComponent(&src);
        binary = out.DataString();
    }
    EXPECT_NE(binary.find("clLime"), std::string::npos);  // colours by name

    TRootW root(nullptr);
    BinaryToComponent(binary, &root);
    ASSERT_NE(root.Panel1, nullptr);
    ASSERT_NE(root.Box1, nullptr);
    EXPECT_EQ(root.Panel1->Parent(), &root);
    EXPECT_EQ(root.Box1->Parent(), root.Panel1);
    EXPECT_EQ(root.Box1->Owner(), &root);
    EXPECT_EQ(root.Panel1->BoundsRect(), Rect(0, 50, 120, 90));

    TSurface s(120, 90, kSentinel);
    root.SetPaintSurface(&s);
    root.Update();
    EXPECT_EQ(s.Pixel(1, 1), ColorToPixel(clBlue));
    EXPECT_EQ(s.Pixel(1, 51), ColorToPixel(clLime));
    EXPECT_EQ(s.Pixel(15, 60), ColorToPixel(clBlue));  // the box, drawn by the panel

    root.DispatchMouse(WM_LBUTTONDOWN, ssLeft, {15, 60});
    root.DispatchMouse(WM_LBUTTONUP, 0, {15, 60});
    EXPECT_EQ(root.Log, (std::vector<std::string>{"click Box1"}));
}
