// Rich-text layout, painting and the mouse on a headless desktop: line breaking, gaps, tabs,
// paragraph formats, line spacing, hit testing, hover, clicks and drag selection, cover controls,
// and the pixels of a Czech text.
#include "media/rich_text.h"
#include "media/sx_scroll_bar.h"
#include "media/sx_scrolling.h"

#include "core/codepage.h"
#include "framework/framework_classes.h"
#include "platform/virtual_keys.h"
#include "support/app_rig.h"
#include "ui/forms.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace qva;

namespace {

struct RichLayoutTest : ::testing::Test {
    test::AppRig rig;
    TForm form;
    TRichText* text;
    RichLayoutTest() {
        RegisterFrameworkClasses();
        RegisterRichTextClasses();
        form.SetBounds(0, 0, 500, 400);
        text = new TRichText(&form);
        text->SetName("Text");
        text->SetParent(&form);
        text->SetBounds(0, 0, 300, 300);
        text->Font().SetName("Arial");
        text->Font().SetSize(10);
        form.Show();
        rig.Pump();
    }
    int W(const std::string& word) const { return text->Font().Handle().TextWidth(word, text->Font().CodePage()); }
    int LineHeight() const { return text->Font().Metrics().Height; }
    TParItem* It(int i) { return text->Items(i); }
    int LineOf(int i) {
        for (int l = 0; l < text->LineCount(); ++l)
            if (It(i)->Line == text->Lines(l)) return l;
        return -1;
    }
    THrtControl* Hrt(int i) { return static_cast<THrtControl*>(It(i)->GetControl()); }
    TPoint ScreenOf(int x, int y) { return text->ClientToScreen({x, y}); }
    TPoint Middle(int i) { return {It(i)->Left + It(i)->Width / 2, It(i)->Top + It(i)->Height / 2}; }
};

TEST_F(RichLayoutTest, WordsBreakAtTheRightLimitWithFourPixelGaps) {
    text->InsertMarkup(0, "alpha beta gamma");
    EXPECT_EQ(text->LineCount(), 1);
    EXPECT_EQ(It(0)->Left, 0);
    EXPECT_EQ(It(1)->Left, W("alpha") + 4);
    EXPECT_EQ(It(2)->Left, W("alpha") + 4 + W("beta") + 4);

    // Exactly wide enough for two words: the third starts a line of its own.
    text->SetWidth(W("alpha") + 4 + W("beta"));
    EXPECT_EQ(text->LineCount(), 2);
    EXPECT_EQ(LineOf(1), 0);
    EXPECT_EQ(LineOf(2), 1);
    EXPECT_EQ(It(2)->Left, 0);
    // Narrower than one word: each word alone on its line, none dropped.
    text->SetWidth(W("gamma") - 5);
    EXPECT_EQ(text->LineCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(It(i)->Left, 0);
}

TEST_F(RichLayoutTest, NoGapAfterATabANoGapItemOrAtTheStartOfALine) {
    text->InsertMarkup(0, "ab\tcd ef gh");
    It(3)->Flags |= kItemNoGap;
    text->Realign();
    EXPECT_EQ(It(1)->Left, W("ab"));         // the tab starts where the word ends
    EXPECT_EQ(It(2)->Left, 40);              // the next stop of the default table
    EXPECT_EQ(It(3)->Left, 40 + W("cd") + 4);
    EXPECT_EQ(It(4)->Left, It(3)->Right());  // NoGap on "ef"
}

TEST_F(RichLayoutTest, TabStopsComeFromTheTabDefinitionInForce) {
    int i = text->InsertMarkup(0, "a\tb");
    auto* tabs = new TTabDefine(nullptr);
    tabs->Tabs()->AddTab(100);
    tabs->Tabs()->AddTab(150);
    i = text->InsertControl(i, tabs);
    i = text->InsertMarkup(i, "<#hrt#> c\td\te\tf");
    EXPECT_EQ(It(2)->Left, 40);   // the default stops before the definition
    EXPECT_EQ(It(7)->Left, 100);  // its stops after it, in the next paragraph too
    EXPECT_EQ(It(9)->Left, 150);
    // After the last stop a tab takes no width.
    EXPECT_EQ(It(10)->Width, 0);
    EXPECT_EQ(It(11)->Left, It(9)->Right());
}

TEST_F(RichLayoutTest, ParagraphFormatsAlignIndentAndSpaceTheirLines) {
    text->InsertMarkup(0, "left <#hrt|P1#> right <#hrt|P2#> centre <#hrt|P3#> default <#hrt|P4#>");
    Hrt(3)->SetAlignment(pa_Right);
    Hrt(5)->SetAlignment(pa_Center);
    Hrt(7)->SetFirstLineIndent(20);
    Hrt(7)->Margins()->SetTop(8);
    const int width = text->ClientWidth();
    EXPECT_EQ(It(0)->Left, 0);
    EXPECT_EQ(It(2)->Right(), width);
    EXPECT_EQ(It(4)->Left, (width - W("centre")) / 2);
    EXPECT_EQ(It(6)->Left, 20);
    // Lines 1.2 line heights apart; the fourth paragraph starts 8 pixels lower still.
    const int step = static_cast<int>(std::nearbyint(LineHeight() * 1.2));
    EXPECT_EQ(It(2)->Top - It(0)->Top, step);
    EXPECT_EQ(It(4)->Top - It(2)->Top, step);
    EXPECT_EQ(It(6)->Top - It(4)->Top, step + 8);
    // A text-wide alignment holds where a paragraph sets none.
    text->SetParAlignment(pa_Right);
    EXPECT_EQ(It(0)->Right(), width);
    EXPECT_EQ(It(4)->Left, (width - W("centre")) / 2);
    // Line spacing of a paragraph.
    text->SetParAlignment(pa_Left);
    Hrt(1)->SetParLinespace(2);
    EXPECT_EQ(It(2)->Top - It(0)->Top, LineHeight() * 2);
    Hrt(1)->SetParLinespace(-1);  // ignored
    EXPECT_EQ(Hrt(1)->ParLinespace(), 2);
}

TEST_F(RichLayoutTest, SoftBreaksEndLinesAndSoftParagraphsIndent) {
    text->SetParFirstLineIndent(10);
    text->InsertMarkup(0, "one two three");
    text->InsertParItem(1, pt_SoftSrt);
    text->InsertParItem(3, pt_SoftHrt);
    EXPECT_EQ(text->LineCount(), 3);
    EXPECT_EQ(It(0)->Left, 10);
    EXPECT_EQ(It(2)->Left, 0);   // a line break: no indent
    EXPECT_EQ(It(4)->Left, 10);  // a paragraph break: indent again
    EXPECT_EQ(text->ContentSize().Y, It(4)->Top + It(4)->Height);
}

TEST_F(RichLayoutTest, HitTestingSharesGapsAndFollowsLines) {
    text->InsertMarkup(0, "alpha beta <#hrt#> gamma");
    const int gapMiddle = (It(0)->Right() + It(1)->Left) / 2;
    EXPECT_EQ(text->ItemAtPoint({1, It(0)->Top + 1}), It(0));
    EXPECT_EQ(text->ItemAtPoint({gapMiddle, It(0)->Top + 1}), It(0));
    EXPECT_EQ(text->ItemAtPoint({gapMiddle + 2, It(0)->Top + 1}), It(1));
    EXPECT_EQ(text->ItemAtPoint({It(1)->Right() + 10, It(0)->Top + 1}), nullptr);
    EXPECT_EQ(text->ItemAtPoint({1, It(3)->Top + 1}), It(3));
    // By line, as dragging asks: beyond the end of a line is its last item; above and below the
    // text are its ends.
    EXPECT_EQ(text->ItemAtLinePoint({250, It(0)->Top + 1}), It(2));
    EXPECT_EQ(text->ItemAtLinePoint({1, -5}), It(0));
    EXPECT_EQ(text->ItemAtLinePoint({1, 290}), It(3));
}

TEST_F(RichLayoutTest, ClickingAWordReportsItAndItsBookmarkClick) {
    text->InsertMarkup(0, "plain <#bk|Link#> linked <#bk|Link_End#> after");
    auto* bk = static_cast<TTextBookmark*>(form.FindComponent("Link"));
    bk->SelectionPar()->Actions = {ba_Selection};
    int bookmarkClicks = 0;
    bk->SelectionPar()->OnClick = [&](TObject*) { ++bookmarkClicks; };
    bk->SelectionPar()->Activate();
    std::vector<std::string> clicked;
    text->OnItemClick = [&](TObject*, TParItem* item) { clicked.push_back(item->ItemText(0)); };
    for (int i : {0, 2, 4}) {
        const TPoint p = ScreenOf(Middle(i).X, Middle(i).Y);
        rig.sys.InjectClick(p.X, p.Y);
        rig.Pump();
    }
    EXPECT_EQ(clicked, (std::vector<std::string>{"plain", "linked", "after"}));
    EXPECT_EQ(bookmarkClicks, 1);
}

TEST_F(RichLayoutTest, DraggingSelectsAcrossLinesOnceThePointerMovedFivePixels) {
    text->MouseActivity = {ma_AcceptSelection};
    text->InsertMarkup(0, "one two <#hrt#> three four");
    bool asked = false;
    text->OnStartSelection = [&](TRichText*, bool&, TParItem*) { asked = true; };
    const TPoint start = ScreenOf(It(1)->Left + 2, It(1)->Top + 2);
    rig.sys.InjectMouseDown(start.X, start.Y);
    rig.sys.InjectMouseMove(start.X + 4, start.Y, ssLeft);
    rig.Pump();
    EXPECT_FALSE(asked);
    EXPECT_TRUE(text->MouseSelection()->Empty());
    const TPoint end = ScreenOf(It(4)->Left + 2, It(4)->Top + 2);
    rig.sys.InjectMouseMove(end.X, end.Y, ssLeft);
    rig.sys.InjectMouseUp(end.X, end.Y);
    rig.Pump();
    EXPECT_TRUE(asked);
    EXPECT_EQ(text->MouseSelection()->First(), 1);
    EXPECT_EQ(text->MouseSelection()->Last(), 4);
    EXPECT_EQ(text->RangeText({text, 1, 4}, 0), "two three four");
    // Across the line end the selection reaches the window's edges.
    EXPECT_EQ(text->ItemHitRect(1).Right, text->ClientWidth());
    EXPECT_EQ(text->ItemHitRect(3).Left, 0);
    // Asking to ignore the drag keeps the selection from starting.
    text->OnStartSelection = [&](TRichText*, bool& ignore, TParItem*) { ignore = true; };
    rig.sys.InjectMouseDown(start.X, start.Y);
    rig.sys.InjectMouseMove(end.X, end.Y, ssLeft);
    rig.sys.InjectMouseUp(end.X, end.Y);
    rig.Pump();
    EXPECT_TRUE(text->MouseSelection()->Empty());
}

TEST_F(RichLayoutTest, HoveringABookmarkedWordReportsItAndTakesTheBookmarksCursor) {
    text->InsertMarkup(0, "plain <#bk|Hot#> hot <#bk|Hot_End#> after");
    auto* bk = static_cast<TTextBookmark*>(form.FindComponent("Hot"));
    bk->SelectionPar()->Actions = {ba_Selection};
    bk->SelectionPar()->Cursor = crHandPoint;
    bk->SelectionPar()->Activate();
    std::vector<std::string> seen;
    text->OnItemMouseEnter = [&](TObject*, TParItem* item) { seen.push_back("enter " + item->ItemText(0)); };
    text->OnItemMouseLeave = [&](TObject*, TParItem* item) { seen.push_back("leave " + item->ItemText(0)); };
    bk->SelectionPar()->OnMouseEnter = [&](TObject*, bool in) { seen.push_back(in ? "bookmark in" : "bookmark out"); };
    auto moveTo = [&](int item) {
        const TPoint p = ScreenOf(Middle(item).X, Middle(item).Y);
        rig.sys.InjectMouseMove(p.X, p.Y);
        rig.Pump();
        text->CheckHover();
    };
    moveTo(0);
    EXPECT_EQ(text->Cursor(), crDefault);
    moveTo(2);
    EXPECT_EQ(text->HoveredItem(), It(2));
    EXPECT_EQ(text->Cursor(), crHandPoint);
    moveTo(4);
    EXPECT_EQ(text->Cursor(), crDefault);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter plain", "leave plain", "enter hot", "bookmark in", "leave hot",
                                              "bookmark out", "enter after"}));
}

TEST_F(RichLayoutTest, ACoverControlLiesOverItsParagraphAndTakesItsClicks) {
    text->InsertMarkup(0, "first para <#hrt|P1#> second <#hrt|P2#>");
    THrtControl* p2 = Hrt(4);
    int clicks = 0;
    p2->CCOnClick = [&](TObject*) { ++clicks; };
    p2->SetCCExist(true);
    p2->SetCCAdjustment(la_Full);
    ASSERT_NE(p2->Cover(), nullptr);
    const TRect b = p2->Cover()->BoundsRect();
    EXPECT_EQ(b.Left, 0);
    EXPECT_EQ(b.Right, text->ClientWidth());
    EXPECT_EQ(b.Top, It(3)->Line->Top);
    EXPECT_EQ(b.Bottom, It(3)->Line->Bottom);
    const TPoint p = ScreenOf(Middle(3).X, Middle(3).Y);
    rig.sys.InjectClick(p.X, p.Y);
    rig.Pump();
    EXPECT_EQ(clicks, 1);
    // Without hit testing the words below take the click.
    p2->SetCCUssage({uf_Clipping});
    int wordClicks = 0;
    text->OnItemClick = [&](TObject*, TParItem*) { ++wordClicks; };
    rig.sys.InjectClick(p.X, p.Y);
    rig.Pump();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(wordClicks, 1);
}

TEST_F(RichLayoutTest, ScrollingMovesWhatShowsWithoutLayingOutAgain) {
    std::string markup;
    for (int i = 0; i < 60; ++i) markup += "line" + std::to_string(i) + " <#hrt#> ";
    text->InsertMarkup(0, markup);
    ASSERT_GT(text->ScrollRange(), 0);
    EXPECT_EQ(text->ScrollRange(), text->ContentHeight() - text->ClientHeight());
    const int top = It(2)->Top;
    text->ScrollToPosition(30);
    EXPECT_EQ(text->ScrollPosition(), 30);
    EXPECT_EQ(It(2)->Top, top);  // the content stays where it was laid out
    EXPECT_EQ(text->ItemAtPoint({1, top - 30 + 1}), It(2));
    text->ScrollToPosition(1 << 20);
    EXPECT_EQ(text->ScrollPosition(), text->ScrollRange());
}

namespace {

// A control of a fixed size placed in the text, or lying on it.
class TBox : public TGraphicControl {
public:
    explicit TBox(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 20, 12); }
};

}  // namespace

TEST_F(RichLayoutTest, ScrollingPlacesTheControlsThatShowAndKeepsTheOthersOutOfSight) {
    auto* loose = new TBox(&form);  // a child of the text that no item holds
    loose->SetParent(text);
    loose->SetTop(50);
    std::string markup;
    for (int i = 0; i < 80; ++i) markup += "line" + std::to_string(i) + " <#hrt#> ";
    text->InsertMarkup(0, markup);
    // A control item at the start of every tenth line (inserted from the end to keep the indices).
    for (int line = 70; line >= 0; line -= 10) text->InsertControl(line * 2, new TBox(nullptr));
    ASSERT_GT(text->ScrollRange(), 600);
    const TRect client = text->ClientRect();
    for (int pos : {15, 30, 29, 400, 390, 900, 0, text->ScrollRange(), 10, 250}) {
        SCOPED_TRACE(pos);
        text->ScrollToPosition(pos);
        ASSERT_EQ(text->ScrollPosition(), pos);
        EXPECT_EQ(loose->Top(), 50 - pos);
        for (int i = 0; i < text->Count(); ++i) {
            if (It(i)->Type() != pt_Control) continue;
            const TRect want = Bounds(It(i)->Left, It(i)->Top - pos, It(i)->Width, It(i)->Height);
            const TControl* c = It(i)->FindControl();
            // What shows is where its item is; the rest may wait, but never in sight.
            if (!want.Intersect(client).IsEmpty())
                EXPECT_EQ(c->BoundsRect(), want) << "item " << i;
            else
                EXPECT_TRUE(c->BoundsRect().Intersect(client).IsEmpty()) << "item " << i;
        }
    }
}

TEST_F(RichLayoutTest, ASkinnedBarScrollsALongTextAndItsPixels) {
    RegisterScrollingClasses();
    text->SetColor(clWhite);
    auto* bar = new TSXScrollBar(&form);
    bar->SetParent(&form);
    bar->SetScrolledControl(text);
    std::string markup;
    for (int i = 0; i < 40; ++i) markup += "row" + std::to_string(i) + " <#hrt#> ";
    text->InsertMarkup(0, markup);
    rig.Pump();
    ASSERT_TRUE(bar->Visible());
    EXPECT_EQ(bar->Max(), text->ContentHeight() - text->ClientHeight());
    // The lines are laid out in the width the bar leaves.
    EXPECT_LE(text->ClientWidth(), text->Width() - bar->Width());
    bar->SetPosition(45);
    rig.Pump();
    EXPECT_EQ(text->ScrollPosition(), 45);
    const uint32_t white = ColorToPixel(clWhite);
    // "row10" now shows 45 pixels higher up, where the repaint (or the moved pixels) put it.
    const TParItem* row = It(20);
    bool ink = false;
    for (int y = row->Top - 45; y < row->Top - 45 + row->Height; ++y)
        for (int x = row->Left; x < row->Right(); ++x) ink |= rig.Pixel(ScreenOf(x, y)) != white;
    EXPECT_TRUE(ink);
    EXPECT_EQ(text->ItemAtPoint({row->Left + 1, row->Top - 45 + 1}), row);
    // Content that fits hides the bar again.
    text->ClearText();
    rig.Pump();
    EXPECT_FALSE(bar->Visible());
    EXPECT_EQ(text->ScrollPosition(), 0);
}

TEST_F(RichLayoutTest, WithoutASkinnedBarAPlainBarScrollsALongTextByMouseAndKeys) {
    text->SetColor(clWhite);
    std::string markup;
    for (int i = 0; i < 60; ++i) markup += "row" + std::to_string(i) + " <#hrt#> ";
    text->InsertMarkup(0, markup);
    rig.Pump();
    const TWindowScrollBar& bar = text->StandardBar(sbVertical);
    ASSERT_TRUE(bar.Visible());
    EXPECT_FALSE(text->StandardBar(sbHorizontal).Visible());
    // The lines take the width the bar leaves, and the bar can reach the end of the text.
    EXPECT_EQ(text->ClientWidth(), 300 - kScrollBarSize);
    EXPECT_EQ(text->ScrollRange(), text->ContentHeight() - text->ClientHeight());
    EXPECT_EQ(bar.MaxPosition(), text->ScrollRange());
    // The thumb is the share of the text that shows.
    const int track = text->ClientHeight() - 2 * kScrollBarSize;
    EXPECT_NEAR(bar.ThumbSize(), track * text->ClientHeight() / text->ContentHeight(), 1);
    EXPECT_EQ(rig.Pixel(ScreenOf(text->ClientWidth() + 8, kScrollBarSize + bar.ThumbSize() + 4)), ColorToPixel(clScrollBar));

    const int x = text->ClientWidth() + 8;
    const int line = text->Lines(0)->Bottom - text->Lines(0)->Top;
    const int page = text->ClientHeight() - line;
    auto click = [&](int y) {
        const TPoint p = ScreenOf(x, y);
        rig.sys.InjectClick(p.X, p.Y);
        rig.Pump();
    };
    click(text->ClientHeight() - 4);  // the down arrow: a line
    EXPECT_EQ(text->ScrollPosition(), line);
    click(text->ClientHeight() - kScrollBarSize - 4);  // the track below the thumb: a page
    EXPECT_EQ(text->ScrollPosition(), line + page);
    click(4);  // the up arrow
    EXPECT_EQ(text->ScrollPosition(), page);
    // The words scrolled with the bar: clicks find them where they now show.
    EXPECT_EQ(text->ItemAtPoint({It(20)->Left + 1, It(20)->Top - page + 1}), It(20));

    // A held arrow repeats.
    const TPoint down = ScreenOf(x, text->ClientHeight() - 4);
    rig.sys.InjectMouseDown(down.X, down.Y);
    rig.Pump();
    rig.sys.VirtualClock().Advance(TWindowScrollBar::kRepeatDelay + 2 * TWindowScrollBar::kRepeatInterval);
    rig.Pump();
    rig.sys.InjectMouseUp(down.X, down.Y);
    rig.Pump();
    EXPECT_GE(text->ScrollPosition(), page + 3 * line);

    // Dragging the thumb to the end of the track reaches the end of the text; the text follows.
    const TRect thumb = bar.PartRect(TScrollBarPart::Thumb);
    const TPoint grab = ScreenOf(x, thumb.Top + 2);
    rig.sys.InjectMouseDown(grab.X, grab.Y);
    rig.sys.InjectMouseMove(grab.X, grab.Y + 40, ssLeft);
    rig.Pump();
    EXPECT_GT(text->ScrollPosition(), page + 3 * line);
    rig.sys.InjectMouseMove(grab.X, grab.Y + 1000, ssLeft);
    rig.sys.InjectMouseUp(grab.X, grab.Y + 1000);
    rig.Pump();
    EXPECT_EQ(text->ScrollPosition(), text->ScrollRange());

    // Keys scroll through the same bar.
    text->SetFocus();
    rig.sys.InjectKey(VK_HOME);
    rig.Pump();
    EXPECT_EQ(text->ScrollPosition(), 0);
    rig.sys.InjectKey(VK_NEXT);
    rig.sys.InjectKey(VK_DOWN);
    rig.Pump();
    EXPECT_EQ(text->ScrollPosition(), page + line);
    EXPECT_EQ(bar.Position(), page + line);
    rig.sys.InjectKey(VK_END);
    rig.Pump();
    EXPECT_EQ(text->ScrollPosition(), text->ScrollRange());

    // A text that fits again gives its width back and shows from the top.
    text->ClearText();
    text->InsertMarkup(0, "short");
    rig.Pump();
    EXPECT_FALSE(bar.Visible());
    EXPECT_EQ(text->ClientWidth(), 300);
    EXPECT_EQ(text->ScrollPosition(), 0);
}

// ---- laying out again after an edit -------------------------------------------------------------------

// Everything layout decides, item by item and line by line.
struct Geometry {
    std::vector<std::array<int, 6>> items;  // Left, Top, Width, Height, Descent, line number
    std::vector<std::array<int, 6>> lines;  // First, Last, Left, Top, Right, Bottom
    TPoint content;
    bool operator==(const Geometry&) const = default;
};

Geometry GeometryOf(TRichText& t) {
    Geometry g;
    for (int l = 0; l < t.LineCount(); ++l) {
        const TRTLine& line = *t.Lines(l);
        g.lines.push_back({line.First(), line.Last(), line.Left, line.Top, line.Right, line.Bottom});
    }
    for (int i = 0; i < t.Count(); ++i) {
        const TParItem& it = *t.Items(i);
        int line = -1;
        for (int l = 0; l < t.LineCount(); ++l)
            if (it.Line == t.Lines(l)) line = l;
        g.items.push_back({it.Left, it.Top, it.Width, it.Height, it.Descent, line});
    }
    g.content = t.ContentSize();
    return g;
}

void PrintTo(const Geometry& g, std::ostream* os) {
    *os << g.items.size() << " items in " << g.lines.size() << " lines, content " << g.content.X << "x" << g.content.Y << ";";
    for (const auto& l : g.lines) *os << " [" << l[0] << "-" << l[1] << " " << l[2] << "," << l[3] << "-" << l[4] << "," << l[5] << "]";
}

// A local edit lays out only the lines around it, and must leave exactly what laying out the whole
// text gives: the same lines, items, content size and selections.
TEST_F(RichLayoutTest, AnEditLaysOutOnlyItsLinesAndGivesWhatAWholeLayoutGives) {
    std::string markup;
    for (int p = 0; p < 8; ++p) {
        for (int w = 0; w < 24; ++w) markup += "w" + std::to_string(p) + "x" + std::string(1 + (w * 7 + p) % 6, 'm') + " ";
        if (p == 2) markup += "<$TFnt Font.Size = 14$> ";
        if (p == 4) markup += "<$TFnt Font.Size = 10$> ";
        markup += p == 3 ? "<!THrtControl Alignment = pa_Center FirstLineIndent = 12 Margins.Top = 8!> " : "<#hrt#> ";
    }
    // Index of the n-th item of a type.
    auto nth = [&](TParItemType type, int n) {
        for (int i = 0; i < text->Count(); ++i)
            if (It(i)->Type() == type && n-- == 0) return i;
        return -1;
    };
    auto word = [&](int i) { return static_cast<TWordObj*>(It(i)->O()); };
    struct Edit {
        const char* name;
        std::function<void()> apply;
    };
    const std::vector<Edit> edits = {
        {"insert a word mid-paragraph", [&] { text->InsertWord(60, "inserted"); }},
        {"insert a long word that pushes words on", [&] { text->InsertWord(27, std::string(40, 'q')); }},
        {"delete a word", [&] { text->DeleteRange({text, 30, 30}); }},
        {"delete a paragraph's first word", [&] { const int h = nth(pt_Hrt, 4); text->DeleteRange({text, h + 1, h + 1}); }},
        {"insert before a paragraph's first word", [&] { text->InsertWord(nth(pt_Hrt, 4) + 1, "before"); }},
        {"delete words across a paragraph end", [&] { const int h = nth(pt_Hrt, 1); text->DeleteRange({text, h - 2, h + 2}); }},
        {"delete the centred paragraph's end", [&] { const int h = nth(pt_Hrt, 3); text->DeleteRange({text, h, h}); }},
        {"break a paragraph", [&] { text->InsertMarkup(40, "<#hrt#>"); }},
        {"change a word's text", [&] { word(80)->SetT("muchlongerthanbefore"); }},
        {"insert a font change", [&] { text->InsertMarkup(20, "<$TFnt Font.Size = 18$>"); }},
        {"change a font item's font", [&] { static_cast<TFontObj*>(It(nth(pt_Font, 0))->O())->Font()->SetSize(8); }},
        {"delete a font change", [&] { const int f = nth(pt_Font, 0); text->DeleteRange({text, f, f}); }},
        {"insert at the start", [&] { text->InsertWord(0, "first"); }},
        {"delete the last item", [&] { text->DeleteRange({text, text->Count() - 1, text->Count() - 1}); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        text->ClearText();
        text->InsertMarkup(0, markup);
        ASSERT_GT(text->LineCount(), 30);
        TSelection* sel = text->AddSelection("s", clRed, nullptr);
        sel->SetInterval(60, 140);
        TParItem* selFirst = It(60);
        TParItem* selLast = It(140);
        // A line far from every edit: only moved, never built again.
        const TRTLine* kept = text->Lines(text->LineCount() - 8);
        TParItem* keptFirst = kept->FirstItem;

        edit.apply();
        const Geometry local = GeometryOf(*text);
        const bool reused = text->Lines(text->LineCount() - 8) == kept || keptFirst->Line == kept;
        EXPECT_TRUE(reused);
        EXPECT_EQ(It(sel->First()), selFirst);
        EXPECT_EQ(It(sel->Last()), selLast);
        for (int i = sel->First(); i <= sel->Last(); ++i) EXPECT_EQ(It(i)->Selection, sel) << i;
        EXPECT_TRUE(sel->First() == 0 || It(sel->First() - 1)->Selection != sel);

        text->Realign();
        const Geometry whole = GeometryOf(*text);
        EXPECT_EQ(local, whole);
        for (size_t i = 0; i < std::min(local.items.size(), whole.items.size()); ++i)
            if (local.items[i] != whole.items[i]) {
                ADD_FAILURE() << "item " << i << " differs first: left, top, width, height, descent, line " << local.items[i][0] << " "
                              << local.items[i][1] << " " << local.items[i][2] << " " << local.items[i][3] << " " << local.items[i][4]
                              << " " << local.items[i][5] << " against " << whole.items[i][0] << " " << whole.items[i][1] << " "
                              << whole.items[i][2] << " " << whole.items[i][3] << " " << whole.items[i][4] << " " << whole.items[i][5];
                break;
            }
        text->RemoveSelection(sel);
    }
}

// ---- pixels ------------------------------------------------------------------------------------------------

// The rows and columns of a rectangle of the screen that hold ink (pixels other than the background).
struct Ink {
    int Top = 1 << 30, Bottom = -1, Left = 1 << 30, Right = -1;
    bool Any() const { return Bottom >= 0; }
};

Ink InkIn(test::AppRig& rig, TRect r, uint32_t background) {
    Ink ink;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (rig.Pixel({x, y}) != background) {
                ink.Top = std::min(ink.Top, y);
                ink.Bottom = std::max(ink.Bottom, y);
                ink.Left = std::min(ink.Left, x);
                ink.Right = std::max(ink.Right, x);
            }
    return ink;
}

TEST_F(RichLayoutTest, CzechParagraphsInTwoFontsDrawTheirGlyphsWhereLayoutPutThem) {
    text->SetColor(clWhite);
    text->Font().SetCharset(EASTEUROPE_CHARSET);
    // "Příliš žluťoučký kůň" / bold serif "úpěl ďábelské ódy", in Windows-1250.
    text->InsertMarkup(0, Utf8ToCodePage("Příliš žluťoučký kůň <#hrt#> <$TFnt Font.Name = 'Times New Roman' Font.Size = 14 "
                                         "IncludeStyle = True Font.Style = [fsBold]$> úpěl ďábelské ódy <#hrt#>",
                                         TCodePage::cp1250));
    rig.Pump();
    const uint32_t white = ColorToPixel(clWhite);
    auto rectOf = [&](int i) {
        const TPoint tl = ScreenOf(It(i)->Left, It(i)->Top);
        return Bounds(tl.X, tl.Y, It(i)->Width, It(i)->Height);
    };
    // Every word has ink inside its box; the gaps between words of a line have none.
    for (int i : {0, 1, 2, 5, 6, 7}) EXPECT_TRUE(InkIn(rig, rectOf(i), white).Any()) << i;
    const TPoint gap = ScreenOf(It(0)->Right() + 1, It(0)->Top);
    EXPECT_FALSE(InkIn(rig, Bounds(gap.X, gap.Y, 2, It(0)->Height), white).Any());
    // The second paragraph is in the larger font, on the next line.
    EXPECT_GT(It(5)->Height, It(0)->Height);
    EXPECT_GE(It(5)->Top, It(0)->Top + It(0)->Height);
    // "ř" (0xF8 in Windows-1250) carries a háček above the x-height, which "r" beside it lacks: the
    // glyph is the Czech letter, not the Western "ø" of the same byte.
    text->InsertWord(text->Count(), "\xF8r");
    rig.Pump();
    const int n = text->Count() - 1;
    const TRect box = rectOf(n);
    const int half = static_cast<TWordObj*>(It(n)->O())->MeasuredFont()->Handle().TextWidth("\xF8", TCodePage::cp1250);
    const Ink hacek = InkIn(rig, {box.Left, box.Top, box.Left + half, box.Bottom}, white);
    const Ink plain = InkIn(rig, {box.Left + half, box.Top, box.Right, box.Bottom}, white);
    ASSERT_TRUE(hacek.Any());
    ASSERT_TRUE(plain.Any());
    EXPECT_LT(hacek.Top, plain.Top - 1);
}

TEST_F(RichLayoutTest, SelectionBackgroundsFillTheHitRectanglesOfTheirWords) {
    text->SetColor(clWhite);
    text->InsertMarkup(0, "one two <#hrt#> three");
    TSelection* sel = text->AddSelection("s", clRed, nullptr);
    sel->SetInterval(1, 3);
    rig.Pump();
    const uint32_t red = ColorToPixel(clRed);
    // To the right edge after "two" (the selection goes on below), from x 0 before "three".
    EXPECT_EQ(rig.Pixel(ScreenOf(text->ClientWidth() - 1, It(1)->Top + 1)), red);
    EXPECT_EQ(rig.Pixel(ScreenOf(0, It(3)->Top + 1)), red);
    // Not behind "one".
    EXPECT_NE(rig.Pixel(ScreenOf(It(0)->Left + 1, It(0)->Top + 1)), red);
}

}  // namespace
