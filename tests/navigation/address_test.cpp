/*
 * Tests the address model: hook items whose value class follows a kind, addresses compared with
 * SameAs and sorted with SortHooks, M14 values whose payload follows an address type, and
 * per-address jumps. An address is a list of hooks plus Name, Value, DataName, Descr and Id; only
 * some of these take part in equality, copying and cloning. Free functions split Value on "~",
 * expand a known symbolic name into three form hooks, and match topics in a "#"-delimited list.
 * The last test writes an address to object text and reads it back.
 */
#include "navigation/address.h"

#include "support/exception_message.h"

#include <gtest/gtest.h>

using namespace qva;
using qva::test::MessageOf;

namespace {

// Appends a hook and treats its value as a TFormValue, which holds because a fresh item defaults
// to ai_FormValue (checked in the first test). The value is returned so callers can set Styles or
// FormStatus.
TFormValue* AddForm(TAddress& a, const std::string& hook, const std::string& file) {
    auto* v = static_cast<TFormValue*>(AddHook(*a.Hooks())->AddrItem());
    v->Name = hook;
    v->FileName = file;
    return v;
}

}  // namespace

TEST(AddrItem, KindFollowsTheValueClass) {
    TAddrItems items;
    TAddrItem* item = AddHook(items);
    // A new item has no value yet, but still reports the form kind, and AddrItem creates the value
    // when it is first asked for.
    EXPECT_FALSE(item->HasValue());
    EXPECT_EQ(item->ItemType(), ai_FormValue);
    EXPECT_EQ(item->AddrItem()->ClassName(), "TFormValue");  // made on first use
    EXPECT_EQ(FindHook(items, "nothing"), nullptr);

    static_cast<TFileValue*>(item->AddrItem())->FileName = "a.dfm";
    // Switching to another kind replaces the value object, so the FileName set just before is
    // gone; setting the same kind again keeps the object.
    item->SetItemType(ai_FileValue);
    EXPECT_EQ(item->ItemType(), ai_FileValue);
    EXPECT_EQ(static_cast<TFileValue*>(item->AddrItem())->FileName, "");  // the old content is lost
    static_cast<TFileValue*>(item->AddrItem())->FileName = "b";
    item->SetItemType(ai_FileValue);  // same kind: kept
    EXPECT_EQ(static_cast<TFileValue*>(item->AddrItem())->FileName, "b");
    item->SetItemType(ai_M14Value);
    EXPECT_EQ(item->AddrItem()->ClassName(), "TM14Value");
    item->SetItemType(ai_ResValue);
    EXPECT_EQ(item->ItemType(), ai_ResValue);

    // The cast 4 is a kind the setter rejects, so it throws and the earlier ai_ResValue kind
    // stays.
    EXPECT_EQ(MessageOf([&] { item->SetItemType(static_cast<TAddrItemType>(4)); }), "TAddrItem.SetItemType: Missing code");
    EXPECT_EQ(item->ItemType(), ai_ResValue);
    // A value of the base class matches no kind, so even reading the kind throws.
    item->SetAddrItem(new TAddrItemValue);
    EXPECT_EQ(MessageOf([&] { item->ItemType(); }), "TAddrItem.GetItemType: Missing code");
}

TEST(AddrItem, AssigningAnItemWithoutValueClearsTheTargetsValue) {
    TAddrItems items;
    TAddrItem* empty = AddHook(items);
    TAddrItem* target = AddHook(items);
    auto* form = static_cast<TFormValue*>(target->AddrItem());
    form->Name = "MainHook";
    form->FileName = "old.dfm";
    ASSERT_FALSE(empty->HasValue());
    // The source has no value, so the target's value is reset to empty; it still answers as a file
    // value with an empty FileName.
    target->Assign(empty);
    EXPECT_FALSE(target->HasValue());
    EXPECT_EQ(target->AddrItem()->Name, "");
    EXPECT_EQ(static_cast<TFileValue*>(target->AddrItem())->FileName, "");
    EXPECT_FALSE(empty->HasValue());  // the source was only read
}

TEST(Address, EqualityRules) {
    TAddress a, b;
    AddForm(a, "Root", "\\Main\\DemoMain.dfm");
    AddForm(a, "MainHook", "\\Home\\HomeF.dfm")->FormStatus = "x=1";
    // Hook names and file names are compared ignoring case, so these hooks match a's.
    AddForm(b, "ROOT", "\\main\\demomain.DFM");
    // FormStatus differs but is not compared.
    AddForm(b, "MainHook", "\\Home\\HomeF.dfm")->FormStatus = "other";
    a.Value = "one";
    b.Value = "two";  // both names empty: values do not count
    // Descr and Id are set on one side only and do not count.
    a.Descr = "A";
    a.Id = "id";
    EXPECT_TRUE(a.SameAs(b));

    b.DataName = "Other";
    EXPECT_FALSE(a.SameAs(b));
    b.DataName = "";
    a.SetName("M14Form");
    b.SetName("m14form");
    EXPECT_FALSE(a.SameAs(b));  // names set: values count
    // Once names are set, Value counts but ignores case, so "ONE" equals "one".
    b.Value = "ONE";
    EXPECT_TRUE(a.SameAs(b));

    // Styles of a hook take part in equality.
    static_cast<TFormValue*>(b.Hooks()->Items(1)->AddrItem())->Styles = {ps_ShowModal};
    EXPECT_FALSE(a.SameAs(b));

    // Same items in another order are another address.
    TAddress c, d;
    AddForm(c, "Root", "r");
    AddForm(c, "MainHook", "m");
    AddForm(d, "MainHook", "m");
    AddForm(d, "Root", "r");
    EXPECT_FALSE(c.SameAs(d));
    // Sorting both lists gives them the same order, so c and d compare equal; one extra hook then
    // breaks equality again.
    d.SortHooks();
    c.SortHooks();
    EXPECT_TRUE(c.SameAs(d));
    AddForm(d, "Extra", "e");
    EXPECT_FALSE(c.SameAs(d));
}

TEST(Address, HookOrderingForSorting) {
    TAddress a;
    auto add = [&](TAddrItemType type, const std::string& name) {
        TAddrItem* item = AddHook(*a.Hooks());
        item->SetItemType(type);
        item->AddrItem()->Name = name;
        return item->AddrItem();
    };
    // The four M14 hooks share name "t", so only the address type and payload order them: 9 before
    // 5, then "A" before "b".
    static_cast<TM14Value*>(add(ai_M14Value, "t"))->SetTopicNumber(5);
    static_cast<TM14Value*>(add(ai_M14Value, "t"))->SetTopicNumber(9);
    static_cast<TM14Value*>(add(ai_M14Value, "t"))->SetContextString("b");
    static_cast<TM14Value*>(add(ai_M14Value, "t"))->SetContextString("A");
    add(ai_FileValue, "z");
    add(ai_FormValue, "b");
    static_cast<TFormValue*>(add(ai_FormValue, "B"))->Styles = {ps_ShowModal};
    add(ai_FormValue, "a");
    a.SortHooks();
    std::vector<std::string> got;
    for (int i = 0; i < a.Hooks()->Count(); ++i) {
        TAddrItem* item = a.Hooks()->Items(i);
        // The key is the numeric kind, the name, then the M14 payload and "!" for ShowModal. For
        // example, the hook "B" with ShowModal gives "0B!".
        std::string s = std::to_string(item->ItemType()) + item->AddrItem()->Name;
        if (auto* m = dynamic_cast<TM14Value*>(item->AddrItem()))
            s += m->AddrType() == at_TopicNumber ? std::to_string(m->TopicNumber()) : m->ContextString();
        if (auto* f = dynamic_cast<TFormValue*>(item->AddrItem()); f && f->Styles.Contains(ps_ShowModal)) s += "!";
        got.push_back(s);
    }
    // Kind first; names ignoring case; empty styles before ShowModal; a higher address type first,
    // then context strings ascending and integers descending.
    EXPECT_EQ(got, (std::vector<std::string>{"0a", "0b", "0B!", "1z", "2t9", "2t5", "2tA", "2tb"}));
}

TEST(M14Value, TypeSwitchesPayloadsAndCopies) {
    TM14Value v;
    // A fresh value is content, and its VA value is -1.
    EXPECT_TRUE(v.IsContent());
    EXPECT_EQ(v.VAValue(), -1);
    v.SetTopicNumber(12);
    EXPECT_EQ(v.AddrType(), at_TopicNumber);
    EXPECT_EQ(v.TopicNumber(), 12);
    EXPECT_EQ(v.ContextString(), "");
    v.SetContextString("_0_MainContents");
    // Setting a context string switches the type and clears the topic number.
    EXPECT_EQ(v.TopicNumber(), 0);
    v.SetTopicNumber(3);  // switching back resets the payload before storing
    EXPECT_EQ(v.TopicNumber(), 3);
    // MessageOf yields "(no exception)" when the call does not throw. Only asking to leave content
    // while already content-free throws.
    EXPECT_EQ(MessageOf([&] { v.SetContent(false); }), "(no exception)");  // not content: nothing to do
    v.SetContent(true);
    EXPECT_TRUE(v.IsContent());
    EXPECT_EQ(MessageOf([&] { v.SetContent(false); }), "TM14Value.SetContent: aContent=false");

    TM14Value va;
    va.SetAddrType(at_VA);
    // Switching to at_VA gives VAValue 0, not the -1 of a fresh value.
    EXPECT_EQ(va.VAValue(), 0);
    va.SetVAValue(77);
    va.SetScroll(40);
    va.FileName = "title.m14";
    TM14Value copy;
    copy.SetScroll(5);
    // From a VA source, Assign copies the type, the VA value, the scroll and the file name.
    copy.Assign(&va);
    EXPECT_EQ(copy.AddrType(), at_VA);
    EXPECT_EQ(copy.VAValue(), 77);
    EXPECT_EQ(copy.Scroll(), 40);
    EXPECT_EQ(copy.FileName, "title.m14");

    TM14Value topic, copy2;
    topic.SetTopicNumber(8);
    topic.SetScroll(99);
    copy2.SetScroll(5);
    copy2.Assign(&topic);
    EXPECT_EQ(copy2.TopicNumber(), 8);
    // From a topic-number source, Scroll is not copied: copy2 keeps its own 5.
    EXPECT_EQ(copy2.Scroll(), 5);

    // Scroll never takes part in equality.
    EXPECT_TRUE(copy.Equals(va));
    copy.SetScroll(1);
    EXPECT_TRUE(copy.Equals(va));
    copy.SetVAValue(78);
    EXPECT_FALSE(copy.Equals(va));
}

TEST(PerAddress, EmptinessJumpAndAssignment) {
    TPerAddress p;
    p.DataName = "Vivex";
    p.Descr = "d";
    // A per-address stays empty while Name is empty, whatever DataName and Descr hold.
    EXPECT_TRUE(p.IsEmpty());
    int jumps = 0;
    SetPerAddressJumpHandler([&](const TPerAddress&) { ++jumps; });
    // Jumping while empty returns true without calling the handler; with a name it calls the
    // handler once and returns false.
    EXPECT_TRUE(p.Jump());
    EXPECT_EQ(jumps, 0);
    p.Name = "Presentations";
    EXPECT_FALSE(p.Jump());
    EXPECT_EQ(jumps, 1);
    SetPerAddressJumpHandler({});
    // With the handler cleared, Jump throws instead.
    EXPECT_EQ(MessageOf([&] { p.Jump(); }),
              "Missing App Dispecer. Put Dispecer component to main form and assign its value to FDispecer variable");

    TAddress a;
    AddForm(a, "Root", "r");
    a.Id = "keep";
    // Assigning from a per-address drops all hooks and copies Name and DataName, but keeps the
    // target's own Id.
    a.Assign(&p);
    EXPECT_EQ(a.Hooks()->Count(), 0);
    EXPECT_EQ(a.Name(), "Presentations");
    EXPECT_EQ(a.DataName, "Vivex");
    EXPECT_EQ(a.Id, "keep");

    AddForm(a, "Root", "r");
    // A clone equals its source, but it does not carry Id, and its hooks are new objects.
    std::unique_ptr<TAddress> clone = a.Clone();
    EXPECT_TRUE(clone->SameAs(a));
    EXPECT_EQ(clone->Id, "");
    EXPECT_EQ(clone->Hooks()->Count(), 1);
    EXPECT_NE(clone->Hooks()->Items(0), a.Hooks()->Items(0));

    TPerAddress back;
    // Assigning back to a per-address carries Name and Descr across.
    back.Assign(&a);
    EXPECT_EQ(back.Name, "Presentations");
    EXPECT_EQ(back.Descr, "d");

    // The symbolic name is a component name: an identifier or nothing.
    EXPECT_THROW(a.SetName("Not valid"), EComponentError);
    EXPECT_EQ(a.Name(), "Presentations");
    TStringList notAnAddress;
    // Assigning from an unrelated class throws rather than doing nothing.
    EXPECT_THROW(a.Assign(&notAnAddress), Exception);
}

TEST(Address, SplitValueRules) {
    using V = std::vector<std::string>;
    // Every "~" splits, empty pieces are kept, and an empty string gives one empty piece.
    EXPECT_EQ(SplitValue(""), V{""});
    EXPECT_EQ(SplitValue("a~b"), (V{"a", "b"}));
    EXPECT_EQ(SplitValue("a~"), (V{"a", ""}));
    EXPECT_EQ(SplitValue("a~~b"), (V{"a", "", "b"}));
    EXPECT_EQ(SplitValue("~"), (V{"", ""}));
}

TEST(Address, NamedAddressesExpand) {
    auto lookup = [](const std::string& f) { return "E:\\DATA\\EN" + f; };
    TAddress a;
    a.SetName("m14FORM");
    // The name matches ignoring case; on success the name is cleared and the three hooks take its
    // place.
    ASSERT_TRUE(ExpandNamedAddress(a, lookup));
    EXPECT_EQ(a.Name(), "");
    ASSERT_EQ(a.Hooks()->Count(), 3);
    auto file = [&](int i) { return static_cast<TFormValue*>(a.Hooks()->Items(i)->AddrItem()); };
    EXPECT_EQ(file(0)->Name, "Root");
    // The first two file names come from the lookup applied to fixed relative paths.
    EXPECT_EQ(file(0)->FileName, "E:\\DATA\\EN\\Main\\DemoMain.dfm");
    EXPECT_EQ(file(1)->Name, "MainHook");
    EXPECT_EQ(file(1)->FileName, "E:\\DATA\\EN\\MedView\\MVF.dfm");
    EXPECT_EQ(file(2)->Name, "TopicTitle");
    EXPECT_EQ(file(2)->FileName, "");  // empty Value: one empty element, taken verbatim
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.Hooks()->Items(i)->ItemType(), ai_FormValue);
        EXPECT_TRUE(file(i)->Styles.Empty());
    }

    TAddress m;
    m.SetName("M14Form");
    m.Value = "title.m14~_0_MainContents";
    ExpandNamedAddress(m, lookup);
    // Only the first "~" piece of Value becomes TopicTitle's file name, not looked up.
    EXPECT_EQ(static_cast<TFormValue*>(m.Hooks()->Items(2)->AddrItem())->FileName, "title.m14");

    TAddress unknown;
    unknown.SetName("Somewhere");
    // An unknown name returns false and leaves the name and hooks untouched.
    EXPECT_FALSE(ExpandNamedAddress(unknown, lookup));
    EXPECT_EQ(unknown.Name(), "Somewhere");
    EXPECT_EQ(unknown.Hooks()->Count(), 0);

    TAddress home;
    home.SetName("MainHook");
    ExpandNamedAddress(home, lookup);
    // The second hook depends on the name: MainHook expands to the home form rather than MVF.dfm.
    EXPECT_EQ(static_cast<TFormValue*>(home.Hooks()->Items(1)->AddrItem())->FileName, "E:\\DATA\\EN\\Home\\HomeF.dfm");
}

TEST(Address, TopLevelTopicsIgnoreCase) {
    // A topic matches a whole "#"-delimited entry ignoring case, so the prefix "_0_Main" does not
    // match.
    EXPECT_TRUE(IsTopLevelTopic("#_0_MainContents#", "_0_maincontents"));
    EXPECT_TRUE(IsTopLevelTopic("#_0_MainContents#_1_Intro#", "_1_INTRO"));
    EXPECT_FALSE(IsTopLevelTopic("#_0_MainContents#", "_0_Main"));
}

#include "app/data_classes.h"
#include "runtime/object_io.h"

TEST(Address, ObjectTextRoundTripKeepsKindsBeforeTheirFields) {
    RegisterDataClasses();
    TAddress a;
    a.SetName("M14Form");
    a.Value = "t.m14~x";
    AddForm(a, "Root", "\\Main\\DemoMain.dfm")->Styles = {ps_ShowModal};
    TAddrItem* item = AddHook(*a.Hooks());
    item->SetItemType(ai_M14Value);
    auto* m = static_cast<TM14Value*>(item->AddrItem());
    m->Name = "TopicTitle";
    m->FileName = "t.m14";
    m->SetContextString("_0_MainContents");
    TAddrItem* res = AddHook(*a.Hooks());
    res->SetItemType(ai_ResValue);
    static_cast<TResValue*>(res->AddrItem())->ResName = "HOMEF";

    std::string text = ObjectToString(&a);
    EXPECT_NE(text.find("ItemType = ai_M14Value"), std::string::npos) << text;
    EXPECT_NE(text.find("AddrItem.AddrType = at_ContextString"), std::string::npos) << text;
    EXPECT_NE(text.find("AddrItem.Styles = [ps_ShowModal]"), std::string::npos) << text;
    // The kind must come before the value's fields in the text. Setting a kind replaces the value,
    // as shown above, so a kind read after the fields would throw them away.
    EXPECT_LT(text.find("ItemType = ai_M14Value"), text.find("AddrItem.ContextString"));

    std::unique_ptr<TPersistent> read(StringToObject(text));
    auto* b = dynamic_cast<TAddress*>(read.get());
    ASSERT_NE(b, nullptr);
    // The text read back rebuilds each value class, so the copy compares equal and keeps the M14
    // context string and the resource name.
    EXPECT_TRUE(b->SameAs(a));
    EXPECT_EQ(b->Hooks()->Items(1)->ItemType(), ai_M14Value);
    EXPECT_EQ(static_cast<TM14Value*>(b->Hooks()->Items(1)->AddrItem())->ContextString(), "_0_MainContents");
    EXPECT_EQ(static_cast<TResValue*>(b->Hooks()->Items(2)->AddrItem())->ResName, "HOMEF");
}
