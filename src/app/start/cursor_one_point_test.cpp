// A cursor clicks at one point whatever image the system picks, as a user meets it: in the
// animated cursor builder the first cursor "+"ed or handed over gives the animation its point,
// every later frame takes it (a cursor whose own point is another is said to take it at its "+"),
// and a hot spot applied goes to every image of every frame, scaled from the largest image to
// each one's size;
// in a document, a hot spot applied to one format goes to every other format of the
// cursor, scaled to its size, while images read from a file keep theirs until one is applied.
// The saved files are read image by image.

#include "app/start/testing_cursor_session.h"

namespace {

class CursorOnePoint : public CursorSession {};

} // namespace

TEST_F(CursorOnePoint, TheFirstCursorGivesTheAnimationItsPointAndEveryLaterFrameTakesItUntilAnApplyGivesANewOne)
{
    const QString arrow = Cursor("arrow.cur", {{32, {1, 1}}});
    const QString smallFirst = Cursor("small.cur", {{16, {2, 3}}, {32, {4, 6}}, {48, {6, 9}}});
    const QString largeFirst = Cursor("large.cur", {{48, {30, 12}}, {32, {20, 8}}, {16, {10, 4}}});
    const QString ibeam = Cursor("ibeam.cur", {{64, {7, 18}}, {48, {5, 13}}, {32, {3, 9}}});
    const QString small = Cursor("seven.cur", {{16, {7, 7}}});
    auto expectFrames = [&](const std::vector<TImages>& frames) {
        const TAniCursor saved = ReadAniCursor(Bytes(saveFile));
        ASSERT_EQ(saved.Frames.size(), frames.size());
        for (size_t k = 0; k < frames.size(); ++k)
            EXPECT_EQ(ImagesOf(saved.Frames[k]), frames[k]) << "frame " << k;
    };

    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
    // The arrow, "+"ed first, gives the animation 1, 1 of its 32 pixels; every cursor "+"ed after
    // it clicks there, at every size, whatever points its own images held. The builder shows the
    // point at the largest size, 64 pixels, and every size but the arrow's comes from that point.
    for (const QString& cursor : {arrow, smallFirst, largeFirst, ibeam, small})
        Insert(cursor);
    ASSERT_EQ(editani->FrameCount(), 5);
    ASSERT_TRUE(ClickComponentByName(editani, "suiButton3"));
    EXPECT_EQ(HotSpotShown(), QPoint(2, 2));
    SaveAni("five.ani");
    ExpectAni(saveFile, {{16, {0, 0}}, {32, {1, 1}}, {48, {1, 1}}, {64, {2, 2}}}, 5);

    // Applied in the dialog, a point of the 64-pixel image lands on the same spot of every image.
    Apply(10, 12);
    SaveAni("applied.ani");
    ExpectAni(saveFile, {{16, {2, 3}}, {32, {5, 6}}, {48, {7, 9}}, {64, {10, 12}}}, 5);
    Apply(25, 28);
    SaveAni("far.ani");
    ExpectAni(saveFile, {{16, {6, 7}}, {32, {12, 14}}, {48, {19, 21}}, {64, {25, 28}}}, 5);

    // A hand-over from a cursor document takes the point of the cursors "+"ed before it, shown
    // at the precision of the largest image.
    ASSERT_TRUE(ClickComponentByName(editani, "NewBtn"));
    Insert(arrow);
    Insert(smallFirst);
    OpenDocument(largeFirst);
    ASSERT_EQ(Front()->CurrentWidth, 48);
    ASSERT_TRUE(ClickComponentByName(iconmain, "NewANIProjectFromCurrentImage1"));
    ASSERT_EQ(editani->FrameCount(), 3);
    ASSERT_TRUE(ClickComponentByName(editani, "suiButton3"));
    EXPECT_EQ(HotSpotShown(), QPoint(2, 2));
    SaveAni("handed.ani");
    expectFrames({{{16, {1, 1}}, {32, {1, 1}}, {48, {2, 2}}}, {{32, {1, 1}}}, {{48, {2, 2}}}});
    // Each cursor "+"ed after the arrow, whose own points were others, was said to take the
    // animation's at its "+" (the one "+"ed twice twice), and the 48-pixel hand-over was asked
    // about; nothing else was said.
    EXPECT_EQ(told.filter("clicks at another point than the animation").size(), 5) << told.join('\n').toStdString();
    EXPECT_EQ(told.filter("Current icon is not 32*32").size(), 1) << told.join('\n').toStdString();
    EXPECT_EQ(told.size(), 6) << told.join('\n').toStdString();
    EXPECT_TRUE(told.filter("arrow.cur").isEmpty()) << "the cursor that gave the point was said";
}

TEST_F(CursorOnePoint, AHandOversPointIsShownAtItsOwnSizeAndACursorInsertedAfterItTakesIt)
{
    // A hand-over from a cursor document of 16 pixels: the builder shows 7, 7 of its picture, and
    // the frame keeps clicking there.
    OpenDocument(Cursor("seven.cur", {{16, {7, 7}}}));
    ASSERT_TRUE(ClickComponentByName(iconmain, "NewANIProjectFromCurrentImage1"));
    ASSERT_TRUE(editani && editani->FrameCount() == 1);
    ASSERT_TRUE(ClickComponentByName(editani, "suiButton3"));
    EXPECT_EQ(HotSpotShown(), QPoint(7, 7));
    SaveAni("seven.ani");
    ExpectAni(saveFile, {{16, {7, 7}}}, 1);

    // A hand-over's 15, 15 stays, and a cursor inserted after it clicks at the same spot, each
    // size from the point shown at 64 pixels.
    ASSERT_TRUE(ClickComponentByName(editani, "NewBtn"));
    OpenDocument(Cursor("fifteen.cur", {{32, {15, 15}}}));
    ASSERT_TRUE(ClickComponentByName(iconmain, "NewANIProjectFromCurrentImage1"));
    const QString ibeam = Cursor("ibeam.cur", {{64, {7, 18}}, {48, {5, 13}}, {32, {3, 9}}});
    Insert(ibeam);
    ASSERT_EQ(editani->FrameCount(), 2);
    ASSERT_TRUE(ClickComponentByName(editani, "suiButton3"));
    EXPECT_EQ(HotSpotShown(), QPoint(30, 30));
    SaveAni("fifteen.ani");
    const TAniCursor saved = ReadAniCursor(Bytes(saveFile));
    ASSERT_EQ(saved.Frames.size(), 2u);
    EXPECT_EQ(ImagesOf(saved.Frames[0]), (TImages{{64, {30, 30}}, {48, {22, 22}}, {32, {15, 15}}}));
    EXPECT_EQ(ImagesOf(saved.Frames[1]), (TImages{{32, {15, 15}}}));
    EXPECT_EQ(told, QStringList({"Current icon is not 32*32,Do you still want to insert.",
                                 ibeam + " clicks at another point than the animation (64 x 64 at 7,18, 48 x 48 at "
                                 "5,13 and 32 x 32 at 3,9): its frame clicks at the point Test shows, 15,15 of the "
                                 "32 x 32 image, at 30,30 of its 64 x 64 image."}));
}

TEST_F(CursorOnePoint, AHotSpotAppliedToOneFormatGoesScaledToEveryFormatOfTheCursor)
{
    // A project of nine formats, 48, 32 and 16 pixels in three kinds, with 24, 30 applied to the
    // 48-pixel XP format, saved as a cursor.
    std::vector<TTestImage> nine;
    for (int bits : {32, 8, 4})
        for (int side : {48, 32, 16})
            nine.push_back({side, bits});
    OpenDocument(WriteTestFile(dir.filePath("nine.ico"), TestIconFile(nine)));
    Tnewiconview* project = Front();
    ASSERT_TRUE(project && project->FormatCount() == 9);
    ClickFormat(project, FormatOf(project, 48, "XP"));
    ASSERT_TRUE(ClickComponentByName(iconmain, "SetHotSpotforCursors1"));
    EXPECT_EQ(HotSpotShown(), QPoint(0, 0));
    Apply(24, 30);
    SaveAs("nine.cur");
    ExpectCursor(saveFile, {{48, {24, 30}}, {32, {16, 20}}, {16, {8, 10}}}, 9);
    // The dialog opens at the hot spot of the format in front.
    ClickFormat(project, FormatOf(project, 16, "16"));
    ASSERT_TRUE(ClickComponentByName(iconmain, "SetHotSpotforCursors1"));
    EXPECT_EQ(HotSpotShown(), QPoint(8, 10));
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
}

TEST_F(CursorOnePoint, ImagesReadFromACursorKeepTheirHotSpotsUntilOneIsApplied)
{
    // An hourglass of 64, 48 and 32 pixels in XP and Mono, at 30, 30, 23, 22 and 15, 15.
    const QString cur = Cursor("hourglass.cur", {{64, {30, 30}}, {48, {23, 22}}, {32, {15, 15}},
                                                 {64, {30, 30}, 1}, {48, {23, 22}, 1}, {32, {15, 15}, 1}});
    OpenDocument(cur);
    Tnewiconview* project = Front();
    ASSERT_TRUE(project && project->FormatCount() == 6);
    // Saved as it is, and with "16 * 16 XP" added: each image read keeps its own, and the new one
    // takes the first image's, scaled to its size.
    SaveAs("kept.cur");
    ExpectCursor(saveFile, {{64, {30, 30}}, {48, {23, 22}}, {32, {15, 15}}}, 6);
    ASSERT_TRUE(ClickComponentByName(project, "Create3232WinXPImageFormat1"));
    ASSERT_EQ(project->FormatCount(), 7);
    ASSERT_EQ(project->CurrentWidth, 16);
    SaveAs("added.cur");
    ExpectCursor(saveFile, {{64, {30, 30}}, {48, {23, 22}}, {32, {15, 15}}, {16, {7, 7}}}, 7);

    // 8, 4 applied to "32 * 32 - XP": every image of every kind clicks at that point.
    ClickFormat(project, FormatOf(project, 32, "XP"));
    ASSERT_TRUE(ClickComponentByName(iconmain, "SetHotSpotforCursors1"));
    EXPECT_EQ(HotSpotShown(), QPoint(15, 15));
    Apply(8, 4);
    SaveAs("applied.cur");
    ExpectCursor(saveFile, {{64, {16, 8}}, {48, {12, 6}}, {32, {8, 4}}, {16, {4, 2}}}, 7);
    // The Mono 64-pixel format opens the dialog at its scaled point.
    ClickFormat(project, FormatOf(project, 64, "Mono"));
    ASSERT_TRUE(ClickComponentByName(iconmain, "SetHotSpotforCursors1"));
    EXPECT_EQ(HotSpotShown(), QPoint(16, 8));
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
}
