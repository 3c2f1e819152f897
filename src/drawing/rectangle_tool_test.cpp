/*
 * Tests the rectangle tool on small testing targets, where a test presses, moves and releases the
 * button (or calls Drag) and runs RectanglePreview and then RectangleCommit. It then checks single
 * pixels or a character map of the picture. The preview must appear only in the view and leave the
 * format untouched, while the commit writes into the format and the backdrop. Further tests cover
 * a two-colour gradient across a thick stroke, strokes drawn from a pattern picture, and erasing
 * with a transparent primary colour.
 */
#include "drawing/rectangle_tool.h"
#include "drawing/testing_drawing_target.h"
#include "drawing/testing_picture_folder.h"

#include <gtest/gtest.h>

namespace {

// The primary colour that RectangleTarget sets, with alpha in the top byte: 0xFF, then 0x10, 0xA0,
// 0x40.
constexpr ARGB kRectangleC = 0xFF10A040;

struct RectangleTarget : TTestingDrawingTarget {
    // A 10 x 10 target with tool 5 selected and an opaque primary equal to kRectangleC; kind is
    // passed on unchanged.
    explicit RectangleTarget(const QString& kind = "16.8M") : TTestingDrawingTarget(10, 10, kind)
    {
        CurrentTool = 5;
        SetPrimary(255, 0x10, 0xA0, 0x40);
    }
};

} // namespace

TEST(RectangleTool, OutlineCoversExactlyTheFigureEdges)
{
    // One drag: start and end cells, pen width, ShiftMode value and the expected Cells map, where
    // 'C' is kRectangleC and '.' is anything else.
    struct Case {
        int sx, sy, ex, ey, width, shift;
        const char* cells; // the whole 10 x 10 format
    };
    const char* thin =
        "..........\n"
        "..........\n"
        "..CCCC....\n"
        "..C..C....\n"
        "..C..C....\n"
        "..CCCC....\n"
        "..........\n"
        "..........\n"
        "..........\n"
        "..........\n";
    // PenWidth 3 on a drag from (2, 2) to (7, 7): one cell more on each side of the path.
    const char* thick =
        "..........\n"
        ".CCCCCCCC.\n"
        ".CCCCCCCC.\n"
        ".CCCCCCCC.\n"
        ".CCC..CCC.\n"
        ".CCC..CCC.\n"
        ".CCCCCCCC.\n"
        ".CCCCCCCC.\n"
        ".CCCCCCCC.\n"
        "..........\n";
    // Each of the first six cases is drawn from a different corner, and the cases in each group
    // must still give identical cells.
    const Case cases[] = {
        {2, 2, 5, 5, 1, 1, thin},
        {5, 5, 2, 2, 1, 1, thin},
        {2, 5, 5, 2, 1, 1, thin},
        {5, 2, 2, 5, 1, 1, thin},
        {2, 2, 7, 7, 3, 1, thick},
        {7, 7, 2, 2, 3, 1, thick},
        // Shift: a right-up drag 6 wide and 3 high takes the height, its bottom-left at the start.
        {2, 6, 8, 3, 1, 2,
         "..........\n"
         "..........\n"
         "..........\n"
         "..CCCC....\n"
         "..C..C....\n"
         "..C..C....\n"
         "..CCCC....\n"
         "..........\n"
         "..........\n"
         "..........\n"},
        // Shift: a left-down drag 6 wide and 3 high takes the width, its top-right at the start.
        {8, 1, 2, 4, 1, 2,
         "..........\n"
         "..CCCCCCC.\n"
         "..C.....C.\n"
         "..C.....C.\n"
         "..C.....C.\n"
         "..C.....C.\n"
         "..C.....C.\n"
         "..CCCCCCC.\n"
         "..........\n"
         "..........\n"},
    };
    for (const Case& c : cases) {
        // Both cap values must give identical cells for every case.
        for (int cap : {1, 2}) {
            RectangleTarget t;
            t.PenWidth = c.width;
            t.LineCapStyle = cap; // a closed outline has no caps
            t.ShiftMode = c.shift;
            t.Press(c.sx, c.sy);
            t.MoveTo(c.ex, c.ey);
            t.ShiftMode = c.shift;
            // The preview runs while the button is still down, so the start cell must stay empty
            // in the format but show kRectangleC in the view.
            RectanglePreview(t, "dorvelt");
            EXPECT_EQ(t.Pixel(c.sx, c.sy), 0u) << "the preview leaves the format";
            EXPECT_EQ(t.ViewPixel(c.sx, c.sy), kRectangleC);
            t.Release();
            // After Release, the commit must put the figure into the format and the start cell's
            // colour into the backdrop.
            RectangleCommit(t, "dorvelt");
            EXPECT_EQ(t.Cells(0, 0, 9, 9, {{kRectangleC, 'C'}}), c.cells)
                << c.sx << "," << c.sy << " -> " << c.ex << "," << c.ey << " width " << c.width << " cap " << cap;
            EXPECT_EQ(t.BackdropPixel(c.sx, c.sy), kRectangleC);
        }
    }
}

// Width 3 around a drag from (2, 2) to (10, 10) covers rows 1 to 11, so column 1 crosses the whole
// left edge of the stroke.
TEST(RectangleTool, VerticalGradientRunsFromTheTopOfTheThickStrokeToItsBottom)
{
    TTestingDrawingTarget t(14, 14, "XP");
    t.CurrentTool = 5;
    t.PenWidth = 3;
    t.FillStyle = 2;
    t.SetPrimary(255, 255, 0, 0);
    t.SetSecondary(255, 0, 0, 255);
    t.Drag(RectanglePreview, RectangleCommit, 2, 2, 10, 10);
    // This is above any red byte, so the first row passes the strictly decreasing check.
    int previousRed = 256;
    for (int y = 1; y <= 11; ++y) {
        const ARGB c = t.Pixel(1, y);
        ASSERT_EQ(c >> 24, 255u) << y;
        const int red = int((c >> 16) & 0xFF);
        EXPECT_LT(red, previousRed) << "row " << y;
        // Red and blue summing to 255 within one means each row mixes the two colours rather than
        // fading out.
        EXPECT_NEAR(red + int(c & 0xFF), 255, 1) << "row " << y;
        previousRed = red;
    }
    EXPECT_GT((t.Pixel(5, 1) >> 16) & 0xFF, 220u) << "the top edge is near the first colour";
    EXPECT_LT((t.Pixel(5, 11) >> 16) & 0xFF, 35u) << "the bottom edge near the second";
    // Never antialiased, on "XP" either.
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 14; ++x)
            EXPECT_TRUE((t.Pixel(x, y) >> 24) == 0 || (t.Pixel(x, y) >> 24) == 255) << x << "," << y;
}

// The drag from (7, 7) back to (1, 2) spans columns 1 to 7 and rows 2 to 7. Its top and bottom
// rows must equal the pattern picture at the same coordinates, and the interior cell (4, 4) stays
// empty.
TEST(RectangleTool, PatternKindsStrokeWithThePatternPicture)
{
    TTestingPictureFolder folder;
    for (const char* kind : {"16", "Mono"}) {
        RectangleTarget t(kind);
        t.PatternPaths[0] = "image\\16color\\17.bmp";
        t.FillStyle = 3;
        t.StrokeButton = 2;
        t.Drag(RectanglePreview, RectangleCommit, 7, 7, 1, 2);
        for (int x = 1; x <= 7; ++x) {
            EXPECT_EQ(t.Pixel(x, 2), TTestingPictureFolder::PatternAt(x, 2)) << kind << " " << x;
            EXPECT_EQ(t.Pixel(x, 7), TTestingPictureFolder::PatternAt(x, 7)) << kind << " " << x;
        }
        EXPECT_EQ(t.Pixel(4, 4), 0u);
        // A pattern that cannot be read draws nothing.
        RectangleTarget u(kind);
        u.PatternPaths[0] = "image\\16color\\missing.bmp";
        u.Drag(RectanglePreview, RectangleCommit, 1, 1, 7, 7);
        std::string empty;
        for (int row = 0; row < 10; ++row)
            empty += "..........\n";
        EXPECT_EQ(u.Cells(0, 0, 9, 9, {}), empty) << kind;
    }
}

// With primary alpha 0 on an opaque fill, the outline makes pixels transparent but keeps their
// colour bytes. Each new preview gives back what the previous one erased.
TEST(RectangleTool, ErasingWithSolidTakesAlphaUnderTheOutlineOnly)
{
    RectangleTarget t("XP");
    t.Fill(0xFF336699);
    t.SetPrimary(0, 1, 2, 3);
    t.Press(2, 2);
    t.MoveTo(8, 8);
    RectanglePreview(t, "dorvelt");
    t.MoveTo(5, 5);
    RectanglePreview(t, "dorvelt");
    EXPECT_EQ(t.Pixel(8, 8), 0xFF336699u) << "the larger preview's erasure is given back";
    t.Release();
    RectangleCommit(t, "dorvelt");
    // The cells (2, 4) and (5, 5) lie on the committed 2..5 outline, while (3, 3) inside it and
    // (6, 6) outside it keep full alpha.
    EXPECT_EQ(t.Pixel(2, 4), 0x00336699u);
    EXPECT_EQ(t.Pixel(5, 5), 0x00336699u);
    EXPECT_EQ(t.Pixel(3, 3), 0xFF336699u);
    EXPECT_EQ(t.Pixel(6, 6), 0xFF336699u);
}
