// Scroll boxes: ranges that follow the children, bars that show only when needed, scrolling that
// moves the children, and the bar settings form files hold.
#include "std_rig.h"
#include "ui/std/scroll_box.h"

#include <gtest/gtest.h>

#include <string>

using namespace qva;
using qva::test::TStdRig;

namespace {

// 200 x 100 with a 2-pixel border; a red child reaching down to 300.
constexpr const char* kBox = R"(object Box: TScrollBox
  Left = 0
  Top = 0
  Width = 200
  Height = 100
  VertScrollBar.Increment = 10
  object Child: TWinControl
    Left = 20
    Top = 250
    Width = 50
    Height = 50
    Color = clRed
  end
end)";

struct BoxRig : TStdRig {
    TScrollBox* box = nullptr;
    TControl* child = nullptr;
    explicit BoxRig(const char* text = kBox) {
        RegisterScrollBoxClasses();
        box = Load<TScrollBox>(text);
        child = box->ControlCount() ? box->Controls(0) : nullptr;
        Pump();
    }
};

}  // namespace

TEST(ScrollBox, RangeFollowsTheChildrenAndOnlyTheNeededBarShows) {
    BoxRig r;
    ASSERT_NE(r.child, nullptr);
    EXPECT_EQ(r.box->VertScrollBar()->Range(), 300);
    EXPECT_EQ(r.box->HorzScrollBar()->Range(), 70);
    EXPECT_TRUE(r.box->VertScrollBar()->IsScrollBarVisible());
    EXPECT_FALSE(r.box->HorzScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(r.box->ClientWidth(), 196 - kScrollBarSize);
    EXPECT_EQ(r.box->ClientHeight(), 96);
    // A child moved within the client area takes the bar away; the content exactly as tall as
    // the client area needs none either.
    r.child->SetTop(46);
    EXPECT_FALSE(r.box->VertScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(r.box->ClientWidth(), 196);
    r.child->SetTop(47);
    EXPECT_TRUE(r.box->VertScrollBar()->IsScrollBarVisible());
}

TEST(ScrollBox, BarPressesAndPositionScrollTheChildren) {
    BoxRig r;
    r.Click(190, 95);  // down arrow: one increment
    EXPECT_EQ(r.box->VertScrollBar()->Position(), 10);
    EXPECT_EQ(r.child->Top(), 240);
    r.box->VertScrollBar()->SetPosition(1000);  // clamped to range - client height
    EXPECT_EQ(r.box->VertScrollBar()->Position(), 300 - 96);
    EXPECT_EQ(r.child->Top(), 250 - 204);
    EXPECT_EQ(r.Pixel(2 + 30, 2 + 50), ColorToPixel(clRed));
    EXPECT_EQ(r.Pixel(2 + 30, 2 + 40), ColorToPixel(clBtnFace));
    r.box->ScrollInView(r.child);  // already whole in view
    EXPECT_EQ(r.box->VertScrollBar()->Position(), 204);
    r.box->VertScrollBar()->SetPosition(0);
    EXPECT_EQ(r.child->Top(), 250);
    r.box->ScrollInView(r.child);  // below the view: scrolled until its bottom shows
    EXPECT_EQ(r.child->Top(), 96 - 50);
    // Without AutoScroll the range is what it was set to.
    r.box->SetAutoScroll(false);
    r.box->VertScrollBar()->SetRange(0);
    EXPECT_FALSE(r.box->VertScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(r.box->VertScrollBar()->Position(), 0);
}

TEST(ScrollBox, StoredPositionKeepsTheChildrenWhereTheFileHasThem) {
    BoxRig r(R"(object Box: TScrollBox
  Width = 200
  Height = 100
  BorderStyle = bsNone
  VertScrollBar.Position = 120
  object Child: TWinControl
    Left = 20
    Top = 130
    Width = 50
    Height = 50
  end
end)");
    ASSERT_NE(r.child, nullptr);
    EXPECT_EQ(r.box->VertScrollBar()->Position(), 120);
    EXPECT_EQ(r.child->Top(), 130);
    EXPECT_EQ(r.box->VertScrollBar()->Range(), 300);

    const std::string text = qva::test::ComponentText(r.box);
    EXPECT_NE(text.find("VertScrollBar.Position = 120"), std::string::npos) << text;
    EXPECT_EQ(text.find("Range"), std::string::npos);  // worked out again on loading
}
