/*
 * Generates a large form text in memory: one main form holding 100 panels, each with 99
 * TPaintedButton items. Every item carries the same mix of value kinds: integers, strings with
 * control characters, sets, identifiers, floats, string lists, binary data, event names and, for
 * some, collections. Values come from a running item number, so the text is identical on every
 * call.
 */
#include "support/generated_form.h"

namespace qva::test {

std::string GeneratedFormText() {
    std::string t = "object MainForm: TMainForm\r\n  Left = 192\r\n  Top = 107\r\n  Caption = 'Generated form'\r\n";
    // n counts items across all panels (0..9899), so item names and ids are unique in the whole
    // form.
    int n = 0;
    for (int panel = 0; panel < 100; ++panel) {
        t += "  object Panel" + std::to_string(panel) + ": TPanel\r\n";
        t += "    Left = " + std::to_string(panel * 8) + "\r\n    Top = " + std::to_string(panel * 16) +
             "\r\n    Width = 640\r\n    Height = 480\r\n";
        for (int c = 0; c < 99; ++c, ++n) {
            const std::string id = std::to_string(n);
            t += "    object Item" + id + ": TPaintedButton\r\n";
            // Left cycles through 0..999 and Top through 0 down to -299, giving negative integers;
            // Width 100000 does not fit in 16 bits.
            t += "      Left = " + std::to_string(n % 1000) + "\r\n";
            t += "      Top = " + std::to_string(-(n % 300)) + "\r\n";
            t += "      Width = 100000\r\n";
            t += "      Caption = 'Button number " + id + " of the generated catalogue'\r\n";
            // #39 and #13#10 are character codes in object text, so the hint mixes quoted runs
            // with embedded quotes and a line break.
            t += "      Hint = 'Opens topic '#39'" + id + "'#39' in the viewer'#13#10'second line'\r\n";
            t += "      Font.Name = 'MS Sans Serif'\r\n";
            t += "      Font.Style = [fsBold, fsUnderline]\r\n";
            t += "      Align = alClient\r\n";
            t += "      Visible = True\r\n";
            // For example, n = 100 gives Ratio = 3.25.
            t += "      Ratio = " + std::to_string(n % 97) + ".25\r\n";
            t += "      Files.Strings = (\r\n        'FIRST" + id + ".TXT'\r\n        'SECOND.DAT')\r\n";
            t += "      Glyph.Data = {\r\n        0A0B0C0D0E0F101112131415161718191A1B1C1D1E1F2021222324252627282930\r\n"
                 "        0102030405060708}\r\n";
            // Only every tenth item (n = 0, 10, 20, ...) gets a collection of two items.
            if (n % 10 == 0)
                t += "      Columns = <\r\n        item\r\n          Width = 64\r\n        end\r\n        item\r\n"
                     "          Title = 'Name'\r\n        end>\r\n";
            t += "      OnClick = ItemClick\r\n    end\r\n";
        }
        // Closes the panel after its 99 items.
        t += "  end\r\n";
    }
    t += "end\r\n";
    return t;
}

}  // namespace qva::test
