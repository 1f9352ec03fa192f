// Tabs and pages: notebooks read from form files show only their active page; the tab set and
// the tabbed notebook switch pages by mouse and keyboard.
#include "core/class_registry.h"
#include "support/app_rig.h"
#include "ui/std/tabs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qva;

namespace {

// A form class whose registered fields are filled from the form file by object name and whose
// registered methods are bound to the event names the file gives, so after loading, tests reach
// the notebooks and boxes through these members and read the event order from Log.
class TTabsForm : public TForm {
    QVA_CLASS(TTabsForm, TForm)
    using TForm::TForm;
    TNotebook* Notebook1 = nullptr;
    TTabSet* TabSet1 = nullptr;
    TTabbedNotebook* Tabbed1 = nullptr;
    TWinControl* RedBox = nullptr;
    TWinControl* LimeBox = nullptr;
    TWinControl* BlueBox = nullptr;
    TWinControl* YellowBox = nullptr;
    // TabSet1Change copies this into `allow`, so a test can make the tab set refuse a change by
    // setting it false before a click.
    bool AllowChange = true;
    // Holds "change N" and "click Name" entries in arrival order; tests compare the whole vector,
    // so any extra event fails them.
    std::vector<std::string> Log;
    // Logs the requested tab even when the change is refused, and moves Notebook1 only when it is
    // allowed; the notebook follows the tab set through this handler alone.
    void TabSet1Change(TObject*, int newTab, bool& allow) {
        allow = AllowChange;
        Log.push_back("change " + std::to_string(newTab));
        if (allow) Notebook1->SetPageIndex(newTab);
    }
    // Shared by TabSet1 and Tabbed1; the sender's component name tells the two apart in Log.
    void Clicked(TObject* sender) { Log.push_back("click " + static_cast<TComponent*>(sender)->Name()); }
};
// The method names must match the OnChange and OnClick values in FormText, and the field names
// must match the object names there, or binding and field filling miss them.
QVA_DEFINE_CLASS(TTabsForm) {
    c.Method("TabSet1Change", &TTabsForm::TabSet1Change)
     .Method("Clicked", &TTabsForm::Clicked)
     .Field("Notebook1", &TTabsForm::Notebook1)
     .Field("TabSet1", &TTabsForm::TabSet1)
     .Field("Tabbed1", &TTabsForm::Tabbed1)
     .Field("RedBox", &TTabsForm::RedBox)
     .Field("LimeBox", &TTabsForm::LimeBox)
     .Field("BlueBox", &TTabsForm::BlueBox)
     .Field("YellowBox", &TTabsForm::YellowBox);
}

// The notebook and the tabbed notebook part of the form file, as it is written back.
const char* const kNotebookText =
    "  object Notebook1: TNotebook\n"
    "    Left = 0\n"
    "    Top = 0\n"
    "    Width = 200\n"
    "    Height = 100\n"
    "    TabOrder = 0\n"
    "    PageIndex = 1\n"
    "    object TPage\n"
    "      Left = 0\n"
    "      Top = 0\n"
    "      Width = 200\n"
    "      Height = 100\n"
    "      Caption = 'First'\n"
    "      Visible = False\n"
    "      TabOrder = 0\n"
    "      object RedBox: TWinControl\n"
    "        Left = 10\n"
    "        Top = 10\n"
    "        Width = 50\n"
    "        Height = 50\n"
    "        TabOrder = 0\n"
    "        Color = clRed\n"
    "      end\n"
    "    end\n"
    "    object TPage\n"
    "      Left = 0\n"
    "      Top = 0\n"
    "      Width = 200\n"
    "      Height = 100\n"
    "      Caption = 'Second'\n"
    "      TabOrder = 1\n"
    "      object LimeBox: TWinControl\n"
    "        Left = 10\n"
    "        Top = 10\n"
    "        Width = 50\n"
    "        Height = 50\n"
    "        TabOrder = 0\n"
    "        Color = clLime\n"
    "      end\n"
    "    end\n"
    "  end\n";

// kNotebookText is spliced in unchanged so the notebook test can search the written-back form for
// exactly this text; the tabbed notebook gets three pages with TabsPerRow = 2, which forces a
// second row of tabs.
std::string FormText() {
    return std::string("object TabsForm: TTabsForm\n"
                       "  Left = 0\n"
                       "  Top = 0\n"
                       "  Width = 420\n"
                       "  Height = 300\n"
                       "  BorderStyle = bsNone\n") +
           kNotebookText +
           "  object TabSet1: TTabSet\n"
           "    Left = 0\n"
           "    Top = 100\n"
           "    Width = 200\n"
           "    Height = 21\n"
           "    Tabs.Strings = (\n"
           "      'First'\n"
           "      'Second')\n"
           "    TabIndex = 1\n"
           "    OnChange = TabSet1Change\n"
           "    OnClick = Clicked\n"
           "  end\n"
           "  object Tabbed1: TTabbedNotebook\n"
           "    Left = 210\n"
           "    Top = 0\n"
           "    Width = 200\n"
           "    Height = 150\n"
           "    TabsPerRow = 2\n"
           "    TabFont.Height = -16\n"
           "    OnClick = Clicked\n"
           "    object TTabPage\n"
           "      Caption = 'One'\n"
           "      object BlueBox: TWinControl\n"
           "        Left = 10\n"
           "        Top = 10\n"
           "        Width = 40\n"
           "        Height = 40\n"
           "        TabStop = True\n"
           "        Color = clBlue\n"
           "      end\n"
           "    end\n"
           "    object TTabPage\n"
           "      Caption = 'Two'\n"
           "      object YellowBox: TWinControl\n"
           "        Left = 10\n"
           "        Top = 10\n"
           "        Width = 40\n"
           "        Height = 40\n"
           "        Color = clYellow\n"
           "      end\n"
           "    end\n"
           "    object TTabPage\n"
           "      Caption = 'Three'\n"
           "    end\n"
           "  end\n"
           "end\n";
}

// Both the tab classes and TTabsForm are registered before the form is created and filled, so the
// reader can resolve every class name in FormText.
struct Rig : test::AppRig {
    TTabsForm* form = nullptr;

    Rig() {
        RegisterTabClasses();
        RegisterClass(TTabsForm::StaticClass());
        form = app.CreateForm<TTabsForm>();
        LoadAndShow(*form, FormText());
    }
    // The screen point of a client point of a control.
    TPoint At(TControl* c, int x, int y) { return c->ClientToScreen({x, y}); }
};

}  // namespace

TEST(Tabs, NotebookFromAFormFileShowsOnlyItsActivePageAndWritesBackItsPages) {
    Rig r;
    TNotebook* nb = r.form->Notebook1;
    ASSERT_NE(nb, nullptr);
    ASSERT_EQ(nb->PageCount(), 2);  // the notebook's own first page gave way to the file's
    EXPECT_EQ(nb->PageIndex(), 1);
    EXPECT_EQ(nb->ActivePage(), "Second");
    EXPECT_EQ(nb->Pages().Count(), 2);
    EXPECT_EQ(nb->Pages().Strings(0), "First");
    EXPECT_EQ(r.form->RedBox->Parent(), nb->Page(0));
    EXPECT_EQ(r.form->RedBox->Owner(), r.form);
    EXPECT_EQ(nb->Page(0)->Owner(), nb);
    // Page 1 is active, so the lime box at client 10..60 covers the point (30, 30) and the red box
    // on the hidden page does not.
    EXPECT_EQ(r.Pixel(r.At(nb, 30, 30)), ColorToPixel(clLime));

    // The lowercase name still selects the page captioned 'First', as the red pixel shows; a
    // caption no page has throws instead.
    nb->SetActivePage("first");
    r.Pump();
    EXPECT_EQ(r.Pixel(r.At(nb, 30, 30)), ColorToPixel(clRed));
    EXPECT_THROW(nb->SetActivePage("Third"), EListError);

    // Pages made through the Pages list are real pages.
    nb->Pages().Add("Third");
    ASSERT_EQ(nb->PageCount(), 3);
    EXPECT_EQ(nb->Page(2)->Caption(), "Third");
    // Deleting through the list removes the real page too, bringing the count back to two.
    nb->Pages().Delete(2);
    EXPECT_EQ(nb->PageCount(), 2);

    // Restores the page index the text was read with, so the written form, including Visible =
    // False on the first page, matches kNotebookText exactly.
    nb->SetPageIndex(1);
    const std::string text = test::ComponentText(r.form);
    EXPECT_NE(text.find(kNotebookText), std::string::npos) << text;
    // The pages are written as nested objects only, never as a Pages list.
    EXPECT_EQ(text.find("Pages"), std::string::npos);

    // A control put on the notebook itself, not on a page, is not lost on writing.
    auto* stray = new TWinControl(r.form);
    stray->SetName("Stray");
    stray->SetParent(nb);
    EXPECT_NE(test::ComponentText(r.form).find("    object Stray: TWinControl"), std::string::npos);
}

TEST(Tabs, TabSetClickAsksOnChangeAndSwitchesTheNotebookPage) {
    Rig r;
    TTabSet* ts = r.form->TabSet1;
    TNotebook* nb = r.form->Notebook1;
    EXPECT_EQ(ts->TabIndex(), 1);
    EXPECT_EQ(ts->Tabs().Count(), 2);
    const auto layout = ts->TabLayout();
    ASSERT_EQ(layout.size(), 2u);
    // The selected tab is painted in its colour; the other one in the unselected colour.
    const TRect first = layout[0].second, second = layout[1].second;
    EXPECT_EQ(r.Pixel(r.At(ts, second.Left + 8, 3)), ColorToPixel(clBtnFace));
    EXPECT_EQ(r.Pixel(r.At(ts, first.Left + 7, 3)), ColorToPixel(clWindow));
    EXPECT_EQ(r.Pixel(r.At(ts, ts->Width() - 2, 0)), ColorToPixel(clWindowFrame));

    // With the change refused, OnChange still runs and logs "change 0", but TabIndex stays 1 and
    // no click entry follows.
    r.form->AllowChange = false;
    const TPoint p = r.At(ts, first.Left + 8, 8);
    r.sys.InjectClick(p.X, p.Y);
    r.Pump();
    EXPECT_EQ(ts->TabIndex(), 1);
    EXPECT_EQ(r.form->Log, std::vector<std::string>{"change 0"});

    // Now the handler allows it: tab set and notebook both move to 0, and the click is logged
    // after the change.
    r.form->AllowChange = true;
    r.sys.InjectClick(p.X, p.Y);
    r.Pump();
    EXPECT_EQ(ts->TabIndex(), 0);
    EXPECT_EQ(nb->PageIndex(), 0);
    EXPECT_EQ(r.Pixel(r.At(nb, 30, 30)), ColorToPixel(clRed));
    EXPECT_EQ(r.form->Log.back(), "click TabSet1");
    EXPECT_EQ(r.Pixel(r.At(ts, first.Left + 8, 3)), ColorToPixel(clBtnFace));
    // Only two tabs exist, so index 2 is out of range.
    EXPECT_THROW(ts->SetTabIndex(2), EInvalidOperation);
}

TEST(Tabs, TabSetScrollsWhenItsTabsDoNotFit) {
    Rig r;
    TTabSet* ts = r.form->TabSet1;
    // Clearing OnChange keeps TabSet1Change, and with it Notebook1's SetPageIndex, out of the
    // selections below, which reach tab 11 while the notebook has two pages.
    r.form->AllowChange = false;  // leave the notebook alone
    ts->OnChange.Clear();
    // 2 + 10 = 12 tabs; fewer than 12 laid out proves they do not all fit.
    for (int i = 0; i < 10; ++i) ts->Tabs().Add("Tab number " + std::to_string(i));
    ASSERT_TRUE(ts->ScrollerShown());
    const size_t shown = ts->TabLayout().size();
    ASSERT_LT(shown, 12u);
    EXPECT_EQ(ts->FirstIndex(), 0);
    // ScrollerRect(true) is the right-hand scroller; one click advances FirstIndex by one.
    const TRect right = ts->ScrollerRect(true);
    const TPoint p = r.At(ts, right.Left + 3, right.Top + 3);
    r.sys.InjectClick(p.X, p.Y);
    r.Pump();
    EXPECT_EQ(ts->FirstIndex(), 1);
    EXPECT_EQ(ts->TabLayout().front().first, 1);
    // Selecting a tab out of view scrolls it in.
    ts->SetTabIndex(11);
    EXPECT_EQ(ts->TabLayout().back().first, 11);
    ts->SetTabIndex(0);
    EXPECT_EQ(ts->FirstIndex(), 0);
}

TEST(Tabs, TabbedNotebookSwitchesByClickAndCtrlTab) {
    Rig r;
    TTabbedNotebook* tn = r.form->Tabbed1;
    // The file names no PageIndex, so the first of the three TTabPage objects is active.
    ASSERT_EQ(tn->PageCount(), 3);
    EXPECT_STREQ(tn->Page(0)->ClassName().c_str(), "TTabPage");
    EXPECT_EQ(tn->PageIndex(), 0);
    EXPECT_EQ(tn->TabFont().Height(), -16);
    const TRect page = tn->PageRect();
    // BlueBox sits on page 0, and that page fills exactly the notebook's PageRect.
    EXPECT_EQ(r.form->BlueBox->Parent()->BoundsRect(), page);
    EXPECT_EQ(r.Pixel(r.At(tn, page.Left + 20, page.Top + 20)), ColorToPixel(clBlue));
    // Two tabs a row: two rows, the selected tab's row next to the pages.
    const auto layout = tn->TabLayout();
    ASSERT_EQ(layout.size(), 3u);
    // Tab 0, selected, has the larger Top than tab 2 in the other row, so the selected row lies
    // nearer the pages.
    EXPECT_GT(layout[0].second.Top, layout[2].second.Top);

    const TRect two = layout[1].second;
    const TPoint p = r.At(tn, two.Left + 10, two.Top + 5);
    r.sys.InjectClick(p.X, p.Y);
    r.Pump();
    EXPECT_EQ(tn->PageIndex(), 1);
    EXPECT_EQ(r.Pixel(r.At(tn, page.Left + 20, page.Top + 20)), ColorToPixel(clYellow));
    // Only the click is logged: the tabbed notebook has no OnChange set yet, and the tab set is
    // not involved.
    EXPECT_EQ(r.form->Log, std::vector<std::string>{"click Tabbed1"});

    // OnChange may refuse.
    tn->OnChange = [](TObject*, int newTab, bool& allow) { allow = newTab != 2; };
    // Ctrl+Tab reaches the notebook from a control on its page; Ctrl+Shift+Tab goes back.
    tn->SetPageIndex(0);
    r.form->BlueBox->SetFocus();
    r.sys.InjectKey(VK_TAB, ssCtrl);
    r.Pump();
    EXPECT_EQ(tn->PageIndex(), 1);
    EXPECT_TRUE(tn->Focused());  // not the box on the page that went away
    r.sys.InjectKey(VK_TAB, ssCtrl);
    r.Pump();
    // The second Ctrl+Tab asks for page 2, which the handler refuses, so page 1 stays.
    EXPECT_EQ(tn->PageIndex(), 1);
    r.sys.InjectKey(VK_TAB, ssCtrl | ssShift);
    r.Pump();
    // Ctrl+Shift+Tab steps back to page 0, whose blue box shows again in the page area.
    EXPECT_EQ(tn->PageIndex(), 0);
    EXPECT_EQ(r.Pixel(r.At(tn, page.Left + 20, page.Top + 20)), ColorToPixel(clBlue));
}
