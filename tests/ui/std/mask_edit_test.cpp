// Masked edit boxes: what each mask character lets through when the user types, the literals, the
// blank character, and Text with and without the literals.
#include "form_rig.h"
#include "ui/clipboard.h"
#include "ui/std/mask_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qva;

namespace {

struct MaskCase {
    const char* mask;
    const char* typed;
    const char* shown;  // EditText
    const char* text;   // Text
};

}  // namespace

TEST(MaskEdit, TypingFollowsTheMask) {
    test::FormRig r(" object Mask1: TMaskEdit\n  Left = 10\n  Top = 10\n  Width = 150\n  EditMask = '00;1;_'\n end\n");
    auto* m = r.Get<TMaskEdit>("Mask1");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->EditText(), "__");
    const std::vector<MaskCase> cases = {
        {"000;1;_", "12a3", "123", "123"},                                // letters refused where digits go
        {"999;1;_", "7", "7__", "7  "},                                   // optional digits stay blank
        {"(999) 000-0000;1;_", "5551234567", "(555) 123-4567", "(555) 123-4567"},
        {"(999) 000-0000;0;_", "5551234567", "(555) 123-4567", "5551234567"},  // literals left out
        {"LL-00;1;*", "1a", "a*-**", "a -  "},                            // own blank character
        {"LL-00;1;*", "ab12", "ab-12", "ab-12"},
        {">LL<ll;1;_", "abCD", "ABcd", "ABcd"},                           // case conversion
        {"\\A-AA;1;_", "x9", "A-x9", "A-x9"},                             // an escaped mask character
        {"###;1;_", "+5x", "+5_", "+5 "},                                 // signs where # allows them
        {"AaA;1;_", "a!1b", "a1b", "a1b"},
        {"Cc;0;_", "?!", "?!", "?!"},
        {"00:00", "1234", "12:34", "12:34"},                              // flag and blank by default
    };
    for (const MaskCase& c : cases) {
        m->SetEditMask("");
        m->SetText("");
        m->SetEditMask(c.mask);
        m->SetFocus();
        m->SetSelStart(0);
        r.Type(c.typed);
        EXPECT_EQ(m->EditText(), c.shown) << c.mask << " <- " << c.typed;
        EXPECT_EQ(m->Text(), c.text) << c.mask << " <- " << c.typed;
    }
}

TEST(MaskEdit, DeletingBlanksAndSettingText) {
    test::FormRig r(" object Mask1: TMaskEdit\n  Left = 10\n  Top = 10\n  Width = 150\n  EditMask = '00/00/0000;1;_'\n"
                    "  Text = '24/12/1999'\n end\n");
    auto* m = r.Get<TMaskEdit>("Mask1");
    EXPECT_EQ(m->EditText(), "24/12/1999");
    m->SetFocus();
    m->SetSelStart(6);
    r.Key(VK_BACK);  // steps over the literal
    EXPECT_EQ(m->EditText(), "24/1_/1999");
    r.Key(VK_BACK);
    EXPECT_EQ(m->EditText(), "24/__/1999");
    r.Key(VK_DELETE);  // blanks the next editable position, caret stays
    EXPECT_EQ(m->EditText(), "24/__/1999");
    EXPECT_EQ(m->CaretPos(), 3);
    EXPECT_THROW(m->ValidateEdit(), EMaskError);
    r.Type("0");
    r.Type("1");
    EXPECT_EQ(m->EditText(), "24/01/1999");
    EXPECT_EQ(m->CaretPos(), 6);
    EXPECT_NO_THROW(m->ValidateEdit());

    // Pasting types character by character; what the mask refuses is dropped.
    Clipboard().SetAsText("31-x-12");
    m->SetSelStart(0);
    r.Key('V', ssCtrl);
    EXPECT_EQ(m->EditText(), "31/12/1999");

    // Without literals in Text, setting Text fills the editable positions in order.
    m->SetEditMask("00/00/0000;0;_");
    EXPECT_EQ(m->Text(), "31121999");
    m->SetText("0102");
    EXPECT_EQ(m->EditText(), "01/02/____");
}
