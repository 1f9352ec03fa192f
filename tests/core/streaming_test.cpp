#include "core/binary_io.h"
#include "core/class_registry.h"
#include "core/reader.h"
#include "core/writer.h"
#include "support/test_classes.h"

#include <gtest/gtest.h>

using namespace qva;
using namespace qvatest;

namespace {

class Streaming : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestClasses();
        TWidget::LoadedLog().clear();
    }
};

// A form with a child of every kind of value set away from its default.
std::unique_ptr<TFormX> MakeForm() {
    auto form = std::make_unique<TFormX>();
    form->SetName("Form1");
    form->FCaption = "Main";
    auto* b = new TWidget(form.get());
    b->SetName("Button1");
    b->FWidth = 200;
    b->FVisible = false;
    b->FMode = cm_Gray;
    b->FModes = {cm_Mono, cm_Color};
    b->FRatio = 1.5;
    b->FSingle = 0.25f;
    b->FPrice = 12.3456;
    b->FWhen = 45000.5;
    b->FBig = int64_t(1) << 40;
    b->FCaption = std::string(300, 'x');
    b->FFont->FName = "Courier New";
    b->FLines->SetText("one\r\ntwo\r\n");
    b->FData = std::string("\x00\x01\xff", 3);
    auto* item = static_cast<TItemX*>(b->FItems->Add());
    item->FCaption = "first";
    item->FValue = -70000;
    item->FTarget = form.get();
    b->FItems->Add();
    SetMethodProp(b, GetPropInfo(b, "OnClick"), FindMethodValue(form.get(), "ButtonClick"));
    auto* panel = new TPanelX(form.get());
    panel->SetName("Panel1");
    auto* inner = new TWidget(panel);
    inner->SetName("Inner");
    inner->FWidth = -5;
    b->FBuddy = inner;
    return form;
}

}  // namespace

TEST_F(Streaming, RoundTripKeepsEveryKindOfValueAndFixesUpReferences) {
    auto form = MakeForm();
    const std::string bin = ComponentToBinary(form.get());
    std::unique_ptr<TPersistent> back(BinaryToComponent(bin));
    auto* f2 = dynamic_cast<TFormX*>(back.get());
    ASSERT_NE(f2, nullptr);
    EXPECT_EQ(f2->Name(), "Form1");
    EXPECT_EQ(f2->FCaption, "Main");
    ASSERT_NE(f2->Button1, nullptr);  // published field set when the component was created
    TWidget* b = f2->Button1;
    EXPECT_EQ(b->FWidth, 200);
    EXPECT_FALSE(b->FVisible);
    EXPECT_EQ(b->FMode, cm_Gray);
    EXPECT_EQ(b->FModes, (TSet<TColorMode>{cm_Mono, cm_Color}));
    EXPECT_EQ(b->FRatio, 1.5);
    EXPECT_EQ(b->FSingle, 0.25f);
    EXPECT_DOUBLE_EQ(b->FPrice, 12.3456);
    EXPECT_EQ(b->FWhen, 45000.5);
    EXPECT_EQ(b->FBig, int64_t(1) << 40);
    EXPECT_EQ(b->FCaption, std::string(300, 'x'));
    EXPECT_EQ(b->FFont->FName, "Courier New");
    EXPECT_EQ(b->FLines->ToVector(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(b->FData, std::string("\x00\x01\xff", 3));
    ASSERT_EQ(b->FItems->Count(), 2);
    auto* item = b->FItems->ItemAs<TItemX>(0);
    EXPECT_EQ(item->FCaption, "first");
    EXPECT_EQ(item->FValue, -70000);
    EXPECT_EQ(item->FTarget.Get(), f2);  // "Owner" names the root
    // The panel owns what it streamed as children, and was handed to them as their parent.
    auto* panel = dynamic_cast<TPanelX*>(f2->FindComponent("Panel1"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(f2->Panel1.Get(), panel);
    TComponent* inner = panel->FindComponent("Inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(panel->ParentSeen, f2);
    EXPECT_EQ(b->FBuddy.Get(), inner);
    // The event is bound to the new root's method, by name.
    EXPECT_EQ(b->OnClick.MethodName, "ButtonClick");
    EXPECT_EQ(b->OnClick.Target, f2);
    b->OnClick(b);
    EXPECT_EQ(f2->Clicks, 1);
    // And the second generation writes the same bytes.
    EXPECT_EQ(ComponentToBinary(f2), bin);
    // Loaded ran once for each component, root first.
    EXPECT_EQ(TWidget::LoadedLog(), (std::vector<std::string>{"Form1", "Button1", "Panel1", "Inner"}));
    EXPECT_FALSE(f2->HasState(csLoading));
}

TEST_F(Streaming, DefaultsAreLeftOutAndIntegersTakeTheSmallestTag) {
    TWidget w;
    w.SetName("W");
    const std::string empty = ComponentToBinary(&w);
    // Signature, class, name, end of properties, end of children: no property at all.
    EXPECT_EQ(empty, std::string("TPF0\x07TWidget\x01W\x00\x00", 16));
    for (auto [value, tag, size] : {std::tuple{5, vaInt8, 1}, {-129, vaInt16, 2}, {40000, vaInt32, 4}}) {
        w.FWidth = value;
        const std::string bin = ComponentToBinary(&w);
        const std::string expectProp = std::string("\x05Width") + char(tag);
        ASSERT_NE(bin.find(expectProp), std::string::npos) << value;
        EXPECT_EQ(bin.size(), empty.size() + expectProp.size() + size) << value;
    }
}

TEST_F(Streaming, MalformedStreamsFailAndCreateNothing) {
    auto form = MakeForm();
    const std::string bin = ComponentToBinary(form.get());
    // Every truncation fails with a read error; ASan checks that nothing leaks or dangles.
    for (size_t n = 0; n < bin.size(); ++n) {
        EXPECT_THROW(std::unique_ptr<TPersistent>(BinaryToComponent(bin.substr(0, n))), EStreamError) << n;
    }
    // Reading into an existing root: a failure removes the components the read created.
    TFormX target;
    std::string bad = bin;
    const size_t pos = bad.rfind("Inner");
    bad[pos - 8] = 'Q';  // the inner widget's class name "TWidget" becomes "QWidget"
    try {
        BinaryToComponent(bad, &target);
        FAIL();
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message, "Class QWidget not found");
    }
    EXPECT_EQ(target.ComponentCount(), 0);
    EXPECT_EQ(target.Button1, nullptr);
    EXPECT_FALSE(target.HasState(csLoading));
}

TEST_F(Streaming, UnknownPropertyAndWrongValuesNameTheProperty) {
    auto check = [](const std::string& propName, const std::string& value, const std::string& message) {
        TMemoryStream m;
        TWriter w(m);
        w.WriteSignature();
        w.WriteStr("TWidget");
        w.WriteStr("W1");
        w.WriteStr(propName);
        m.WriteBuffer(value);
        w.WriteListEnd();
        w.WriteListEnd();
        try {
            std::unique_ptr<TPersistent>(BinaryToComponent(m.View()));
            ADD_FAILURE() << propName;
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message, message);
        }
    };
    check("Foo", std::string("\x02\x01", 2), "Error reading W1.Foo: Property Foo does not exist");
    check("Font.Bogus", std::string("\x02\x01", 2), "Error reading W1.Font.Bogus: Property Bogus does not exist");
    check("Width", std::string("\x06\x01x", 3), "Error reading W1.Width: Invalid property value");
    check("Mode", std::string("\x07\x04" "cm_X", 6), "Error reading W1.Mode: Invalid property value");
    check("Buddy", std::string("\x07\x04Nope", 6), "Error reading W1.Buddy: Component Nope not found");
    check("OnClick", std::string("\x07\x04Nope", 6), "Error reading W1.OnClick: Method Nope does not exist");
    // A string claiming more bytes than the stream holds is refused before anything is allocated.
    check("Caption", std::string("\x0c\xff\xff\xff\x7f", 5), "Error reading W1.Caption: Stream read error");
}

TEST_F(Streaming, InheritedChainUpdatesExistingComponentsAndLoadsOnce) {
    TFormX base;
    base.SetName("Form1");
    auto* b = new TWidget(&base);
    b->SetName("Button1");
    b->FWidth = 10;
    TMemoryStream s1;
    TWriter(s1).WriteRootComponent(&base);
    // The descendant: Button1 inherited with a new width, plus Button2 at child position 0.
    TMemoryStream s2;
    TWriter w(s2);
    w.WriteSignature();
    w.WritePrefix(ffInherited, 0);
    w.WriteStr("TFormX");
    w.WriteStr("Form1");
    w.WriteListEnd();
    w.WritePrefix(ffInherited, 0);
    w.WriteStr("TWidget");
    w.WriteStr("Button1");
    w.WriteStr("Width");
    w.WriteInteger(20);
    w.WriteListEnd();
    w.WriteListEnd();
    w.WritePrefix(ffChildPos, 0);
    w.WriteStr("TWidget");
    w.WriteStr("Button2");
    w.WriteStr("Buddy");
    w.WriteIdent("Button1");
    w.WriteListEnd();
    w.WriteListEnd();
    w.WriteListEnd();
    s1.SetPosition(0);
    s2.SetPosition(0);
    TFormX form;
    ReadComponentChain(&form, {&s1, &s2});
    ASSERT_EQ(form.ComponentCount(), 2);
    EXPECT_EQ(form.Button1->FWidth, 20);
    auto* b2 = static_cast<TWidget*>(form.FindComponent("button2"));
    EXPECT_EQ(b2->FBuddy.Get(), form.Button1);
    EXPECT_EQ(TWidget::LoadedLog(), (std::vector<std::string>{"Form1", "Button1", "Button2"}));

    // An inherited record naming a component no ancestor made fails.
    TFormX other;
    s2.SetPosition(0);
    EXPECT_THROW(ReadComponentChain(&other, {&s2}), EReadError);
}

TEST_F(Streaming, GlobalReferencesResolveWhenTheirRootAppears) {
    TMemoryStream m;
    TWriter w(m);
    w.WriteSignature();
    w.WriteStr("TWidget");
    w.WriteStr("W1");
    w.WriteStr("Buddy");
    w.WriteIdent("Other.Target");
    w.WriteListEnd();
    w.WriteListEnd();
    std::unique_ptr<TWidget> w1(static_cast<TWidget*>(BinaryToComponent(m.View())));
    EXPECT_EQ(w1->FBuddy.Get(), nullptr);
    {
        TFormX other;
        other.SetName("Other");
        auto* target = new TWidget(&other);
        target->SetName("Target");
        AddGlobalRoot(&other);
        GlobalFixupReferences();
        EXPECT_EQ(w1->FBuddy.Get(), target);
    }
    EXPECT_EQ(w1->FBuddy.Get(), nullptr);  // and cleared when it goes away
    EXPECT_EQ(FindGlobalComponent("Other"), nullptr);
}
