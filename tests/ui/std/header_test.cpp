// THeader: sections with their widths as form files hold them, and widths dragged with the mouse.
#include "std_rig.h"
#include "ui/std/header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qva;

namespace {

const char* const kHeaderText =
    "object Header1: THeader\n"
    "  Left = 10\n"
    "  Top = 10\n"
    "  Width = 200\n"
    "  Height = 20\n"
    "  TabOrder = 0\n"
    "  InternalSections = (\n"
    "    60\n"
    "    'Name'\n"
    "    40\n"
    "    'Size'\n"
    "    50\n"
    "    'Date')\n"
    "end\n";

struct Desk : test::TStdRig {
    THeader* header = nullptr;
    std::vector<std::string> log;

    Desk() {
        RegisterHeaderClasses();
        header = Load<THeader>(kHeaderText);
        header->OnSizing = [this](TObject*, int s, int w) { log.push_back("sizing " + std::to_string(s) + " " + std::to_string(w)); };
        header->OnSized = [this](TObject*, int s, int w) { log.push_back("sized " + std::to_string(s) + " " + std::to_string(w)); };
        Pump();
    }
};

}  // namespace

TEST(Header, SectionsReadWithTheirWidthsPaintAsRaisedFacesAndWriteBack) {
    Desk d;
    THeader& h = *d.header;
    ASSERT_EQ(h.Sections().Count(), 3);
    EXPECT_EQ(h.Sections().Strings(1), "Size");
    EXPECT_EQ(h.SectionWidth(0), 60);
    EXPECT_EQ(h.SectionRect(1), Rect(61, 1, 101, 19));
    EXPECT_EQ(h.SectionRect(2).Right, 199);  // the last section reaches the right edge
    // Border, then each section's light left edge and dark right edge.
    EXPECT_EQ(d.Pixel(10, 10), ColorToPixel(clWindowFrame));
    EXPECT_EQ(d.Pixel(10 + 61, 15), ColorToPixel(cl3DLight));
    EXPECT_EQ(d.Pixel(10 + 60, 15), ColorToPixel(cl3DDkShadow));
    EXPECT_THROW(h.SectionWidth(3), EListError);

    const std::string text = test::ComponentText(&h);
    EXPECT_EQ(text, kHeaderText);
}

TEST(Header, DraggingASectionEdgeResizesItUnlessResizingIsOff) {
    Desk d;
    THeader& h = *d.header;
    // The first section's right edge lies at client x 61.
    d.sys.InjectMouseDown(10 + 61, 20);
    d.sys.InjectMouseMove(10 + 71, 20, ssLeft);
    d.sys.InjectMouseMove(10 + 91, 20, ssLeft);
    d.sys.InjectMouseUp(10 + 91, 20);
    d.Pump();
    EXPECT_EQ(h.SectionWidth(0), 90);
    EXPECT_EQ(h.SectionRect(1).Left, 91);
    EXPECT_EQ(d.log, (std::vector<std::string>{"sizing 0 70", "sizing 0 90", "sized 0 90"}));
    EXPECT_EQ(d.Pixel(10 + 91, 15), ColorToPixel(cl3DLight));

    // Dragging left past the section's start leaves it empty, not negative.
    d.sys.InjectMouseDown(10 + 91, 20);
    d.sys.InjectMouseMove(5, 20, ssLeft);
    d.sys.InjectMouseUp(5, 20);
    d.Pump();
    EXPECT_EQ(h.SectionWidth(0), 0);

    h.SetAllowResize(false);
    d.log.clear();
    d.sys.InjectMouseDown(10 + 41, 20);  // the second section's edge now
    d.sys.InjectMouseMove(10 + 80, 20, ssLeft);
    d.sys.InjectMouseUp(10 + 80, 20);
    d.Pump();
    EXPECT_EQ(h.SectionWidth(1), 40);
    EXPECT_TRUE(d.log.empty());
}
