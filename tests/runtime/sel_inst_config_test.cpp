// A run configuration's component outline: written by the install-data builder, checked against
// the configuration's items, read back by the installer and handed to the selection hook.
#include "browsing/outline_object.h"
#include "core/drives.h"
#include "runtime/compressed_stream.h"
#include "runtime/install_builder.h"
#include "runtime/object_io.h"
#include "runtime/run_sel_inst_node.h"
#include "support/exception_message.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace qva {
namespace {

using test::MessageOf;

// Project text: source drive S, destination E, a files manager whose Components outline holds a
// Course component with a Words part, one datum item per file, and one CD listing both files.
// ComponentFilesMustNameItems edits a copy of this text.
const char* kProject =
    "object TInstallManager\n"
    "  SourcePrgPath = 'S:\\'\n"
    "  DestPrgPath = 'E:\\VX5\\'\n"
    "  ConfigFileName = 'E:\\VX5\\run.cfg'\n"
    "  object TFilesManager\n"
    "    object Components: TObjectOutline\n"
    "      object TSelInstNode\n        Text = 'Course'\n        FileList.Strings = ('course.sh')\n"
    "        object TSelInstNode\n          Text = 'Words'\n          FileList.Strings = ('words.txt')\n        end\n"
    "      end\n"
    "    end\n"
    "    object TDatumValue\n      Path = 'course.sh'\n    end\n"
    "    object TDatumValue\n      Path = 'words.txt'\n    end\n"
    "  end\n"
    "  object TCDRomManager\n"
    "    object CD1: TRunCDRom\n      MediumId = 'QVA1'\n      Descr = 'Demo CD'\n"
    "      Files.Strings = ('course.sh' 'words.txt')\n    end\n"
    "  end\n"
    "end\n";

class SelInstConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The project text names run classes, so they are registered before any test reads it.
        RegisterRunObjClasses();
        // E is where run.cfg is written. S is the SourcePrgPath of the project text and holds the
        // two files that the items name.
        drives.MountDrive('E');
        drives.MountDrive('S');
        drives.root().WriteFile("S/course.sh", "#!/bin/sh\n");
        drives.root().WriteFile("S/words.txt", "words");
        // The builder needs a CD, so the adjust hook gives it the first CD of the CD manager. Here
        // that is CD1.
        OnAdjustInstaller() = [](TInstallManager& m) { m.CDRom = m.CDRomManager().CDRoms().front(); };
    }
    void TearDown() override {
        // Both hooks are global settings, so they are cleared so that they do not carry into other
        // tests.
        OnAdjustInstaller() = nullptr;
        SelectionHook() = nullptr;
    }
    // Project builds a TInstallManager by streaming the object text into it, with kProject as the
    // default text.
    static std::unique_ptr<TInstallManager> Project(const std::string& text = kProject) {
        auto project = std::make_unique<TInstallManager>();
        StringToObject(text, project.get());
        return project;
    }

    test::VirtualDrives drives;
};

TEST_F(SelInstConfigTest, TheBuiltConfigurationCarriesItsComponentOutline) {
    auto project = Project();
    project->Prepare();
    project->Execute();

    auto stream = OpenVirtFile("E:\\VX5\\run.cfg");
    TFilesManager built(*stream, "E:\\VX5\\run.cfg");
    // Three lookups: "#First#" returns the one outline, the lowercase name "components" still
    // finds the outline named Components, and an unknown name gives nullptr.
    TObjectOutline* outline = built.GetOutline("#First#");
    ASSERT_TRUE(outline);
    EXPECT_EQ(built.GetOutline("components"), outline);
    EXPECT_EQ(built.GetOutline("Other"), nullptr);
    std::vector<std::string> nodes;
    // The walk visits parents before their children. Level is 1 for Course and 2 for Words, and
    // each entry records the level, the text and the node's file list.
    outline->ForEachNode(nullptr, [&](TOutlineNode* node) {
        auto* component = dynamic_cast<TSelInstNode*>(node);
        nodes.push_back(std::to_string(node->Level()) + " " + node->Text() + ": " +
                        (component ? component->FileList()->CommaText() : "not a component"));
        return fe_Continue;
    });
    EXPECT_EQ(nodes, (std::vector<std::string>{"1 Course: course.sh", "2 Words: words.txt"}));

    // The selection hook gets the outline; what it leaves out is not installed, and the outline
    // goes once chosen from.
    TObjectOutline* offered = nullptr;
    // The hook adds "WORDS.TXT" in upper case, yet words.txt is kept, so the match against item
    // paths ignores case.
    SelectionHook() = [&](TObjectOutline* o, TStringList& selected) {
        offered = o;
        selected.Add("WORDS.TXT");
    };
    built.PrepareInstall(nullptr);
    EXPECT_EQ(offered, outline);
    // After PrepareInstall has offered the outline, the lookup no longer finds it.
    EXPECT_EQ(built.GetOutline("#First#"), nullptr);
    ASSERT_EQ(built.FileItems().size(), 1u);
    EXPECT_EQ(built.FileItems().front()->Path, "words.txt");
}

TEST_F(SelInstConfigTest, ComponentFilesMustNameItems) {
    std::string text = kProject;
    // The count 13 is the length of "('words.txt')". The first match is the Words file list,
    // because the CD list starts with 'course.sh'.
    text.replace(text.find("('words.txt')"), 13, "('words.txt' 'nope.txt')");
    auto project = Project(text);
    // Prepare rejects a component file that no TDatumValue path names, and the message quotes the
    // file.
    EXPECT_EQ(MessageOf([&] { project->Prepare(); }), "TFilesManager.CheckList: Item \"nope.txt\" does not exist");
}

}  // namespace
}  // namespace qva
