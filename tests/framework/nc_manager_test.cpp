// The non-client frame manager: the rectangle model, the hit test with enlarged resize corners, the
// client area it leaves, painting through OnPaint, attaching by WM_NCMANAGER, and a borderless
// skinned form moved and sized through the screen's input path.
#include "core/class_registry.h"
#include "core/object_text.h"
#include "core/reader.h"
#include "framework/framework_classes.h"
#include "framework/framework_messages.h"
#include "framework/nc_manager.h"
#include "framework/sx_form.h"
#include "support/app_rig.h"
#include "support/exception_message.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace qva;
using qva::test::MessageOf;

namespace {

// A form that hands its frame to the manager it is told of, as the form base does: the hit test
// after its own handling, the size calculation and the paint instead of its own.
class TFramedForm : public TForm {
    QVA_CLASS(TFramedForm, TForm)
    using TForm::TForm;
    TNCManager* Manager = nullptr;
    std::vector<std::string> Notices;  // "attach Name" / "detach Name"

protected:
    void WndProc(TMessage& m) override {
        switch (m.Msg) {
            case WM_NCMANAGER: {
                auto* manager = reinterpret_cast<TNCManager*>(m.LParam);
                const bool attach = (m.WParam & 0xFF) != 0;
                Notices.push_back((attach ? "attach " : "detach ") + manager->Name());
                Manager = attach ? manager : nullptr;
                RecreateWnd();
                return;
            }
            case WM_NCHITTEST:
                TForm::WndProc(m);
                if (Manager) Manager->NCMessage(m);
                return;
            case WM_NCCALCSIZE:
            case WM_NCPAINT:
                if (Manager && Manager->NCMessage(m)) return;
                break;
            default: break;
        }
        TForm::WndProc(m);
    }
};
QVA_DEFINE_CLASS(TFramedForm) {}

struct NCManagerTest : ::testing::Test {
    NCManagerTest() {
        RegisterFrameworkClasses();
        RegisterClass(TFramedForm::StaticClass());
    }
    // A borderless form at (30, 40) with a manager of the given widths.
    TNCManager& Frame(int width, int height, int l, int t, int r, int b, int caption, int resize) {
        form.SetBorderStyle(bsNone);
        form.SetBounds(30, 40, width, height);
        manager = new TNCManager(&form);
        manager->SetName("NC");
        manager->SetWLeft(l);
        manager->SetWTop(t);
        manager->SetWRight(r);
        manager->SetWBottom(b);
        manager->SetWCaption(caption);
        manager->SetWResize(resize);
        manager->SetControl(&form);
        return *manager;
    }
    // The hit code at a point of the window (window coordinates).
    LRESULT HitAt(TPoint p) { return form.Perform(WM_NCHITTEST, 0, MakeLParam(form.Left() + p.X, form.Top() + p.Y)); }
    void Drag(TPoint from, TPoint to) {
        rig.sys.InjectMouseDown(from.X, from.Y);
        rig.sys.InjectMouseMove(to.X, to.Y, ssLeft);
        rig.sys.InjectMouseUp(to.X, to.Y);
        rig.Pump();
    }

    test::AppRig rig{400, 300};
    TFramedForm form{nullptr};
    TNCManager* manager = nullptr;
};

}  // namespace

TEST_F(NCManagerTest, TheModelDividesTheFrameIntoTheNamedRectangles) {
    TNCManager& nc = Frame(300, 200, 3, 4, 5, 6, 10, 20);
    EXPECT_EQ(nc.Items().size(), 34u);
    struct Case {
        int kind, part, sub;
        TRect rect;
        int hit;
    };
    // Distinct widths on every side, so a left taken for a right shows.
    for (const Case& c : {
             Case{ncrWindow, -1, -1, Bounds(0, 0, 300, 200), -1},
             Case{ncrCaption, -1, -1, Bounds(3, 4, 292, 10), HTCAPTION},
             Case{ncrEdge, ncEdgeTop, 0, Bounds(3, 0, 292, 4), -1},
             Case{ncrEdge, ncEdgeTop, 1, Bounds(20, 0, 260, 4), HTTOP},
             Case{ncrEdge, ncEdgeBottom, -1, Bounds(0, 194, 300, 6), -1},
             Case{ncrEdge, ncEdgeLeft, 0, Bounds(0, 4, 3, 190), -1},
             Case{ncrEdge, ncEdgeRight, 1, Bounds(295, 20, 5, 160), HTRIGHT},
             Case{ncrCorner, ncCornerTopLeft, 3, Bounds(3, 0, 17, 4), -1},
             Case{ncrCorner, ncCornerBottomLeft, 2, Bounds(0, 180, 3, 14), HTBOTTOMLEFT},
             Case{ncrCorner, ncCornerTopRight, 1, Bounds(280, 0, 20, 4), HTTOPRIGHT},
             Case{ncrCorner, ncCornerTopRight, 2, Bounds(295, 4, 5, 16), HTTOPRIGHT},
             Case{ncrCorner, ncCornerBottomRight, 0, Bounds(295, 180, 5, 20), -1},
             Case{ncrCorner, ncCornerBottomRight, 3, Bounds(280, 194, 15, 6), -1},
         }) {
        const TNCRectItem& item = nc.FindRectItem(c.kind, c.part, c.sub);
        EXPECT_EQ(item.Rect, c.rect) << c.kind << "," << c.part << "," << c.sub;
        EXPECT_EQ(item.HitCode, c.hit) << c.kind << "," << c.part << "," << c.sub;
    }
    EXPECT_EQ(nc.GetPartRect(ncrEdge, ncEdgeLeft, -1), Bounds(0, 0, 3, 200));

    for (auto [kind, part, sub] : {std::tuple{ncrEdge, ncEdgeTop, 2}, std::tuple{ncrCorner, 4, 1}, std::tuple{5, -1, -1}})
        EXPECT_EQ(MessageOf([&, k = kind, p = part, s = sub] { nc.FindRectItem(k, p, s); }),
                  "TNCManager.FindRectItem: Unknown Rect Ids");
}

TEST_F(NCManagerTest, TheHitTestScansFromTheLastItemSoTheResizeCornersReachAlongTheEdges) {
    Frame(300, 200, 4, 4, 4, 4, 0, 25);
    int rebuilt = 0;
    manager->OnFinish = [&](TObject*) { ++rebuilt; };
    struct Case {
        TPoint p;
        LRESULT hit;
    };
    for (const Case& c : {Case{{2, 10}, HTTOPLEFT}, Case{{2, 100}, HTLEFT}, Case{{150, 2}, HTTOP},
                          Case{{298, 198}, HTBOTTOMRIGHT}, Case{{150, 100}, HTCLIENT}, Case{{20, 2}, HTTOPLEFT},
                          Case{{297, 180}, HTBOTTOMRIGHT}, Case{{150, 197}, HTBOTTOM}})
        EXPECT_EQ(HitAt(c.p), c.hit) << c.p.X << "," << c.p.Y;
    EXPECT_EQ(rebuilt, 1);

    // A new size gives a new model before the next hit test.
    form.SetBounds(form.Left(), form.Top(), 400, 250);
    EXPECT_EQ(HitAt({398, 248}), HTBOTTOMRIGHT);
    EXPECT_EQ(HitAt({298, 198}), HTCLIENT);
    EXPECT_EQ(rebuilt, 2);
    // So does a new width.
    manager->SetWResize(10);
    EXPECT_EQ(HitAt({2, 20}), HTLEFT);
    EXPECT_EQ(rebuilt, 3);
    // Corner zones longer than half the window overlap: the later item, top-right, answers.
    manager->SetWResize(300);
    EXPECT_EQ(HitAt({150, 2}), HTTOPRIGHT);
}

TEST_F(NCManagerTest, OnHitTestDecidesWithTheFormsOwnAnswerAtHand) {
    Frame(300, 200, 4, 4, 4, 4, 20, 25);
    std::vector<int> preset;
    manager->OnHitTest = [&](TObject* sender, int& hit) {
        EXPECT_EQ(sender, manager);
        preset.push_back(hit);
        hit = HTCAPTION;
    };
    EXPECT_EQ(HitAt({150, 100}), HTCAPTION);
    EXPECT_EQ(preset, std::vector<int>{HTCLIENT});
}

TEST_F(NCManagerTest, TheClientAreaIsWhatTheBordersAndCaptionLeave) {
    Frame(300, 200, 3, 4, 5, 6, 10, 20);
    auto* child = new TWinControl(&form);
    child->SetParent(&form);
    child->SetAlign(alClient);
    form.Realign();
    EXPECT_EQ(form.ClientOrigin(), (TPoint{3, 14}));
    EXPECT_EQ(form.ClientRect(), (TRect{0, 0, 292, 180}));
    EXPECT_EQ(child->BoundsRect(), (TRect{0, 0, 292, 180}));

    manager->SetWCaption(20);
    EXPECT_EQ(form.ClientOrigin(), (TPoint{3, 24}));
    EXPECT_EQ(child->Height(), 170);
}

TEST_F(NCManagerTest, OnPaintPaintsTheFrameOnTheWholeWindowsCanvas) {
    TNCManager& nc = Frame(200, 150, 4, 4, 4, 4, 16, 20);
    form.SetColor(clWhite);
    std::vector<TRect> seen;
    nc.OnPaint = [&](TObject* sender) {
        auto* m = static_cast<TNCManager*>(sender);
        TCanvas& c = *m->Canvas();
        c.Brush.Color = clBlue;
        c.FillRect(m->GetPartRect(ncrWindow, -1, -1));
        c.Brush.Color = clRed;
        c.FillRect(m->GetPartRect(ncrCaption, -1, -1));
        seen.push_back(m->GetPartRect(ncrCaption, -1, -1));
    };
    form.Show();
    rig.Pump();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(nc.Canvas(), nullptr);
    const TPoint o{form.Left(), form.Top()};
    EXPECT_EQ(rig.Pixel({o.X + 1, o.Y + 1}), ColorToPixel(clBlue));
    EXPECT_EQ(rig.Pixel({o.X + 100, o.Y + 10}), ColorToPixel(clRed));
    EXPECT_EQ(rig.Pixel({o.X + 199, o.Y + 149}), ColorToPixel(clBlue));
    // The client area is the form's own: the frame's painting stays out of it.
    EXPECT_EQ(rig.Pixel({o.X + 100, o.Y + 80}), ColorToPixel(clWhite));
}

TEST_F(NCManagerTest, SettingControlMovesTheManagerFromOneFormToTheNext) {
    Frame(300, 200, 4, 4, 4, 4, 0, 25);
    TFramedForm other(nullptr);
    other.SetBorderStyle(bsNone);
    manager->SetControl(&other);
    EXPECT_EQ(form.Notices, (std::vector<std::string>{"attach NC", "detach NC"}));
    EXPECT_EQ(other.Notices, std::vector<std::string>{"attach NC"});
    EXPECT_EQ(form.Manager, nullptr);
    EXPECT_EQ(other.Manager, manager);
    // A manager that goes away first leaves no form pointing at it.
    delete manager;
    EXPECT_EQ(other.Manager, nullptr);
}

TEST_F(NCManagerTest, TheControlDefaultsToTheOwningFormAndNothingElse) {
    TNCManager owned(&form);
    EXPECT_EQ(owned.Control(), &form);
    TComponent holder(nullptr);
    TNCManager stray(&holder);
    EXPECT_EQ(MessageOf([&] { stray.Control(); }), "TNCManager.GetWinControl: Owner is not Form");
}

TEST_F(NCManagerTest, AManagerReadFromAFormFileFramesItsForm) {
    rig.LoadAndShow(form, R"(object SkinForm: TFramedForm
  Left = 20
  Top = 30
  Width = 240
  Height = 160
  BorderStyle = bsNone
  object NC: TNCManager
    WLeft = 5
    WTop = 5
    WRight = 5
    WBottom = 5
    WCaption = 15
    WResize = 30
  end
end
)");
    EXPECT_EQ(form.Notices, std::vector<std::string>{"attach NC"});
    EXPECT_EQ(form.ClientOrigin(), (TPoint{5, 20}));
    EXPECT_EQ(HitAt({100, 10}), HTCAPTION);

    // Outside a form nothing is framed: loading fails.
    TComponent holder(nullptr);
    std::string binary;
    ObjectTextToBinary("object Holder: TComponent\n  object NC: TNCManager\n  end\nend\n", 0, binary);
    EXPECT_EQ(MessageOf([&] { BinaryToComponent(binary, &holder); }), "TNCManager.Loaded: Missing Control");
}

TEST_F(NCManagerTest, ABorderlessSkinnedFormMovesByItsCaptionAndSizesByItsCorner) {
    Frame(200, 150, 4, 4, 4, 4, 20, 25);
    form.Show();
    rig.Pump();

    // The caption lies below the top border: dragging it moves the form.
    Drag({30 + 100, 40 + 12}, {30 + 140, 40 + 62});
    EXPECT_EQ(form.BoundsRect(), Bounds(70, 90, 200, 150));
    // The bottom-right resize zone reaches 25 pixels up the right edge.
    Drag({70 + 198, 90 + 130}, {70 + 238, 90 + 150});
    EXPECT_EQ(form.BoundsRect(), Bounds(70, 90, 240, 170));
    // The new size has its own model: the corner is where the form now ends.
    EXPECT_EQ(HitAt({238, 168}), HTBOTTOMRIGHT);
    // The client area follows the new size.
    EXPECT_EQ(form.ClientRect(), (TRect{0, 0, 232, 142}));
}

TEST_F(NCManagerTest, TheFormBaseTakesTheManagerAndLetsItGo) {
    TSXForm sx(nullptr);
    auto* nc = new TNCManager(&sx);
    nc->SetControl(&sx);
    EXPECT_EQ(sx.NCManager(), nc);
    nc->SetControl(nullptr);
    EXPECT_EQ(sx.NCManager(), nullptr);
    nc->SetControl(&sx);
    delete nc;
    EXPECT_EQ(sx.NCManager(), nullptr);
}
