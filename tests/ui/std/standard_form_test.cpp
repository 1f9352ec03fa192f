// One form file naming every standard class loads through the class registry and paints.
#include "core/class_registry.h"
#include "core/object_text.h"
#include "core/reader.h"
#include "platform/headless.h"
#include "support/app_rig.h"
#include "ui/application.h"
#include "ui/std/buttons.h"
#include "ui/std/grids.h"
#include "ui/std/list_boxes.h"
#include "ui/std/standard_classes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

using namespace qva;

namespace {

namespace fs = std::filesystem;

// CTest names the source folder; run by hand, the test looks upwards from the program for it.
fs::path FixturePath() {
    const fs::path rel = "tests/ui/fixtures/standard_controls.txt";
    if (const char* src = std::getenv("QVA_SOURCE_DIR")) return fs::path(src) / rel;
    std::error_code ec;
    for (fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::exists(dir / rel)) return dir / rel;
        if (dir == dir.root_path()) break;
    }
    return fs::path(__FILE__).parent_path().parent_path() / "fixtures/standard_controls.txt";
}

std::string ReadFixture() {
    std::ifstream in(FixturePath(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Rig : qva::test::AppRig {
    std::unique_ptr<TForm> form;

    Rig() {
        RegisterApplicationClasses();
        RegisterStandardClasses();
        const std::string text = ReadFixture();
        EXPECT_FALSE(text.empty()) << FixturePath();
        std::string binary;
        ObjectTextToBinary(text, 0, binary);
        form.reset(dynamic_cast<TForm*>(BinaryToComponent(binary, nullptr)));
    }
    template <class T>
    T* Find(const std::string& name) {
        return dynamic_cast<T*>(form->FindComponent(name));
    }
    uint32_t Pixel(TControl& c, int x, int y) {
        screen.UpdateAll();
        const TPoint p = c.ClientToScreen({x, y});
        return vs.Framebuffer().Pixel(p.X, p.Y);
    }
};

// A control of another kind that a program registered under a standard name first.
namespace alt {
class THeader : public TGraphicControl {
    QVA_CLASS(THeader, TGraphicControl)
    using TGraphicControl::TGraphicControl;
};
QVA_DEFINE_CLASS(THeader) {}
}  // namespace alt

}  // namespace

TEST(StandardClasses, AClassRegisteredFirstUnderAStandardNameKeepsIt) {
    const TClass* standard = GetClass("THeader");
    if (standard) UnregisterClass(standard);
    RegisterClass(alt::THeader::StaticClass());
    RegisterStandardClasses();
    EXPECT_EQ(GetClass("THeader"), alt::THeader::StaticClass());
    UnregisterClass(alt::THeader::StaticClass());
    RegisterStandardClasses();
    EXPECT_NE(GetClass("THeader"), alt::THeader::StaticClass());
}

TEST(StandardClasses, OneFormFileWithEveryStandardClassLoadsAndPaints) {
    Rig r;
    ASSERT_NE(r.form, nullptr);
    const struct {
        const char* name;
        const char* cls;
    } expected[] = {
        {"MainMenu1", "TMainMenu"},   {"PopupMenu1", "TPopupMenu"}, {"ExitItem", "TMenuItem"},
        {"ScrollBar1", "TScrollBar"}, {"TabSet1", "TTabSet"},       {"Notebook1", "TNotebook"},
        {"TabbedNotebook1", "TTabbedNotebook"}, {"StringGrid1", "TStringGrid"}, {"DrawGrid1", "TDrawGrid"},
        {"Header1", "THeader"},       {"ScrollBox1", "TScrollBox"}, {"Label1", "TLabel"},
        {"Panel1", "TPanel"},         {"Shape1", "TShape"},         {"Image1", "TImage"},
        {"Bevel1", "TBevel"},         {"Splitter1", "TSplitter"},   {"ProgressBar1", "TProgressBar"},
        {"Edit1", "TEdit"},           {"Memo1", "TMemo"},           {"Button1", "TButton"},
        {"CheckBox1", "TCheckBox"},   {"RadioButton1", "TRadioButton"}, {"ListBox1", "TListBox"},
        {"ComboBox1", "TComboBox"},   {"GroupBox1", "TGroupBox"},   {"RadioGroup1", "TRadioGroup"},
        {"BitBtn1", "TBitBtn"},       {"SpeedButton1", "TSpeedButton"}, {"MaskEdit1", "TMaskEdit"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        TComponent* c = r.form->FindComponent(e.name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->ClassType()->Name, e.cls);
    }

    auto* draw = r.Find<TDrawGrid>("DrawGrid1");
    ASSERT_NE(draw, nullptr);
    draw->OnDrawCell = [&](TObject*, int col, int row, TRect rect, TGridDrawState) {
        if (col == 2 && row == 1) {
            draw->Canvas().Brush.Color = clLime;
            draw->Canvas().FillRect(rect);
        }
    };
    r.form->Show();
    const TRect cell = draw->CellRect(2, 1);
    EXPECT_EQ(r.Pixel(*draw, cell.Left + 10, cell.Top + 10), ColorToPixel(clLime));
    EXPECT_NE(r.Pixel(*draw, draw->CellRect(1, 1).Left + 10, cell.Top + 10), ColorToPixel(clLime));
    // A control inside a panel, and a bar half full.
    EXPECT_EQ(r.Pixel(*r.Find<TControl>("Shape1"), 15, 15), ColorToPixel(clRed));
    auto* bar = r.Find<TControl>("ProgressBar1");
    EXPECT_EQ(r.Pixel(*bar, 5, 8), ColorToPixel(clHighlight));  // the first block
    EXPECT_NE(r.Pixel(*bar, 160, 8), ColorToPixel(clHighlight));

    // The checked box shows its tick (the tick's lowest point, three pixels in, five down).
    auto* check = r.Find<TCheckBox>("CheckBox1");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(r.Pixel(*check, 3 + 2, (17 - 13) / 2 + 3 + 5), ColorToPixel(clWindowText));
    check->SetChecked(false);
    EXPECT_NE(r.Pixel(*check, 3 + 2, (17 - 13) / 2 + 3 + 5), ColorToPixel(clWindowText));

    // The selected list item is drawn in the highlight colour, the others are not.
    auto* list = r.Find<TListBox>("ListBox1");
    ASSERT_NE(list, nullptr);
    list->SetItemIndex(1);
    const TRect selected = list->ItemRect(1);
    EXPECT_EQ(r.Pixel(*list, selected.Right - 10, selected.Top + 8), ColorToPixel(clHighlight));
    EXPECT_NE(r.Pixel(*list, selected.Right - 10, list->ItemRect(2).Top + 8), ColorToPixel(clHighlight));

    // The speed button read as Down is drawn pressed: sunken edge and the latched checkered face.
    auto* speed = r.Find<TControl>("SpeedButton1");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(r.Pixel(*speed, 0, 0), ColorToPixel(clBtnShadow));
    EXPECT_NE(r.Pixel(*speed, 5, 5), r.Pixel(*speed, 6, 5));
    // An up push button has its light edge where the pressed one has its shadow.
    EXPECT_NE(r.Pixel(*r.Find<TControl>("Button1"), 1, 1), ColorToPixel(clBtnShadow));
}
