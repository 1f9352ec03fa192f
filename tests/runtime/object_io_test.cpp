/*
 * Tests reading and writing objects in their streamed text and binary forms. It covers reading
 * several object blocks from one stream into a list, the all-or-nothing failure when any block is
 * bad, and the exact read-error message with its block count and stream position. It also covers
 * round trips that keep method properties and leave default values out, reading into an existing
 * root, copying event bindings, resolving component references within a root, and the low-level
 * length-prefixed records. Before each test the fixture registers the test classes, so that blocks
 * naming TWidget or TFormX can be created.
 */
#include "core/binary_io.h"
#include "core/published.h"
#include "core/strings.h"
#include "runtime/object_io.h"
#include "runtime/type_utils.h"
#include "support/test_classes.h"

#include <gtest/gtest.h>

using namespace qva;
using namespace qvatest;

namespace {

class ObjectIo : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestClasses(); }
};

// Two top-level blocks with CRLF line ends: the first has integer, floating and string-list
// properties, and a blank line follows the last end.
const char* kTwoBlocks =
    "object W1: TWidget\r\n"
    "  Width = 10\r\n"
    "  Ratio = 1.5\r\n"
    "  Lines.Strings = (\r\n    'a'\r\n    'b')\r\n"
    "end\r\n"
    "object W2: TWidget\r\n"
    "  Caption = 'second'\r\n"
    "end\r\n\r\n";

}  // namespace

TEST_F(ObjectIo, StreamReadConfigExReadsEveryBlockAndReadObjectWantsOne) {
    TStringStream s(kTwoBlocks);
    TList list;
    // Each block becomes a new object appended to list. The caller owns these objects and frees
    // them with FreeListObjects.
    StreamReadConfigEx(s, &list);
    ASSERT_EQ(list.Count(), 2);
    auto* w1 = static_cast<TWidget*>(list[0]);
    EXPECT_EQ(w1->FWidth, 10);
    EXPECT_EQ(w1->FRatio, 1.5);
    EXPECT_EQ(w1->FLines->ToVector(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(static_cast<TWidget*>(list[1])->FCaption, "second");
    FreeListObjects(list);
    EXPECT_EQ(list.Count(), 0);

    TStringStream again(kTwoBlocks);
    try {
        // ReadObject needs exactly one block, so a text with two blocks fails.
        ReadObject(again);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "VMConfig.ReadObject: L.count<>1");
    }
    try {
        // An empty text holds no component.
        PCharToObject("");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "PCharToObject: Not single component");
    }
    StreamReadConfigEx(again, nullptr);  // no list: nothing happens
}

TEST_F(ObjectIo, MalformedTextFailsWholeAndCreatesNothing) {
    // A third block comes after two good ones; its Width has no value, and the text stops there.
    const std::string text = std::string(kTwoBlocks) + "object W3: TWidget\r\n  Width = \r\n";
    TStringStream s(text);
    TList list;
    try {
        StreamReadConfigEx(s, &list);
        FAIL();
    } catch (const EReadError& e) {
        // Num = 2 counts the blocks that were read whole before the fault.
        EXPECT_TRUE(StartsText("StreamReadConfigEx.ObjectTextToBinary: OK Object Num = 2, StreamPosition=", e.Message))
            << e.Message;
    }
    // The two objects already built are not left in the list.
    EXPECT_EQ(list.Count(), 0);
    // An unknown class or property in a later block: the objects of the earlier ones are freed too.
    for (const char* bad : {"object X: TNoSuchClass\r\nend\r\n", "object X: TWidget\r\n  Nope = 1\r\nend\r\n"}) {
        TStringStream s2(std::string(kTwoBlocks) + bad);
        EXPECT_THROW(StreamReadConfigEx(s2, &list), EStreamError) << bad;
        EXPECT_EQ(list.Count(), 0);
    }
}

TEST_F(ObjectIo, AReadErrorNamesWhereTheFaultWasNoticedAndTheParsersCause) {
    struct Case {
        std::string text;
        int blocksBefore;
        size_t noticedAt;  // offset of the fault in the text
        std::string cause;
    };
    const std::string two = kTwoBlocks;
    std::string deep;
    // 201 nested headers with no end; the depth fault is reported at the 201st.
    for (int i = 0; i < 201; ++i) deep += "object A" + std::to_string(i) + ": TWidget\n";
    const Case cases[] = {
        // A fault in a middle block: the position is the fault's, not the end of the text.
        {two + "object W3: TWidget\r\n  Width = ]\r\nend\r\n" + two, 2, two.size() + 30,
         "Line 13: Invalid property value"},
        {deep, 0, deep.rfind("object"), "Line 201: Nesting too deep"},
    };
    for (const Case& c : cases) {
        // The text starts after a prefix the read does not see: positions count in the stream.
        TStringStream s("skipped " + c.text);
        // Position 8 skips exactly "skipped ", so each reported position is 8 more than the offset
        // in c.text.
        s.SetPosition(8);
        TList list;
        try {
            StreamReadConfigEx(s, &list);
            FAIL() << c.cause;
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message, "StreamReadConfigEx.ObjectTextToBinary: OK Object Num = " + std::to_string(c.blocksBefore) +
                                     ", StreamPosition=" + std::to_string(8 + c.noticedAt) + ": " + c.cause);
        }
        EXPECT_EQ(list.Count(), 0);
    }
}

TEST_F(ObjectIo, ATextWithoutAnyObjectIsAnError) {
    // Empty, blanks only, or the zero bytes of a damaged or zero-filled file: never an empty success.
    for (const std::string& text : {std::string(), std::string(" \r\n\t "), std::string(4096, '\0')}) {
        TStringStream s(text);
        TList list;
        try {
            StreamReadConfigEx(s, &list);
            FAIL() << text.size();
        } catch (const EReadError& e) {
            EXPECT_TRUE(StartsText("StreamReadConfigEx.ObjectTextToBinary: OK Object Num = 0, StreamPosition=" +
                                       std::to_string(text.size()) + ": Line ",
                                   e.Message))
                << e.Message;
        }
        EXPECT_EQ(list.Count(), 0);
        TStringStream again(text);
        // ReadObject fails for the same texts too.
        EXPECT_THROW(ReadObject(again), Exception);
    }
}

TEST_F(ObjectIo, TextRoundTripKeepsValuesWithAPointAndLeavesDefaultsOut) {
    TFormX form;
    form.SetName("Form1");
    // Button1 is owned by the form, and its OnClick is bound to the form's ButtonClick, which the
    // text writes by method name.
    auto* b = new TWidget(&form);
    b->SetName("Button1");
    b->FRatio = 1.5;
    b->FWidth = 7;
    b->FModes = {cm_Gray};
    SetMethodProp(b, GetPropInfo(b, "OnClick"), FindMethodValue(&form, "ButtonClick"));
    const std::string text = ObjectToString(&form);
    EXPECT_NE(text.find("Ratio = 1.5"), std::string::npos) << text;
    EXPECT_NE(text.find("OnClick = ButtonClick"), std::string::npos) << text;
    EXPECT_EQ(text.find("Visible"), std::string::npos) << text;  // True is the default
    EXPECT_EQ(text.find("Mode ="), std::string::npos) << text;
    // The copy's Button1 field is filled by name, and OnClick targets the copy, not the original
    // form.
    std::unique_ptr<TFormX> copy(CloneAs(&form));
    ASSERT_NE(copy->Button1, nullptr);
    EXPECT_EQ(copy->Button1->FRatio, 1.5);
    EXPECT_EQ(copy->Button1->FModes, TSet<TColorMode>{cm_Gray});
    EXPECT_EQ(copy->Button1->OnClick.Target, copy.get());
    // Writing the copy gives the same text, so the round trip neither loses nor adds anything.
    EXPECT_EQ(ObjectToString(copy.get()), text);
    EXPECT_EQ(ObjectToString(nullptr), "");
    // Through the binary form held in a string as well.
    std::unique_ptr<TPersistent> viaBinary(BinaryStringToObject(ObjectToBinaryString(&form)));
    EXPECT_EQ(ObjectToString(viaBinary.get()), text);
}

TEST_F(ObjectIo, ReadingIntoARootAndEmptyStrings) {
    TWidget root;
    // An empty string reads nothing: a given root comes back unchanged, and without a root the
    // result is null.
    EXPECT_EQ(StringToObject("", &root), &root);
    EXPECT_EQ(StringToObject(""), nullptr);
    // The class name of the text is not checked against the root's.
    EXPECT_EQ(StringToObject("object Any: TSomethingElse\r\n  Width = 3\r\nend", &root), &root);
    // The root takes both the property and the name from the text.
    EXPECT_EQ(root.FWidth, 3);
    EXPECT_EQ(root.Name(), "Any");
}

TEST_F(ObjectIo, AssignEventsNeedsTheSameClass) {
    TFormX form;
    TWidget a, b;
    SetMethodProp(&a, GetPropInfo(&a, "OnClick"), FindMethodValue(&form, "ButtonClick"));
    // The copied binding in b still calls the form's method, so Clicks rises to 1.
    AssignEvents(&a, &b);
    EXPECT_EQ(b.OnClick.MethodName, "ButtonClick");
    b.OnClick(&b);
    EXPECT_EQ(form.Clicks, 1);
    TFormX f1;
    TFormXSub f2;
    // A subclass does not count as the same class in either direction, and a null on either side
    // also fails; every case gives the same bare message.
    for (auto [src, dst] : {std::pair<TPersistent*, TPersistent*>{&f1, &f2}, {&f2, &f1}, {nullptr, &f1}, {&f1, nullptr}}) {
        try {
            AssignEvents(src, dst);
            FAIL();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, "LowUtils.AssignEvents");
        }
    }
}

TEST_F(ObjectIo, ComponentWithRootResolvesNamesWithinTheRoot) {
    TFormX form;
    form.SetName("Form1");
    auto* target = new TWidget(&form);
    target->SetName("Target");
    auto* w = new TWidget(&form);
    w->SetName("W");
    w->FBuddy = target;
    TMemoryStream m;
    // Only w is written, with its references relative to form, so the stream can rebuild w after w
    // is deleted.
    WriteComponentWithRoot(&form, w, m);
    delete w;
    m.SetPosition(0);
    TPanelX panel;
    // The object read back is owned by form, not by panel, and FBuddy resolves to Target by name
    // within form.
    TComponent* back = ReadComponentWithRoot(&form, &form, &panel, m);
    EXPECT_EQ(back->Owner(), &form);
    EXPECT_EQ(static_cast<TWidget*>(back)->FBuddy.Get(), target);
}

TEST_F(ObjectIo, ByteLevelRecords) {
    TMemoryStream m;
    WriteLongString(m, "hello");
    WriteInteger(m, -2);
    WriteU8(m, 3);
    m.WriteBuffer("abc", 3);
    // The long string starts with its length, 5, as four little-endian bytes.
    EXPECT_EQ(m.View().substr(0, 4), std::string("\x05\x00\x00\x00", 4));
    m.SetPosition(0);
    EXPECT_EQ(ReadLongString(m), "hello");
    EXPECT_EQ(ReadInteger(m), -2);
    // The U8 value 3 and the three bytes written after it read back together as a short string: a
    // length byte followed by the characters.
    EXPECT_EQ(ReadShortString(m), "abc");
    // A length beyond the end is refused before anything is allocated.
    TMemoryStream bad;
    WriteInteger(bad, 0x7FFFFFFF);
    bad.SetPosition(0);
    // 0x7FFFFFFF is far more than the stream holds after the length field.
    EXPECT_THROW(ReadLongString(bad), EReadError);
    bad.SetPosition(0);
    // A negative length is refused as well.
    WriteInteger(bad, -1);
    bad.SetPosition(0);
    EXPECT_THROW(ReadLongString(bad), EReadError);
}
