// The containers every subsystem builds on: integer lists, component lists, collections whose owner
// comes later, reference-counted components and items, and the progress-reporting stream.
#include "core/class_registry.h"
#include "core/collection_ex.h"
#include "core/component_list.h"
#include "core/integer_list.h"
#include "core/object_text.h"
#include "core/progress_stream.h"
#include "core/reader.h"
#include "core/writer.h"
#include "support/test_classes.h"

#include <gtest/gtest.h>

#include <memory>

using namespace qva;
using namespace qvatest;

namespace {

// Serialises object in binary form and renders that as text, so tests can search for the saved
// properties.
std::string ObjectText(TPersistent* object) {
    std::string text;
    ObjectBinaryToText(ComponentToBinary(object), 0, text);
    return text;
}

// Round-trips list through binary streaming into a new object that the caller owns; the class is
// registered first so the reader can create a TIntegerList from its saved class name.
TIntegerList* Copy(TIntegerList* list) {
    RegisterClass(TIntegerList::StaticClass());
    return static_cast<TIntegerList*>(BinaryToComponent(ComponentToBinary(list)));
}

}  // namespace

TEST(IntegerList, SortedDuplicatesAndErrors) {
    TIntegerList l;
    // With Sorted on, values stay ascending and Add returns the index where the value sits: after
    // adding 5 and then 1 the list is {1, 5}.
    l.SetSorted(true);
    l.Add(5);
    l.Add(1);
    EXPECT_EQ(l.Add(5), 1);  // dupIgnore keeps one copy
    EXPECT_EQ(l.Values(), (std::vector<int32_t>{1, 5}));
    EXPECT_EQ(l.IndexOf(5), 1);
    EXPECT_EQ(l.IndexOf(3), -1);
    l.SetDuplicates(dupAccept);
    l.Add(5);
    EXPECT_EQ(l.Count(), 3);
    // With dupError a duplicate raises, and writing an item by index is refused while the list is
    // sorted.
    l.SetDuplicates(dupError);
    try {
        l.Add(1);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "TIntegerList.Add: Duplicate item \"1\"");
    }
    try {
        l.SetItem(0, 9);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "TIntegerList.SetItem: Cannot perform while sorted");
    }
}

TEST(IntegerList, PersistsAsBinaryOrStringList) {
    TIntegerList l;
    for (int v : {3, -1, 70000}) l.Add(v);
    // By default the values are saved as one binary property, and SaveBinary itself does not
    // appear in the text while it is true.
    const std::string bin = ObjectText(&l);
    EXPECT_NE(bin.find("BinList = {"), std::string::npos) << bin;
    EXPECT_EQ(bin.find("SaveBinary"), std::string::npos) << bin;
    std::unique_ptr<TIntegerList> back(Copy(&l));
    EXPECT_EQ(back->Values(), l.Values());
    // Switching to text storage writes each value as a quoted string and also saves the changed
    // Duplicates setting; the copy reads SaveBinary back as false.
    l.SaveBinary = false;
    l.SetDuplicates(dupError);
    const std::string text = ObjectText(&l);
    EXPECT_NE(text.find("StringList = ("), std::string::npos) << text;
    EXPECT_NE(text.find("'70000'"), std::string::npos) << text;
    EXPECT_NE(text.find("Duplicates = dupError"), std::string::npos) << text;
    std::unique_ptr<TIntegerList> back2(Copy(&l));
    EXPECT_EQ(back2->Values(), l.Values());
    EXPECT_FALSE(back2->SaveBinary);
    TIntegerList empty;
    // With no values, no list property is written at all.
    EXPECT_EQ(ObjectText(&empty), "object TIntegerList\r\nend\r\n");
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
    // Clone copies the whole owned tree, nested lists included, keeping names and field values.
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
    // Local component that adds each message number it receives to seen, so the test can tell
    // whether Broadcast reached it.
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
    // Broadcast reaches both the directly owned component and the one owned by a nested list, each
    // exactly once with the number 7.
    list.Broadcast(m);
    EXPECT_EQ(a->seen, 7);
    EXPECT_EQ(b->seen, 7);
}

TEST(InterfacedObjects, CountReferencesAndFreeThemselves) {
    // The count starts at zero, and the Release that brings it back to zero frees the component.
    auto* c = new TInterfacedComponent();
    EXPECT_EQ(c->AddRef(), 1);
    EXPECT_EQ(c->AddRef(), 2);
    EXPECT_EQ(c->Release(), 1);
    EXPECT_EQ(c->Release(), 0);  // gone; ASan would report a leak otherwise
    TCollection coll(TInterfacedCollectionItem::StaticClass());
    // A collection item starts with one reference held for it; releasing that reference removes it
    // from the collection.
    auto* item = static_cast<TInterfacedCollectionItem*>(coll.Add());
    EXPECT_EQ(item->RefCount(), 1);
    item->Release();
    EXPECT_EQ(coll.Count(), 0);
    TCollectionEx ex(TItemX::StaticClass());
    ex.Add();
    // InsertAt(0) on a TCollectionEx puts the new item first, and SetOwner gives the collection an
    // owner after construction.
    EXPECT_EQ(ex.InsertAt(0)->Index(), 0);
    TComponent owner;
    ex.SetOwner(&owner);
    EXPECT_EQ(ex.GetOwner(), &owner);
}

TEST(ProgressStream, ReportsEveryTwoThousandBytes) {
    // Reading 10000 bytes in 1000-byte chunks reports the position after every 2000 bytes: ten
    // reads give five reports, each carrying the total size and the stream's Id.
    TMemoryStream data;
    data.SetSize(10000);
    TProgressStream p(&data);
    p.Id = 9;
    std::vector<int64_t> reports;
    p.OnProgress = [&](int64_t pos, int64_t size, int id) {
        EXPECT_EQ(size, 10000);
        EXPECT_EQ(id, 9);
        reports.push_back(pos);
    };
    char buf[1000];
    while (p.Read(buf, 1000) > 0) {
    }
    EXPECT_EQ(reports, (std::vector<int64_t>{2000, 4000, 6000, 8000, 10000}));
}
