/*
 * Drives the install builder from a project given as text. Prepare checks the project's
 * consistency, and Execute copies the listed files from S: into the CD folder on E: and writes
 * run.cfg to describe them. The installer side then reads that configuration back as a
 * TFilesManager and installs onto C:. The fixture writes every source file and remembers its bytes
 * so installed copies can be compared. Execute needs OnAdjustInstaller to choose the CD, so the
 * fixture sets it to the first CD and clears it after each test.
 */
#include "runtime/install_builder.h"

#include "core/drives.h"
#include "core/files.h"
#include "runtime/book_card.h"
#include "runtime/compressed_stream.h"
#include "runtime/file_utils.h"
#include "runtime/object_io.h"
#include "runtime/run_values.h"
#include "support/exception_message.h"
#include "support/recording_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace qva {
namespace {

using test::MessageOf;

// Source files on S:, the CD folder on E:.
const char* kProject =
    "object TInstallManager\n"
    "  SourcePrgPath = 'S:\\'\n"
    "  DestPrgPath = 'E:\\VX5\\'\n"
    "  ConfigFileName = 'E:\\VX5\\run.cfg'\n"
    "  object TFileListManager\n"
    "    object Core: TFileList\n"
    "      Files.Strings = ('course.sh' 'big.dat')\n"
    "    end\n"
    "    object All: TFileList\n"
    "      Files.Strings = ('@Core' 'data\\small.txt' 'media.grp')\n"
    "    end\n"
    "  end\n"
    "  object TFilesManager\n"
    "    object TDatumValue\n      Path = 'course.sh'\n    end\n"
    "    object TDatumValue\n      Path = 'big.dat'\n    end\n"
    "    object TDatumValue\n      Path = 'data\\small.txt'\n      Flags = [fg_SingleNotCompress]\n    end\n"
    "    object TDatumValue\n      Path = 'unlisted.txt'\n    end\n"
    "    object TFileGroup\n      Path = 'media.grp'\n      Flags = [fg_GroupNotCompress]\n"
    "      object TDatumValue\n        Path = 'm1.txt=media\\m1.txt'\n"
    "        Flags = [fg_GroupItemCompress, fg_GroupItemDeompressToUserDisk]\n      end\n"
    "      object TDatumValue\n        Path = 'm2.txt=media\\m2.txt'\n      end\n"
    "    end\n"
    "  end\n"
    "  object TViewerManager\n"
    "    object Course: TRunViewer\n"
    "      ProgId = 'Qva.Course'\n      ExePath = 'course.sh'\n      LangsTxt = 'ENCZ'\n"
    "      Lang = 'EN'\n      Langs = 'EN,CZ'\n      ShortDescr = 'Course'\n"
    "      object D1: TRunData\n        Descr = 'English course'\n        Path = 'Data\\D1'\n"
    "        object I5: TRunDataInstance\n          Id = 5\n        end\n"
    "        object I7: TRunDataInstance\n          Id = 7\n          Lang = 'CZ'\n        end\n"
    "      end\n"
    "    end\n"
    "  end\n"
    "  object TCDRomManager\n"
    "    object CD1: TRunCDRom\n"
    "      MediumId = 'QVA1'\n      Descr = 'Demo CD'\n"
    "      Instances.StringList = ('5' '7')\n"
    "      Files.Strings = ('@All')\n"
    "    end\n"
    "  end\n"
    "end\n";

class InstallBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRunObjClasses();
        RegisterBookCardClasses();
        drives.MountDrive('E');
        drives.MountDrive('S');
        WriteSource("course.sh", "#!/bin/sh\nexit 0\n");
        WriteSource("big.dat", std::string(3000, 'x'));
        WriteSource("data/small.txt", std::string(1500, 's'));
        WriteSource("unlisted.txt", "u");
        WriteSource("m1.txt", std::string(2500, 'm'));
        WriteSource("m2.txt", "second");
        OnAdjustInstaller() = [](TInstallManager& m) { m.CDRom = m.CDRomManager().CDRoms().front(); };
    }
    void TearDown() override { OnAdjustInstaller() = nullptr; }

    void WriteSource(const std::string& name, const std::string& bytes) {
        drives.root().WriteFile("S/" + name, bytes);
        sources[name] = bytes;
    }
    // StringToObject fills the manager from the project text, kProject unless a test passes
    // another.
    std::unique_ptr<TInstallManager> Project(const std::string& text = kProject) {
        auto project = std::make_unique<TInstallManager>();
        StringToObject(text, project.get());
        return project;
    }
    // OpenVirtFile reads run.cfg whether it was stored plain or compressed.
    std::unique_ptr<TFilesManager> LoadBuilt() {
        auto stream = OpenVirtFile("E:\\VX5\\run.cfg");
        return std::make_unique<TFilesManager>(*stream, "E:\\VX5\\run.cfg");
    }

    test::VirtualDrives drives;
    test::RecordingServices services;
    std::map<std::string, std::string> sources;
};

TEST_F(InstallBuilderTest, BuildsTheCdFolderThatTheInstallerReadsBack) {
    auto project = Project();
    project->Prepare();
    project->Execute();

    // Stored forms: compressed above 1000 bytes unless told otherwise; unlisted items left out.
    EXPECT_EQ(drives.root().ReadFile("E/VX5/course.sh"), sources["course.sh"]);
    // big.dat has 3000 bytes, above the limit, so its stored form starts with the signature.
    EXPECT_TRUE(drives.root().ReadFile("E/VX5/big.dat").starts_with(std::string(reinterpret_cast<const char*>(kCompressedSignature), 4)));
    // small.txt has 1500 bytes, but fg_SingleNotCompress keeps it plain.
    EXPECT_EQ(drives.root().ReadFile("E/VX5/data/small.txt"), sources["data/small.txt"]);
    EXPECT_FALSE(FileExists("E:\\VX5\\unlisted.txt"));
    EXPECT_EQ(drives.root().ReadFile("S/data/disk/QvaMnger/Langs.txt"), "ENC");

    auto built = LoadBuilt();
    std::vector<std::string> paths;
    for (TFileItem* item : built->FileItems()) {
        paths.push_back(item->Path);
        // DestSize must equal the size of the stored file on E:.
        EXPECT_EQ(item->DestSize, FileSizeOf("E:\\VX5\\" + StoredFileName(item->TargetName()))) << item->Path;
    }
    // The book card group comes first, followed by the items of the CD's lists in list order.
    EXPECT_EQ(paths, (std::vector<std::string>{kBookCardGroupPath, "course.sh", "big.dat", "data\\small.txt", "media.grp"}));
    // Instance 7 has a card item of its own, with its name and install path joined by '='.
    EXPECT_NE(built->FindItem("_Editpla.a07=QvaMnger\\Bookcard\\_Editpla.a07"), nullptr);
    EXPECT_EQ(dynamic_cast<TDatumValue*>(built->FindItem("course.sh"))->Time, GetFileDate("S:\\course.sh"));
    ASSERT_EQ(built->Viewers()->Count(), 1);
    EXPECT_EQ(built->Viewers()->Items(0)->Exe, "course.sh");
    EXPECT_EQ(built->Viewers()->Items(0)->DataName, "D1_A7");
    EXPECT_EQ(built->Viewers()->Items(0)->Descr, "English course");
    EXPECT_EQ(built->RunData()->InstallLang, "EN");

    // Everything installs on an empty disk ...
    int64_t total = 0;
    for (TFileItem* item : built->FileItems()) total += item->DestSize;
    // On an empty disk PrepareInstall returns the sum of every DestSize.
    EXPECT_EQ(built->PrepareInstall(nullptr), total);
    built->RunInstall(nullptr);
    // Files land under C:\WINDOWS\Qva; group items go to the path given after '=' in their names.
    EXPECT_EQ(drives.root().ReadFile("c/WINDOWS/Qva/big.dat"), sources["big.dat"]);
    EXPECT_EQ(drives.root().ReadFile("c/WINDOWS/Qva/media/m1.txt"), sources["m1.txt"]);
    EXPECT_EQ(drives.root().ReadFile("c/WINDOWS/Qva/media/m2.txt"), sources["m2.txt"]);
    auto card = TBookCard::CreateFromFile("C:\\WINDOWS\\Qva\\QvaMnger\\Bookcard\\_Editpla.a07");
    EXPECT_EQ(card->Name(), "D1_A7");
    EXPECT_EQ(card->MediumId, "QVA1");
    // The card takes CZ from instance 7 and its medium label from the CD.
    EXPECT_EQ(card->Language, "CZ");
    EXPECT_EQ(TBookCard::CreateFromFile("C:\\WINDOWS\\Qva\\QvaMnger\\Bookcard\\_Editpla.a05")->Name(), "D1");

    // ... and after installing only the book cards are looked at again; they keep the user's choices.
    card->Language = "EN";
    card->Save();
    auto again = LoadBuilt();
    const int64_t cardsSize = again->FindItem(kBookCardGroupPath)->DestSize;
    // Only the book card group needs installing now, so PrepareInstall returns just its size.
    EXPECT_EQ(again->PrepareInstall(nullptr), cardsSize);
    for (TFileItem* item : again->FileItems())
        if (item->Path != kBookCardGroupPath) EXPECT_FALSE(item->NeedsInstall()) << item->Path;
    again->RunInstall(nullptr);
    // Reinstalling the card group keeps the language the user saved.
    EXPECT_EQ(TBookCard::CreateFromFile("C:\\WINDOWS\\Qva\\QvaMnger\\Bookcard\\_Editpla.a07")->Language, "EN");
}

TEST_F(InstallBuilderTest, AGroupWithADamagedItemStopsAfterItsMessage) {
    auto project = Project();
    project->Execute();
    std::string group = drives.root().ReadFile("E/VX5/media.grp");
    const size_t data = group.find(std::string(reinterpret_cast<const char*>(kCompressedSignature), 4));
    ASSERT_NE(data, std::string::npos);
    for (size_t i = data + 4; i < data + 12; ++i) group[i] = '\xFF';
    drives.root().WriteFile("E/VX5/media.grp", group);

    auto built = LoadBuilt();
    built->PrepareInstall(nullptr);
    EXPECT_EQ(MessageOf([&] { built->RunInstall(nullptr); }), "(abort)");
    EXPECT_EQ(services.Messages, std::vector<std::string>{"Cannot Install file \"C:\\WINDOWS\\Qva\\media\\m1.txt\""});
    EXPECT_FALSE(FileExists("C:\\WINDOWS\\Qva\\QvaMnger\\Bookcard\\_Editpla.a07"));
}

// Each case changes kProject in one place and expects Prepare to throw a message naming the
// problem. The problems are a repeated instance Id and a medium label repeated in another letter
// case. The others are a CD instance that does not exist, a list reference or list item with no
// definition, and the cycle Core, All, Core. Last come a missing source file on S: and a target
// that climbs out of the destination folder.
TEST_F(InstallBuilderTest, ConsistencyChecksNameWhatIsWrong) {
    // Replaces the first occurrence and reports a failure if the text is absent, so a case cannot
    // pass with the project left unchanged.
    auto replace = [](std::string text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const std::string secondCd = "    object CD2: TRunCDRom\n      MediumId = 'qva1'\n      Descr = 'Second'\n    end\n  end\nend\n";
    // The end of the last CD, the CD manager and the project; a second CD is inserted before this
    // text.
    const std::string cdsEnd = "    end\n  end\nend\n";
    struct Case {
        std::string project;
        std::string message;
    } cases[] = {
        {replace(kProject, "Id = 7\n", "Id = 5\n"), "Duplicitni Id (5)"},
        {replace(kProject, cdsEnd, "    end\n" + secondCd), "Duplicitni Vol Lab (qva1) in CD ROM \"Second\""},
        {replace(kProject, "('5' '7')", "('5' '9')"), "Instance with Id=9 in CD ROM \"Demo CD\" does not exist"},
        {replace(kProject, "('@All')", "('@Nope')"), "TFileList.Append: Item \"@Nope\" in \"CD1\" does not exist"},
        {replace(kProject, "('course.sh' 'big.dat')", "('@All')"), "TFileList.Append: Circular reference in \"Core\""},
        {replace(kProject, "'data\\small.txt' 'media.grp'", "'nothere.txt'"),
         "TFilesManager.CheckList: Item \"nothere.txt\" does not exist"},
        {replace(kProject, "Path = 'unlisted.txt'", "Path = 'gone.txt'"),
         "TDatumValue.CheckConsistence: File \"S:\\gone.txt\" does not exist!"},
        {replace(kProject, "Path = 'unlisted.txt'", "Path = 'unlisted.txt=..\\..\\x.txt'"),
         "File \"..\\..\\x.txt\" may not be installed outside \"E:\\VX5\\\""},
    };
    for (const Case& c : cases) {
        auto project = Project(c.project);
        EXPECT_EQ(MessageOf([&] { project->Prepare(); }), c.message);
    }
    // The same label is fine where the CD allows it or names its medium by a path.
    for (const std::string& second : {replace(secondCd, "'Second'\n", "'Second'\n      AllowDuplicateMediumId = True\n"),
                                      replace(secondCd, "'qva1'", "'E:\\VX5\\'")}) {
        auto project = Project(replace(kProject, cdsEnd, "    end\n" + second));
        EXPECT_EQ(MessageOf([&] { project->Prepare(); }), "(no exception)");
    }
    OnAdjustInstaller() = nullptr;
    EXPECT_EQ(MessageOf([&] { Project()->Execute(); }), "TInstallManager.Execute: Missing OnAdjustInstaller");
}

// Two hundred extra items and their list entries push run.cfg above 1000 bytes, so it is stored
// with the signature. Adding the original 5 items gives 205.
TEST_F(InstallBuilderTest, ALargeConfigurationIsStoredCompressed) {
    std::string items;
    std::string names;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "folder\\a_rather_long_file_name_for_the_listing_" + std::to_string(i) + ".txt";
        WriteSource("folder/a_rather_long_file_name_for_the_listing_" + std::to_string(i) + ".txt", "x");
        items += "    object TDatumValue\n      Path = '" + name + "'\n    end\n";
        names += " '" + name + "'";
    }
    std::string text = kProject;
    // The definitions go before unlisted.txt's; their names go into the All list just before
    // 'media.grp', without the leading space and with a trailing one.
    text.replace(text.find("    object TDatumValue\n      Path = 'unlisted.txt'"), 0, items);
    text.replace(text.find("'media.grp')"), 0, names.substr(1) + " ");
    auto project = Project(text);
    project->Execute();
    const std::string stored = drives.root().ReadFile("E/VX5/run.cfg");
    EXPECT_TRUE(stored.starts_with(std::string(reinterpret_cast<const char*>(kCompressedSignature), 4)));
    EXPECT_EQ(LoadBuilt()->FileItems().size(), 205u);
}

}  // namespace
}  // namespace qva
