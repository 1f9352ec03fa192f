// Fonts as streamed sub-objects of controls, and the ParentFont rule that decides which controls
// carry a font of their own.
#include "core/object_text.h"
#include "core/reader.h"
#include "core/stream.h"
#include "core/writer.h"
#include "platform/headless.h"
#include "support/app_rig.h"
#include "ui/forms.h"

#include <gtest/gtest.h>

#include <string>

using namespace qva;

namespace {

struct Desk : test::AppRig {
    Desk() : AppRig(320, 240) {}
};

// Converts form text to the binary object format and returns the bytes.
std::string TextToBinary(const std::string& text) {
    TStringStream in(text), out;
    ObjectTextToBinary(in, out);
    return out.DataString();
}

std::string BinaryToText(const std::string& binary) {
    TStringStream in(binary), out;
    ObjectBinaryToText(in, out);
    return out.DataString();
}

// Counts font notifications reaching a control.
class TFontProbe : public TWinControl {
    QVA_CLASS(TFontProbe, TWinControl)
    using TWinControl::TWinControl;
    int FontChanges = 0;

protected:
    // The count is raised before forwarding, and forwarding keeps the control's own font handling
    // and its passing to children.
    void CMFontChanged(TMessage& m) override {
        ++FontChanges;
        TWinControl::CMFontChanged(m);
    }
};
QVA_DEFINE_CLASS(TFontProbe) {}

}  // namespace

// Text is turned into binary, then into a form, then back into binary and text, and both must
// match exactly. Inherits has no Font lines, so it keeps ParentFont true and writes none.
TEST(FontStreaming, FormFileSurvivesTextBinaryObjectsBinaryText) {
    Desk d;
    RegisterFormClasses();
    const std::string text =
        "object Form1: TForm\n"
        "  Left = 10\n"
        "  Top = 20\n"
        "  Width = 300\n"
        "  Height = 200\n"
        "  Caption = 'Fonts'\n"
        "  Font.Charset = EASTEUROPE_CHARSET\n"
        "  Font.Color = clWindowText\n"
        "  Font.Height = -11\n"
        "  Font.Name = 'MS Sans Serif'\n"
        "  Visible = True\n"
        "  object Inherits: TWinControl\n"
        "    Left = 8\n"
        "    Top = 8\n"
        "    Width = 100\n"
        "    Height = 40\n"
        "    TabOrder = 0\n"
        "  end\n"
        "  object Own: TWinControl\n"
        "    Left = 8\n"
        "    Top = 60\n"
        "    Width = 100\n"
        "    Height = 40\n"
        "    Font.Charset = 7\n"
        "    Font.Color = 1193046\n"
        "    Font.Height = -13\n"
        "    Font.Name = 'Arial'\n"
        "    Font.Style = [fsBold, fsItalic]\n"
        "    ParentFont = False\n"
        "    TabOrder = 1\n"
        "  end\n"
        "end\n";
    const std::string binary = TextToBinary(text);

    TForm form(nullptr);
    BinaryToComponent(binary, &form);
    EXPECT_TRUE(form.Visible());
    EXPECT_FALSE(form.ParentFont());
    EXPECT_EQ(form.Font().Charset(), EASTEUROPE_CHARSET);
    ASSERT_EQ(form.ControlCount(), 2);
    auto* inherits = static_cast<TWinControl*>(form.Controls(0));
    auto* own = static_cast<TWinControl*>(form.Controls(1));
    EXPECT_TRUE(inherits->ParentFont());
    EXPECT_EQ(inherits->Font().Charset(), EASTEUROPE_CHARSET);
    EXPECT_FALSE(own->ParentFont());
    EXPECT_EQ(own->Font().Name(), "Arial");
    EXPECT_EQ(own->Font().Height(), -13);
    // Size is derived from Height; -13 must read as 10.
    EXPECT_EQ(own->Font().Size(), 10);
    EXPECT_EQ(own->Font().Style(), fsBold | fsItalic);
    EXPECT_EQ(own->Font().Color(), 0x123456);
    EXPECT_EQ(own->Font().Charset(), 7);

    // Written back: the same bytes, and the same text; the inheriting child carries no font.
    const std::string again = ComponentToBinary(&form);
    EXPECT_EQ(again, binary);
    std::string back = BinaryToText(again);
    // Carriage returns are removed so the output compares equal whatever line endings the writer
    // uses.
    std::erase(back, '\r');
    EXPECT_EQ(back, text);
}

TEST(FontStreaming, ReadingAFontTurnsParentFontOffAndBadValuesAreRejected) {
    Desk d;
    RegisterFormClasses();
    TForm form(nullptr);
    BinaryToComponent(TextToBinary("object F: TForm\n"
                                   "  object C: TWinControl\n"
                                   "    Font.Name = 'Arial'\n"
                                   "  end\n"
                                   "end\n"),
                      &form);
    auto* c = static_cast<TWinControl*>(form.Controls(0));
    // Reading any Font property turns ParentFont off, and properties not read keep the values the
    // control had, here the form's -11.
    EXPECT_FALSE(c->ParentFont());
    // Only the name was read: the rest is what the control had, the form's font.
    EXPECT_EQ(c->Font().Height(), -11);

    // Each value must fail with an EReadError whose message names the Font. property; a charset of
    // 300 does not fit a byte.
    const char* bad[] = {
        "  Font.Charset = NO_SUCH_CHARSET\n",
        "  Font.Color = clNoSuchColour\n",
        "  Font.Style = [fsWide]\n",
        "  Font.Charset = 300\n",
    };
    for (const char* line : bad) {
        TForm f(nullptr);
        const std::string bin = TextToBinary(std::string("object F: TForm\n") + line + "end\n");
        try {
            BinaryToComponent(bin, &f);
            ADD_FAILURE() << "accepted " << line;
        } catch (const EReadError& e) {
            EXPECT_NE(std::string(e.Message).find("Font."), std::string::npos) << e.Message;
        }
    }
}

TEST(FontStreaming, ParentFontChangesFlowToChildrenThatKeepTheirs) {
    Desk d;
    TForm form(nullptr);
    auto* panel = new TFontProbe(&form);
    panel->SetParent(&form);
    auto* inner = new TFontProbe(&form);
    inner->SetParent(panel);
    auto* own = new TFontProbe(&form);
    own->SetParent(panel);
    // Setting a property on a control's own font turns its ParentFont off.
    own->Font().SetName("Arial");
    EXPECT_FALSE(own->ParentFont());
    EXPECT_TRUE(panel->ParentFont());
    EXPECT_TRUE(inner->ParentFont());

    const int innerBefore = inner->FontChanges;
    const int ownBefore = own->FontChanges;
    // The change must reach inner through panel, while own keeps -11 and receives no notification.
    form.Font().SetHeight(-20);
    EXPECT_EQ(panel->Font().Height(), -20);
    EXPECT_EQ(inner->Font().Height(), -20);  // through the panel, a grandchild
    EXPECT_TRUE(inner->ParentFont());
    EXPECT_GT(inner->FontChanges, innerBefore);
    EXPECT_EQ(own->Font().Height(), -11);
    EXPECT_EQ(own->FontChanges, ownBefore);

    // Turning ParentFont back on takes the parent's font again.
    own->SetParentFont(true);
    EXPECT_EQ(own->Font().Name(), "MS Sans Serif");
    EXPECT_EQ(own->Font().Height(), -20);
    EXPECT_TRUE(own->ParentFont());

    // Font copies keep the description and not the handler.
    TFont copy = panel->Font();
    copy.SetHeight(-30);
    EXPECT_EQ(panel->Font().Height(), -20);
    EXPECT_TRUE(panel->ParentFont());
}
