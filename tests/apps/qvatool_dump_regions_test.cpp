// qvatool dump on region files: found by their header whatever their extension, or named with
// --as regions; a damaged file gives one line and exit status 1.
#include "support/region_files.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int RunTool(const std::string& args, std::string& out) {
    const auto run = qva::test::RunProgram(std::string(QVATOOL_EXE) + " " + args);
    out = run.output;
    return run.code;
}

}  // namespace

TEST(QvatoolDumpRegions, PrintsTheDescriptionAndALinePerRegion) {
    using qva::test::RegionRecord;
    RegionRecord rect;
    rect.Name = "Flag";
    rect.Level = 2, rect.TabOrder = -1;
    rect.Left = 10, rect.Top = 10, rect.Right = 20, rect.Bottom = 20;
    rect.Data = "object TAddress\r\n  Value = 'Home'\r\nend";
    RegionRecord circle = rect;
    circle.Shape = 1, circle.Name = "Ball", circle.Data = "";
    RegionRecord poly;
    poly.Shape = 2, poly.Name = "Corner";
    poly.Right = 10, poly.Bottom = 10;
    poly.Points = {{-4, 0}, {10, 0}, {0, 10}};
    qva::test::TempDir dir;
    const std::string bytes = qva::test::RegionFileBytes("Map\tof Europe", {rect, circle, poly});
    dir.WriteFile("europe.ply", bytes);
    dir.WriteFile("EUROPE.DAT", bytes);

    const std::string expected =
        "Map\\tof Europe\n"
        "rectangle\tFlag\t10,10,20,20\tlevel 2\ttab -1\tdata object TAddress\\r\\n  Value = 'Home'\\r\\nend\n"
        "circle\tBall\t10,10,20,20\tlevel 2\ttab -1\tdata \n"
        "polygon\tCorner\t-4,0,10,10\tlevel 0\ttab 0\tpoints -4,0 10,0 0,10\tdata \n";
    std::string out;
    EXPECT_EQ(RunTool("dump " + (dir / "europe.ply"), out), 0) << out;
    EXPECT_EQ(out, expected);
    EXPECT_EQ(RunTool("dump " + (dir / "EUROPE.DAT"), out), 0) << out;
    EXPECT_EQ(out, expected);
    EXPECT_EQ(RunTool("dump --as regions " + (dir / "europe.ply"), out), 0) << out;
    EXPECT_EQ(out, expected);

    // Cut inside the polygon's points: one line naming the fault.
    dir.WriteFile("cut.ply", bytes.substr(0, bytes.size() - 3));
    EXPECT_EQ(RunTool("dump " + (dir / "cut.ply"), out), 1);
    EXPECT_EQ(out, "qvatool: " + (dir / "cut.ply") + ": TRegionPool.LoadFromStream: Region 3 of 3 is cut short in its points\n");
    // A header too short to be recognised is only a region file when asked for.
    dir.WriteFile("short.ply", bytes.substr(0, 40));
    EXPECT_EQ(RunTool("dump --as regions " + (dir / "short.ply"), out), 1);
    EXPECT_EQ(out, "qvatool: " + (dir / "short.ply") +
                       ": TRegionPool.LoadFromStream: Region file too short (40 bytes, the header needs 46)\n");
}
