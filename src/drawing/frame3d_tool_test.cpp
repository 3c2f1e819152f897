/*
 * Tests of the 3D frame tool drive a drag through Frame3DPreview and Frame3DCommit on a 12 by 10
 * testing target and compare the resulting pixels with the two colours set up by Frame3dTarget.
 * The nested-outline test reads a text grid of the box and runs each case with the drag in both
 * directions. The other tests cover aliasing on "XP", drawing on the view during a preview,
 * pattern pictures on the "16" kind, and erasing with the solid fill style.
 */
#include "drawing/frame3d_tool.h"
#include "drawing/testing_drawing_target.h"
#include "drawing/testing_picture_folder.h"

#include <gtest/gtest.h>

namespace {

// The constants are the colours the target's constructor sets, packed as ARGB, so Cells, Pixel and
// ViewPixel results can be compared with them directly.
constexpr ARGB kFrame3dP = 0xFFC00000; // primary
constexpr ARGB kFrame3dS = 0xFF0000C0; // secondary

// The target is always 12 by 10 pixels, with the picture kind defaulting to "16.8M". It selects
// tool 11 and gives the primary and secondary colours that match kFrame3dP and kFrame3dS.
struct Frame3dTarget : TTestingDrawingTarget {
    explicit Frame3dTarget(const QString& kind = "16.8M") : TTestingDrawingTarget(12, 10, kind)
    {
        CurrentTool = 11;
        SetPrimary(255, 192, 0, 0);
        SetSecondary(255, 0, 0, 192);
    }
};

} // namespace

TEST(Frame3DTool, NestedOutlinesWithTheSecondColourDrawnLast)
{
    struct Case {
        int width;
        int button;
        int fillStyle;
        const char* cells; // columns 1..10, rows 1..7 of a drag from (2, 2) to (9, 6)
    };
    const Case cases[] = {
        {1, 1, 1,
         "..........\n"
         ".PPPPPPPS.\n"
         ".P......S.\n"
         ".P......S.\n"
         ".P......S.\n"
         ".SSSSSSSS.\n"
         "..........\n"},
        // Three outlines; at the innermost the bottom edge covers the top edge it coincides with.
        {5, 1, 1,
         "..........\n"
         ".PPPPPPPS.\n"
         ".PPPPPPSS.\n"
         ".PPSSSSSS.\n"
         ".PSSSSSSS.\n"
         ".SSSSSSSS.\n"
         "..........\n"},
        // Widths round down to an odd count of outlines: 4 draws what 5 does.
        {4, 1, 1,
         "..........\n"
         ".PPPPPPPS.\n"
         ".PPPPPPSS.\n"
         ".PPSSSSSS.\n"
         ".PSSSSSSS.\n"
         ".SSSSSSSS.\n"
         "..........\n"},
        // The right button swaps the colours; the fill style plays no part.
        {1, 2, 2,
         "..........\n"
         ".SSSSSSSP.\n"
         ".S......P.\n"
         ".S......P.\n"
         ".S......P.\n"
         ".PPPPPPPP.\n"
         "..........\n"},
    };
    for (const Case& c : cases) {
        // The left-up drag runs from (9, 6) back to (2, 2), and its result is checked against the
        // same grid. This shows that the frame depends only on the box and not on the direction of
        // the drag.
        for (bool leftUp : {false, true}) {
            Frame3dTarget t;
            t.PenWidth = c.width;
            t.FillStyle = c.fillStyle;
            t.StrokeButton = c.button;
            if (leftUp)
                t.Drag(Frame3DPreview, Frame3DCommit, 9, 6, 2, 2);
            else
                t.Drag(Frame3DPreview, Frame3DCommit, 2, 2, 9, 6);
            EXPECT_EQ(t.Cells(1, 1, 10, 7, {{kFrame3dP, 'P'}, {kFrame3dS, 'S'}}), c.cells)
                << "width " << c.width << " button " << c.button << (leftUp ? " left-up" : " right-down");
            // The committed frame is on the backdrop as well.
            EXPECT_EQ(t.BackdropPixel(2, 2) | 0xFF000000u, c.button == 1 ? kFrame3dP : kFrame3dS);
        }
    }
}

TEST(Frame3DTool, AliasedOnXpAndSafeWhenOutlinesCross)
{
    // Width 7 on a 3 by 3 box makes the outlines cross. Every pixel must then be untouched or
    // exactly one of the two colours, with no blend. The second loop checks that the whole box
    // gets painted.
    Frame3dTarget t("XP");
    t.PenWidth = 7;
    t.Drag(Frame3DPreview, Frame3DCommit, 3, 3, 5, 5);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            const ARGB c = t.Pixel(x, y);
            EXPECT_TRUE(c == 0 || c == kFrame3dP || c == kFrame3dS) << x << "," << y;
        }
    for (int y = 3; y <= 5; ++y)
        for (int x = 3; x <= 5; ++x)
            EXPECT_NE(t.Pixel(x, y), 0u) << x << "," << y;
}

TEST(Frame3DTool, PreviewShowsTheFrameWithoutTouchingTheFormat)
{
    Frame3dTarget t;
    // Press and MoveTo only set the drag state, so the single call to Frame3DPreview is the only
    // drawing. The frame shows on the view while the format pixel at (2, 4) stays 0.
    t.Press(2, 2);
    t.MoveTo(9, 6);
    Frame3DPreview(t, "dorvelt");
    EXPECT_EQ(t.ViewPixel(2, 4), kFrame3dP);
    EXPECT_EQ(t.ViewPixel(9, 4), kFrame3dS);
    EXPECT_EQ(t.Pixel(2, 4), 0u);
    // Back in the start's column: no frame, and the previous one is gone.
    t.MoveTo(2, 8);
    Frame3DPreview(t, "dorvelt");
    EXPECT_NE(t.ViewPixel(9, 4), kFrame3dS);
    // No preview once the mouse is up.
    t.MoveTo(9, 6);
    // With MouseIsDown false the preview draws nothing, even though the end point again gives a
    // full box.
    t.MouseIsDown = false;
    Frame3DPreview(t, "dorvelt");
    EXPECT_NE(t.ViewPixel(9, 4), kFrame3dS);
}

TEST(Frame3DTool, PatternKindsUseBothPatternPictures)
{
    // On the "16" kind the two edge groups come from the two pattern pictures, and the right
    // button swaps them. The top edge is checked only up to x = 8 because (9, 2) belongs to the
    // right edge, which takes the second picture. The interior at (5, 4) stays transparent.
    TTestingPictureFolder folder;
    for (int button : {1, 2}) {
        Frame3dTarget t("16");
        t.PatternPaths[0] = "image\\16color\\17.bmp";
        t.PatternPaths[1] = "image\\16color\\18.bmp";
        t.StrokeButton = button;
        t.Drag(Frame3DPreview, Frame3DCommit, 2, 2, 9, 6);
        // first and second pick which picture's pixel each edge must match, given the button.
        auto first = button == 1 ? TTestingPictureFolder::PatternAt : TTestingPictureFolder::SecondPatternAt;
        auto second = button == 1 ? TTestingPictureFolder::SecondPatternAt : TTestingPictureFolder::PatternAt;
        for (int y = 2; y <= 5; ++y)
            EXPECT_EQ(t.Pixel(2, y), first(2, y)) << button << " left edge " << y;
        for (int x = 2; x <= 8; ++x)
            EXPECT_EQ(t.Pixel(x, 2), first(x, 2)) << button << " top edge " << x;
        for (int x = 2; x <= 9; ++x)
            EXPECT_EQ(t.Pixel(x, 6), second(x, 6)) << button << " bottom edge " << x;
        EXPECT_EQ(t.Pixel(9, 2), second(9, 2)) << button;
        EXPECT_EQ(t.Pixel(5, 4), 0u);
    }
}

TEST(Frame3DTool, ErasingWithSolidClearsTheTopLeftEdges)
{
    Frame3dTarget t("XP");
    // A primary with alpha 0 makes the stroke erasing. The top-left edges keep the fill's RGB with
    // alpha 0, the secondary edges are painted normally, and pixels inside and outside the frame
    // keep the fill.
    t.Fill(0xFF336699);
    t.SetPrimary(0, 1, 2, 3);
    t.SetSecondary(255, 0, 0, 192);
    t.Drag(Frame3DPreview, Frame3DCommit, 2, 2, 9, 6);
    EXPECT_EQ(t.Pixel(2, 4), 0x00336699u) << "erased, colour kept";
    EXPECT_EQ(t.Pixel(5, 2), 0x00336699u);
    EXPECT_EQ(t.Pixel(9, 4), kFrame3dS) << "the commit paints the secondary edges";
    EXPECT_EQ(t.Pixel(5, 4), 0xFF336699u);
    EXPECT_EQ(t.Pixel(0, 0), 0xFF336699u);
}
