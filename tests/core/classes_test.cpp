/*
 * Exercises the string list: text that is split on CR LF, LF or CR and joined with CR LF, comma
 * text with quoting, and name=value lookup and change. Sorted lists are checked under each
 * duplicate rule and with case sensitivity switched on. Nested BeginUpdate and EndUpdate calls
 * hold back the change event until the outermost update ends. Objects paired with strings are
 * copied by Assign, and the strings go through a stream round trip.
 */
#include "core/component.h"
#include "core/string_list.h"
#include "core/published.h"
#include "core/stream.h"

#include <gtest/gtest.h>

using namespace qva;

TEST(StringList, TextSplitsOnEveryLineBreakAndJoinsWithCrLf) {
    TStringList l;
    // Text ends every line with CR LF, including the last one.
    l.SetText("a\r\nb\nc\rd");
    EXPECT_EQ(l.ToVector(), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(l.Text(), "a\r\nb\r\nc\r\nd\r\n");
    // A trailing line break adds no extra line: "x\r\n\r\n" gives "x" and one empty line.
    l.SetText("x\r\n\r\n");
    EXPECT_EQ(l.ToVector(), (std::vector<std::string>{"x", ""}));
    l.SetText("");
    EXPECT_EQ(l.Count(), 0);
}

TEST(StringList, CommaTextQuotesWhatNeedsItAndParsesBack) {
    TStringList l{"plain", "two words", "a,b", "say \"hi\"", ""};
    // Items holding a blank, comma or quote are quoted, with inner quotes doubled; the empty last
    // item leaves a trailing comma.
    EXPECT_EQ(l.CommaText(), "plain,\"two words\",\"a,b\",\"say \"\"hi\"\"\",");
    TStringList back;
    back.SetCommaText(l.CommaText());
    EXPECT_EQ(back.ToVector(), l.ToVector());
    // An unquoted blank separates items too, so "a b, c" gives three items.
    back.SetCommaText("a b, c");  // blanks separate too
    EXPECT_EQ(back.ToVector(), (std::vector<std::string>{"a", "b", "c"}));
    TStringList single{""};
    EXPECT_EQ(single.CommaText(), "\"\"");
}

TEST(StringList, NamesAndValues) {
    TStringList l{"Path=C:\\x", "noequals", "Mode=1"};
    // Names are matched ignoring case.
    EXPECT_EQ(l.Values("path"), "C:\\x");
    EXPECT_EQ(l.Names(1), "");
    EXPECT_EQ(l.ValueFromIndex(2), "1");
    l.SetValue("mode", "2");
    // The whole line is replaced, spelled with the name as passed: "Mode=1" becomes "mode=2".
    EXPECT_EQ(l[2], "mode=2");
    l.SetValue("New", "v");
    EXPECT_EQ(l[3], "New=v");
    // An empty value removes the line, so the count falls back to three.
    l.SetValue("path", "");
    EXPECT_EQ(l.IndexOfName("Path"), -1);
    EXPECT_EQ(l.Count(), 3);
}

TEST(StringList, SortedDuplicatesAndCase) {
    TStringList l;
    l.SetSorted(true);
    l.Add("b");
    l.Add("A");
    // "a" matches the existing "A" ignoring case, so nothing is added and the index of "A" is
    // returned.
    EXPECT_EQ(l.Add("a"), 0);  // dupIgnore, case-insensitive by default: the existing index
    EXPECT_EQ(l.ToVector(), (std::vector<std::string>{"A", "b"}));
    l.SetDuplicates(dupAccept);
    l.Add("a");
    EXPECT_EQ(l.Count(), 3);
    l.SetDuplicates(dupError);
    // Under dupError, "B" clashes with "b" ignoring case, so Add throws.
    EXPECT_THROW(l.Add("B"), EStringListError);
    l.SetCaseSensitive(true);
    EXPECT_EQ(l.IndexOf("B"), -1);
    // Inserting at a chosen position into a sorted list throws.
    EXPECT_THROW(l.Insert(0, "z"), EStringListError);
    try {
        l.Delete(7);
        FAIL();
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message, "List index out of bounds (7)");
    }
}

TEST(StringList, ChangesInsideAnUpdateAreReportedOnceWhenTheOutermostUpdateEnds) {
    TStringList list;
    int changes = 0;
    list.OnChange = [&](TObject*) { ++changes; };
    // Filling the whole text reports a single change, not one per line.
    list.SetText("a\r\nb\r\nc");  // filled inside its own update
    EXPECT_EQ(changes, 1);
    TStringList other{"x", "y"};
    list.Assign(&other);
    EXPECT_EQ(changes, 2);
    list.BeginUpdate();
    list.BeginUpdate();
    list.Add("z");
    list.EndUpdate();
    EXPECT_EQ(changes, 2);  // still inside the outer update
    list.EndUpdate();
    EXPECT_EQ(changes, 3);
    // The extra EndUpdate does not drive the count below zero, so the next pair reports once
    // again.
    list.EndUpdate();  // one too many: no report, and the next update still counts from zero
    list.BeginUpdate();
    list.EndUpdate();
    EXPECT_EQ(changes, 4);
}

TEST(StringList, ObjectsAssignAndStreams) {
    TStringList a{"x", "y"};
    TObject o;
    a.PutObject(1, &o);
    TStringList b;
    b.Assign(&a);
    // Assign copies the paired objects along with the strings.
    EXPECT_EQ(b.Objects(1), &o);
    EXPECT_TRUE(b.Equals(a));
    TMemoryStream m;
    a.SaveToStream(m);
    m.SetPosition(0);
    TStringList c;
    c.LoadFromStream(m);
    // The stream round trip is checked on the strings only.
    EXPECT_EQ(c.ToVector(), a.ToVector());
    TComponent comp;
    try {
        // Assigning from an object that is not a string list throws EConvertError, naming both
        // classes.
        c.Assign(&comp);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "Cannot assign a TComponent to a TStringList");
    }
}
