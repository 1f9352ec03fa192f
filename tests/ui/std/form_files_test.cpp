// Form files as the platform writes them read through the class registry, show and paint:
// properties a file may leave out or give shorter than another, and values written by name.
#include "core/object_text.h"
#include "core/reader.h"
#include "core/stream.h"
#include "support/app_rig.h"
#include "ui/application.h"
#include "ui/std/ext_ctrls.h"
#include "ui/std/header.h"
#include "ui/std/standard_classes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

using namespace qva;

namespace {

// A form file holding `children`, read as qva --show-form reads one, shown and painted.
struct ShownForm : qva::test::AppRig {
    TForm* form = nullptr;

    // The 320 x 240 screen is the size the oversized-form case compares the form's pixels against.
    explicit ShownForm(std::string_view children) : AppRig(320, 240) {
        RegisterApplicationClasses();
        RegisterStandardClasses();
        const std::string text = "object Shown: TForm\n  Left = 0\n  Top = 0\n" + std::string(children) + "end\n";
        std::string binary;
        // The text is converted to binary first, because CreateFormFromStream reads the binary
        // form the platform writes.
        ObjectTextToBinary(text, 0, binary);
        TBytesStream s(binary.data(), binary.size());
        form = CreateFormFromStream(s, &app);
        form->Show();
        Pump();
    }
    template <class T>
    T& Get(const char* name) {
        auto* c = dynamic_cast<T*>(form->FindComponent(name));
        // Throwing lets the test loop report a missing component as a failure of that case, under
        // its rule, instead of dereferencing null.
        if (!c) throw Exception(std::string("no ") + name);
        return *c;
    }
};

struct Case {
    const char* rule;
    const char* children;
    // Each check receives the shown form, so it can read its components, pixels and written text.
    std::function<void(ShownForm&)> check;
};

const Case kCases[] = {
    {"a header's sections without their widths take the widths their captions need",
     "  Width = 300\n  Height = 200\n"
     "  object Header1: THeader\n    Left = 0\n    Top = 0\n    Width = 250\n    Height = 20\n"
     "    Sections.Strings = (\n      'Name'\n      'Size')\n  end\n",
     [](ShownForm& f) {
         auto& h = f.Get<THeader>("Header1");
         ASSERT_EQ(h.Sections().Count(), 2);
         EXPECT_GT(h.SectionWidth(0), 0);
         EXPECT_GT(h.SectionWidth(1), 0);
         // The second section starts where the first ends, so sections given only as captions are
         // laid out side by side.
         EXPECT_EQ(h.SectionRect(1).Left, h.SectionRect(0).Right);
     }},
    {"a splitter's cursor is read by name",
     "  Width = 300\n  Height = 200\n"
     "  object Splitter1: TSplitter\n    Left = 0\n    Top = 0\n    Width = 3\n    Height = 100\n"
     "    Cursor = crVSplit\n  end\n"
     "  object Splitter2: TSplitter\n    Left = 10\n    Top = 0\n    Width = 3\n    Height = 100\n"
     "    Cursor = crHSplit\n  end\n",
     [](ShownForm& f) {
         EXPECT_EQ(f.Get<TSplitter>("Splitter1").Cursor(), crVSplit);
         EXPECT_EQ(f.Get<TSplitter>("Splitter2").Cursor(), crHSplit);
         // The cursor value is written back by its name, not as a number.
         EXPECT_NE(qva::test::ComponentText(f.form).find("Cursor = crVSplit"), std::string::npos);
     }},
    {"a client height given before the client width sizes the form from no width",
     "  BorderStyle = bsNone\n  ClientHeight = 120\n  ClientWidth = 160\n",
     [](ShownForm& f) {
         EXPECT_EQ(f.form->ClientWidth(), 160);
         EXPECT_EQ(f.form->ClientHeight(), 120);
     }},
    {"positions and sizes beyond the platform's window coordinates are clamped",
     "  Width = 300\n  Height = 200\n"
     "  object Panel1: TPanel\n    Left = 2147483600\n    Top = -2147483600\n    Width = 2000000000\n"
     "    Height = 100\n  end\n"
     "  object Panel2: TPanel\n    Left = -4000\n    Top = 10\n    Width = 2000000000\n    Height = 2000000000\n"
     "    Caption = 'Everywhere'\n  end\n",
     [](ShownForm& f) {
         auto& p = f.Get<TPanel>("Panel1");
         // Values are clamped to the 16-bit signed range: 2147483600 becomes 32767 and -2147483600
         // becomes -32768.
         EXPECT_EQ(p.Left(), 32767);
         EXPECT_EQ(p.Top(), -32768);
         EXPECT_EQ(p.Width(), 32767);
         EXPECT_EQ(f.Get<TPanel>("Panel2").Height(), 32767);
     }},
    {"a form larger than the screen keeps pixels for no more than a maximised form shows",
     "  Width = 100000\n  Height = 100000\n  Color = clAqua\n",
     [](ShownForm& f) {
         EXPECT_EQ(f.form->Width(), 32767);
         // Only the screen's 320 x 240 plus 8 in each direction is kept as pixels, not the
         // 32767-wide form.
         EXPECT_EQ(f.form->Surface().Pixels().Width(), 320 + 8);
         EXPECT_EQ(f.form->Surface().Pixels().Height(), 240 + 8);
         EXPECT_EQ(f.Pixel({300, 200}), ColorToPixel(clAqua));
     }},
    {"a header's section widths beyond the window coordinates are clamped",
     "  Width = 300\n  Height = 200\n"
     "  object Header1: THeader\n    Left = 0\n    Top = 0\n    Width = 250\n    Height = 20\n"
     "    InternalSections = (\n      2000000000\n      'Name'\n      2000000000\n      'Size')\n  end\n",
     [](ShownForm& f) {
         auto& h = f.Get<THeader>("Header1");
         EXPECT_EQ(h.SectionWidth(0), 32767);
         // Both widths are clamped to 32767, and the second section ends two such widths past the
         // starting offset of 1.
         EXPECT_EQ(h.SectionRect(1).Right, 1 + 2 * 32767);
     }},
    {"a panel's bevel and border wider than the panel are clamped and paint as frame after frame would",
     "  Width = 300\n  Height = 200\n"
     "  object Panel1: TPanel\n    Left = 0\n    Top = 0\n    Width = 50\n    Height = 40\n"
     "    BevelWidth = 100000\n    BorderWidth = 2000000000\n  end\n",
     [](ShownForm& f) {
         auto& p = f.Get<TPanel>("Panel1");
         EXPECT_EQ(p.BevelWidth(), 32767);
         EXPECT_EQ(p.BorderWidth(), 32767);
         // The raised frames meet in the middle; the later, inside-out ones cross the corner.
         EXPECT_EQ(f.Pixel(p.ClientToScreen({25, 20})), ColorToPixel(clBtnHighlight));
         // One pixel in from the corner is shadow, which comes from the later inside-out frames.
         EXPECT_EQ(f.Pixel(p.ClientToScreen({1, 1})), ColorToPixel(clBtnShadow));
     }},
    {"a form inside a form file stays a form of its own and is written back once",
     "  Width = 300\n  Height = 200\n"
     "  object Inner: TForm\n    Left = 10\n    Top = 10\n    Width = 100\n    Height = 80\n"
     "    object Label1: TLabel\n      Left = 4\n      Top = 4\n      Caption = 'Inside'\n    end\n  end\n",
     [](ShownForm& f) {
         auto& inner = f.Get<TForm>("Inner");
         EXPECT_EQ(inner.Parent(), nullptr);
         // The inner form is not among the outer form's controls, since it has no parent.
         EXPECT_EQ(f.form->ControlCount(), 0);
         const std::string text = qva::test::ComponentText(f.form);
         // Equal first and last positions mean the inner form's object line is written only once.
         EXPECT_EQ(text.find("object Inner: TForm"), text.rfind("object Inner: TForm")) << text;
         std::string binary;
         ObjectTextToBinary(text, 0, binary);
         TBytesStream again(binary.data(), binary.size());
         // The first form is deleted before the written text is read back into a new one, which
         // f.form then holds.
         delete f.form;
         f.form = CreateFormFromStream(again, &f.app);
         EXPECT_NE(f.form->FindComponent("Inner"), nullptr);
     }},
};

}  // namespace

TEST(FormFiles, ReadShowAndPaintWhateverTheyLeaveOutOrWriteByName) {
    // Each case builds its own ShownForm, so no case sees another's components or application
    // state.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.rule);
        try {
            ShownForm shown(c.children);
            c.check(shown);
        } catch (const Exception& e) {
            // A thrown Exception becomes a failure with its message, and the loop then goes on to
            // the remaining cases.
            ADD_FAILURE() << e.Message;
        }
    }
}
