/*
 * Exercises several runtime classes: TIntegerList with sorting, duplicate rules and its two
 * streamed forms, cloning and message broadcast through nested TComponentList owners,
 * reference-counted components and collection items, TProgressStream's progress callback, the enum
 * and set type helpers, and TScanDir's registration and streamed settings. The tests that stream
 * or look up objects by class name register the test or runtime classes first.
 */
#include "core/files.h"
#include "core/published.h"
#include "runtime/my_class.h"
#include "runtime/object_io.h"
#include "runtime/type_utils.h"
#include "support/test_classes.h"

#include <gtest/gtest.h>

using namespace qva;
using namespace qvatest;

TEST(IntegerList, SortedDuplicatesAndErrors) {
    TIntegerList l;
    l.SetSorted(true);
    l.Add(5);
    l.Add(1);
    // Add returns the index of the 5 already in the list, which sorting put after 1.
    EXPECT_EQ(l.Add(5), 1);  // dupIgnore keeps one copy
    EXPECT_EQ(l.Values(), (std::vector<int32_t>{1, 5}));
    EXPECT_EQ(l.IndexOf(5), 1);
    EXPECT_EQ(l.IndexOf(3), -1);
    l.SetDuplicates(dupAccept);
    // dupAccept lets in a second 5, so there are three items.
    l.Add(5);
    EXPECT_EQ(l.Count(), 3);
    l.SetDuplicates(dupError);
    try {
        // Under dupError, adding a value that is already present throws, and the message quotes
        // the value.
        l.Add(1);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "TIntegerList.Add: Duplicate item \"1\"");
    }
    try {
        // Writing by index is refused while the list is sorted.
        l.SetItem(0, 9);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "TIntegerList.SetItem: Cannot perform while sorted");
    }
}

TEST(IntegerList, PersistsAsBinaryOrStringList) {
    TIntegerList l;
    for (int v : {3, -1, 70000}) l.Add(v);
    // By default the values stream as a binary BinList block, and SaveBinary, still at its initial
    // true, is not written.
    const std::string bin = ObjectToString(&l);
    EXPECT_NE(bin.find("BinList = {"), std::string::npos) << bin;
    EXPECT_EQ(bin.find("SaveBinary"), std::string::npos) << bin;
    std::unique_ptr<TIntegerList> back(CloneAs(&l));
    EXPECT_EQ(back->Values(), l.Values());
    // In the text form each value is written as a quoted string, and the non-default Duplicates is
    // written too. The clone must read SaveBinary back as false.
    l.SaveBinary = false;
    l.SetDuplicates(dupError);
    const std::string text = ObjectToString(&l);
    EXPECT_NE(text.find("StringList = ("), std::string::npos) << text;
    EXPECT_NE(text.find("'70000'"), std::string::npos) << text;
    EXPECT_NE(text.find("Duplicates = dupError"), std::string::npos) << text;
    std::unique_ptr<TIntegerList> back2(CloneAs(&l));
    EXPECT_EQ(back2->Values(), l.Values());
    EXPECT_FALSE(back2->SaveBinary);
    TIntegerList empty;
    // An empty list writes no properties, only the object header and end.
    EXPECT_EQ(ObjectToString(&empty), "object TIntegerList\r\nend\r\n");
}

TEST(ComponentList, StreamsOwnedComponentsAsChildrenAndClones) {
    RegisterTestClasses();
    TComponentList list;
    list.SetName("Root");
    auto* inner = new TComponentList(&list);
    inner->SetName("Inner");
    auto* w = new TWidget(inner);
    w->SetName("Deep");
    w->FWidth = 4;
    // Clone copies the whole ownership tree: Deep can be reached only through the copied Inner,
    // and its width is kept.
    std::unique_ptr<TComponentList> copy(list.Clone());
    auto* inner2 = dynamic_cast<TComponentList*>(copy->FindComponent("Inner"));
    ASSERT_NE(inner2, nullptr);
    auto* deep = dynamic_cast<TWidget*>(inner2->FindComponent("Deep"));  // owned by the nested list
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->FWidth, 4);
    EXPECT_FALSE(copy->QueryRoot());
    EXPECT_EQ(copy->GetEditExcluded(), "Name,Tag");
}

TEST(ComponentList, BroadcastReachesNestedComponents) {
    // TCounter adds each message number to seen, so one delivery of 7 leaves 7, and a second
    // delivery would show as 14.
    struct TCounter : TComponent {
        using TComponent::TComponent;
        int seen = 0;
        void Dispatch(TMessage& m) override { seen += int(m.Msg); }
    };
    TComponentList list;
    auto* nested = new TComponentList(&list);
    auto* a = new TCounter(&list);
    auto* b = new TCounter(nested);
    TMessage m;
    m.Msg = 7;
    // b is owned by nested, not by list, so reaching b shows that Broadcast goes down into owned
    // lists.
    list.Broadcast(m);
    EXPECT_EQ(a->seen, 7);
    EXPECT_EQ(b->seen, 7);
}

TEST(InterfacedObjects, CountReferencesAndFreeThemselves) {
    auto* c = new TInterfacedComponent();
    // AddRef and Release return the new count; the count starts at zero, and the object deletes
    // itself when the count falls back to zero.
    EXPECT_EQ(c->AddRef(), 1);
    EXPECT_EQ(c->AddRef(), 2);
    EXPECT_EQ(c->Release(), 1);
    EXPECT_EQ(c->Release(), 0);  // gone; ASan would report a leak otherwise
    TCollection coll(TInterfacedCollectionItem::StaticClass());
    // A collection item starts with one reference, and releasing it removes it from its
    // collection.
    auto* item = static_cast<TInterfacedCollectionItem*>(coll.Add());
    EXPECT_EQ(item->RefCount(), 1);
    item->Release();
    EXPECT_EQ(coll.Count(), 0);
    TCollectionEx ex(TItemX::StaticClass());
    ex.Add();
    // InsertAt(0) puts a new item before the one already added, so its index is 0.
    EXPECT_EQ(ex.InsertAt(0)->Index(), 0);
    TComponent owner;
    ex.SetOwner(&owner);
    EXPECT_EQ(ex.GetOwner(), &owner);
}

TEST(ProgressStream, ReportsEveryTwoThousandBytes) {
    TMemoryStream data;
    data.SetSize(10000);
    // OnProgress gets the position, the total size and Id. Ten reads of 1000 bytes report only at
    // each 2000-byte step, five times in all.
    TProgressStream p(&data);
    p.Id = 9;
    std::vector<int64_t> reports;
    p.OnProgress = [&](int64_t pos, int64_t size, int id) {
        EXPECT_EQ(size, 10000);
        EXPECT_EQ(id, 9);
        reports.push_back(pos);
    };
    char buf[1000];
    // Read returns 0 at the end of the data, which ends the loop.
    while (p.Read(buf, 1000) > 0) {
    }
    EXPECT_EQ(reports, (std::vector<int64_t>{2000, 4000, 6000, 8000, 10000}));
}

TEST(TypeUtils, EnumsSetsAndPropertyNames) {
    // cm_Mono, cm_Gray and cm_Color have ordinals 0, 1 and 2, as the set string for bits 0 and 2
    // below shows.
    const TTypeInfo* t = TypeInfoOf<TColorMode>();
    EXPECT_EQ(EnumToString(t, cm_Gray), "cm_Gray");
    // A custom list replaces the identifiers by ordinal in both directions, so ordinal 1 is
    // "grey".
    TStringList custom{"mono", "grey"};
    EXPECT_EQ(EnumToString(t, 1, &custom), "grey");
    EXPECT_EQ(StringToEnum(t, "grey", &custom), 1);
    // Without a custom list the name lookup ignores case.
    EXPECT_EQ(StringToEnum(t, "CM_COLOR"), 2);
    // Each entry pairs an action with the exact message it must throw. The wrong kind of type info
    // (a set where an enum is wanted, an integer, an enum where a set is wanted) fails with just
    // the function name.
    const std::vector<std::pair<std::function<void()>, std::string>> failures = {
        {[&] { EnumToString(t, 3); }, "EnumToString: \"3\" is out of range"},
        {[&] { EnumToString(SetTypeInfoOf<TColorMode>(), 0); }, "EnumToString"},
        {[&] { StringToEnum(t, "cm_None"); }, "StringToEnum: \"cm_None\" is not in Enum"},
        {[&] { StringToEnum(IntegerTypeInfo(), "x"); }, "StringToEnum"},
        {[&] { SetToString(t, 0); }, "SetToString"},
        {[&] {
             TStringList l;
             EnumToStrings(IntegerTypeInfo(), l);
         },
         "EnumToStrings"},
    };
    for (const auto& [fn, message] : failures) {
        try {
            fn();
            ADD_FAILURE() << message;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, message);
        }
    }
    // 0b101 has bits 0 and 2 set, which name the first and third values.
    EXPECT_EQ(SetToString(SetTypeInfoOf<TColorMode>(), 0b101), "cm_Mono,cm_Color");
    TStringList names;
    EnumToStrings(SetTypeInfoOf<TColorMode>(), names);
    EXPECT_EQ(names.CommaText(), "cm_Mono,cm_Gray,cm_Color");
    TWidget w;
    // Only properties of method or set kind are named.
    GetPropNames(&w, TTypeKinds{tkMethod, tkSet}, names);
    EXPECT_EQ(names.CommaText(), "Modes,OnClick,OnValue");
}

TEST(ScanDir, IsRegisteredAndSettingsClearTheResult) {
    RegisterRuntimeClasses();
    EXPECT_EQ(FindClass("TScanDir"), TScanDir::StaticClass());
    TScanDir s;
    EXPECT_TRUE(s.FileToResult());
    s.FileList()->Add("stale");
    // Changing a search setting empties the earlier result list.
    s.SetExtensions("avi");
    EXPECT_EQ(s.FileList()->Count(), 0);
    // Reading the text form sets each option, including FileToResult, which goes from its initial
    // true back to false.
    std::unique_ptr<TScanDir> back(static_cast<TScanDir*>(StringToObject(
        "object S: TScanDir\r\n  Extensions = 'wav;avi'\r\n  IncludeSubdirs = True\r\n  FileToResult = False\r\nend")));
    EXPECT_EQ(back->Extensions(), "wav;avi");
    EXPECT_TRUE(back->IncludeSubdirs());
    EXPECT_FALSE(back->FileToResult());
}
