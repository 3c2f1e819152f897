// A cursor clicks where the program shows it, whatever the size of its images, as a user meets
// it: the cursor builder takes each image's size from its bitmap, not from a directory that
// lists half its height; the hot-spot dialog shows and takes a point of the format in front at
// that format's size; an animated cursor opened in the builder, or as a project, keeps the point
// its frames click at. The saved files are read image by image.

#include "app/start/testing_cursor_session.h"

#include "animation/animated_cursor.h"
#include "animation/slot_picture.h"
#include "document/document_files.h"
#include "document/scratch_folder.h"

namespace {

constexpr QRgb kOpaqueRed = 0xFFFF0000u;

class CursorEverySize : public CursorSession {
protected:
    // The cursor as tools that copy cursors out of DLLs write it: each directory entry gives the
    // image's width but half its height.
    QString HalfHeightCursor(const QString& name, const std::vector<TCursorImage>& images)
    {
        QByteArray bytes = CursorBytes(images);
        for (size_t i = 0; i < images.size(); ++i)
            bytes[6 + 16 * qsizetype(i) + 1] = char(images[i].Size / 2);
        return WriteTestFile(dir.filePath(name), bytes);
    }
    void SetHotSpotForCursors() { ASSERT_TRUE(ClickComponentByName(iconmain, "SetHotSpotforCursors1")); }
    static int Limit(const char* box) { return qobject_cast<TsuiSpinEdit*>(HotSpotDialog()->FindComponent(box))->MaxValue(); }
    // The preview's pixel where the dialog draws the mark's corner for a point of the picture as
    // drawn.
    static QRgb MarkCorner(QPoint drawn) { return HotSpotDialog()->Preview().pixel(drawn + QPoint(SlotInset, SlotInset)); }
};

} // namespace

TEST_F(CursorEverySize, TheBuilderScalesHotSpotsByTheImagesBitmapsWhereTheDirectoryGivesHalfHeights)
{
    // An hourglass of 64, 48 and 32 pixels at 30, 30, 23, 22 and 15, 15, in XP and Mono.
    const QString hourglass = HalfHeightCursor("hourglass.cur", {{64, {30, 30}}, {48, {23, 22}}, {32, {15, 15}},
                                                                 {64, {30, 30}, 1}, {48, {23, 22}, 1}, {32, {15, 15}, 1}});
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
    Insert(hourglass);
    ASSERT_EQ(editani->FrameCount(), 1);
    // The point of its largest image, which each image keeps.
    ASSERT_TRUE(ClickComponentByName(editani, "suiButton3"));
    EXPECT_EQ(HotSpotShown(), QPoint(30, 30));
    SaveAni("hourglass.ani");
    ExpectAni(saveFile, {{64, {30, 30}}, {48, {23, 22}}, {32, {15, 15}}}, 1);

    // The cursor under test clicks there too, on the image it shows.
    EXPECT_EQ(TAnimatedCursor::Instance().HotSpot(0), QPoint(15, 15));

    // A point of the 64-pixel image, scaled to the others by their bitmaps' sizes.
    Apply(10, 20);
    EXPECT_EQ(TAnimatedCursor::Instance().HotSpot(0), QPoint(5, 10));
    SaveAni("applied.ani");
    ExpectAni(saveFile, {{64, {10, 20}}, {48, {7, 15}}, {32, {5, 10}}}, 1);
    Apply(63, 63);
    SaveAni("corner.ani");
    ExpectAni(saveFile, {{64, {63, 63}}, {48, {47, 47}}, {32, {31, 31}}}, 1);
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
}

TEST_F(CursorEverySize, TheHotSpotDialogShowsAndTakesThePointOfTheFormatInFrontAtItsOwnSize)
{
    OpenDocument(Cursor("three.cur", {{64, {60, 60}}, {48, {10, 40}}, {32, {31, 0}}}));
    Tnewiconview* project = Front();
    ASSERT_TRUE(project && project->FormatCount() == 3);
    ASSERT_EQ(project->CurrentWidth, 64);

    // 64 pixels: the boxes run to 63 and open at 60, 60; the mark stands on that pixel of the
    // picture drawn at 32 pixels; the images click at different points, as the dialog says.
    SetHotSpotForCursors();
    EXPECT_EQ(HotSpotShown(), QPoint(60, 60));
    EXPECT_EQ(Limit("setx"), 63);
    EXPECT_EQ(Limit("sety"), 63);
    EXPECT_EQ(MarkCorner({30, 30}), kOpaqueRed);
    EXPECT_TRUE(HotSpotDialog()->FindComponent("NoteLabel")->property("Visible").toBool());
    SaveAs("unchanged.cur");
    ExpectCursor(saveFile, {{64, {60, 60}}, {48, {10, 40}}, {32, {31, 0}}}, 3);

    // 48 pixels: 10, 40 shown, and 47, 47 taken, which every image takes at its size.
    ClickFormatOfWidth(project, 48);
    SetHotSpotForCursors();
    EXPECT_EQ(HotSpotShown(), QPoint(10, 40));
    EXPECT_EQ(Limit("setx"), 47);
    EXPECT_EQ(MarkCorner({7, 26}), kOpaqueRed);
    Apply(47, 47);
    SaveAs("applied.cur");
    ExpectCursor(saveFile, {{64, {63, 63}}, {48, {47, 47}}, {32, {31, 31}}}, 3);

    // 32 pixels keep 0 to 31.
    ClickFormatOfWidth(project, 32);
    SetHotSpotForCursors();
    EXPECT_EQ(HotSpotShown(), QPoint(31, 31));
    EXPECT_EQ(Limit("setx"), 31);
    EXPECT_EQ(MarkCorner({31, 31}), kOpaqueRed);
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();

    // 16 pixels: the picture drawn at 32 pixels, the mark on the drawn pixel; 15 is the last
    // point, 16 none.
    OpenDocument(Cursor("small.cur", {{16, {5, 9}}}));
    SetHotSpotForCursors();
    EXPECT_EQ(HotSpotShown(), QPoint(5, 9));
    EXPECT_EQ(Limit("sety"), 15);
    EXPECT_EQ(MarkCorner({10, 19}), kOpaqueRed);
    EXPECT_EQ(MarkCorner({31, 2}), 0xFF20A040u);
    Apply(15, 15);
    SaveAs("small-corner.cur");
    ExpectCursor(saveFile, {{16, {15, 15}}}, 1);
    Apply(16, 0);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("from 0 to 15")) << told[0].toStdString();
    ClickComponentByName(iconmain, "Save1");
    ExpectCursor(dir.filePath("small-corner.cur"), {{16, {15, 15}}}, 1);
}

TEST_F(CursorEverySize, AnAnimatedCursorOpenedInTheBuilderKeepsThePointItsFramesClickAt)
{
    // A 16-pixel first frame at 2, 2 before 32-pixel frames at 5, 5: the builder's point is 5, 5
    // of the 32-pixel frames, and a frame added later clicks there too.
    const QString small = AnimatedCursor("small-first.ani", {{{16, {2, 2}}}, {{32, {5, 5}}}, {{32, {5, 5}}}});
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
    Choose(editani, "OpenBtn", small);
    ASSERT_EQ(editani->FrameCount(), 3);
    ASSERT_TRUE(ClickComponentByName(editani, "suiButton3"));
    EXPECT_EQ(HotSpotShown(), QPoint(5, 5));
    Insert(WriteTestFile(dir.filePath("plain.ico"), TestIconFile({{32, 32}})));
    ASSERT_EQ(editani->FrameCount(), 4);
    SaveAni("four.ani");
    const TAniCursor four = ReadAniCursor(Bytes(saveFile));
    ASSERT_EQ(four.Frames.size(), 4u);
    EXPECT_EQ(ImagesOf(four.Frames[0]), (TImages{{16, {2, 2}}}));
    for (size_t k = 1; k < 4; ++k)
        EXPECT_EQ(ImagesOf(four.Frames[k]), (TImages{{32, {5, 5}}})) << "frame " << k;

    // A 48-pixel first frame at 46, 46 before 32-pixel ones at 31, 31, the same spot: the point
    // of the 48-pixel frame, whichever frame is current.
    Choose(editani, "OpenBtn", AnimatedCursor("large-first.ani", {{{48, {46, 46}}}, {{32, {31, 31}}}}));
    ASSERT_EQ(editani->FrameCount(), 2);
    ASSERT_TRUE(ClickComponentByName(editani, "suiButton3"));
    EXPECT_EQ(HotSpotShown(), QPoint(46, 46));

    // 16-pixel frames only: their own point.
    Choose(editani, "OpenBtn", AnimatedCursor("sixteen.ani", {{{16, {7, 3}}}, {{16, {7, 3}}}}));
    ASSERT_TRUE(ClickComponentByName(editani, "suiButton3"));
    EXPECT_EQ(HotSpotShown(), QPoint(7, 3));
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
}

TEST_F(CursorEverySize, AProjectMadeFromAnAnimatedCursorKeepsItsFramesPoints)
{
    OpenDocument(AnimatedCursor("arrows.ani", {{{48, {30, 12}}, {16, {10, 4}}}, {{32, {20, 8}}}}));
    Tnewiconview* project = Front();
    ASSERT_TRUE(project && project->FormatCount() == 2);
    SetHotSpotForCursors();
    EXPECT_EQ(HotSpotShown(), QPoint(30, 12));
    SaveAs("frame.cur");
    ExpectCursor(saveFile, {{48, {30, 12}}, {16, {10, 4}}}, 2);
    // A format added later takes the frame's point at its size.
    ASSERT_TRUE(ClickComponentByName(project, "Create3232WinXPImageFormat1"));
    ASSERT_EQ(project->FormatCount(), 3);
    ASSERT_EQ(project->CurrentWidth, 32);
    SaveAs("added.cur");
    ExpectCursor(saveFile, {{48, {30, 12}}, {16, {10, 4}}, {32, {20, 8}}}, 3);
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
}

TEST_F(CursorEverySize, TheHotSpotTestCursorIsThisInstancesOwnAndItsMarkShowsOnRed)
{
    OpenDocument(WriteTestFile(dir.filePath("red.cur"), CursorBytes({{32, {8, 8}}}, kOpaqueRed)));
    SetHotSpotForCursors();
    EXPECT_TRUE(TestCursorPath().startsWith(ScratchFolder())) << TestCursorPath().toStdString();
    EXPECT_TRUE(QFile::exists(ScratchPath("sethot.cur")));
    EXPECT_FALSE(QFile::exists(WritablePath("UndoTemp\\sethot.cur")));

    // The mark is red on the red picture, its outline white.
    EXPECT_EQ(MarkCorner({8, 8}), kOpaqueRed);
    EXPECT_EQ(MarkCorner({8, 12}), kOpaqueRed);
    for (QPoint beside : {QPoint(7, 8), QPoint(8, 7), QPoint(9, 9), QPoint(9, 11), QPoint(12, 9), QPoint(8, 13)})
        EXPECT_EQ(MarkCorner(beside), 0xFFFFFFFFu) << beside.x() << "," << beside.y();
    EXPECT_EQ(MarkCorner({20, 20}), kOpaqueRed);
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
}
