// Input scripts: what each line becomes, and the lines that are refused with their place and reason.
#include "ui/input_script.h"

#include <gtest/gtest.h>

using namespace qva;
using TKind = TScriptCommand::TKind;

namespace {

// Parses a single line against a 640 x 480 screen. On an empty result it returns a default
// command, so the caller's field checks fail instead of indexing past the end.
TScriptCommand ParseOne(const std::string& line) {
    // "s.txt" is only the name used in error messages. 640 and 480 bound the coordinates, so x
    // runs from 0 to 639, as the refused lines show.
    TInputScript s = ParseInputScript(line, "s.txt", 640, 480);
    EXPECT_EQ(s.Commands.size(), 1u) << line;
    return s.Commands.empty() ? TScriptCommand{} : s.Commands[0];
}

}  // namespace

// Command words and key names are matched in any case. Modifiers combine as shift flags, and F12
// is VK_F1 + 11.
TEST(InputScript, GoodLines) {
    struct Case {
        const char* Line;
        TKind Kind;
        int X, Y, X2, Y2;
        int64_t Ms;
        TVirtualKey Key;
        TShiftState Shift;
        const char* Text;
    } cases[] = {
        {"wait 250", TKind::Wait, 0, 0, 0, 0, 250, 0, 0, ""},
        {"  WAIT\t0   # a comment", TKind::Wait, 0, 0, 0, 0, 0, 0, 0, ""},
        {"move 639 479", TKind::Move, 639, 479, 0, 0, 0, 0, 0, ""},
        {"click 10 20", TKind::Click, 10, 20, 0, 0, 0, 0, 0, ""},
        {"drag 1 2 300 400 #to the corner", TKind::Drag, 1, 2, 300, 400, 0, 0, 0, ""},
        {"key Return", TKind::Key, 0, 0, 0, 0, 0, VK_RETURN, 0, ""},
        {"key shift+ctrl+F12", TKind::Key, 0, 0, 0, 0, 0, VK_F1 + 11, ssShift | ssCtrl, ""},
        {"key ALT+vk_escape", TKind::Key, 0, 0, 0, 0, 0, VK_ESCAPE, ssAlt, ""},
        {"key a", TKind::Key, 0, 0, 0, 0, 0, 'A', 0, ""},
        {"key PageDown", TKind::Key, 0, 0, 0, 0, 0, VK_NEXT, 0, ""},
        {"key numpad7", TKind::Key, 0, 0, 0, 0, 0, VK_NUMPAD0 + 7, 0, ""},
        // The text is the rest of the line as it stands, "#" and blanks included.
        {"type  Hello # world ", TKind::Type, 0, 0, 0, 0, 0, 0, 0, " Hello # world "},
        {"type \xC4\x8D" "au\r", TKind::Type, 0, 0, 0, 0, 0, 0, 0, "\xC4\x8D" "au"},
        {"screenshot out/My Shot.PNG  # after the click", TKind::Screenshot, 0, 0, 0, 0, 0, 0, 0, "out/My Shot.PNG"},
        {"quit", TKind::Quit, 0, 0, 0, 0, 0, 0, 0, ""},
    };
    // Every field is compared, so any field a command does not use must stay at zero or empty.
    for (const Case& c : cases) {
        const TScriptCommand cmd = ParseOne(c.Line);
        EXPECT_EQ(cmd.Kind, c.Kind) << c.Line;
        EXPECT_EQ(cmd.X, c.X) << c.Line;
        EXPECT_EQ(cmd.Y, c.Y) << c.Line;
        EXPECT_EQ(cmd.X2, c.X2) << c.Line;
        EXPECT_EQ(cmd.Y2, c.Y2) << c.Line;
        EXPECT_EQ(cmd.Ms, c.Ms) << c.Line;
        EXPECT_EQ(cmd.Key, c.Key) << c.Line;
        EXPECT_EQ(cmd.Shift, c.Shift) << c.Line;
        EXPECT_EQ(cmd.Text, c.Text) << c.Line;
    }
    // Without options a click is single and left. "right" and "double" are the only options
    // accepted.
    const TScriptCommand right = ParseOne("click 5 6 double right");
    EXPECT_EQ(right.Button, TMouseButton::Right);
    EXPECT_TRUE(right.Double);
    EXPECT_EQ(ParseOne("click 5 6").Button, TMouseButton::Left);
    EXPECT_FALSE(ParseOne("click 5 6").Double);
}

TEST(InputScript, CommentsAndBlankLinesCountForTheLineNumbers) {
    const TInputScript s = ParseInputScript("# set-up\n\n   \r\nclick 1 1\r\n\t# again\nwait 5", "s.txt", 640, 480);
    ASSERT_EQ(s.Commands.size(), 2u);
    EXPECT_EQ(s.Commands[0].Line, 4);
    EXPECT_EQ(s.Commands[1].Line, 6);
    // An empty script gives no commands and no error.
    EXPECT_TRUE(ParseInputScript("", "s.txt", 640, 480).Commands.empty());
}

TEST(InputScript, BadLinesAreRefusedWithFileLineAndReason) {
    struct Case {
        const char* Script;
        const char* Message;
    } cases[] = {
        {"clik 1 2", "s.txt:1: unknown command 'clik'"},
        {"wait 5\n\nmove 1", "s.txt:3: expected move X Y"},
        {"move 1 2 3", "s.txt:1: expected move X Y"},
        {"click 1 2 left", "s.txt:1: 'left' is not a click option (right, double)"},
        {"click 1 2 right double twice", "s.txt:1: expected click X Y [right] [double]"},
        {"move 1O 2", "s.txt:1: '1O' is not a number"},
        {"move 640 0", "s.txt:1: x 640 is out of range (0..639)"},
        {"drag 0 0 5 -1", "s.txt:1: y -1 is out of range (0..479)"},
        {"wait 99999999999999999999", "s.txt:1: wait 99999999999999999999 is out of range (0..86400000)"},
        {"wait", "s.txt:1: expected wait MS"},
        {"key", "s.txt:1: expected key [shift+][ctrl+][alt+]NAME"},
        {"key shift+Nope", "s.txt:1: no key is named 'Nope'"},
        {"key ctrl+", "s.txt:1: no key is named ''"},
        {"key F25", "s.txt:1: no key is named 'F25'"},
        {"type", "s.txt:1: expected type TEXT"},
        {"screenshot shot.bmp", "s.txt:1: expected screenshot FILE.png"},
        {"screenshot # none", "s.txt:1: expected screenshot FILE.png"},
        {"quit now", "s.txt:1: expected quit"},
    };
    // A script that parses is a failure. Only EInputScriptError is caught, so any other exception
    // also fails the test.
    for (const Case& c : cases) {
        try {
            ParseInputScript(c.Script, "s.txt", 640, 480);
            ADD_FAILURE() << "accepted: " << c.Script;
        } catch (const EInputScriptError& e) {
            // A 20-digit wait, beyond the 64-bit range, is reported as out of the 0..86400000
            // range rather than as not a number.
            EXPECT_EQ(e.Message, c.Message) << c.Script;
        }
    }
}
