// Controls: where mouse input lands, how windows and graphic controls paint their areas, and a
// control tree read from object text.
#include "core/class_registry.h"
#include "core/reader.h"
#include "core/writer.h"
#include "platform/virtual_keys.h"
#include "ui/controls.h"

#include <gtest/gtest.h>

#include <functional>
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

namespace {

// A graphic control that takes part in keyboard access, as painted buttons and hotspots do.
class TKeyBox : public TBox {
    QVA_CLASS(TKeyBox, TBox)
    using TBox::TBox;
    bool WantsKeyFocus() const override { return true; }
};
QVA_DEFINE_CLASS(TKeyBox) {}

// k1, a windowed tab stop w, k2, and a panel without a tab stop holding k3: the key stops run
// k1, k2 (a container's key items first), w, k3.
struct KeyStops {
    TSurface surface{200, 100, kSentinel};
    TWinControl root{nullptr};
    TKeyBox* k1 = Add<TKeyBox>(&root, "k1", 0);
    TWinControl* w = Add<TWinControl>(&root, "w", 40);
    TKeyBox* k2 = Add<TKeyBox>(&root, "k2", 80);
    TWinControl* panel = Add<TWinControl>(&root, "panel", 120);
    TKeyBox* k3 = Add<TKeyBox>(panel, "k3", 0);
    std::vector<std::string> clicks;

    KeyStops() {
        root.SetBounds(0, 0, 200, 100);
        w->SetTabStop(true);
        panel->SetBounds(120, 0, 60, 60);
        for (TControl* c : std::vector<TControl*>{k1, w, k2, k3})
            c->OnClick = [this](TObject* s) { clicks.push_back(static_cast<TComponent*>(s)->Name()); };
        root.SetPaintSurface(&surface);
    }
    template <class T>
    T* Add(TWinControl* parent, const char* name, int left) {
        auto* c = new T(&root);
        c->SetName(name);
        c->SetBounds(left, 0, 30, 20);
        c->SetParent(parent);
        return c;
    }
    void Key(uint16_t key, TShiftState shift = 0) { root.DispatchKey(WM_KEYDOWN, key, shift); }
    // The key item's name, or the focused window's, or "-".
    std::string At() const {
        if (TControl* item = root.KeyItem()) return item->Name();
        return root.FocusedControl() ? root.FocusedControl()->Name() : "-";
    }
};

}  // namespace

TEST(Controls, TabStepsThroughKeyItemsAndWindowedStopsPassingOverUnusableOnes) {
    struct Step {
        const char* what;
        std::function<void(KeyStops&)> change;
        uint16_t key;
        TShiftState shift;
        const char* at;
    };
    const std::vector<Step> steps = {
        {"first Tab", nullptr, VK_TAB, 0, "k1"},
        {"next", nullptr, VK_TAB, 0, "k2"},
        {"a windowed stop takes the focus", nullptr, VK_TAB, 0, "w"},
        {"into a container", nullptr, VK_TAB, 0, "k3"},
        {"wraps round", nullptr, VK_TAB, 0, "k1"},
        {"Shift+Tab wraps back", nullptr, VK_TAB, ssShift, "k3"},
        {"hidden container passed over", [](KeyStops& t) { t.panel->Hide(); }, VK_TAB, ssShift, "w"},
        {"disabled item passed over", [](KeyStops& t) { t.k2->SetEnabled(false); }, VK_TAB, ssShift, "k1"},
        {"a disabled item still marks the place", [](KeyStops& t) { t.k1->SetEnabled(false); }, VK_TAB, 0, "w"},
        {"Ctrl+Tab is not Tab", nullptr, VK_TAB, ssCtrl, "w"},
    };
    KeyStops t;
    for (const Step& s : steps) {
        if (s.change) s.change(t);
        t.Key(s.key, s.shift);
        EXPECT_EQ(t.At(), s.at) << s.what;
    }
}

TEST(Controls, EnterAndSpaceActivateTheKeyItemOnly) {
    KeyStops t;
    t.Key(VK_RETURN);  // nothing marked yet
    t.root.SetKeyItem(t.k2);
    t.Key(VK_RETURN);
    t.Key(VK_SPACE);
    t.Key(VK_RETURN, ssAlt);  // the desktop's full-screen key, not an activation
    t.k2->SetEnabled(false);
    t.Key(VK_RETURN);
    EXPECT_EQ(t.clicks, (std::vector<std::string>{"k2", "k2"}));

    // A focused window gets the keys and the mark goes; a key item takes the focus back.
    uint16_t seen = 0;
    t.w->OnKeyDown = [&](TObject*, uint16_t& k, TShiftState) { seen = k; };
    t.w->SetFocus();
    EXPECT_EQ(t.root.KeyItem(), nullptr);
    t.Key(VK_SPACE);
    EXPECT_EQ(seen, VK_SPACE);
    t.root.SetKeyItem(t.k1);
    EXPECT_EQ(t.root.FocusedControl(), nullptr);
    t.Key(VK_RETURN);
    EXPECT_EQ(t.clicks.back(), "k1");

    delete t.k1;  // an item going away leaves no dangling mark
    EXPECT_EQ(t.root.KeyItem(), nullptr);
}

TEST(Controls, TheKeyItemIsMarkedWithADottedFrameOverItsPainting) {
    KeyStops t;
    t.root.Update();
    const uint32_t blue = ColorToPixel(clBlue);
    EXPECT_EQ(t.surface.Pixel(80, 0), blue);
    t.root.SetKeyItem(t.k2);
    t.root.Update();
    EXPECT_EQ(t.surface.Pixel(80, 0), blue ^ 0xFFFFFF);  // the frame's dots invert what lies under
    EXPECT_EQ(t.surface.Pixel(81, 0), blue);
    EXPECT_EQ(t.surface.Pixel(90, 10), blue);             // inside: untouched
    t.root.SetKeyItem(nullptr);
    t.root.Update();
    EXPECT_EQ(t.surface.Pixel(80, 0), blue);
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
