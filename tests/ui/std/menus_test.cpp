// Menus: the tree as form files hold it, the popup that opens on the right button, the menu bar,
// and the keyboard inside open menus.
#include "core/class_registry.h"
#include "support/app_rig.h"
#include "ui/std/menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qva;

namespace {

// Test form that kFormText names as its class; the tests expect the three pointer fields to be set
// once the text loads, and ItemClick appends the sender's Name to Log, so Log shows which items
// ran and in what order.
class TMenuForm : public TForm {
    QVA_CLASS(TMenuForm, TForm)
    using TForm::TForm;
    TMainMenu* MainMenu1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TWinControl* Panel1 = nullptr;
    std::vector<std::string> Log;
    // Each OnClick = ItemClick in kFormText sits on a TMenuItem, so the sender is a menu item and
    // the entries read like "CopyItem".
    void ItemClick(TObject* sender) { Log.push_back(static_cast<TComponent*>(sender)->Name()); }
};
// Registers ItemClick and the three fields under the names the form text uses in its OnClick lines
// and object names.
QVA_DEFINE_CLASS(TMenuForm) {
    c.Method("ItemClick", &TMenuForm::ItemClick)
     .Field("MainMenu1", &TMenuForm::MainMenu1)
     .Field("PopupMenu1", &TMenuForm::PopupMenu1)
     .Field("Panel1", &TMenuForm::Panel1);
}

// Layout the tests count on: File holds Open, a separator and Exit; View holds two radio items of
// group 1 and a hidden item; the popup holds Copy, a disabled Paste, a separator, More with its
// submenu Deep, and Select All; Panel1 refers to the popup.
const char* const kFormText =
    "object MenuForm: TMenuForm\n"
    "  Left = 20\n"
    "  Top = 10\n"
    "  Width = 300\n"
    "  Height = 200\n"
    "  Caption = 'Menus'\n"
    "  Font.Charset = DEFAULT_CHARSET\n"
    "  Font.Color = clWindowText\n"
    "  Font.Height = -11\n"
    "  Font.Name = 'MS Sans Serif'\n"
    "  Visible = True\n"
    "  Menu = MainMenu1\n"
    "  object MainMenu1: TMainMenu\n"
    "    object FileItem: TMenuItem\n"
    "      Caption = '&File'\n"
    "      object OpenItem: TMenuItem\n"
    "        Caption = '&Open...'\n"
    "        ShortCut = 16463\n"
    "        OnClick = ItemClick\n"
    "      end\n"
    "      object N1: TMenuItem\n"
    "        Caption = '-'\n"
    "      end\n"
    "      object ExitItem: TMenuItem\n"
    "        Caption = 'E&xit'\n"
    "        OnClick = ItemClick\n"
    "      end\n"
    "    end\n"
    "    object ViewItem: TMenuItem\n"
    "      Caption = '&View'\n"
    "      object SmallItem: TMenuItem\n"
    "        Caption = '&Small'\n"
    "        Checked = True\n"
    "        GroupIndex = 1\n"
    "        RadioItem = True\n"
    "      end\n"
    "      object LargeItem: TMenuItem\n"
    "        Caption = '&Large'\n"
    "        GroupIndex = 1\n"
    "        RadioItem = True\n"
    "      end\n"
    "      object HiddenItem: TMenuItem\n"
    "        Caption = 'Hidden'\n"
    "        Visible = False\n"
    "      end\n"
    "    end\n"
    "  end\n"
    "  object PopupMenu1: TPopupMenu\n"
    "    object CopyItem: TMenuItem\n"
    "      Caption = '&Copy'\n"
    "      ShortCut = 16451\n"
    "      OnClick = ItemClick\n"
    "    end\n"
    "    object PasteItem: TMenuItem\n"
    "      Caption = '&Paste'\n"
    "      Enabled = False\n"
    "      OnClick = ItemClick\n"
    "    end\n"
    "    object N2: TMenuItem\n"
    "      Caption = '-'\n"
    "    end\n"
    "    object MoreItem: TMenuItem\n"
    "      Caption = '&More'\n"
    "      object DeepItem: TMenuItem\n"
    "        Caption = '&Deep'\n"
    "        OnClick = ItemClick\n"
    "      end\n"
    "    end\n"
    "    object SelectAllItem: TMenuItem\n"
    "      Caption = 'Select &All'\n"
    "      OnClick = ItemClick\n"
    "    end\n"
    "  end\n"
    "  object Panel1: TWinControl\n"
    "    Left = 10\n"
    "    Top = 10\n"
    "    Width = 100\n"
    "    Height = 80\n"
    "    PopupMenu = PopupMenu1\n"
    "    TabOrder = 0\n"
    "  end\n"
    "end\n";

// Classes are registered before LoadAndShow, because the text names TMenuForm and the menu
// classes.
struct Rig : test::AppRig {
    TMenuForm* form = nullptr;

    Rig() {
        RegisterMenuClasses();
        RegisterClass(TMenuForm::StaticClass());
        form = app.CreateForm<TMenuForm>();
        LoadAndShow(*form, kFormText);
    }
    // Takes screen coordinates; callers add the window's or the form's Left and Top themselves.
    uint32_t Pixel(int x, int y) { return AppRig::Pixel({x, y}); }
    // The open menu window on top, if any.
    TForm* MenuWindow() {
        // Any active form other than the test form counts as an open menu window; once a menu
        // closes and the test form is active again, this gives nullptr.
        TForm* f = screen.ActiveForm();
        return f && f != form ? f : nullptr;
    }
    // A screen point in row `top` of a menu window.
    TPoint Row(TForm* w, int top) { return {w->Left() + 30, w->Top() + top}; }
};

}  // namespace

TEST(Menus, ItemsReadAsATreeAndWriteBackAsTheyWereRead) {
    Rig r;
    TMainMenu* main = r.form->MainMenu1;
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(r.form->Menu(), main);
    ASSERT_EQ(main->Items()->Count(), 2);
    TMenuItem* file = main->Items()->Items(0);
    EXPECT_EQ(file->Caption(), "&File");
    // The letter after '&' in "&File" is the accelerator.
    EXPECT_EQ(file->Accelerator(), 'F');
    ASSERT_EQ(file->Count(), 3);
    // Item 1 is N1, whose caption '-' makes it a separator line.
    EXPECT_TRUE(file->Items(1)->IsLine());
    EXPECT_EQ(file->Items(0)->ShortCutValue(), ShortCut('O', ssCtrl));
    EXPECT_EQ(ShortCutToText(file->Items(0)->ShortCutValue()), "Ctrl+O");
    EXPECT_EQ(file->Items(0)->GetParentMenu(), main);
    // Items are owned by the form, not by the menu that holds them.
    EXPECT_EQ(file->Items(0)->Owner(), r.form);
    ASSERT_EQ(r.form->PopupMenu1->Items()->Count(), 5);
    EXPECT_EQ(r.form->Panel1->PopupMenu(), r.form->PopupMenu1);

    // Only the text from the Menu line to the end must match: the menus, the popup and Panel1 have
    // to write back exactly as read.
    const std::string text = test::ComponentText(r.form);
    // From the menu reference on: the form's own properties are the forms' business.
    const std::string expected = kFormText;
    ASSERT_NE(text.find("  Menu = MainMenu1"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.find("  Menu = MainMenu1")), expected.substr(expected.find("  Menu = MainMenu1")));
}

TEST(Menus, RadioItemsOfAGroupCheckOneAtATime) {
    Rig r;
    TMenuItem* view = r.form->MainMenu1->Items()->Items(1);
    TMenuItem* small = view->Items(0);
    TMenuItem* large = view->Items(1);
    EXPECT_TRUE(small->Checked());
    // Small and large share group 1 and are both radio items, so checking large clears small.
    large->SetChecked(true);
    EXPECT_FALSE(small->Checked());
    EXPECT_TRUE(large->Checked());
    // An item of another group, or not a radio item, leaves the group alone.
    small->SetGroupIndex(2);
    small->SetChecked(true);
    EXPECT_TRUE(large->Checked());
    // Small already has view as its parent.
    EXPECT_THROW(view->Add(small), EMenuError);   // already in a menu
    // View is small's parent, so adding it under small would make a cycle.
    EXPECT_THROW(small->Add(view), EMenuError);   // its own parent
}

TEST(Menus, RightButtonOpensThePopupAtThePointerAndAClickRunsTheItem) {
    Rig r;
    const TPoint at = r.form->Panel1->ClientToScreen({40, 30});
    // Panel1's client point (40,30) in screen coordinates; the popup's top-left corner lands
    // exactly there.
    r.sys.InjectClick(at.X, at.Y, TMouseButton::Right);
    r.Pump();
    TForm* w = r.MenuWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Left(), at.X);
    EXPECT_EQ(w->Top(), at.Y);
    EXPECT_EQ(r.form->PopupMenu1->PopupComponent(), r.form->Panel1);
    EXPECT_EQ(w->FormStyle(), fsStayOnTop);
    EXPECT_EQ(r.Pixel(w->Left() + w->Width() / 2, w->Top() + 6), ColorToPixel(clMenu));

    // The item under the pointer is highlighted; the disabled one does nothing when clicked.
    const int rowH = (w->Height() - 6 - 8) / 4;
    const TPoint copy = r.Row(w, 3 + rowH / 2);
    r.sys.InjectMouseMove(copy.X, copy.Y);
    r.Pump();
    EXPECT_EQ(r.Pixel(copy.X + 20, copy.Y + 5), ColorToPixel(clHighlight));
    // Paste is disabled, so clicking it leaves the popup open and runs nothing.
    const TPoint paste = r.Row(w, 3 + rowH + rowH / 2);
    r.sys.InjectClick(paste.X, paste.Y);
    r.Pump();
    EXPECT_TRUE(r.form->PopupMenu1->IsOpen());
    EXPECT_TRUE(r.form->Log.empty());

    r.sys.InjectClick(copy.X, copy.Y);
    r.Pump();
    EXPECT_FALSE(r.form->PopupMenu1->IsOpen());
    EXPECT_FALSE(w->Visible());
    EXPECT_EQ(r.form->Log, (std::vector<std::string>{"CopyItem"}));
    EXPECT_EQ(r.screen.ActiveForm(), r.form);

    // A submenu opens beside its item; its item runs.
    r.sys.InjectClick(at.X, at.Y, TMouseButton::Right);
    r.Pump();
    // More lies below the two rows Copy and Paste and the 8-pixel separator.
    const TPoint more = r.Row(w, 3 + 2 * rowH + 8 + rowH / 2);
    r.sys.InjectMouseMove(more.X, more.Y);
    r.Pump();
    TForm* sub = r.MenuWindow();
    ASSERT_NE(sub, w);
    // The submenu overlaps its parent's right edge by 3 pixels.
    EXPECT_EQ(sub->Left(), w->Left() + w->Width() - 3);
    r.sys.InjectClick(sub->Left() + 20, sub->Top() + 3 + rowH / 2);
    r.Pump();
    EXPECT_EQ(r.form->Log.back(), "DeepItem");
    EXPECT_FALSE(sub->Visible());

    // A press elsewhere closes the menu without running anything.
    r.sys.InjectClick(at.X, at.Y, TMouseButton::Right);
    r.Pump();
    ASSERT_TRUE(r.form->PopupMenu1->IsOpen());
    // This point is inside the form but outside Panel1 and the menu; Log keeps only Copy and Deep.
    r.sys.InjectClick(r.form->Left() + 250, r.form->Top() + 150);
    r.Pump();
    EXPECT_FALSE(r.form->PopupMenu1->IsOpen());
    EXPECT_EQ(r.form->Log.size(), 2u);
}

TEST(Menus, KeyboardMovesThroughTheOpenMenu) {
    Rig r;
    const TPoint at = r.form->Panel1->ClientToScreen({5, 5});
    struct Case {
        std::vector<uint16_t> keys;
        std::string ran;  // empty: nothing runs and the menu closed
    };
    // With no item selected yet, Down selects Copy and Up selects the last item, Select All. Three
    // Downs pass Copy and Paste, skip the separator and reach More; Right opens its submenu and
    // Left closes it again.
    const Case cases[] = {
        {{VK_DOWN, VK_RETURN}, "CopyItem"},
        // The disabled item is selectable but does not run; the separator is skipped.
        {{VK_DOWN, VK_DOWN, VK_RETURN, VK_DOWN, VK_DOWN, VK_RETURN}, "SelectAllItem"},
        {{VK_UP, VK_RETURN}, "SelectAllItem"},
        {{VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN}, "DeepItem"},
        {{VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_ESCAPE}, ""},
    };
    // Each case clears Log and opens the popup again, then sends all of its keys before a single
    // Pump.
    for (const Case& c : cases) {
        r.form->Log.clear();
        r.sys.InjectClick(at.X, at.Y, TMouseButton::Right);
        r.Pump();
        ASSERT_TRUE(r.form->PopupMenu1->IsOpen());
        for (uint16_t k : c.keys) r.sys.InjectKey(k);
        r.Pump();
        EXPECT_FALSE(r.form->PopupMenu1->IsOpen()) << c.ran;
        EXPECT_EQ(r.form->Log, c.ran.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.ran});
    }
    // An accelerator letter runs its item.
    r.form->Log.clear();
    r.sys.InjectClick(at.X, at.Y, TMouseButton::Right);
    r.Pump();
    // "a" matches the '&A' in 'Select &All'.
    r.sys.InjectText("a");
    r.Pump();
    EXPECT_EQ(r.form->Log, std::vector<std::string>{"SelectAllItem"});
}

TEST(Menus, TheMenuBarTakesTheTopOfTheFormAndOpensItsDropDowns) {
    Rig r;
    TMenuForm& f = *r.form;
    const int barH = f.MenuHeight();
    EXPECT_GT(barH, 12);
    // The client area starts below the border, the caption and the menu bar.
    EXPECT_EQ(f.ClientOrigin().Y, f.BorderWidth() + f.CaptionHeight() + barH);
    EXPECT_EQ(f.ClientHeight(), 200 - 2 * f.BorderWidth() - f.CaptionHeight() - barH);
    const TRect bar = f.MenuBarRect();
    // A point near the bar's right end, past the two items, still shows the menu colour.
    EXPECT_EQ(r.Pixel(f.Left() + bar.Right - 5, f.Top() + bar.Top + 2), ColorToPixel(clMenu));

    // A click on "File" drops its items down under it; a click on one runs it.
    const TPoint file{f.Left() + bar.Left + 10, f.Top() + bar.Top + barH / 2};
    r.sys.InjectClick(file.X, file.Y);
    r.Pump();
    TForm* w = r.MenuWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Left(), f.Left() + bar.Left);
    EXPECT_EQ(w->Top(), f.Top() + bar.Bottom);
    // 8 pixels below the drop-down's top falls in its first row, Open.
    r.sys.InjectClick(w->Left() + 20, w->Top() + 8);
    r.Pump();
    EXPECT_EQ(f.Log, std::vector<std::string>{"OpenItem"});
    EXPECT_FALSE(w->Visible());

    // Alt+letter opens a drop-down; Right moves to the next bar item, Escape closes.
    r.sys.InjectKey('F', ssAlt);
    r.Pump();
    ASSERT_TRUE(r.MenuWindow());
    const int fileLeft = r.MenuWindow()->Left();
    r.sys.InjectKey(VK_RIGHT);
    r.Pump();
    ASSERT_TRUE(r.MenuWindow());
    // View comes after File on the bar, so its drop-down opens further right.
    EXPECT_GT(r.MenuWindow()->Left(), fileLeft);
    r.sys.InjectKey(VK_ESCAPE);
    r.Pump();
    EXPECT_EQ(r.MenuWindow(), nullptr);

    // Shortcuts run their items from the form, unless the item is disabled; the popup menus of
    // the focused control have theirs too.
    r.form->Panel1->SetFocus();
    r.sys.InjectKey('C', ssCtrl);
    r.Pump();
    EXPECT_EQ(f.Log.back(), "CopyItem");
    // Drops CopyItem so that Log again holds only the OpenItem from the earlier click, and the
    // Ctrl+O that follows brings it to two.
    f.Log.pop_back();
    r.sys.InjectKey('O', ssCtrl);
    r.Pump();
    EXPECT_EQ(f.Log.size(), 2u);
    // Disables Open, so the next Ctrl+O adds nothing.
    f.MainMenu1->Items()->Items(0)->Items(0)->SetEnabled(false);
    r.sys.InjectKey('O', ssCtrl);
    r.Pump();
    EXPECT_EQ(f.Log.size(), 2u);

    // Without the menu the client area grows back.
    f.SetMenu(nullptr);
    EXPECT_EQ(f.ClientOrigin().Y, f.BorderWidth() + f.CaptionHeight());
}
