/*
 * Tests a region pool that reads a binary region file (a description, then records of rectangle,
 * circle and polygon shapes), hit-tests each shape, and refuses damaged files while leaving the
 * pool empty. The helpers build one fixed three-region file: Rect fills a record, ThreeShapes sets
 * shapes and extras, and Load feeds bytes through a string stream into LoadFromStream. Other tests
 * cover moving regions to an origin, alternate hit-testing against winding painting, swapping the
 * region a collection item holds, parsing a region's data objects, and a round trip of the pool
 * through binary and text object streams.
 */
#include "framework/regions.h"

#include "core/stream.h"
#include "core/strings.h"
#include "navigation/address.h"
#include "runtime/object_io.h"
#include "support/region_files.h"
#include "ui/graphics/canvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace qva;
using qva::test::RegionFileBytes;
using qva::test::RegionRecord;

namespace {

// Only name and bounds are set; every other field keeps RegionRecord's defaults, and the first
// test shows those defaults load as a TRectRegion.
RegionRecord Rect(const char* name, int16_t l, int16_t t, int16_t r, int16_t b) {
    RegionRecord rec;
    rec.Name = name;
    rec.Left = l, rec.Top = t, rec.Right = r, rec.Bottom = b;
    return rec;
}

// A rectangle and a circle over (10,10)-(20,20) and a triangle with a negative corner.
std::string ThreeShapes() {
    RegionRecord rect = Rect("Flag", 10, 10, 20, 20);
    rect.Level = 2;
    rect.TabOrder = -3;
    // Object text that the round-trip test later compares through Data().
    rect.Data = "object TAddress\n  Value = 'Home'\nend\n";
    RegionRecord circle = Rect("Ball", 10, 10, 20, 20);
    circle.Shape = 1;
    // The bounds match the points' extent, so the origin read back after loading is (-4,0), the
    // top-left corner.
    RegionRecord poly = Rect("Corner", -4, 0, 10, 10);
    poly.Shape = 2;
    poly.Points = {{-4, 0}, {10, 0}, {0, 10}};
    return RegionFileBytes("Map of Europe", {rect, circle, poly});
}

// Errors from LoadFromStream, such as ERegionFileError, reach the caller unchanged; the
// damaged-file tests rely on this.
void Load(TRegionPool& pool, const std::string& bytes) {
    TStringStream s(bytes);
    pool.LoadFromStream(s);
}

}  // namespace

TEST(RegionPool, ReadsEveryShapeOfARegionFileAndHitTestsIt) {
    TRegionPool pool;
    Load(pool, ThreeShapes());
    EXPECT_EQ(pool.Description(), "Map of Europe");
    ASSERT_EQ(pool.Count(), 3);
    // The lookup ignores case, since "ball" finds "Ball" at index 1; a missing name gives -1.
    EXPECT_EQ(pool.IndexOfName("ball"), 1);
    EXPECT_EQ(pool.IndexOfName("Nowhere"), -1);

    // Comparing ClassType with StaticClass checks the exact class, which dynamic_cast alone would
    // not.
    auto* rect = dynamic_cast<TRectRegion*>(pool.RegionAt(0));
    ASSERT_TRUE(rect && rect->ClassType() == TRectRegion::StaticClass());
    EXPECT_EQ(rect->Level, 2);
    EXPECT_EQ(rect->TabOrder, -3);
    EXPECT_EQ(rect->GetBounds(), (TRect{10, 10, 20, 20}));
    ASSERT_TRUE(pool.RegionAt(1)->Is<TCircleRegion>());
    auto* poly = dynamic_cast<TPolyRegion*>(pool.RegionAt(2));
    ASSERT_TRUE(poly);
    EXPECT_EQ(poly->Points(), (std::vector<TPoint>{{-4, 0}, {10, 0}, {0, 10}}));
    // Regions() holds TRegionObj wrappers, and a loaded polygon reports rt_Polyline as its type.
    EXPECT_EQ(static_cast<TRegionObj*>(pool.Regions()->Items(2))->RegionType(), rt_Polyline);

    // The rectangle includes its left and top edges but not its right or bottom ones: (10,10) is
    // inside, (20,15) and (20,20) are outside. The circle drops the box corners but keeps the
    // centre and the midpoints (15,10) and (10,15).
    struct Case {
        int region;
        TPoint p;
        bool inside;
    } cases[] = {
        {0, {10, 10}, true},  {0, {19, 19}, true},  {0, {20, 20}, false}, {0, {20, 15}, false}, {0, {9, 15}, false},
        {1, {10, 10}, false}, {1, {19, 19}, false}, {1, {15, 15}, true},  {1, {15, 10}, true},  {1, {10, 15}, true},
        {1, {20, 15}, false}, {2, {0, 0}, true},    {2, {-3, 0}, true},   {2, {9, 9}, false},   {2, {4, 4}, true},   {2, {5, 4}, false},
    };
    // Each failure names the region and the point, so one bad case in the table can be found.
    for (const Case& c : cases)
        EXPECT_EQ(pool.RegionAt(c.region)->ContainsPoint(c.p.X, c.p.Y), c.inside)
            << pool.RegionAt(c.region)->Name << " at " << c.p.X << "," << c.p.Y;
}

TEST(RegionPool, ADamagedFileFailsAndLeavesNoRegion) {
    const std::string good = ThreeShapes();
    // Every cut of the file, inside the header, the description or any record, is refused.
    for (size_t n = 0; n < good.size(); ++n) {
        TRegionPool pool;
        // The pool first holds a good load, so a count of 0 afterwards proves a failed load clears
        // earlier contents and not only that it added nothing.
        Load(pool, ThreeShapes());
        try {
            Load(pool, good.substr(0, n));
            ADD_FAILURE() << "a file cut to " << n << " bytes was read";
        } catch (const ERegionFileError& e) {
            // Only the prefix is checked, because the rest of the message depends on where the cut
            // falls.
            EXPECT_TRUE(StartsText("TRegionPool.LoadFromStream: ", e.Message)) << e.Message;
        }
        EXPECT_EQ(pool.Count(), 0) << n;
        EXPECT_EQ(pool.Description(), "") << n;
    }

    // Shape 3 is not a known type. Setting byte 37 to 0x7F gives a length of 0x7F000000 =
    // 2130706432, so that byte is the high byte of a little-endian description length. A count of
    // 2 with one record runs out at the second record. A 45-byte prefix is one byte short of the
    // 46-byte header.
    struct Case {
        std::string bytes;
        std::string message;
    } cases[] = {
        {RegionFileBytes("x", {Rect("A", 0, 0, 1, 1), [] { auto r = Rect("B", 0, 0, 1, 1); r.Shape = 3; return r; }()}),
         "TRegionPool.LoadFromStream: Unknown Poly type"},
        {[] { auto b = RegionFileBytes("", {}); b[37] = 0x7F; return b; }(),
         "TRegionPool.LoadFromStream: Description of 2130706432 bytes runs past the end of the file"},
        {RegionFileBytes("", {Rect("A", 0, 0, 1, 1)}, 2), "TRegionPool.LoadFromStream: Region 2 of 2 is cut short before its shape type"},
        {RegionFileBytes("", {}).substr(0, 45), "TRegionPool.LoadFromStream: Region file too short (45 bytes, the header needs 46)"},
    };
    // Each case must throw with exactly its message and leave the pool empty.
    for (const Case& c : cases) {
        TRegionPool pool;
        try {
            Load(pool, c.bytes);
            ADD_FAILURE() << c.message;
        } catch (const ERegionFileError& e) {
            EXPECT_EQ(e.Message, c.message);
        }
        EXPECT_EQ(pool.Count(), 0);
    }

    // A polygon whose point count promises more than the file holds.
    auto poly = Rect("P", 0, 0, 5, 5);
    poly.Shape = 2;
    poly.Points = {{0, 0}, {5, 0}, {0, 5}};
    std::string bytes = RegionFileBytes("", {poly});
    // These two bytes lie just before the point data at the end of the file; filling them with
    // 0xFF makes the count ask for more points than follow.
    bytes[bytes.size() - 13] = '\xFF';
    bytes[bytes.size() - 14] = '\xFF';
    TRegionPool pool;
    EXPECT_THROW(
        {
            try {
                Load(pool, bytes);
            } catch (const ERegionFileError& e) {
                EXPECT_EQ(e.Message, "TRegionPool.LoadFromStream: Region 1 of 1 is cut short in its points");
                // The rethrow lets EXPECT_THROW still see the exception type after the message is
                // checked.
                throw;
            }
        },
        ERegionFileError);
}

TEST(RegionPool, NoneOrANegativeCountGivesAnEmptyPool) {
    for (int n : {0, -5}) {
        TRegionPool pool;
        // For n = -5 the count is 0x10000 - 5 = 65531 (0xFFFB), which is -5 when its low 16 bits
        // are read as signed; in both cases the description is still read.
        Load(pool, RegionFileBytes("empty", {}, n == 0 ? 0 : 0x10000 + n));
        EXPECT_EQ(pool.Count(), 0);
        EXPECT_EQ(pool.Description(), "empty");
    }
}

TEST(Regions, RegionsMoveToTheirDesiredOrigin) {
    TRegionPool pool;
    Load(pool, ThreeShapes());
    auto* poly = static_cast<TPolyRegion*>(pool.RegionAt(2));
    // Loading leaves every region where the file put it.
    EXPECT_EQ(poly->GetOrigin(), (TPoint{-4, 0}));
    // Moving the origin from (-4,0) to (1,5) shifts everything by (5,5): the points go to (1,5),
    // (15,5) and (5,15), and the rectangle goes from (-4,0,10,10) to (1,5,15,15).
    poly->SetOrigin(1, 5);
    EXPECT_TRUE(poly->ContainsPoint(1, 5));
    EXPECT_EQ(poly->Points(), (std::vector<TPoint>{{1, 5}, {15, 5}, {5, 15}}));
    EXPECT_EQ(poly->Rect()->Rect(), (TRect{1, 5, 15, 15}));
    EXPECT_EQ(poly->GetBounds(), (TRect{1, 5, 15, 15}));

    // A region nobody placed stays where its rectangle is.
    TCircleRegion circle;
    circle.Rect()->SetRect({10, 10, 20, 20});
    EXPECT_FALSE(circle.ContainsPoint(10, 10));
    EXPECT_TRUE(circle.ContainsPoint(15, 15));
    // The shape moves by (-10,-10) with the origin, so (5,5) is now the centre and (15,15) falls
    // outside.
    circle.SetOrigin(0, 0);
    EXPECT_TRUE(circle.ContainsPoint(5, 5));
    EXPECT_FALSE(circle.ContainsPoint(15, 15));
    // A changed rectangle builds a new shape.
    circle.Rect()->SetRight(40);
    // With the origin at 0, right edge 40 and bottom 10, the circle spans 0..40 across, so (35,5)
    // lies inside.
    EXPECT_TRUE(circle.ContainsPoint(35, 5));
}

TEST(Regions, PolygonsHitTestAlternateAndPaintWinding) {
    // A five-pointed star drawn in one stroke: its centre is wound twice.
    TPolyRegion star;
    star.SetPoints({{50, 0}, {79, 90}, {2, 35}, {97, 35}, {21, 90}});
    star.Rect()->SetRect({2, 0, 97, 90});
    EXPECT_FALSE(star.ContainsPoint(50, 50));  // alternate filling leaves it out
    EXPECT_TRUE(star.ContainsPoint(50, 10));   // a tip

    // Black background, so any white pixel was painted by the star.
    TSurface surface(100, 100, 0x000000);
    TCanvas canvas(&surface);
    canvas.Brush.Color = clWhite;
    canvas.Pen.Color = clWhite;
    star.Fill(canvas);
    EXPECT_EQ(surface.Pixel(50, 50), 0xFFFFFFu);  // winding filling paints it
    EXPECT_EQ(surface.Pixel(50, 10), 0xFFFFFFu);
    EXPECT_EQ(surface.Pixel(5, 80), 0x000000u);
    // Fill paints the centre, yet the canvas still reads alternate mode afterwards, so painting
    // does not leave the canvas's fill mode changed.
    EXPECT_EQ(canvas.PolyFillMode, TPolyFillMode::pfAlternate);

    TSurface outline(100, 100, 0x000000);
    TCanvas oc(&outline);
    oc.Brush.Color = clWhite;
    oc.Pen.Color = clRed;
    star.Outline(oc);
    // Outline leaves the interior unpainted, even with a white brush set, and the brush style
    // reads bsSolid afterwards.
    EXPECT_EQ(outline.Pixel(50, 50), 0x000000u);
    EXPECT_EQ(oc.Brush.Style, bsSolid);
}

TEST(Regions, RegionTypeKeepsOrReplacesTheRegion) {
    TCollection items(TRegionObj::StaticClass());
    auto* obj = static_cast<TRegionObj*>(items.Add());
    EXPECT_EQ(obj->RegionType(), rt_None);
    EXPECT_EQ(obj->Region(), nullptr);
    obj->SetRegionType(rt_Circle);
    TRegion* circle = obj->Region();
    ASSERT_TRUE(circle && circle->Is<TCircleRegion>());
    // Setting the same type again keeps the existing region object; a different type replaces it,
    // and rt_None drops it.
    obj->SetRegionType(rt_Circle);
    EXPECT_EQ(obj->Region(), circle);
    obj->SetRegionType(rt_RoundedRectangle);
    EXPECT_TRUE(obj->Region()->Is<TRoundedRectRegion>());
    EXPECT_EQ(obj->RegionType(), rt_RoundedRectangle);
    obj->SetRegionType(rt_None);
    EXPECT_EQ(obj->Region(), nullptr);
    try {
        // 9 is outside the region types used here and is refused with an exception.
        obj->SetRegionType(static_cast<TRegionType>(9));
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "TRegionObj.SetRegionTypeEx");
    }

    TRectRegion rect;
    const TRgn shape = TRgn::Rectangle({0, 0, 2, 2});
    try {
        // A rectangle region refuses a non-null handle.
        rect.SetHandle(&shape);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "TPlyRegion.SetHandle: aHandle<>0");
    }
    try {
        rect.SetDataObjects(nullptr);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "TRectRegion.SetDataObjects");
    }
}

TEST(Regions, DataObjectsKeepWhatParsedBeforeAFault) {
    // Registration lets the object text create TAddress by class name.
    RegisterAddressClasses();
    TRectRegion r;
    // The second object has no value and fails to parse; the first, parsed before the fault, is
    // kept.
    r.SetData("object TAddress\n  Value = 'Home'\nend\nobject TAddress\n  Value = \nend\n");
    ASSERT_EQ(r.DataObjects().Count(), 1);
    auto* a = dynamic_cast<TAddress*>(r.DataObjects().Items(0));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Value, "Home");
    // New data replaces the earlier objects instead of adding to them, and empty data leaves none.
    r.SetData("object TAddress\n  Value = 'Other'\nend\n");
    ASSERT_EQ(r.DataObjects().Count(), 1);
    EXPECT_EQ(static_cast<TAddress*>(r.DataObjects().Items(0))->Value, "Other");
    r.SetData("");
    EXPECT_EQ(r.DataObjects().Count(), 0);
}

TEST(RegionPool, FormResourcesKeepEveryShapeWithItsPoints) {
    // Needed so BinaryStringToObject can create the pool and region classes by name.
    RegisterRegionClasses();
    TRegionPool pool;
    Load(pool, ThreeShapes());
    // A fourth, rounded region is added after loading, so the round trip covers a shape the file
    // format does not carry.
    auto* rounded = static_cast<TRegionObj*>(pool.Regions()->Add());
    rounded->SetRegionType(rt_RoundedRectangle);
    auto* rr = static_cast<TRoundedRectRegion*>(rounded->Region());
    rr->Name = "Button";
    rr->Rect()->SetRect({0, 0, 40, 20});
    rr->SetEllipseW(10);
    rr->SetEllipseH(8);

    const std::string binary = ObjectToBinaryString(&pool);
    std::unique_ptr<TPersistent> read(BinaryStringToObject(binary));
    auto* copy = dynamic_cast<TRegionPool*>(read.get());
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(copy->RegionAt(i)->ClassType(), pool.RegionAt(i)->ClassType());
        EXPECT_EQ(copy->RegionAt(i)->Name, pool.RegionAt(i)->Name);
        EXPECT_EQ(copy->RegionAt(i)->GetBounds(), pool.RegionAt(i)->GetBounds()) << i;
    }
    EXPECT_EQ(static_cast<TPolyRegion*>(copy->RegionAt(2))->Points(), static_cast<TPolyRegion*>(pool.RegionAt(2))->Points());
    EXPECT_EQ(static_cast<TRectRegion*>(copy->RegionAt(0))->Data(), static_cast<TRectRegion*>(pool.RegionAt(0))->Data());
    auto* rr2 = static_cast<TRoundedRectRegion*>(copy->RegionAt(3));
    EXPECT_EQ(rr2->EllipseH(), 8);
    // The rounded corner leaves (0,0) out, while (20,0) on the middle of the top edge stays in.
    EXPECT_FALSE(rr2->ContainsPoint(0, 0));
    EXPECT_TRUE(rr2->ContainsPoint(20, 0));

    // The object text names the points as binary data; a blob shorter than its count is refused.
    const std::string text = ObjectToString(&pool);
    EXPECT_NE(text.find("Region.Points = {"), std::string::npos) << text;
    EXPECT_NE(text.find("RegionType = rt_Polyline"), std::string::npos) << text;
    // 16 bytes of points announced, 8 present.
    const char* cut = "object TRegionPool\n  Regions = <\n    item\n      RegionType = rt_Polyline\n"
                      "      Region.Points = {10000000 0100000002000000}\n    end>\nend\n";
    try {
        // Reading must throw before an object is returned; the delete only runs if it wrongly
        // succeeds.
        delete StringToObject(cut);
        ADD_FAILURE();
    } catch (const EReadError& e) {
        EXPECT_NE(e.Message.find("TPolyRegion.ReadPoints: 16 bytes of points do not fit the 8 bytes present"), std::string::npos)
            << e.Message;
    }
}
