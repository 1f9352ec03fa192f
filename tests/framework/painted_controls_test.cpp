// Bitmap arrays and the painted controls on a headless desktop: cell geometry and its errors,
// painting from an 8-bit skin, button states under the mouse, groups, animators and hovering.
#include "framework/bmp_array.h"
#include "framework/framework_classes.h"
#include "framework/framework_messages.h"
#include "framework/hover_tracker.h"
#include "framework/painted_controls.h"

#include "core/stream.h"
#include "navigation/jump_dispatcher.h"
#include "platform/virtual_keys.h"
#include "support/app_rig.h"
#include "ui/forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qva;

namespace {

// A skin of `rows` rows and `columns` columns, each cell one flat colour: row r, column c has
// colour 0x10 * (r + 1) in red and 0x40 * c in blue. Saved and read back as an 8-bit BMP.
void MakeSkin(TBmpArray& array, int columns, int rows, int cell = 10) {
    // The bitmap is columns × cell wide and rows × cell high, so the fixture's 3 × 4 skin of
    // 10-pixel cells is 30 × 40.
    TBitmap b(columns * cell, rows * cell);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Each cell gets its own flat colour, so a single pixel read tells which cell was
            // painted. For row 2, column 1, red is 0x30 and blue is 0x40. Blue stays below 0x100
            // only while the column is at most 3.
            b.Canvas().Brush.Color = RGBColor(static_cast<uint8_t>(0x10 * (r + 1)), 0, static_cast<uint8_t>(0x40 * c));
            b.Canvas().FillRect(Bounds(c * cell, r * cell, cell, cell));
        }
    // Converting before saving makes the array read an 8-bit BMP, the kind whose palette the
    // painting test asserts.
    b.SetPixelFormat(pf8bit);
    TMemoryStream s;
    b.SaveToStream(s);
    // The save leaves the stream at its end, so it is rewound before the picture reads it.
    s.SetPosition(0);
    array.Picture()->LoadFromStream(s);
    // The grid is given after the picture is loaded. The cell size is the picture's size divided
    // by the grid, so 30 / 3 = 10 for the fixture.
    array.SetCollumns(columns);
    array.SetRows(rows);
}

// Packs the same colour as CellColor into 0xRRGGBB, the layout the pixel readers compare against.
// Row 1, column 1 gives 0x200040.
uint32_t CellPixel(int row, int column) { return (uint32_t(0x10 * (row + 1)) << 16) | uint32_t(0x40 * column); }
TColor CellColor(int row, int column) { return RGBColor(static_cast<uint8_t>(0x10 * (row + 1)), 0, static_cast<uint8_t>(0x40 * column)); }

struct PaintedTest : ::testing::Test {
    PaintedTest() {
        RegisterFrameworkClasses();
        form.SetBounds(0, 0, 300, 200);
        form.Show();
        MakeSkin(skin, 3, 4);
    }
    // The hover tracker is reached through a single instance, so a test that installs it must not
    // leave it installed for the next.
    ~PaintedTest() override { InstallHoverTracker(false); }
    // Buttons are owned by the form, which frees them. Each sits at top 20 and shows one skin
    // column.
    TPaintedButton* Button(int left, int column) {
        auto* b = new TPaintedButton(&form);
        b->SetParent(&form);
        b->SetBitmapArray(&skin);
        b->SetBmpArrayColumn(column);
        b->SetLeft(left);
        b->SetTop(20);
        return b;
    }
    TPoint Screen(TControl* c, int x, int y) { return c->ClientToScreen({x, y}); }
    // The tracker is checked by hand between two pumps. The first pump delivers the move, and the
    // second delivers any repaint from a change of tracked control, so pixels read afterwards are
    // current.
    void MoveTo(TPoint p) {
        rig.sys.InjectMouseMove(p.X, p.Y);
        rig.Pump();
        THoverTracker::Instance().Check();
        rig.Pump();
    }
    void Click(TControl* c) {
        const TPoint p = Screen(c, 3, 3);
        rig.sys.InjectClick(p.X, p.Y);
        rig.Pump();
    }
    // The default point (5, 5) is the middle of a 10-pixel cell, away from any focus frame on its
    // edge.
    uint32_t PixelOf(TControl* c, int x = 5, int y = 5) { return rig.Pixel(Screen(c, x, y)); }

    // Members are built in declaration order, and the form needs the rig's application as its
    // owner, so the rig comes first.
    qva::test::AppRig rig;
    TForm form{&rig.app};
    TBmpArray skin;
};

}  // namespace

TEST(BmpArray, CellsRoundHalvesToEvenAndIndexesOutsideTheGridFail) {
    struct Case {
        int width, height, columns, rows, cellWidth, cellHeight;
    } cases[] = {{120, 90, 4, 3, 30, 30}, {120, 90, 7, 3, 17, 30}, {50, 10, 4, 1, 12, 10}, {70, 10, 4, 1, 18, 10}};
    for (const Case& c : cases) {
        TBmpArray a;
        a.Picture()->Bitmap().SetSize(c.width, c.height);
        a.SetCollumns(c.columns);
        a.SetRows(c.rows);
        EXPECT_EQ(a.CellWidth(), c.cellWidth) << c.width << "/" << c.columns;
        EXPECT_EQ(a.CellHeight(), c.cellHeight);
    }

    TBmpArray a;
    a.SetName("Skin");
    // An array with no picture is empty, and asking for its bitmap throws rather than returning
    // nothing.
    EXPECT_TRUE(a.IsEmpty());
    try {
        a.Bitmap();
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "TBmpArray.GetBitmap: Missing bitmap");
    }
    a.Picture()->Bitmap().SetSize(40, 30);
    a.SetCollumns(4);
    a.SetRows(3);
    a.SetCollumns(0);  // ignored
    EXPECT_EQ(a.Collumns(), 4);
    // Both calls name column 3, row 2, in opposite argument order. With 10 × 10 cells in a 40 × 30
    // picture, that is the rectangle from (30, 20) to (40, 30).
    EXPECT_EQ(a.CellRect(3, 2), (TRect{30, 20, 40, 30}));
    EXPECT_EQ(a.CellRectRC(2, 3), (TRect{30, 20, 40, 30}));
    // Column 4 of four, row 3 of three and column -1 each lie outside the grid, and each accessor
    // fails with its own message carrying the array's name.
    for (auto [col, row] : {std::pair{4, 0}, {0, 3}, {-1, 0}}) {
        try {
            a.CellRect(col, row);
            ADD_FAILURE();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, "TBmpArray.GetItemRect: BmpArray Indexes out of range (Skin)");
        }
        try {
            a.CellRectRC(row, col);
            ADD_FAILURE();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, "Index out of range (TBmpArray.BmpRect) (Skin)");
        }
    }
}

TEST_F(PaintedTest, AnEightBitSkinPaintsCellsAsTheyAre) {
    ASSERT_TRUE(skin.Picture()->Graphic()->Palette());
    auto* sw = new TSwitcher(&form);
    sw->SetParent(&form);
    sw->SetBitmapArray(&skin);
    sw->SetBmpArrayColumn(2);
    EXPECT_EQ(sw->Width(), 10);
    rig.Pump();
    EXPECT_EQ(PixelOf(sw), CellPixel(0, 2));
    sw->SetState(9);  // beyond the last row: the last row
    rig.Pump();
    EXPECT_EQ(PixelOf(sw), CellPixel(3, 2));

    // Transparent copies keep what lies under the colour given.
    TSurface out(10, 10, 0x123456);
    TCanvas canvas(&out);
    // The transparent colour is exactly cell (1, 0)'s flat colour, so the whole cell is skipped
    // and the surface keeps its own colour.
    skin.DrawCell(canvas, {0, 0}, 1, 0, CellColor(1, 0));
    EXPECT_EQ(out.Pixel(5, 5), 0x123456u);
    // With no transparent colour and an offset of 5 along x, the copy reads from x = 5 of the cell
    // onward. Surface x = 2 shows source x = 7 in column 0, and surface x = 7 shows source x = 12
    // in column 1.
    skin.DrawCell(canvas, {0, 0}, 1, 0, std::nullopt, {5, 0});
    EXPECT_EQ(out.Pixel(2, 2), CellPixel(1, 0));
    EXPECT_EQ(out.Pixel(7, 2), CellPixel(1, 1));
}

TEST_F(PaintedTest, PressingAndDraggingShowsThePressedCellOnlyInside) {
    TPaintedButton* b = Button(20, 0);
    int clicks = 0;
    b->OnButtonClick = TNotifyEvent([&](TObject*) { ++clicks; });
    rig.Pump();
    const TPoint in = Screen(b, 5, 5), out = Screen(b, 50, 5);
    // Pressing gives state 1, which this skin draws from row 2.
    rig.sys.InjectMouseDown(in.X, in.Y);
    rig.Pump();
    EXPECT_EQ(b->State(), 1);
    EXPECT_EQ(rig.Pixel(in), CellPixel(2, 0));
    // Dragging with the left button held swaps between rest and pressed as the pointer crosses the
    // edge, and releasing outside gives no click.
    rig.sys.InjectMouseMove(out.X, out.Y, ssLeft);
    rig.Pump();
    EXPECT_EQ(b->State(), 0);
    rig.sys.InjectMouseMove(in.X, in.Y, ssLeft);
    rig.Pump();
    EXPECT_EQ(b->State(), 1);
    rig.sys.InjectMouseMove(out.X, out.Y, ssLeft);
    rig.sys.InjectMouseUp(out.X, out.Y);
    rig.Pump();
    EXPECT_EQ(b->State(), 0);
    EXPECT_EQ(clicks, 0);
    // A full click inside fires once. The pointer stays over the button, so it then rests in state
    // 2.
    Click(b);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->State(), 2);
    b->SetEnabled(false);
    rig.Pump();
    EXPECT_EQ(rig.Pixel(in), CellPixel(1, 0));
}

TEST_F(PaintedTest, PressingOneButtonOfAGroupReleasesTheOther) {
    TPaintedButton* a = Button(20, 0);
    TPaintedButton* b = Button(40, 1);
    for (TPaintedButton* x : {a, b}) x->SetGroupIndex(1);
    Click(a);
    EXPECT_TRUE(a->Down());
    // A clicked grouped button stays down, in state 4.
    EXPECT_EQ(a->State(), 4);
    Click(b);
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down());
    // The other button falls back to state 0 and row 0, while the down one draws row 2 of its own
    // column.
    EXPECT_EQ(a->State(), 0);
    EXPECT_EQ(PixelOf(a), CellPixel(0, 0));
    EXPECT_EQ(PixelOf(b), CellPixel(2, 1));
    // Without AllowAllUp the down button of the group cannot be raised.
    Click(b);
    EXPECT_TRUE(b->Down());
    b->SetDown(false);
    EXPECT_TRUE(b->Down());

    // A check-style group that allows all up toggles; the setting spreads through the group.
    a->SetAllowAllUp(true);
    EXPECT_TRUE(b->AllowAllUp());
    Click(b);
    EXPECT_FALSE(b->Down());
    Click(b);
    EXPECT_TRUE(b->Down());

    // A grouped radio button clicked while down stays down.
    TPaintedButton* r = Button(60, 2);
    r->SetStyle(pbs_RadioButton);
    r->SetGroupIndex(2);
    Click(r);
    Click(r);
    EXPECT_TRUE(r->Down());
    // Without a group a button is never down.
    TPaintedButton* plain = Button(90, 0);
    plain->SetDown(true);
    EXPECT_FALSE(plain->Down());
}

TEST_F(PaintedTest, HoverEntersAndLeavesARoundRegion) {
    // The skin is rebuilt with 40-pixel cells so that one cell covers the whole 40 × 40 button.
    MakeSkin(skin, 3, 4, 40);
    TPaintedButton* b = Button(100, 0);
    b->SetBounds(100, 40, 40, 40);
    b->SetRegObjType(rt_Circle);
    // The shape's rectangle covers the whole client area, so the circle has centre (20, 20) and
    // radius 20.
    static_cast<TRectRegion*>(b->RegObj())->Rect()->SetRect({0, 0, 40, 40});
    std::vector<std::string> seen;
    b->OnMouseEnter = TMouseEnterEvent([&](TObject*, bool entered) { seen.push_back(entered ? "enter" : "leave"); });
    InstallHoverTracker(true);
    rig.Pump();

    MoveTo(Screen(b, 2, 2));  // the corner of its rectangle, outside the circle
    EXPECT_EQ(THoverTracker::Instance().Tracked(), nullptr);
    // The form's hit test passes over the button here too: form point (102, 42) is client (2, 2)
    // of the button at (100, 40).
    EXPECT_EQ(form.ControlAtPos({102, 42}), nullptr);
    MoveTo(Screen(b, 20, 20));
    EXPECT_EQ(THoverTracker::Instance().Tracked(), b);
    // Hovering gives state 2, drawn from row 3.
    EXPECT_EQ(b->State(), 2);
    EXPECT_EQ(PixelOf(b, 20, 20), CellPixel(3, 0));
    // Painting is clipped to the circle: the corner shows the form.
    EXPECT_EQ(PixelOf(b, 1, 1), rig.Pixel(form.ClientToScreen({5, 150})));
    // Client (38, 38) lies about 25.5 pixels from the centre, beyond the radius of 20. The pointer
    // has therefore left, though it is still inside the rectangle.
    MoveTo(Screen(b, 38, 38));
    EXPECT_EQ(b->State(), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter"}));  // a button does not report leaving
    EXPECT_EQ(THoverTracker::Instance().Tracked(), nullptr);

    // A plain region control reports both.
    auto* rc = new TRegionControl(&form);
    rc->SetParent(&form);
    rc->SetBounds(200, 40, 20, 20);
    rc->OnMouseEnter = b->OnMouseEnter;
    MoveTo(Screen(rc, 5, 5));
    MoveTo(Screen(rc, 30, 5));
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "enter", "leave"}));

    // A control freed while tracked is forgotten.
    MoveTo(Screen(rc, 5, 5));
    // The tracker is asked right after the delete, with no pump, so the control is forgotten
    // during its destruction.
    delete rc;
    EXPECT_EQ(THoverTracker::Instance().Tracked(), nullptr);
}

TEST_F(PaintedTest, AnimatorsCycleFromTheirStartingRow) {
    TBmpArray five;
    MakeSkin(five, 1, 5);
    auto* anim = new TAnimator(&form);
    anim->SetParent(&form);
    anim->SetBitmapArray(&five);
    anim->SetStartingIndex(2);
    // As after reading a form with Active = True.
    anim->SetStateFlag(csLoading, true);
    anim->SetActive(true);
    anim->SetStateFlag(csLoading, false);
    static_cast<TComponent*>(anim)->Loaded();
    EXPECT_TRUE(anim->Timer()->Enabled());
    std::vector<int> states{anim->State()};
    for (int i = 0; i < 4; ++i) {
        anim->Timer()->OnTimer(anim->Timer());
        states.push_back(anim->State());
    }
    // After the last row, 4, the cycle wraps to the starting row 2, not to row 0.
    EXPECT_EQ(states, (std::vector<int>{2, 3, 4, 2, 3}));
    rig.Pump();
    EXPECT_EQ(PixelOf(anim), CellPixel(3, 0));

    // From state 3 the next tick reaches row 4. The tick after that stops there instead of
    // wrapping, and switches off both the animator and its timer.
    anim->ARepeat = rs_StopKeepLastStatus;
    anim->Timer()->OnTimer(anim->Timer());
    anim->Timer()->OnTimer(anim->Timer());
    EXPECT_EQ(anim->State(), 4);
    EXPECT_FALSE(anim->Active());
    EXPECT_FALSE(anim->Timer()->Enabled());
}

TEST_F(PaintedTest, ARoundControlTakesItsShapeOutOfItsParentsClipping) {
    auto* rc = new TRegionControl(&form);
    rc->SetParent(&form);
    rc->SetBounds(10, 10, 20, 20);
    // The black surface is the parent's canvas here. Whatever stays black after the white fill
    // below is what was excluded.
    TSurface surface(60, 60, 0x000000);
    TCanvas canvas(&surface);
    EXPECT_EQ(rc->Perform(WM_EXCLUDECLIP, 0, ExcludeClipParam(canvas)), 0);  // no region: nothing
    rc->SetRegObjType(rt_Circle);
    static_cast<TRectRegion*>(rc->RegObj())->Rect()->SetRect({0, 0, 20, 20});
    EXPECT_EQ(rc->Perform(WM_EXCLUDECLIP, 0, ExcludeClipParam(canvas)), 1);
    canvas.Brush.Color = clWhite;
    canvas.FillRect({0, 0, 60, 60});
    EXPECT_EQ(surface.Pixel(20, 20), 0x000000u);  // the circle's centre, in the parent's coordinates
    // Only the circle is excluded, not the rectangle around it, so the control's corner at (11,
    // 11) turns white.
    EXPECT_EQ(surface.Pixel(11, 11), 0xFFFFFFu);  // the corner of its rectangle
    EXPECT_EQ(surface.Pixel(40, 40), 0xFFFFFFu);
    // A region used only for hit testing takes no part in clipping.
    rc->RegUssages = {uf_HitTest};
    EXPECT_EQ(rc->Perform(WM_EXCLUDECLIP, 0, ExcludeClipParam(canvas)), 0);
}

TEST_F(PaintedTest, AFormFileNamesThePaintedControlsAndTheirArray) {
    // Written by the writer from controls made in code, then read back into a new form.
    TForm source(nullptr);
    source.SetName("Skinned");
    source.SetBounds(20, 20, 200, 100);
    auto* array = new TBmpArray(&source);
    array->SetName("Buttons");
    MakeSkin(*array, 2, 4);
    auto* button = new TPaintedButton(&source);
    button->SetName("Flag1");
    button->SetParent(&source);
    button->SetBitmapArray(array);
    button->SetBmpArrayColumn(1);
    button->SetGroupIndex(3);
    button->SetStyle(pbs_TextButton);
    auto* sw = new TSwitcher(&source);
    sw->SetName("Lamp");
    sw->SetParent(&source);
    sw->SetBitmapArray(array);
    sw->SetLeft(50);
    sw->SetState(2);
    // The whole source form is written out as form-file text, which the checks below search.
    const std::string text = qva::test::ComponentText(&source);
    EXPECT_NE(text.find("object Buttons: TBmpArray"), std::string::npos) << text;
    EXPECT_NE(text.find("BitmapArray = Buttons"), std::string::npos) << text;
    EXPECT_EQ(text.find("BAPicture"), std::string::npos) << text;  // the shared array's picture is the array's

    TForm form2(&rig.app);
    // Reading the text back must resolve the reference to the new form's own array.
    rig.LoadAndShow(form2, text);
    auto* b2 = dynamic_cast<TPaintedButton*>(form2.FindComponent("Flag1"));
    auto* s2 = dynamic_cast<TSwitcher*>(form2.FindComponent("Lamp"));
    ASSERT_TRUE(b2 && s2);
    EXPECT_EQ(b2->BitmapArray(), form2.FindComponent("Buttons"));
    EXPECT_EQ(b2->GroupIndex(), 3);
    EXPECT_EQ(b2->Style(), pbs_TextButton);
    // The width comes from the array's 10-pixel cells, which also shows the picture was read.
    EXPECT_EQ(b2->Width(), 10);
    EXPECT_EQ(s2->State(), 2);
    EXPECT_EQ(PixelOf(b2), CellPixel(0, 1));
    EXPECT_EQ(PixelOf(s2), CellPixel(2, 0));
}

TEST_F(PaintedTest, AButtonWithAnAddressJumpsAndStillFiresItsOwnClick) {
    std::vector<std::string> jumps;
    // A click posts its jump, so that the forms change after the click has been handled.
    SetPerAddressJumpHandler([&](const TPerAddress& a) {
        // The flag is read and then cleared, so each jump is judged on its own.
        jumps.push_back(a.Value + (PostNextJump() ? " posted" : ""));
        SetPostNextJump(false);
    });
    TPaintedButton* b = Button(20, 0);
    int clicks = 0;
    b->OnButtonClick = TNotifyEvent([&](TObject*) { ++clicks; });
    b->Address()->Value = "Demo";
    Click(b);
    Click(b);
    EXPECT_EQ(jumps, (std::vector<std::string>{"Demo posted", "Demo posted"}));
    EXPECT_EQ(clicks, 2);

    // A region control whose base OnClick is assigned clicks instead of jumping.
    auto* rc = new TRegionControl(&form);
    rc->SetParent(&form);
    rc->SetBounds(200, 20, 20, 20);
    rc->Address()->Value = "Other";
    std::vector<std::string> seen;
    // Assigning OnClick takes the click, so no jump to "Other" is added.
    rc->OnClick = TNotifyEvent([&](TObject*) { seen.push_back("click"); });
    rc->OnShow = TNotifyEvent([&](TObject*) { seen.push_back("show"); });
    rc->OnHide = TNotifyEvent([&](TObject*) { seen.push_back("hide"); });
    Click(rc);
    rc->Hide();
    rc->Show();
    EXPECT_EQ(seen, (std::vector<std::string>{"click", "hide", "show"}));
    EXPECT_EQ(jumps.size(), 2u);
    // The handler captures this test's local list, so it is removed before the list goes out of
    // scope.
    SetPerAddressJumpHandler({});
}

TEST_F(PaintedTest, KeysReachButtonsInTurnAndActAsClicks) {
    std::vector<std::string> jumps;
    SetPerAddressJumpHandler([&](const TPerAddress& a) {
        jumps.push_back(a.Value + (PostNextJump() ? " posted" : ""));
        SetPostNextJump(false);
    });
    TPaintedButton* a = Button(20, 0);
    TPaintedButton* box = Button(40, 1);
    TPaintedButton* off = Button(60, 2);
    int clicks = 0;
    a->OnButtonClick = TNotifyEvent([&](TObject*) { ++clicks; });
    a->Address()->Value = "Demo";
    box->SetGroupIndex(1);
    box->SetAllowAllUp(true);
    off->SetEnabled(false);
    const auto key = [&](uint16_t k, TShiftState shift = 0) {
        rig.sys.InjectKey(k, shift);
        rig.Pump();
    };

    key(VK_TAB);
    EXPECT_TRUE(a->KeyFocused());
    // The mark: a dotted frame over the skin, every other pixel of the edge inverted.
    EXPECT_EQ(PixelOf(a, 0, 0) ^ PixelOf(a, 1, 0), 0xFFFFFFu);
    EXPECT_EQ(PixelOf(a, 5, 5), CellPixel(0, 0));
    key(VK_RETURN);
    EXPECT_EQ(jumps, (std::vector<std::string>{"Demo posted"}));
    EXPECT_EQ(clicks, 1);
    // Return acts as a click: it posts the jump and fires the click once.
    EXPECT_EQ(a->State(), 0);  // at rest: the pointer is not over it

    key(VK_TAB);
    // Space toggles the grouped button, which can be raised because its group allows all up.
    key(VK_SPACE);
    EXPECT_TRUE(box->Down());
    key(VK_SPACE);
    EXPECT_FALSE(box->Down());
    key(VK_TAB);  // the disabled one is passed over
    // The order is a, box, then the disabled one, so from box the next stop wraps round to a.
    EXPECT_TRUE(a->KeyFocused());
    key(VK_TAB, ssShift);
    EXPECT_TRUE(box->KeyFocused());
    // Moving focus removes the old frame, so neighbouring edge pixels of a match again.
    EXPECT_EQ(PixelOf(a, 0, 0), PixelOf(a, 1, 0));  // the old mark is gone
    SetPerAddressJumpHandler({});
}

TEST_F(PaintedTest, CheckBoxesShowTheirGlyphBesideTheCaption) {
    TBmpArray glyphs;
    MakeSkin(glyphs, 1, 2, 12);  // unchecked, checked
    auto* box = new TPaintedButton(&form);
    box->SetParent(&form);
    box->SetBounds(20, 100, 10, 10);
    box->SetBitmapArray(&glyphs);
    box->SetCaption("Agree");
    box->SetGroupIndex(5);
    box->SetAllowAllUp(true);
    // The check-box style resizes the control around its glyph and caption, replacing the 10 × 10
    // bounds given above.
    box->SetStyle(pbs_CheckBox);
    EXPECT_GT(box->Width(), 12 + 2);
    EXPECT_GE(box->Height(), 12);
    // The glyph is centred vertically: a height of 16 gives a top of (16 - 12) / 2 = 2.
    const int glyphTop = (box->Height() - 12) / 2;
    rig.Pump();
    EXPECT_EQ(PixelOf(box, 5, glyphTop + 5), CellPixel(0, 0));
    // With group 5 and all-up allowed, each click toggles between the two glyph rows.
    Click(box);
    EXPECT_TRUE(box->Down());
    EXPECT_EQ(PixelOf(box, 5, glyphTop + 5), CellPixel(1, 0));
    Click(box);
    EXPECT_FALSE(box->Down());
    EXPECT_EQ(PixelOf(box, 5, glyphTop + 5), CellPixel(0, 0));
}
