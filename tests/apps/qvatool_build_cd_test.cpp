// qvatool build-cd through the built program: a description beside its sources becomes a CD folder
// whose run.cfg the installer reads back.
#include "core/drives.h"
#include "runtime/compressed_stream.h"
#include "runtime/run_files_manager.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace qva {
namespace {

// Describes sources under src\, two files, one viewer whose Lessons data has one instance with Id
// 12, and one CD that takes that instance and both files.
const char* kDescription =
    "object TInstallManager\n"
    "  SourcePrgPath = 'src\\'\n"
    "  object TFilesManager\n"
    "    object TDatumValue\n      Path = 'course.sh'\n    end\n"
    "    object TDatumValue\n      Path = 'data\\lesson.txt'\n    end\n"
    "  end\n"
    "  object TViewerManager\n"
    "    object Course: TRunViewer\n      ExePath = 'course.sh'\n"
    "      object Lessons: TRunData\n        Descr = 'Lessons'\n"
    "        object First: TRunDataInstance\n          Id = 12\n        end\n"
    "      end\n"
    "    end\n"
    "  end\n"
    "  object TCDRomManager\n"
    "    object Demo: TRunCDRom\n      MediumId = 'DEMO'\n      Descr = 'Demo'\n"
    "      Instances.StringList = ('12')\n      Files.Strings = ('course.sh' 'data\\lesson.txt')\n"
    "    end\n"
    "  end\n"
    "end\n";

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

TEST(QvatoolBuildCd, BuildsAFolderTheInstallerReadsBack) {
    test::TempDir dir;
    dir.WriteFile("desc.txt", kDescription);
    dir.WriteFile("src/course.sh", "#!/bin/sh\n");
    dir.WriteFile("src/data/lesson.txt", std::string(4000, 'l'));
    // The tool runs as its own program. Its report of three items matches the PrepareInstall sum
    // below: the two files and the book card group.
    const test::ProgramRun run =
        test::RunProgram(std::string(QVATOOL_EXE) + " build-cd " + Quoted(dir / "desc.txt") + " " + Quoted(dir / "cd"));
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("3 items, run.cfg"), std::string::npos) << run.output;

    // run.cfg is read back through virtual drives with backslash paths, after the run-object
    // classes are registered in this process.
    test::VirtualDrives drives;
    RegisterRunObjClasses();
    const std::string cd = Drives().HostToVirtual(dir / "cd");
    auto stream = OpenVirtFile(cd + "\\run.cfg");
    TFilesManager built(*stream, cd + "\\run.cfg");
    ASSERT_EQ(built.Viewers()->Count(), 1);
    // The data Lessons with instance Id 12 comes back named Lessons_A12.
    EXPECT_EQ(built.Viewers()->Items(0)->DataName, "Lessons_A12");
    ASSERT_NE(built.FindItem("data\\lesson.txt"), nullptr);
    EXPECT_EQ(built.PrepareInstall(nullptr), built.FindItem("data\\lesson.txt")->DestSize +
                                                built.FindItem("course.sh")->DestSize +
                                                built.FindItem(kBookCardGroupPath)->DestSize);
    // The build also writes the book card beside the sources, in a file ending .a12, with CR line
    // ends.
    EXPECT_EQ(dir.ReadFile("src/_Editpla.a12").substr(0, 30), "object Lessons_A12: TBookCard\r");
}

TEST(QvatoolBuildCd, RefusesWhatItCannotBuild) {
    test::TempDir dir;
    dir.WriteFile("desc.txt", kDescription);
    dir.WriteFile("src/course.sh", "#!/bin/sh\n");
    const std::string tool = std::string(QVATOOL_EXE) + " build-cd " + Quoted(dir / "desc.txt") + " ";
    test::ProgramRun run = test::RunProgram(tool + Quoted(dir / "cd"));
    EXPECT_EQ(run.code, 1);
    // With lesson.txt missing, the datum's consistency check refuses the build with exit code 1.
    EXPECT_NE(run.output.find("TDatumValue.CheckConsistence: File"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("lesson.txt\" does not exist!"), std::string::npos) << run.output;

    // The CD folder is emptied first: it may not be where the sources are.
    dir.WriteFile("src/data/lesson.txt", "l");
    // The CD folder is now the test folder itself, which holds src. The build is refused, and
    // lesson.txt keeps its one byte.
    run = test::RunProgram(tool + Quoted(dir.str()));
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.output.find("holds the sources"), std::string::npos) << run.output;
    EXPECT_EQ(dir.ReadFile("src/data/lesson.txt"), "l");
}

}  // namespace
}  // namespace qva
