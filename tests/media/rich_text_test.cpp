// The rich-text document: items built from markup, ranges, editing, the persistent form and the
// messages of misuse.
#include "media/rich_abbrev.h"
#include "media/rich_text.h"

#include "core/class_registry.h"
#include "core/published.h"
#include "core/stream.h"
#include "framework/framework_classes.h"
#include "runtime/object_io.h"
#include "support/app_rig.h"
#include "ui/forms.h"
#include "ui/std/ext_ctrls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qva;

namespace {

// A sound mark with nothing but its usage flags and a count of sentence clicks.
class TTestMark : public TAbstrSoundMark {
    QVA_CLASS(TTestMark, TAbstrSoundMark)
    explicit TTestMark(TComponent* owner = nullptr) : TAbstrSoundMark(owner) {}
    TSoundMarkUssages Flags{sf_Sounded};
    int Clicks = 0;
    TSoundMarkUssages Ussage() const override { return Flags; }
    void SentenceClick() override { ++Clicks; }
};

}  // namespace

QVA_DEFINE_CLASS(TTestMark) { c.Set("Flags", &TTestMark::Flags).Default(TSoundMarkUssages{sf_Sounded}); }

namespace {

std::string Types(TRichText& t) {
    std::string out;
    for (int i = 0; i < t.Count(); ++i) {
        if (!out.empty()) out += ' ';
        out += GetEnumName(TypeInfoOf<TParItemType>(), t.Items(i)->ItemType());
    }
    return out;
}

std::string Word(TRichText& t, int i) { return static_cast<TWordObj*>(t.Items(i)->O())->T(); }

struct RichTextTest : ::testing::Test {
    test::AppRig rig;
    TForm form;
    TRichText* text;
    RichTextTest() {
        RegisterFrameworkClasses();
        RegisterRichTextClasses();
        RegisterClass(TTestMark::StaticClass());
        text = new TRichText(&form);
        text->SetName("Text");
        text->SetParent(&form);
    }
    TTestMark* Mark(int& index, TSoundMarkUssages flags = {sf_Sounded}) {
        auto* m = new TTestMark(nullptr);
        m->Flags = flags;
        index = text->InsertControl(index, m);
        return m;
    }
};

// The double space yields no empty word, <#hrt#> becomes a pt_Hrt item, the tab a pt_Tab item, and
// the \r\n between "more" and "words" separates them without adding an item of its own.
TEST_F(RichTextTest, MarkupBuildsWordsTabsAndParagraphEnds) {
    text->InsertMarkup(0, "Hello  world <#hrt#> three\tmore\r\nwords");
    EXPECT_EQ(Types(*text), "pt_Word pt_Word pt_Hrt pt_Word pt_Tab pt_Word pt_Word");
    EXPECT_EQ(text->PlainText(), "Hello world three more words");
    // The three renderings differ only in non-word items: brackets mode shows a control as its
    // class name in angle brackets and a tab as "<->>", controls mode writes the control back as a
    // <!...!> token and drops the tab, and PlainText omits both.
    EXPECT_EQ(text->RangeText(text->WholeRange(), kItemTextBrackets), "Hello world <THrtControl> three <->> more words");
    EXPECT_EQ(text->RangeText(text->WholeRange(), kItemTextControls), "Hello world <!THrtControl!> three more words");
    // The markup-created control is owned by the form but parented by the text, so the form can
    // find it by name while it sits inside the text.
    EXPECT_EQ(text->Items(2)->GetControl()->Owner(), &form);
    EXPECT_EQ(text->Items(2)->GetControl()->Parent(), text);
}

// Only the token openings "<#", "<$" and "<!" start a token; any other "<" stays inside or forms a
// word, as the "<b>" and trailing "<" cases show.
TEST_F(RichTextTest, AngleBracketsThatOpenNoTokenBelongToWords) {
    const struct {
        const char* markup;
        std::vector<std::string> words;
    } cases[] = {
        {"abc<def", {"abc", "<def"}},
        {"<b>bold</b>", {"<b>bold", "</b>"}},
        {"a<#hrt", {"a"}},  // an unclosed token runs to the end
        {"x <", {"x", "<"}},
    };
    // ClearText runs before each case so the collected word list reflects only that case's markup.
    for (const auto& c : cases) {
        text->ClearText();
        text->InsertMarkup(0, c.markup);
        std::vector<std::string> words;
        for (int i = 0; i < text->Count(); ++i)
            if (IsWordType(text->Items(i)->ItemType())) words.push_back(Word(*text, i));
        EXPECT_EQ(words, c.words) << c.markup;
    }
}

// A token that cannot be handled is replaced by a single word carrying its message, and nothing
// after it is inserted, so "one <...> two" always ends with exactly two items.
TEST_F(RichTextTest, FailingTokensLeaveTheirMessageAndDropTheRest) {
    const struct {
        const char* markup;
        const char* message;
    } cases[] = {
        {"one <#pause|2#> two", "Abbrev event \"pause\" not handled"},
        {"one <$TTestMark$> two", "Abbrev object event \"TTestMark\" not handled"},
        {"one <!TFnt!> two", "Markup object TFnt is not a control"},
        {"one <!TNoSuchClass!> two", nullptr},
    };
    // The unknown-class case has no fixed message; it only has to mention the class name it failed
    // to create.
    for (const auto& c : cases) {
        text->ClearText();
        text->InsertMarkup(0, c.markup);
        ASSERT_EQ(text->Count(), 2) << c.markup;
        EXPECT_EQ(Word(*text, 0), "one");
        if (c.message)
            EXPECT_EQ(Word(*text, 1), c.message);
        else
            EXPECT_NE(Word(*text, 1).find("TNoSuchClass"), std::string::npos) << Word(*text, 1);
    }
}

// The hooks see each token before the built-in handling does: a handler inserts its own items,
// moves index past them and sets handled, so the default that fails "pause" in the test above is
// skipped.
TEST_F(RichTextTest, AbbreviationHooksComeFirst) {
    std::vector<std::string> seen;
    // parts holds the "|"-separated fields with surrounding spaces trimmed, so "  pause | 2 | x "
    // arrives as "pause", "2", "x".
    TAbbrevEvent onAbbrev = [&](TRichText& t, int& index, const std::vector<std::string>& parts, bool& handled) {
        seen = parts;
        if (parts[0] == "pause") {
            index = t.InsertWord(index, "[pause]");
            handled = true;
        }
    };
    // The object hook receives the component already built with its property assignments applied,
    // which is why Flags = [sf_SntPart] selects "[part]" here.
    TAbbrevObjectEvent onObject = [&](TRichText& t, int& index, TComponent* obj, bool& handled) {
        if (auto* m = dynamic_cast<TTestMark*>(obj)) {
            index = t.InsertWord(index, m->Flags.Contains(sf_SntPart) ? "[part]" : "[mark]");
            handled = true;
        }
    };
    text->InsertMarkup(0, "a <#  pause | 2 | x #> b <$TTestMark Flags = [sf_SntPart]$> c", onAbbrev, onObject);
    EXPECT_EQ(seen, (std::vector<std::string>{"pause", "2", "x"}));
    EXPECT_EQ(text->PlainText(), "a [pause] b [part] c");
}

// Each TFnt item starts from the font in force at its position. With Arial 12, the first adds bold
// through IncludeStyle, giving Arial 12 bold. The second names only a size, giving Arial 20 bold.
// KeepPrev = False drops the carried style, giving Times New Roman with no style.
TEST_F(RichTextTest, FontChangesBuildOnTheFontInForce) {
    text->Font().SetName("Arial");
    text->Font().SetSize(12);
    text->InsertMarkup(0,
                       "plain <$TFnt IncludeStyle = True Font.Style = [fsBold]$> bold "
                       "<$TFnt Font.Size = 20$> big <$TFnt KeepPrev = False Font.Name = 'Times New Roman'$> times "
                       "<$TGuidWord Guid = 'G1' Text = 'rich'$>");
    EXPECT_EQ(Types(*text), "pt_Word pt_Font pt_Word pt_Font pt_Word pt_Font pt_Word pt_RichWord");
    // Items 1, 3 and 5 are the three font items, one before each changed word.
    const TFont* bold = static_cast<TFontObj*>(text->Items(1)->O())->Font();
    EXPECT_EQ(bold->Name(), "Arial");
    EXPECT_EQ(bold->Size(), 12);
    EXPECT_EQ(bold->Style(), fsBold);
    const TFont* big = static_cast<TFontObj*>(text->Items(3)->O())->Font();
    EXPECT_EQ(big->Size(), 20);
    EXPECT_EQ(big->Style(), fsBold);  // kept: the change names no style
    const TFont* times = static_cast<TFontObj*>(text->Items(5)->O())->Font();
    EXPECT_EQ(times->Name(), "Times New Roman");
    EXPECT_EQ(times->Style(), 0);
    auto* rich = static_cast<TRichWord*>(text->Items(7)->O());
    EXPECT_EQ(rich->T(), "rich");
    EXPECT_EQ(rich->Guid, "G1");
}

// An item's type is derived from its object, and for control items from the control's class. A
// TPanel maps to the generic pt_Control, and TTestMark, being a sound mark, maps to pt_SoundMark.
// Non-control types can be created empty through InsertParItem.
TEST_F(RichTextTest, ItemTypesFollowTheObjectAndItsControl) {
    for (TParItemType t : {pt_Word, pt_RichWord, pt_Tab, pt_Font, pt_SoftHrt, pt_SoftSrt}) {
        text->InsertParItem(text->Count(), t);
        EXPECT_EQ(text->Items(text->Count() - 1)->ItemType(), t);
    }
    // Each InsertControl returns the index just past the inserted item, so chaining through i
    // appends in order.
    int i = text->Count();
    i = text->InsertControl(i, new TSrtControl(nullptr));
    i = text->InsertControl(i, new TTabDefine(nullptr));
    i = text->InsertControl(i, new TTextBookmark(nullptr));
    i = text->InsertControl(i, new TCopyObj(nullptr));
    i = text->InsertControl(i, new TPanel(nullptr));
    Mark(i);
    EXPECT_EQ(Types(*text), "pt_Word pt_RichWord pt_Tab pt_Font pt_SoftHrt pt_SoftSrt pt_Srt pt_TabDefine pt_Bookmark "
                            "pt_CopyObj pt_Control pt_SoundMark");
    // Changing the type replaces the object; control types get an empty control object.
    TParItem* item = text->Items(0);
    // SetObjType with a control type installs an empty control object, and with no control
    // attached the item reports pt_Control and renders as "<nil>".
    item->SetObjType(pt_Hrt);
    EXPECT_EQ(item->ItemType(), pt_Control);
    EXPECT_EQ(item->ItemText(kItemTextBrackets), "<nil>");
}

TEST_F(RichTextTest, MisuseFailsWithItsMessage) {
    // The helper returns the caught Exception's Message, or "no failure" when nothing throws, so
    // each expectation checks the exact text.
    auto message = [](auto&& f) {
        try {
            f();
        } catch (const Exception& e) {
            return e.Message;
        }
        return std::string("no failure");
    };
    text->InsertMarkup(0, "word");
    TParItem* item = text->Items(0);
    // An integer cast to TParItemType that SetObjType refuses.
    EXPECT_EQ(message([&] { item->SetObjType(static_cast<TParItemType>(14)); }), "TParItem.SetObjType: Wrong ObjType");
    // Control types cannot be created empty through InsertParItem; controls enter through
    // InsertControl.
    EXPECT_EQ(message([&] { text->InsertParItem(0, pt_Hrt); }), "TRichText.InsertParItem: Cannot create Control item");
    // The base object class maps to no item type, and the failure comes from the type lookup that
    // SetObject performs.
    EXPECT_EQ(message([&] { item->SetObject(std::make_unique<TParItemObj>()); }),
              "TParItem.GetObjType: Unknown Class - TParItemObj");
    // An empty control object with a Tag: GetControl fails and reports the Tag in parentheses.
    item->SetObjType(pt_Control);
    static_cast<TControlObj*>(item->O())->Tag = 42;
    EXPECT_EQ(message([&] { item->GetControl(); }), "TParItem.GetControl: result=nil (42)");
    // A format control that sits in no text has no item to return.
    TSrtControl loose(nullptr);
    EXPECT_EQ(message([&] { loose.ParItem(); }), "TFormatItem.ParItem: No ParItem");
    auto* hrt = new THrtControl(nullptr);
    text->InsertControl(1, hrt);
    // Cover accessors fail until SetCCExist(true) creates the cover. Deleting the cover afterwards
    // resets Cover() to null, so the control notices the cover's destruction.
    EXPECT_EQ(message([&] { hrt->CCUssage(); }), "THrtControl.CheckCover: Set Exist=true first!");
    hrt->SetCCExist(true);
    ASSERT_NE(hrt->Cover(), nullptr);
    hrt->SetCCUssage({uf_HitTest});
    EXPECT_EQ(hrt->CCUssage(), TRegionUsages{uf_HitTest});
    delete hrt->Cover();
    EXPECT_EQ(hrt->Cover(), nullptr);
}

// The item layout built here is: First 0, paragraph 1, Hrt 2, m1 3, "One," 4, part 5, "two." 6, m2
// 7, "Three." 8 and Hrt 9.
TEST_F(RichTextTest, RangesOfParagraphsAndSoundMarks) {
    int i = 0;
    i = text->InsertMarkup(i, "First paragraph <#hrt#>");
    TTestMark* m1 = Mark(i);
    i = text->InsertMarkup(i, "One,");
    TTestMark* part = Mark(i, {sf_Sounded, sf_SntPart});
    i = text->InsertMarkup(i, "two.");
    TTestMark* m2 = Mark(i);
    i = text->InsertMarkup(i, "Three. <#hrt#>");
    auto* hrt2 = static_cast<THrtControl*>(text->Items(i - 1)->GetControl());

    // m1's sentence runs from the item after it to the item before the next sounded mark that is
    // not a sentence part (m2 at 7). The part mark at 5 does not end it, and passing true also
    // includes the mark itself at 3.
    EXPECT_EQ(text->SentenceRange(m1, false), (TTextRange{text, 4, 6}));
    EXPECT_EQ(text->SentenceRange(m1, true), (TTextRange{text, 3, 6}));
    // MarkRange stops before the next mark of any kind, here the part mark at 5, giving 4..4.
    EXPECT_EQ(text->MarkRange(m1, false), (TTextRange{text, 4, 4}));
    EXPECT_EQ(text->RangeText(text->SentenceRange(m1, false), 0), "One, two.");
    EXPECT_EQ(text->SentenceRange(part, false), (TTextRange{text, 6, 6}));
    // m2 has no later mark, so its sentence runs to the last item, 9.
    EXPECT_EQ(text->SentenceRange(m2, false), (TTextRange{text, 8, 9}));  // to the end
    TTestMark stray(nullptr);
    // A mark that is not in the text gives the range -1..-1.
    EXPECT_EQ(text->SentenceRange(&stray, false), (TTextRange{text, -1, -1}));

    // A paragraph runs from the item after the previous Hrt (2) up to the item before its own Hrt
    // (9). Passing true includes that Hrt itself.
    EXPECT_EQ(text->ParagraphRange(hrt2, false), (TTextRange{text, 3, 8}));
    EXPECT_EQ(text->ParagraphRange(hrt2, true), (TTextRange{text, 3, 9}));
    auto* hrt1 = static_cast<THrtControl*>(text->Items(2)->GetControl());
    EXPECT_EQ(text->RangeText(text->ParagraphRange(hrt1, false), 0), "First paragraph");

    // A click on a word speaks the sentence of the nearest sounded mark before it.
    static_cast<TWordObj*>(text->Items(6)->O())->Click();
    // "two." at 6 follows the part mark at 5, so the part mark gets the click.
    EXPECT_EQ(part->Clicks, 1);
    // With its flags cleared, m2 no longer counts as sounded, so "Three." at 8 falls back to the
    // part mark at 5.
    m2->Flags = {};
    static_cast<TWordObj*>(text->Items(8)->O())->Click();
    EXPECT_EQ(part->Clicks, 2);
}

// Each rejected range has a different flaw: a null text, a negative first index, first past last,
// or last past the end (three items, so index 3 is out). Each one yields 0 or "" and leaves the
// text as it was.
TEST_F(RichTextTest, InvalidRangesDoNothing) {
    text->InsertMarkup(0, "a b c");
    for (TTextRange r : {TTextRange{nullptr, 0, 1}, TTextRange{text, -1, 1}, TTextRange{text, 2, 1}, TTextRange{text, 0, 3}}) {
        EXPECT_EQ(text->DeleteRange(r), 0);
        EXPECT_EQ(text->InsertRange(1, r), 0);
        EXPECT_EQ(text->RangeText(r, 0), "");
    }
    EXPECT_EQ(text->PlainText(), "a b c");
}

TEST_F(RichTextTest, BookmarkRangesEndAtTheirClosingMarkOrWordCount) {
    // The items are a 0, Bk1 1, b 2, c 3, Bk1_End 4, d 5, W 6, e 7, f 8 and g 9. Bk1's range ends
    // before its "_End" bookmark.
    text->InsertMarkup(0, "a <#bk|Bk1#> b c <#bk|Bk1_End#> d <#bk|W#> e f g");
    auto* bk = static_cast<TTextBookmark*>(text->Items(1)->GetControl());
    EXPECT_EQ(bk->Name(), "Bk1");
    EXPECT_EQ(bk->SelectionPar()->Range(), std::make_pair(2, 3));
    auto* w = static_cast<TTextBookmark*>(text->Items(6)->GetControl());
    // A word count ends the range after that many items (7..8). A count past the end is clipped to
    // the last item, 9.
    w->SelectionPar()->Words = 2;
    EXPECT_EQ(w->SelectionPar()->Range(), std::make_pair(7, 8));
    w->SelectionPar()->Words = 9;
    EXPECT_EQ(w->SelectionPar()->Range(), std::make_pair(7, 9));
    // The end item chosen by the handler is itself excluded, so choosing item 8 leaves 7..7.
    w->SelectionPar()->OnGetEndRange = [&](TTextBookmark*, TParItem*& end) { end = text->Items(8); };
    EXPECT_EQ(w->SelectionPar()->Range(), std::make_pair(7, 7));
    // Applying the actions: a selection over the range, and no gaps inside it.
    bk->SelectionPar()->Actions = {ba_Selection, ba_SetNoGap};
    // Activation assigns the new selection to the range's items and sets NoGap here on item 2 but
    // not on the last item, 3. Deactivate clears both.
    bk->SelectionPar()->Activate();
    ASSERT_NE(bk->SelectionPar()->Selection(), nullptr);
    EXPECT_EQ(text->Items(2)->Selection, bk->SelectionPar()->Selection());
    EXPECT_TRUE(text->Items(2)->NoGap());
    EXPECT_FALSE(text->Items(3)->NoGap());
    bk->SelectionPar()->Deactivate();
    EXPECT_EQ(text->Items(2)->Selection, nullptr);
    EXPECT_FALSE(text->Items(2)->NoGap());
}

TEST_F(RichTextTest, SelectionsFollowTheirItemsThroughEdits) {
    text->InsertMarkup(0, "zero one two three four");
    TSelection* sel = text->AddSelection("s", clRed, nullptr);
    sel->SetInterval(1, 3);
    // Inserting two words at 0 shifts the selection from 1..3 to 3..5.
    text->InsertMarkup(0, "new words");
    EXPECT_EQ(sel->First(), 3);
    EXPECT_EQ(sel->Last(), 5);
    EXPECT_EQ(text->RangeText({text, sel->First(), sel->Last()}, 0), "one two three");
    // An insert at 4, inside the selection, widens it to 3..6.
    text->InsertWord(4, "inside");
    EXPECT_EQ(text->RangeText({text, sel->First(), sel->Last()}, 0), "one inside two three");
    // Deleting 0..3 removes "one" from the front of the selection, which then covers 0..2,
    // starting at "inside".
    text->DeleteRange({text, 0, 3});
    EXPECT_EQ(text->RangeText({text, sel->First(), sel->Last()}, 0), "inside two three");
    EXPECT_EQ(text->PlainText(), "inside two three four");
}

TEST_F(RichTextTest, DeletingAControlItemFreesItsControlAndFreeingTheControlDeletesItsItem) {
    text->InsertMarkup(0, "a <#hrt|P1#> b <#hrt|P2#> c");
    // TComponentRef turns false once its component is destroyed, which shows that deleting the
    // item freed the control.
    TComponentRef<TComponent> p1 = form.FindComponent("P1");
    ASSERT_TRUE(p1);
    text->DeleteRange({text, 1, 1});
    EXPECT_FALSE(p1);
    EXPECT_EQ(text->PlainText(), "a b c");
    // Freeing a control directly removes its item as well, leaving only the three words.
    delete form.FindComponent("P2");
    EXPECT_EQ(Types(*text), "pt_Word pt_Word pt_Word");
}

TEST_F(RichTextTest, CopiedRangesDuplicateControlsUnderNewNames) {
    text->InsertMarkup(0, "a <#bk|Mark#> b <#hrt#>");
    auto* bk = static_cast<TTextBookmark*>(form.FindComponent("Mark"));
    bk->SelectionPar()->Words = 1;
    bool clicked = false;
    bk->SelectionPar()->OnClick = [&](TObject*) { clicked = true; };
    // Copying the four items to the end returns 8, the index just past the copy.
    const int end = text->InsertRange(text->Count(), text->WholeRange());
    EXPECT_EQ(end, 8);
    EXPECT_EQ(Types(*text), "pt_Word pt_Bookmark pt_Word pt_Hrt pt_Word pt_Bookmark pt_Word pt_Hrt");
    auto* copy = static_cast<TTextBookmark*>(text->Items(5)->GetControl());
    EXPECT_NE(copy, bk);
    // The copied bookmark gets a fresh unique name under the same owner, and it keeps the
    // original's word count and click handler.
    EXPECT_EQ(copy->Name(), "Mark_1");
    EXPECT_EQ(copy->Owner(), &form);
    EXPECT_EQ(copy->SelectionPar()->Words, 1);
    copy->SelectionPar()->OnClick(copy);
    EXPECT_TRUE(clicked);
    // Copy markers are not copied, and a text keeps only its newest.
    auto* older = new TCopyObj(nullptr);
    text->InsertControl(0, older);
    TComponentRef<TCopyObj> olderRef(older);
    // Inserting a second copy marker frees the older one, so a text holds at most one.
    text->InsertControl(0, new TCopyObj(nullptr));
    EXPECT_FALSE(olderRef);
    // A range holding only the copy marker inserts nothing, and the result is 0.
    EXPECT_EQ(text->InsertRange(0, {text, 0, 0}), 0);
}

TEST_F(RichTextTest, FormatItemsTakeNamesFromCodeOnlyWithAnAt) {
    // The second "Para" in the markup collides with the first and is renamed Para_1.
    text->InsertMarkup(0, "a <#hrt|Para#> b <#hrt|Para#>");
    auto* hrt = static_cast<THrtControl*>(text->Items(1)->GetControl());
    ASSERT_EQ(hrt->Name(), "Para");
    EXPECT_EQ(text->Items(3)->GetControl()->Name(), "Para_1");
    // The text names its items: a plain name from code is ignored, an "@" name taken without it.
    hrt->SetName("Other");
    EXPECT_EQ(hrt->Name(), "Para");
    EXPECT_EQ(form.FindComponent("Other"), nullptr);
    hrt->SetName("@Other");
    EXPECT_EQ(hrt->Name(), "Other");
    EXPECT_EQ(form.FindComponent("Other"), hrt);
    // "@" still meets the form's rules, and alone clears the name.
    EXPECT_THROW(hrt->SetName("@Text"), EComponentError);
    hrt->SetName("@");
    EXPECT_EQ(hrt->Name(), "");
    // An item that belongs to no one yet is named freely; other controls always are.
    THrtControl loose(nullptr);
    loose.SetName("Loose");
    EXPECT_EQ(loose.Name(), "Loose");
    text->SetName("Body");
    EXPECT_EQ(text->Name(), "Body");
}

// The key keeps only letters and digits, upper-cased ("x-1!" gives "X1"). Case mapping follows the
// code page chosen by the font's charset, so the accented letters are mapped too.
TEST_F(RichTextTest, KeysOfWordsAreUpperCaseLettersAndDigitsInTheTextsCodePage) {
    text->Font().SetCharset(EASTEUROPE_CHARSET);
    // "žluťoučký," in Windows-1250.
    text->InsertWord(0, "\x9Elu\x9Dou\xE8k\xFD,");
    text->InsertWord(1, "x-1!");
    EXPECT_EQ(text->Items(0)->ItemText(kItemTextKey), "\x8ELU\x8DOU\xC8K\xDD");
    EXPECT_EQ(text->Items(1)->ItemText(kItemTextKey), "X1");
}

// ---- the persistent form ------------------------------------------------------------------------------

const char* const kTextForm =
    "object RichForm: TForm\n"
    "  Left = 0\n  Top = 0\n  Width = 300\n  Height = 200\n"
    "  object Text: TRichText\n"
    "    Left = 0\n    Top = 0\n    Width = 280\n    Height = 150\n"
    "    ParBody = <\n"
    "      item\n        O.T = 'One'\n      end\n"
    "      item\n        ItemType = pt_Hrt\n        O.Tag = 1\n      end\n"
    "      item\n        ItemType = pt_Bookmark\n        O.Tag = 2\n      end\n"
    "      item\n        O.T = 'Two'\n      end\n"
    "      item\n        ItemType = pt_Hrt\n        O.Tag = 3\n      end>\n"
    // The children come in another order than their items.
    "    object Third: THrtControl\n      Tag = 3\n      Alignment = pa_Right\n    end\n"
    "    object Mark: TTextBookmark\n      Tag = 2\n      BKName = 'Two'\n    end\n"
    "    object First: THrtControl\n      Tag = 1\n      Alignment = pa_Center\n    end\n"
    "  end\n"
    "end\n";

// The children are listed in the order 3, 2, 1. Each is matched to the item whose O.Tag equals its
// Tag, so First lands on item 1, Mark on item 2 and Third on item 4, all owned by the reading
// form.
TEST_F(RichTextTest, ReadingAttachesEachChildToTheItemCarryingItsTag) {
    TForm read;
    rig.LoadAndShow(read, kTextForm);
    auto* t = static_cast<TRichText*>(read.FindComponent("Text"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Types(*t), "pt_Word pt_Hrt pt_Bookmark pt_Word pt_Hrt");
    EXPECT_EQ(t->Items(1)->GetControl()->Name(), "First");
    EXPECT_EQ(t->Items(2)->GetControl()->Name(), "Mark");
    EXPECT_EQ(t->Items(4)->GetControl()->Name(), "Third");
    EXPECT_EQ(t->Items(4)->GetControl()->Owner(), &read);
    EXPECT_EQ(t->PlainText(), "One Two");
}

TEST_F(RichTextTest, TextAndBinaryFormsReadBackEqual) {
    text->Font().SetName("Arial");
    text->SetParAlignment(pa_Center);
    text->ParTabs()->AddTab(500);
    // The markup covers font changes, a tab, a bookmark, a guid word, a paragraph control and a
    // sound mark given by a <!...!> token. Because both inserts go at 3, the soft Hrt ends up
    // before the soft Srt.
    text->InsertMarkup(0,
                       "Hello <$TFnt Font.Size = 14$> big\tworld <#bk|B1#> <$TGuidWord Guid = 'X' Text = 'guid'$> "
                       "<#hrt|P#> next <!TTestMark Flags = [sf_SntPart]!> end");
    text->InsertParItem(3, pt_SoftSrt);
    text->InsertParItem(3, pt_SoftHrt);
    static_cast<THrtControl*>(form.FindComponent("P"))->SetFirstLineIndent(12);
    static_cast<TTextBookmark*>(form.FindComponent("B1"))->SelectionPar()->Actions = {ba_Selection};
    form.Show();
    // The object text of the form is the reference that both round trips must reproduce exactly.
    const std::string written = test::ComponentText(&form);

    // Object text, and the binary stream converted back: both read into forms that write the same.
    TForm fromText;
    rig.LoadAndShow(fromText, written);
    EXPECT_EQ(test::ComponentText(&fromText), written);
    auto* t = static_cast<TRichText*>(fromText.FindComponent("Text"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Types(*t), Types(*text));
    EXPECT_EQ(t->RangeText(t->WholeRange(), kItemTextBrackets), text->RangeText(text->WholeRange(), kItemTextBrackets));
    EXPECT_EQ(t->ParAlignment(), pa_Center);
    EXPECT_EQ(t->ParTabs()->Count(), 11);
    EXPECT_EQ(static_cast<THrtControl*>(fromText.FindComponent("P"))->FirstLineIndent(), 12);
    auto* b1 = static_cast<TTextBookmark*>(fromText.FindComponent("B1"));
    // The bookmark's ba_Selection action is written with it, and the selection exists again after
    // reading. With flags 0 the range text skips the P control and the mark, leaving only words.
    ASSERT_NE(b1->SelectionPar()->Selection(), nullptr);  // activated after the read
    EXPECT_EQ(t->RangeText({t, b1->SelectionPar()->Selection()->First(), b1->SelectionPar()->Selection()->Last()}, 0),
              "guid next end");

    // The binary round trip builds a new form from the stream, owned by the unique_ptr, and that
    // form must write the same object text.
    const std::string binary = ObjectToBinaryString(&form);
    std::unique_ptr<TPersistent> back(BinaryStringToObject(binary));
    auto* backForm = dynamic_cast<TForm*>(back.get());
    ASSERT_NE(backForm, nullptr);
    EXPECT_EQ(test::ComponentText(backForm), written);
}

}  // namespace
