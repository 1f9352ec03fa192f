/*
 * Checks the component model through its public behaviour: naming rules and uniqueness within an
 * owner, published fields that track a component's name and lifetime, destruction notifications
 * and guarded references, class information and the class registry, event binding by signature,
 * and collection item handling. Each test builds its own owner, usually a TFormX from the shared
 * test classes, and relies on the owner deleting what it owns when it goes out of scope. The
 * registry test calls RegisterTestClasses first so that lookups by name can find the test classes.
 */
#include "core/class_registry.h"
#include "core/collection.h"
#include "core/component.h"
#include "core/format.h"
#include "core/published.h"
#include "support/test_classes.h"

#include <gtest/gtest.h>

using namespace qva;
using namespace qvatest;

TEST(Component, NamesAreIdentifiersAndUniqueWithinTheOwner) {
    TFormX form;
    auto* a = new TWidget(&form);
    a->SetName("Button1");
    auto* b = new TWidget(&form);
    try {
        // Name uniqueness ignores letter case, so "button1" clashes with the existing "Button1",
        // and the message quotes the rejected spelling.
        b->SetName("button1");
        FAIL();
    } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message, "A component named button1 already exists");
    }
    // Each of these breaks the identifier rule: a leading digit, a space, a dot, and a letter
    // outside ASCII.
    for (const char* bad : {"1abc", "a b", "a.b", "ä"}) {
        try {
            b->SetName(bad);
            FAIL() << bad;
        } catch (const EComponentError& e) {
            EXPECT_EQ(e.Message, Format("'%s' is not a valid component name", bad));
        }
    }
    // A leading underscore and digits after the first character are allowed, and FindComponent
    // finds the name regardless of case.
    b->SetName("_ok2");
    EXPECT_EQ(form.FindComponent("_OK2"), b);
    EXPECT_EQ(form.ComponentCount(), 2);
    // Indexes follow creation order within the owner: a was added first, so b is 1.
    EXPECT_EQ(b->ComponentIndex(), 1);
}

TEST(Component, PublishedFieldsFollowNamesAndLifetimes) {
    TFormX form;
    auto* a = new TWidget(&form);
    a->SetName("Button1");
    // Naming a component after a published field of its owner stores it in that field; renaming or
    // deleting it sets the field back to null.
    EXPECT_EQ(form.Button1, a);
    a->SetName("Renamed");
    EXPECT_EQ(form.Button1, nullptr);
    a->SetName("Button1");
    delete a;
    EXPECT_EQ(form.Button1, nullptr);
    // A component of the wrong class cannot take a field's name.
    auto* p = new TComponent(&form);
    // The field's class is checked, so a plain TComponent cannot take a name whose published field
    // expects another class.
    EXPECT_THROW(p->SetName("Button1"), EComponentError);
}

TEST(Component, FreeNotificationAndGuardedReferencesClearOnDestruction) {
    TWidget watcher;
    TComponentRef<TWidget> ref;
    {
        TWidget other;
        // watcher asks to be told when other is destroyed; when other's scope ends, Removed
        // records exactly one notification and ref reads back null.
        other.FreeNotification(&watcher);
        ref = &other;
        EXPECT_EQ(ref.Get(), &other);
    }
    EXPECT_EQ(ref.Get(), nullptr);
    ASSERT_EQ(watcher.Removed.size(), 1u);
    // Owned siblings hear about each other through their owner.
    TFormX form;
    auto* a = new TWidget(&form);
    auto* b = new TWidget(&form);
    // Deleting a notifies its sibling b without any FreeNotification call, because both share form
    // as owner.
    delete a;
    ASSERT_FALSE(b->Removed.empty());
    EXPECT_EQ(b->Removed.back(), a);
    // The owner frees what it owns: b's destructor runs with form's.
}

TEST(Component, ClassInformationAndRegistry) {
    RegisterTestClasses();
    TFormXSub f;
    EXPECT_EQ(f.ClassName(), "TFormXSub");
    // InheritsFrom walks the ancestor chain, so a subclass of a subclass still reaches TComponent,
    // while unrelated classes answer false.
    EXPECT_TRUE(f.InheritsFrom(TComponent::StaticClass()));
    EXPECT_FALSE(TWidget::StaticClass()->InheritsFrom(TFormX::StaticClass()));
    // Lookup by name ignores case; GetClass returns null for an unknown name where FindClass
    // raises EClassNotFound.
    EXPECT_EQ(FindClass("tformx"), TFormX::StaticClass());
    EXPECT_EQ(GetClass("TNothing"), nullptr);
    try {
        FindClass("TNothing");
        FAIL();
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message, "Class TNothing not found");
    }
    // Properties in declaration order, ancestors first.
    auto props = GetPropList(&f);
    ASSERT_GE(props.size(), 3u);
    EXPECT_EQ(props[0]->Name, "Name");
    EXPECT_EQ(props[1]->Name, "Tag");
    EXPECT_EQ(props[2]->Name, "Width");
    // Filtering by kind keeps only the two method-typed properties.
    EXPECT_EQ(GetPropList(&f, TTypeKinds{tkMethod}).size(), 2u);
    // FindMethod matches without regard to case and searches ancestor classes too.
    EXPECT_NE(f.ClassType()->FindMethod("buttonclick"), nullptr);  // inherited published method
}

TEST(Component, EventsBindOnlyMatchingSignatures) {
    TFormX form;
    TWidget w;
    // The handler's signature must match the event's: ValueChanged fits OnValue and receives the 5
    // passed to the event, after which form.Clicks reads 5; ButtonClick has another signature, so
    // binding it raises EReadError.
    SetMethodProp(&w, GetPropInfo(&w, "OnValue"), FindMethodValue(&form, "ValueChanged"));
    w.OnValue(&w, 5);
    EXPECT_EQ(form.Clicks, 5);
    EXPECT_THROW(SetMethodProp(&w, GetPropInfo(&w, "OnValue"), FindMethodValue(&form, "ButtonClick")), EReadError);
}

TEST(Collection, AddInsertMoveDeleteAndIds) {
    TCollection c(TItemX::StaticClass());
    auto* a = c.Add();
    auto* b = c.Add();
    // Insert(0) puts the new item first, yet IDs come from creation order: a is 0, b is 1, x is 2,
    // so FindItemID finds items by ID rather than by position.
    auto* x = c.Insert(0);
    EXPECT_EQ(c.Items(0), x);
    EXPECT_EQ(x->ID(), 2);
    EXPECT_EQ(c.FindItemID(1), b);
    // SetIndex moves a to the last slot, shifting the items after its old place down by one.
    a->SetIndex(2);
    EXPECT_EQ(c.Items(2), a);
    EXPECT_EQ(a->Collection(), &c);
    c.Delete(0);
    EXPECT_EQ(c.Count(), 2);
    EXPECT_THROW(c.Items(5), EListError);
    TCollection copy(TItemX::StaticClass());
    static_cast<TItemX*>(c.Items(0))->FCaption = "q";
    // Assigning one collection to another fails with EConvertError when the item class has no
    // Assign of its own to copy items with.
    EXPECT_THROW(copy.Assign(&c), EConvertError);  // TItemX has no Assign of its own
    // Deleting an item directly also removes it from its collection.
    delete c.Items(0);
    EXPECT_EQ(c.Count(), 1);
}
