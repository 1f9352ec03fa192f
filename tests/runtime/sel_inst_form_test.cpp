// The installation selection dialog, driven as a user drives it: clicks on the two outlines and
// on the ">" and "<" buttons, then OK or Cancel; through the selector's flags and owner events;
// and through the demo runner, which installs only the chosen components' files.
#include "runtime/sel_inst_form.h"

#include "core/drives.h"
#include "core/files.h"
#include "platform/virtual_keys.h"
#include "runtime/compressed_stream.h"
#include "runtime/run_sel_inst_node.h"
#include "runtime/setup_form.h"
#include "support/app_rig.h"
#include "support/exception_message.h"
#include "support/recording_services.h"
#include "support/temp_dir.h"
#include "ui/std/standard_classes.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <set>

namespace qva {
namespace {

using test::MessageOf;

// Two components with parts, and a component of its own.
const char* kOutline =
    "  object TObjectOutline\n"
    "    object TSelInstNode\n      Text = 'Course'\n      FileList.Strings = ('course.sh')\n"
    "      object TSelInstNode\n        Text = 'Lessons'\n        FileList.Strings = ('lessons.txt')\n      end\n"
    "      object TSelInstNode\n        Text = 'Words'\n        FileList.Strings = ('words.txt' 'course.sh')\n      end\n"
    "    end\n"
    "    object TSelInstNode\n      Text = 'Extras'\n"
    "      object TSelInstNode\n        Text = 'Songs'\n        FileList.Strings = ('songs.txt')\n      end\n"
    "    end\n"
    "    object TSelInstNode\n      Text = 'Notes'\n      FileList.Strings = ('notes.txt')\n    end\n"
    "  end\n";
// Every file is written under E/VX5 and gets its own item. The expected install lists follow this
// order.
const char* kFiles[] = {"course.sh", "lessons.txt", "words.txt", "songs.txt", "notes.txt"};

// The tree of an outline as text, collapsed branches included: "A(B C) D".
std::string Tree(const TOutlineNode* node) {
    // For kOutline the root gives "Course(Lessons Words) Extras(Songs) Notes". A node without
    // children gives "".
    std::string out;
    for (int i = 0; i < node->ChildCount(); ++i) {
        const TOutlineNode* child = node->Child(i);
        if (!out.empty()) out += ' ';
        out += child->Text();
        if (child->HasChildren()) out += "(" + Tree(child) + ")";
    }
    return out;
}
// The root node itself is not printed, only its children.
std::string Tree(const TObjectOutline& outline) { return Tree(outline.RootNode()); }

TOutlineNode* FindNode(TObjectOutline& outline, const std::string& text) {
    TOutlineNode* found = nullptr;
    // Returns the first node in walk order whose text matches exactly, or nullptr. fe_Stop ends
    // the walk at the first match.
    outline.ForEachNode(nullptr, [&](TOutlineNode* n) {
        if (n->Text() != text) return fe_Continue;
        found = n;
        return fe_Stop;
    });
    return found;
}

class SelInstFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRunObjClasses();
        RegisterStandardClasses();
        RegisterSelInstForm();
        drives.MountDrive('E');
        // Each idle pass of the dialog's modal loop runs the next step; any other window that
        // comes up (an error box) is recorded and answered.
        rig.app.OnIdle = [this](TObject*, bool& done) {
            TForm* active = rig.screen.ActiveForm();
            // Nothing runs while no form is active or while the active form is already closing
            // with a modal result.
            if (!active || active->ModalResult() != mrNone) return;
            if (active != &SelInstForm()) {
                std::string text;
                // The box's message is taken as the caption of the last non-windowed control with
                // a caption, which is a label rather than a button.
                for (int i = 0; i < active->ControlCount(); ++i)
                    if (!dynamic_cast<TWinControl*>(active->Controls(i)) && !active->Controls(i)->Caption().empty())
                        text = active->Controls(i)->Caption();
                boxes.push_back(text);
                rig.sys.InjectKey(VK_RETURN);
            } else if (!steps.empty()) {
                auto step = std::move(steps.front());
                steps.pop_front();
                step();
            } else {
                // Once the steps are used up, the dialog is cancelled, so a test whose steps never
                // close it still returns.
                SelInstForm().SetModalResult(mrCancel);
            }
            done = false;
        };
    }

    void WriteConfig() {
        std::string items;
        for (const char* file : kFiles) {
            drives.root().WriteFile(std::string("E/VX5/") + file, std::string("data of ") + file);
            items += std::string("  object TDatumValue\n    Path = '") + file + "'\n    DestSize = 20\n    Time = 1352753152\n  end\n";
        }
        // The config holds version 1, the outline of kOutline, then one item per file. It carries
        // no CD.
        drives.root().WriteFile("E/VX5/run.cfg", "object TFilesManager\n  Version = 1\n" + std::string(kOutline) + items + "end\n");
    }
    std::unique_ptr<TFilesManager> LoadConfig() {
        WriteConfig();
        auto stream = OpenVirtFile("E:\\VX5\\run.cfg");
        return std::make_unique<TFilesManager>(*stream, "E:\\VX5\\run.cfg");
    }

    TObjectOutline& Side(int side) { return *SelInstForm().SideOutline(side); }
    void ClickAt(TControl& control, TPoint p) {
        // The click is sent at screen coordinates, so the dialog's own mouse handling runs.
        const TPoint screen = control.ClientToScreen(p);
        rig.sys.InjectClick(screen.X, screen.Y);
    }
    // Steps of the dialog: click a node's row, click a button, check the sides.
    void ClickNode(int side, const std::string& text) {
        // The node is looked up when the step runs, not when it is queued, because earlier steps
        // change which side holds it.
        steps.push_back([this, side, text] {
            TObjectOutline& outline = Side(side);
            TOutlineNode* node = FindNode(outline, text);
            ASSERT_TRUE(node) << text;
            const TRect row = outline.CellRect(0, outline.RowOfNode(node));
            ClickAt(outline, {row.Left + 30, (row.Top + row.Bottom) / 2});
        });
    }
    void ClickMove(int side) {
        steps.push_back([this, side] {
            // The available side uses MoveFrom (">") and the selected side uses MoveTo ("<").
            TSpeedButton& button = side == kSideAvailable ? *SelInstForm().MoveFrom : *SelInstForm().MoveTo;
            ClickAt(button, {button.Width() / 2, button.Height() / 2});
        });
    }
    void Move(int side, const std::string& text) {
        ClickNode(side, text);
        ClickMove(side);
    }
    void ExpectSides(const std::string& left, const std::string& right) {
        steps.push_back([this, left, right] {
            EXPECT_EQ(Tree(Side(kSideAvailable)), left);
            EXPECT_EQ(Tree(Side(kSideSelected)), right);
        });
    }
    // Takes BitBtn1 or BitBtn2 through a member pointer. ShowsItsLayout checks that these are the
    // OK and Cancel kinds.
    void Press(TBitBtn* TSelInstForm::*button) {
        steps.push_back([this, button] {
            TBitBtn& b = *(SelInstForm().*button);
            ClickAt(b, {b.Width() / 2, b.Height() / 2});
        });
    }

    test::VirtualDrives drives;
    test::AppRig rig{800, 600};
    test::RecordingServices services;
    // Steps are queued before Select, Execute or RunSetup opens the modal loop, and they run
    // inside that loop.
    std::deque<std::function<void()>> steps;
    // Holds the message of each other window that came up, answered with Return.
    std::vector<std::string> boxes;
};

TEST_F(SelInstFormTest, MovesComponentsBetweenTheSidesInSourceOrder) {
    auto config = LoadConfig();
    TStringList result;
    // The list starts with "stale" to show that Select replaces its content.
    result.Add("stale");

    ExpectSides("Course(Lessons Words) Extras(Songs) Notes", "");
    // Nothing chosen on the left yet: the button says so and the dialog stays.
    ClickMove(kSideAvailable);
    // A leaf whose sibling stays: its parent shows on both sides.
    Move(kSideAvailable, "Words");
    ExpectSides("Course(Lessons) Extras(Songs) Notes", "Course(Words)");
    // The last one takes its parent from the left.
    Move(kSideAvailable, "Lessons");
    ExpectSides("Extras(Songs) Notes", "Course(Lessons Words)");
    Move(kSideAvailable, "Notes");
    ExpectSides("Extras(Songs)", "Course(Lessons Words) Notes");
    // A parent moves all its leaves; back on the left the source order holds.
    Move(kSideSelected, "Course");
    ExpectSides("Course(Lessons Words) Extras(Songs)", "Notes");
    Move(kSideSelected, "Notes");
    // Notes has just gone back, so the right side has nothing chosen and this click gives the
    // second box.
    ClickMove(kSideSelected);
    Move(kSideAvailable, "Extras");
    Move(kSideAvailable, "Lessons");
    ExpectSides("Course(Words) Notes", "Course(Lessons) Extras(Songs)");
    Press(&TSelInstForm::BitBtn1);

    // Select runs all the queued steps inside its modal loop. The BitBtn1 press closes it with OK.
    SelInstForm().Select(config->GetOutline("#First#"), result);
    EXPECT_TRUE(steps.empty());
    // Course is on the right as the parent of Lessons, so course.sh is counted. Extras has no
    // files, and Words stayed on the left.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Choose available component first!", "Choose selected component first!"}));
    // The chosen leaves and every parent shown on the right, each file once.
    EXPECT_EQ(result.Text(), "course.sh\r\nlessons.txt\r\nsongs.txt\r\n");
    // The dialog is kept, emptied, with a sizeable border.
    EXPECT_EQ(Tree(Side(kSideAvailable)), "");
    EXPECT_EQ(Tree(Side(kSideSelected)), "");
    EXPECT_EQ(SelInstForm().BorderStyle(), bsSizeable);
}

TEST_F(SelInstFormTest, EscapeCancelsAlsoWhileAnOutlineHasTheFocus) {
    auto config = LoadConfig();
    TStringList result;
    Move(kSideAvailable, "Notes");
    steps.push_back([this] {
        // Escape goes to the focused outline, yet the dialog still cancels. The stillOpen step is
        // never reached, and Select throws EAbort.
        Side(kSideAvailable).SetFocus();
        rig.sys.InjectKey(VK_ESCAPE);
    });
    bool stillOpen = false;
    steps.push_back([&] { stillOpen = true; });
    EXPECT_THROW(SelInstForm().Select(config->GetOutline("#First#"), result), EAbort);
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(result.Count(), 0);
}

TEST_F(SelInstFormTest, FlagsDecideWhatMovesAndWhatCounts) {
    struct Case {
        TOlnSelFlags flags;
        std::vector<std::string> moves;  // left-side nodes moved, in order
        std::string right;
        std::vector<std::string> counted;
    } cases[] = {
        {{}, {"Lessons"}, "Course(Lessons)", {"Lessons"}},
        {{osf_AllNodes}, {"Lessons"}, "Course(Lessons)", {"Course", "Lessons"}},
        // Only what lies under a parent that is wholly chosen.
        {{osf_WholeParent}, {"Lessons"}, "Course(Lessons)", {}},
        {{osf_WholeParent}, {"Course", "Notes"}, "Course(Lessons Words) Notes", {"Course", "Lessons", "Words", "Notes"}},
        // Leaves only: a parent stays where it is.
        {{osf_LeavesOnly}, {"Course", "Songs"}, "Extras(Songs)", {"Songs"}},
    };
    auto config = LoadConfig();
    TSelInstForm& form = SelInstForm();
    for (const Case& c : cases) {
        // The form is reused across cases, so the trace shows the right side as it stands when the
        // case starts.
        SCOPED_TRACE(Tree(form.ToOln->RootNode()) + c.right);
        form.Flags = c.flags;
        for (const std::string& node : c.moves)
            steps.push_back([&form, node] { form.MoveNode(kSideAvailable, FindNode(*form.FromOln, node)); });
        steps.push_back([&] {
            EXPECT_EQ(Tree(*form.ToOln), c.right);
            form.SetModalResult(mrOk);
        });
        std::vector<std::string> counted;
        // Execute asks the owner event for the source (ose_GiveSource) and for each node's text
        // (ose_GiveText). It reports each counted node with ose_NodeSelected after OK.
        form.Execute(
            [&](void*, int code, TNodeEventPar& par) {
                if (code == ose_GiveSource) par.SourceData = config->GetOutline("#First#");
                if (code == ose_GiveText) par.Text = par.Node->Text();
                if (code == ose_NodeSelected) counted.push_back(par.Node->Text());
            },
            nullptr);
        EXPECT_EQ(counted, c.counted);
    }
    // Flags are left at osf_AllNodes rather than at the last case's value, because the form is
    // kept after the test.
    form.Flags = {osf_AllNodes};
}

TEST_F(SelInstFormTest, OwnerPreselectsAndLargeOutlinesOpenCollapsed) {
    // Two groups of ten leaves: twenty-two nodes.
    std::string outline = "  object TObjectOutline\n";
    // groups[g] holds the expected Tree of group g, for example "G0(L00 L01 L02 L03 L04 L05 L06
    // L07 L08 L09)".
    std::string groups[2];
    for (int group = 0; group < 2; ++group) {
        const std::string name = "G" + std::to_string(group);
        outline += "    object TSelInstNode\n      Text = '" + name + "'\n";
        groups[group] = name + "(";
        for (int leaf = 0; leaf < 10; ++leaf) {
            const std::string leafName = "L" + std::to_string(group) + std::to_string(leaf);
            outline += "      object TSelInstNode\n        Text = '" + leafName + "'\n      end\n";
            groups[group] += (leaf ? " " : "") + leafName;
        }
        outline += "    end\n";
        groups[group] += ")";
    }
    outline += "  end\n";
    // These nodes have no file lists. The test is only about placing them and about whether they
    // are expanded.
    drives.root().WriteFile("E/VX5/big.cfg", "object TFilesManager\n" + outline + "end\n");
    auto stream = OpenVirtFile("E:\\VX5\\big.cfg");
    TFilesManager config(*stream, "E:\\VX5\\big.cfg");

    struct Case {
        std::set<std::string> preselected;
        std::string left;
        std::string right;
        bool rightOpen;
    } cases[] = {
        // A preselected parent brings its whole subtree.
        {{"G1"}, groups[0], groups[1], true},
        {{"L05"}, "G0(L00 L01 L02 L03 L04 L06 L07 L08 L09) " + groups[1], "G0(L05)", true},
        // All twenty-two on one side: its top level starts collapsed.
        {{"G0", "G1"}, "", groups[0] + " " + groups[1], false},
    };
    TSelInstForm& form = SelInstForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.right);
        steps.push_back([&] {
            EXPECT_EQ(Tree(*form.FromOln), c.left);
            EXPECT_EQ(Tree(*form.ToOln), c.right);
            // rightOpen checks whether the first top-level node on the right starts expanded.
            EXPECT_EQ(form.ToOln->RootNode()->Child(0)->Expanded(), c.rightOpen);
            form.SetModalResult(mrCancel);
        });
        EXPECT_THROW(form.Execute(
                         [&](void*, int code, TNodeEventPar& par) {
                             if (code == ose_GiveSource) par.SourceData = config.GetOutline("#First#");
                             if (code == ose_GiveText) par.Text = par.Node->Text();
                             // Each node is offered for preselection on ose_SetUpNode. A
                             // preselected node starts on the right.
                             if (code == ose_SetUpNode) par.Preselect = c.preselected.count(par.Node->Text()) > 0;
                         },
                         nullptr),
                     EAbort);
        EXPECT_TRUE(steps.empty());
    }
}

TEST_F(SelInstFormTest, StartingWithoutEventOrSourceFails) {
    TSelInstForm& form = SelInstForm();
    // The checks run in order: the event first, then SourceData. An event that never sets
    // SourceData fails on the second check.
    EXPECT_EQ(MessageOf([&] { form.Execute(nullptr, nullptr); }), "TELookupForm.DoEditStart: Missing Event");
    EXPECT_EQ(MessageOf([&] { form.Execute([](void*, int, TNodeEventPar&) {}, nullptr); }),
              "TELookupForm.DoEditStart: Missing SourceData");
    TStringList result;
    EXPECT_EQ(MessageOf([&] { form.Select(nullptr, result); }), "TELookupForm.DoEditStart: Missing SourceData");
    // A failed start leaves the form hidden.
    EXPECT_FALSE(form.Visible());
}

TEST_F(SelInstFormTest, DemoRunInstallsOnlyTheChosenComponents) {
    struct Case {
        const char* name;
        std::function<void()> choose;
        std::vector<std::string> installed;
    } cases[] = {
        {"cancel", [this] { Move(kSideAvailable, "Notes"); Press(&TSelInstForm::BitBtn2); }, {}},
        {"nothing chosen", [this] { Press(&TSelInstForm::BitBtn1); }, {}},
        // A part brings its component's own files.
        {"one part", [this] { Move(kSideAvailable, "Lessons"); Press(&TSelInstForm::BitBtn1); },
         {"course.sh", "lessons.txt"}},
        {"two components", [this] {
             Move(kSideAvailable, "Extras");
             Move(kSideAvailable, "Notes");
             Press(&TSelInstForm::BitBtn1);
         },
         {"songs.txt", "notes.txt"}},
    };
    WriteConfig();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases install into the same folder, so the previous case's files are deleted first.
        for (const char* file : kFiles) DeleteFile(std::string("C:\\WINDOWS\\Qva\\") + file);
        c.choose();
        // RunSetup opens the dialog on run.cfg, and the queued steps choose the components.
        RunSetup("E:\\VX5\\run.cfg");
        EXPECT_TRUE(steps.empty());
        std::vector<std::string> installed;
        for (const char* file : kFiles)
            if (FileExists(std::string("C:\\WINDOWS\\Qva\\") + file)) installed.push_back(file);
        EXPECT_EQ(installed, c.installed);
        // gtest builds the streamed message only on failure, so front() is reached only when the
        // list is not empty.
        EXPECT_TRUE(services.Exceptions.empty()) << services.Exceptions.front();
    }
    // None of the cases raised an error box.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SelInstFormTest, ShowsItsLayout) {
    auto config = LoadConfig();
    TSelInstForm& form = SelInstForm();
    Move(kSideAvailable, "Lessons");
    // Notes is clicked but not moved, so its row stays highlighted on the left.
    ClickNode(kSideAvailable, "Notes");
    steps.push_back([&] {
        EXPECT_EQ(form.Caption(), "Select components to install or upgrade");
        EXPECT_EQ(form.BorderStyle(), bsSizeable);
        EXPECT_EQ(form.Label1->Caption(), "Available Components:");
        EXPECT_EQ(form.Label2->Caption(), "Selected Components:");
        EXPECT_EQ(form.FromOln->Hint(), "Click on component to select it");
        EXPECT_EQ(form.ToOln->Hint(), "Click on component to deselect it");
        EXPECT_EQ(form.MoveFrom->Caption(), ">");
        EXPECT_EQ(form.MoveTo->Caption(), "<");
        EXPECT_TRUE(form.Label3->WordWrap());
        EXPECT_EQ(form.BitBtn1->Kind(), bkOK);
        EXPECT_EQ(form.BitBtn2->Kind(), bkCancel);
        // The two sides share what the middle pane leaves.
        const int client = form.ClientWidth();
        // The outlines share what the 38-pixel middle pane leaves. With a client width of 501,
        // FromOln is 231 wide and ToOln is 232, taking the odd pixel.
        EXPECT_EQ(form.FromOln->Width(), (client - 38) / 2);
        EXPECT_EQ(form.MiddlePane->Left(), form.FromOln->Width());
        EXPECT_EQ(form.ToOln->Left(), form.FromOln->Width() + 38);
        EXPECT_EQ(form.ToOln->Left() + form.ToOln->Width(), client);
        // ModalPanel is docked at the bottom, and the outlines start below the 19-pixel Panel1.
        EXPECT_EQ(form.ModalPanel->Height(), 37);
        EXPECT_EQ(form.ModalPanel->Top() + 37, form.ClientHeight());
        EXPECT_EQ(form.Panel1->Height(), 19);
        EXPECT_EQ(form.FromOln->Top(), 19);
        EXPECT_EQ(form.MoveFrom->BoundsRect(), (TRect{8, 1, 31, 23}));
        EXPECT_EQ(form.MoveTo->BoundsRect(), (TRect{8, 26, 31, 48}));
        EXPECT_EQ(form.BitBtn2->BoundsRect(), (TRect{88, 8, 163, 33}));
        EXPECT_EQ(form.Label3->BoundsRect(), (TRect{192, 5, 506, 33}));

        // On screen: the chosen row is highlighted on the left, the right holds Course and Lessons.
        rig.screen.UpdateAll();
        const auto at = [&](TControl& c, TPoint p) { return rig.Pixel(c.ClientToScreen(p)); };
        TObjectOutline& left = *form.FromOln;
        const TRect notes = left.CellRect(0, left.RowOfNode(FindNode(left, "Notes")));
        EXPECT_EQ(Tree(left), "Course(Words) Extras(Songs) Notes");
        bool highlighted = false;
        // The check passes if any pixel of the Notes row has the highlight colour.
        for (int x = notes.Left; x < notes.Right && !highlighted; ++x)
            for (int y = notes.Top; y < notes.Bottom && !highlighted; ++y)
                highlighted = at(left, {x, y}) == ColorToPixel(clHighlight);
        EXPECT_TRUE(highlighted);
        // The bottom-right corner of the left outline lies below its rows, so it shows the window
        // colour.
        EXPECT_EQ(at(left, {left.ClientWidth() - 2, left.ClientHeight() - 2}), ColorToPixel(clWindow));
        EXPECT_EQ(at(*form.MiddlePane, {2, form.MiddlePane->Height() - 2}), ColorToPixel(clBtnFace));
        // The right side shows two rows: Course and Lessons.
        EXPECT_EQ(form.ToOln->ItemCount(), 2);
        form.SetModalResult(mrCancel);
    });
    TStringList result;
    EXPECT_THROW(form.Select(config->GetOutline("#First#"), result), EAbort);
    EXPECT_TRUE(steps.empty());
}

}  // namespace
}  // namespace qva
