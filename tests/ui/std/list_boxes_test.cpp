// List and combo boxes read from object text on a headless screen: selection by keys and clicks,
// owner drawing, scrolling, and picking from a combo box's drop-down list.
#include "form_rig.h"
#include "ui/std/edits.h"
#include "ui/std/list_boxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qva;

namespace {

using Rig = test::FormRig;

std::string ItemsText(int n) {
    std::string s = "  Items.Strings = (\n";
    for (int i = 0; i < n; ++i) s += "   'Item " + std::to_string(i) + "'\n";
    return s + "  )\n";
}

std::string ListBox(const std::string& extra, int items) {
    return " object List1: TListBox\n  Left = 10\n  Top = 10\n  Width = 120\n  Height = 69\n  ItemHeight = 13\n" + extra +
           ItemsText(items) + " end\n";
}

}  // namespace

TEST(ListBox, KeysAndClicksSelect) {
    Rig r(ListBox("", 20));
    auto* lb = r.Get<TListBox>("List1");
    ASSERT_NE(lb, nullptr);
    EXPECT_EQ(lb->Items()->Count(), 20);
    EXPECT_TRUE(lb->VertScrollBar().Visible());  // 20 rows do not fit in five
    const int h = lb->ItemHeight();
    int clicks = 0;
    lb->OnClick = [&](TObject*) { ++clicks; };

    r.Click(lb, 10, 2 * h + 2);
    EXPECT_EQ(lb->ItemIndex(), 2);
    EXPECT_EQ(clicks, 1);
    // The selected row shows in the highlight colour, the others in the window colour.
    EXPECT_EQ(r.Pixel(lb, lb->ClientWidth() - 3, 2 * h + 6), ColorToPixel(clHighlight));
    EXPECT_EQ(r.Pixel(lb, lb->ClientWidth() - 3, 1 * h + 6), ColorToPixel(clWindow));

    struct Step {
        TVirtualKey key;
        int index;
        int top;
    };
    const int page = lb->VisibleCount();
    for (const Step& s : std::vector<Step>{{VK_DOWN, 3, 0},
                                           {VK_UP, 2, 0},
                                           {VK_NEXT, 2 + page - 1, 2},  // the new row at the bottom
                                           {VK_END, 19, 20 - page},
                                           {VK_PRIOR, 19 - (page - 1), 20 - page},
                                           {VK_HOME, 0, 0}}) {
        r.Key(s.key);
        EXPECT_EQ(lb->ItemIndex(), s.index) << "key " << s.key;
        EXPECT_EQ(lb->TopIndex(), s.top) << "key " << s.key;
    }
    // A letter jumps to the next item starting with it.
    lb->Items()->Strings(0);
    lb->Items()->Put(7, "Zebra");
    r.sys.InjectText("z");
    r.Run();
    EXPECT_EQ(lb->ItemIndex(), 7);
}

TEST(ListBox, ExtendedSelectionWithShiftAndCtrl) {
    Rig r(ListBox("  MultiSelect = True\n", 8));
    auto* lb = r.Get<TListBox>("List1");
    const int h = lb->ItemHeight();
    r.Click(lb, 5, 1 * h + 1);
    r.Click(lb, 5, 3 * h + 1, ssShift);
    r.Click(lb, 5, 2 * h + 1, ssCtrl);
    EXPECT_EQ(lb->SelCount(), 2);
    EXPECT_TRUE(lb->Selected(1));
    EXPECT_FALSE(lb->Selected(2));
    EXPECT_TRUE(lb->Selected(3));
    r.Key(VK_DOWN, ssShift);  // from the anchor (2) to 3
    EXPECT_EQ(lb->SelCount(), 2);
    EXPECT_TRUE(lb->Selected(2));
}

TEST(ListBox, OwnerDrawnRowsGetTheirRectangleAndState) {
    Rig r(ListBox("  Style = lbOwnerDrawVariable\n", 6));
    auto* lb = r.Get<TListBox>("List1");
    std::vector<std::pair<int, TRect>> drawn;
    lb->OnMeasureItem = [](TWinControl*, int index, int& height) { height = index % 2 ? 20 : 10; };
    lb->OnDrawItem = [&](TWinControl* c, int index, TRect rect, TOwnerDrawState state) {
        drawn.emplace_back(index, rect);
        auto* box = static_cast<TListBox*>(c);
        box->Canvas().Brush.Color = state.Contains(odSelected) ? clRed : clLime;
        box->Canvas().FillRect(rect);
    };
    lb->SetStyle(lbOwnerDrawFixed);
    lb->SetStyle(lbOwnerDrawVariable);  // measure again with the handler set
    lb->Invalidate();
    r.Run();
    ASSERT_GE(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].second, (TRect{0, 0, lb->ClientWidth(), 10}));
    EXPECT_EQ(drawn[1].second, (TRect{0, 10, lb->ClientWidth(), 30}));
    EXPECT_EQ(drawn[2].second, (TRect{0, 30, lb->ClientWidth(), 40}));
    // A click in the second (tall) row selects it, and the handler paints it selected.
    r.Click(lb, 5, 25);
    EXPECT_EQ(lb->ItemIndex(), 1);
    EXPECT_EQ(r.Pixel(lb, 5, 25), ColorToPixel(clRed));
    EXPECT_EQ(r.Pixel(lb, 5, 5), ColorToPixel(clLime));
}

TEST(ComboBox, DropDownPickAndKeys) {
    Rig r(" object Combo1: TComboBox\n  Left = 10\n  Top = 10\n  Width = 120\n  Height = 21\n  Style = csDropDownList\n" +
          ItemsText(12) + " end\n object Edit1: TEdit\n  Left = 10\n  Top = 150\n end\n");
    auto* cb = r.Get<TComboBox>("Combo1");
    ASSERT_NE(cb, nullptr);
    int changes = 0;
    cb->OnChange = [&](TObject*) { ++changes; };

    r.Click(cb, 60, 10);
    ASSERT_TRUE(cb->DroppedDown());
    TForm* drop = cb->DropDownWindow();
    EXPECT_EQ(drop->FormStyle(), fsStayOnTop);
    EXPECT_EQ(drop->Top(), cb->ClientToScreen({0, cb->Height()}).Y);
    TCustomListBox* list = cb->DropDownList();
    EXPECT_EQ(list->VisibleCount(), 8);  // DropDownCount rows
    r.Click(list, 10, 3 * list->ItemHeight() + 2);
    EXPECT_FALSE(cb->DroppedDown());
    EXPECT_FALSE(drop->Visible());
    EXPECT_EQ(cb->ItemIndex(), 3);
    EXPECT_EQ(cb->Text(), "Item 3");
    EXPECT_EQ(changes, 1);

    // Arrow keys on the closed box change the choice; Escape in the open list keeps it.
    r.Key(VK_DOWN);
    EXPECT_EQ(cb->Text(), "Item 4");
    r.Key(VK_DOWN, ssAlt);
    ASSERT_TRUE(cb->DroppedDown());
    r.Key(VK_DOWN);
    r.Key(VK_ESCAPE);
    EXPECT_FALSE(cb->DroppedDown());
    EXPECT_EQ(cb->ItemIndex(), 4);
    r.Key(VK_F1 + 3);  // F4
    r.Key(VK_DOWN);
    r.Key(VK_RETURN);
    EXPECT_EQ(cb->ItemIndex(), 5);
    EXPECT_EQ(changes, 3);

    // A click elsewhere closes the list without a pick; one on the box's button while the list
    // shows closes it and does not open it again.
    r.Click(cb, 60, 10);
    ASSERT_TRUE(cb->DroppedDown());
    r.Click(r.Get<TEdit>("Edit1"), 5, 5);
    EXPECT_FALSE(cb->DroppedDown());
    r.Click(cb, 60, 10);
    ASSERT_TRUE(cb->DroppedDown());
    r.Click(cb, 60, 10);
    EXPECT_FALSE(cb->DroppedDown());
    EXPECT_EQ(cb->ItemIndex(), 5);
}

TEST(ComboBox, EditPartTypesAndFollowsPicks) {
    Rig r(" object Combo1: TComboBox\n  Left = 10\n  Top = 10\n  Width = 120\n  Height = 21\n" + ItemsText(3) + " end\n");
    auto* cb = r.Get<TComboBox>("Combo1");
    ASSERT_NE(cb->EditPart(), nullptr);
    cb->SetFocus();
    r.Run();
    EXPECT_TRUE(cb->EditPart()->Focused());
    r.sys.InjectText("abc");
    r.Run();
    EXPECT_EQ(cb->Text(), "abc");
    EXPECT_EQ(cb->ItemIndex(), -1);
    r.Key(VK_DOWN);  // from no choice to the first item
    EXPECT_EQ(cb->Text(), "Item 0");
    EXPECT_EQ(cb->EditPart()->Text(), "Item 0");
}
