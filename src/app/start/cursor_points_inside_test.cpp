// A cursor's hot spot that lies outside its image, as a cursor made by hand or a damaged one holds
// it, is taken inside the image as it is read: the point the hot-spot dialog shows and the test
// pointer clicks at is the one File > Save As and the builder's Save write, with or without an
// Apply, where the file's own numbers were written back unchanged.

#include "app/start/testing_cursor_session.h"

#include "document/newiconview.h"

namespace {

using CursorPointsInside = CursorSession;

QString Finding(const char* name)
{
    return TestDataPath(QStringLiteral("icons/findings/") + QLatin1String(name));
}

} // namespace

TEST_F(CursorPointsInside, OpenedAndSavedAsThePointShown)
{
    QByteArray damaged = Bytes(Finding("cur-hotspot-outside-48.cur"));
    ASSERT_FALSE(damaged.isEmpty());
    damaged[10] = 19;
    damaged[12] = char(0x13);
    damaged[13] = char(0x80); // 32787
    const struct {
        QString File;
        TBySize Shown;
        size_t Images;
    } cursors[] = {
        {Finding("cur-hotspot-outside-48.cur"), {{48, {47, 47}}}, 1},
        {Finding("cur-hotspot-outside-32-16.cur"), {{32, {31, 31}}, {16, {15, 3}}}, 2},
        {WriteTestFile(dir.filePath("damaged.cur"), damaged), {{48, {19, 47}}}, 1},
    };
    for (const auto& c : cursors) {
        SCOPED_TRACE(c.File.toStdString());
        OpenDocument(c.File);
        ASSERT_TRUE(ClickComponentByName(iconmain, "SetHotSpotforCursors1"));
        const int side = Front()->FormatTable.Width(Front()->CurrentFormat()).toInt();
        EXPECT_EQ(HotSpotShown(), c.Shown.at(side));
        ASSERT_TRUE(ClickComponentByName(HotSpotDialog(), "suiButton4"));
        SaveAs(QFileInfo(c.File).completeBaseName() + "-saved.cur");
        ExpectCursor(saveFile, c.Shown, c.Images);
    }
}

TEST_F(CursorPointsInside, TakenIntoTheBuilderAndSavedAsThePointShown)
{
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
    const TBySize inside{{48, {47, 47}}};
    // "+" and an opened animation whose frame holds the same point.
    for (int road = 0; road < 2; ++road) {
        SCOPED_TRACE(road);
        ASSERT_TRUE(ClickComponentByName(editani, "NewBtn"));
        if (road == 0)
            Insert(Finding("cur-hotspot-outside-48.cur"));
        else
            Choose(editani, "OpenBtn", AnimatedCursor("outside.ani", {{{48, {100, 100}}}}));
        ASSERT_EQ(editani->FrameCount(), 1);
        Test();
        EXPECT_EQ(HotSpotShown(), QPoint(47, 47));
        ExpectAni(Tested(), inside, 1);
        SaveAni(QStringLiteral("outside%1.ani").arg(road));
        ExpectAni(saveFile, inside, 1);
        // The numbers shown, applied, are the point the frame has.
        Apply(47, 47);
        ExpectAni(Tested(), inside, 1);
    }
}
