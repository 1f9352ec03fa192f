// Forms created from form files on a CD: the resource-header skip, the class-name peek (with a
// child position of any width), plain and compressed files, ancestors' form files named by the
// ancestor callback, top-level and child-window creation, and the failures with their messages.
#include "framework/read_form_obj.h"

#include "test_forms.h"

#include "core/class_registry.h"
#include "core/object_text.h"
#include "core/resource_header.h"
#include "core/string_list.h"
#include "runtime/book_card.h"
#include "runtime/compressed_stream.h"
#include "runtime/context.h"
#include "runtime/pkware_codec.h"
#include "support/app_rig.h"
#include "support/recording_services.h"
#include "support/temp_dir.h"
#include "support/exception_message.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace qva;
using qva::test::MessageOf;
using namespace qva::test;

namespace {

// A form file as the CD holds it: the object's binary stream behind a resource header.
std::string FormFile(const std::string& objectText) {
    TStringStream text(objectText), out;
    ObjectTextToResource(text, out);
    return out.DataString();
}

std::string Compressed(const std::string& bytes) {
    TStringStream plain(bytes), packed;
    packed.WriteBuffer(kCompressedSignature, sizeof kCompressedSignature);
    ImplodeStream(plain, packed, CMP_BINARY, 4096);
    return packed.DataString();
}

const char* const kLeafFile =
    "inherited LeafFromCD: TChainLeafForm\n"
    "  Caption = 'From the CD'\n"
    "  inherited Panel1: TPanel\n"
    "    Caption = 'cd'\n"
    "  end\n"
    "end\n";

struct ReadFormTest : ::testing::Test {
    ReadFormTest() {
        RegisterTestForms();
        GetContext().Reset();
        drives.MountDrive('E');
        auto card = std::make_shared<TBookCard>();
        card->MediumId = "E:\\";
        GetContext().SetBookCard(card);
        GetContext().SetServerPath("E:\\DATA\\");
    }
    ~ReadFormTest() override { GetContext().Reset(); }
    // Names as the CD has them ("Forms\\Base.dfm").
    void Write(std::string name, const std::string& bytes) {
        for (char& ch : name)
            if (ch == '\\') ch = '/';
        drives.root().WriteFile("E/DATA/" + name, bytes);
    }

    VirtualDrives drives;
    AppRig rig{400, 300};
    RecordingServices services;
};

}  // namespace

TEST_F(ReadFormTest, FormFileStandsForItsClassesOwnLayoutPlainOrCompressed) {
    Write("Leaf.dfm", FormFile(kLeafFile));
    Write("Packed.dfm", Compressed(FormFile(kLeafFile)));
    for (const char* name : {"Leaf.dfm", "PACKED.DFM"}) {
        TReadFormObj reader(&rig.app);
        reader.SetFileName(name);
        EXPECT_EQ(reader.GetClassName(), "TChainLeafForm") << name;
        TForm* form = reader.CreateForm();
        ASSERT_NE(dynamic_cast<TChainLeafForm*>(form), nullptr) << name;
        EXPECT_EQ(reader.CreateForm(), form);  // created once
        EXPECT_EQ(form->Owner(), &rig.app);
        EXPECT_EQ(form->Caption(), "From the CD");
        EXPECT_EQ(form->BorderStyle(), bsNone);  // the form base's layout came first
        auto* sx = static_cast<TSXForm*>(form);
        EXPECT_EQ(sx->FindControl("Panel1", -1)->Name(), "Panel1");
        EXPECT_EQ(static_cast<TControl*>(sx->FindControl("Panel", 1))->Caption(), "cd");
        // The file replaces the class's built-in layout, which had these.
        EXPECT_THROW(sx->FindControl("flag", 3), Exception);
        delete form;
    }
}

TEST_F(ReadFormTest, AncestorsReadTheirOwnFormFilesWhereTheCallbackNamesThem) {
    // The middle class has no layout at all but the file; its ancestor's comes from the CD too.
    Write("Middle.dfm", FormFile("inherited MiddleFromCD: TChainMiddleForm\n  Caption = 'Middle'\nend\n"));
    Write("Forms\\Base.dfm", FormFile("inherited ChainBaseForm: TChainBaseForm\n"
                                      "  Color = clYellow\n"
                                      "  object Panel1: TPanel\n"
                                      "    Caption = 'base from the CD'\n"
                                      "  end\n"
                                      "end\n"));
    TStringList table;
    table.SetText("TCHAINBASEFORM=Forms\\Base.dfm\n");
    GetContext().SetAncesList(table);
    std::vector<std::string> asked;
    auto callback = [&](TReadFormObj& ancestor, const std::string& className) {
        asked.push_back(className);
        ContextAncestors()(ancestor, className);
    };
    std::unique_ptr<TForm> form(CreateFormFromFile("Middle.dfm", &rig.app, nullptr, callback));
    // The form base's reader has no file, so nothing further up is asked for.
    EXPECT_EQ(asked, (std::vector<std::string>{"TChainBaseForm", "TSXForm"}));
    EXPECT_EQ(form->Caption(), "Middle");
    EXPECT_EQ(form->Color(), clYellow);
    EXPECT_EQ(static_cast<TControl*>(static_cast<TSXForm*>(form.get())->FindControl("Panel1", -1))->Caption(),
              "base from the CD");

    // Without a callback every ancestor reads its built-in layout.
    std::unique_ptr<TForm> plain(CreateFormFromFile("Middle.dfm", &rig.app, nullptr, {}));
    EXPECT_NE(plain->Color(), clYellow);
    EXPECT_EQ(static_cast<TControl*>(static_cast<TSXForm*>(plain.get())->FindControl("Panel1", -1))->Caption(), "built in");
}

TEST_F(ReadFormTest, ChildPositionFlagBeforeTheClassNameIsPassedOver) {
    std::string binary;
    ObjectTextToBinary("inherited LeafFromCD: TChainLeafForm\nend\n", 0, binary);
    ASSERT_EQ(uint8_t(binary[4]), 0xF1);  // inherited
    // The position as a one-, two- or four-byte integer, as the writer picks the width.
    const std::string positions[] = {std::string("\x02\x05", 2), std::string("\x03\x05\x01", 3),
                                     std::string("\x04\x05\x00\x00\x00", 5)};
    for (const std::string& position : positions) {
        std::string withPos = binary.substr(0, 4) + "\xF3" + position + binary.substr(5);
        TStringStream header;
        WriteResourceHeader(header, {"TCHAINLEAFFORM", kResourceMemoryFlags, uint32_t(withPos.size())});
        Write("Pos.dfm", header.DataString() + withPos);
        TReadFormObj reader(&rig.app);
        reader.SetFileName("Pos.dfm");
        EXPECT_EQ(reader.GetClassName(), "TChainLeafForm") << position.size();
        EXPECT_EQ(reader.Stream()->GetPosition(), int64_t(header.DataString().size()));
    }
}

TEST_F(ReadFormTest, ChildWindowCreationPutsTheFormInItsParentWithoutOwner) {
    Write("Leaf.dfm", FormFile(kLeafFile));
    auto* root = new TSXForm(&rig.app);
    auto* hook = new TStandInHook(root);
    hook->SetParent(root);
    hook->SetBounds(10, 10, 100, 80);
    TForm* sub = CreateFormFromFile("Leaf.dfm", &rig.app, hook);
    EXPECT_EQ(sub->Parent(), hook);
    EXPECT_EQ(sub->Owner(), nullptr);
    hook->Host(static_cast<TSXForm*>(sub));
    root->Show();
    rig.Pump();
    EXPECT_TRUE(sub->Showing());
    EXPECT_EQ(rig.screen.FormAt(sub->ClientToScreen({70, 70})), root);  // no window of its own on the screen
}

TEST_F(ReadFormTest, BrokenFilesFailWithTheirMessages) {
    const std::string good = FormFile(kLeafFile);
    std::string noSignature = good;
    noSignature.replace(noSignature.find("TPF0"), 4, "TPF1");
    std::string unknownClass = FormFile("object X: TNoSuchForm\nend\n");
    std::string otherType = good;
    otherType[1] = 0x0B;  // not the raw-data type
    const struct {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"Text.dfm", std::string(kLeafFile), "Invalid stream format"},
        {"Binary.dfm", good.substr(good.find("TPF0")), "Invalid stream format"},
        {"Type.dfm", otherType, "Invalid stream format"},
        {"Empty.dfm", "", "Invalid stream format"},
        {"Sig.dfm", noSignature, "TReadFormObj.GetClassName: Wrong file signature"},
        {"Short.dfm", good.substr(0, good.find("TPF0") + 2), "TReadFormObj.GetClassName: Wrong file signature"},
        {"Unknown.dfm", unknownClass, "Class TNoSuchForm not found"},
        {"Cut.dfm", good.substr(0, good.find("TPF0") + 8), "Stream read error"},
    };
    for (const auto& c : cases) {
        Write(c.name, c.bytes);
        TReadFormObj reader(&rig.app);
        reader.SetFileName(c.name);
        EXPECT_EQ(MessageOf([&] { reader.CreateForm(); }), c.message) << c.name;
    }

    // No file at all: no stream to read a class name from.
    TReadFormObj none(&rig.app);
    EXPECT_EQ(MessageOf([&] { none.GetClassName(); }), "TReadFormObj.GetClassName: Cannot open stream: E:\\DATA\\");
    // A missing file is the program's fatal data-file error.
    TReadFormObj missing(&rig.app);
    missing.SetFileName("Nowhere.dfm");
    EXPECT_EQ(MessageOf([&] { missing.CreateForm(); }), "(abort)");
    EXPECT_EQ(services.FatalErrors,
              std::vector<std::string>{"Cannot open file \"E:\\DATA\\Nowhere.dfm\". Application will be closed."});
}
