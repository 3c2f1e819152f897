// A frame added to an animation whose frames click at different points clicks at the point Test
// shows at that moment, by every road a frame comes in ("+" of cursors and icons, the document's
// hand-over), and the words say so: the frames of an opened animation that differ are named with
// their points, and a cursor "+"ed whose own point is another is told the point its frame takes.
// The document's hand-over of an image that is not 32 by 32 asks what "+" asks of one.

#include "app/start/testing_cursor_session.h"

#include "platform/hot_spot_scale.h"

namespace {

class CursorBuilderShownPoint : public CursorSession {
protected:
    void SetUp() override
    {
        CursorSession::SetUp();
        ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
    }
    bool Answer(TDialogRequest& r) override
    {
        if (r.Text.startsWith(QLatin1String("Current icon is not 32*32")) && refuseNot32) {
            told << r.Text;
            r.Result = r.Kind == TDialogRequest::dkMessageBox ? int(IDCANCEL) : int(mrCancel);
            return true;
        }
        return CursorSession::Answer(r);
    }
    void HandOverFront() { ASSERT_TRUE(ClickComponentByName(iconmain, "NewANIProjectFromCurrentImage1")); }

    bool refuseNot32 = false;
};

} // namespace

TEST_F(CursorBuilderShownPoint, AFrameAddedToFramesThatDifferClicksWhereTestShowedIt)
{
    const struct {
        std::vector<std::vector<TCursorImage>> Frames;
        QString Said; // where the opened frames click, in the words of the builder
        QPoint Shown; // what Test shows on frame 2, of the largest image
        int Largest;
    } cases[] = {
        {{{{32, {5, 5}}}, {{32, {20, 20}}}}, "frame 1: 32 x 32 at 5,5; frame 2: 32 x 32 at 20,20", {20, 20}, 32},
        {{{{48, {40, 40}}}, {{32, {5, 5}}}}, "frame 1: 48 x 48 at 40,40; frame 2: 32 x 32 at 5,5", {8, 8}, 48},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Said.toStdString());
        const QString name = QStringLiteral("differ%1").arg(n++);
        told.clear();
        Choose(editani, "OpenBtn", AnimatedCursor(name + ".ani", c.Frames));
        ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
        EXPECT_TRUE(told[0].contains(c.Said)) << told[0].toStdString();
        told.clear();
        const TImages first = ImagesOf(ReadAniCursor(Bytes(dir.filePath(name + ".ani"))).Frames[0]);

        // Test on frame 1, then on frame 2, which stays current.
        ASSERT_TRUE(ClickComponentByName(editani, "suiButton1"));
        Test();
        ASSERT_TRUE(ClickComponentByName(editani, "suiButton2"));
        ASSERT_EQ(editani->CurrentFrame, 2);
        Test();
        ASSERT_EQ(HotSpotShown(), c.Shown);
        EXPECT_EQ(Note(), "The frames differ: Apply gives them all this point.");
        const QString shown = QStringLiteral("%1,%2 of the %3 x %3 image").arg(c.Shown.x()).arg(c.Shown.y()).arg(c.Largest);

        // "+" of a 16-pixel cursor that clicks elsewhere: said, with the point its frame takes.
        const QString sixteen = Cursor(name + "-16.cur", {{16, {1, 14}}});
        Insert(sixteen);
        ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
        EXPECT_TRUE(told[0].startsWith(sixteen + " clicks at another point than the animation (16 x 16 at 1,14): "
                                              "its frame clicks at the point Test shows, " + shown))
            << told[0].toStdString();
        told.clear();
        // A 32-pixel cursor, a 32-pixel icon and the hand-over of a 32-pixel icon project.
        Insert(Cursor(name + "-32.cur", {{32, {0, 31}}}));
        Insert(WriteTestFile(dir.filePath(name + "-icon.ico"), TestIconFile({{32, 32}})));
        OpenDocument(WriteTestFile(dir.filePath(name + "-project.ico"), TestIconFile({{32, 32}})));
        HandOverFront();
        ASSERT_EQ(editani->FrameCount(), 6);
        // Test still shows the point on the frame added last.
        Test();
        EXPECT_EQ(HotSpotShown(), c.Shown);
        told.clear();
        SaveAni(name + "-saved.ani");

        // Every frame but the first clicks where Test showed, each image at that point scaled; the
        // first keeps its own until a point is applied.
        const TAniCursor saved = ReadAniCursor(Bytes(saveFile));
        int kept = 0;
        for (size_t k = 0; k < saved.Frames.size(); ++k) {
            if (ImagesOf(saved.Frames[k]) == first) {
                ++kept;
                continue;
            }
            for (const auto& [size, hotSpot] : ImagesOf(saved.Frames[k]))
                EXPECT_EQ(hotSpot, ScaleHotSpot(c.Shown, QSize(c.Largest, c.Largest), QSize(size, size)))
                    << "frame " << k + 1 << ", image of " << size;
        }
        EXPECT_EQ(kept, 1);
        ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
        EXPECT_TRUE(told[0].contains(dir.filePath(name + "-saved.ani") + " was saved with the points its frames came with")) << told[0].toStdString();
        told.clear();
    }
}

TEST_F(CursorBuilderShownPoint, AFrameAddedToFramesThatDifferIsToldThePointItTakes)
{
    Choose(editani, "OpenBtn", AnimatedCursor("differ.ani", {{{32, {5, 5}}}, {{32, {20, 20}}}}));
    told.clear();
    // On frame 1 the point shown is 5,5: an icon "+"ed clicks there, and the user hears it.
    ASSERT_TRUE(ClickComponentByName(editani, "suiButton1"));
    Insert(WriteTestFile(dir.filePath("icon.ico"), TestIconFile({{32, 32}})));
    EXPECT_EQ(told, QStringList{"The frames of this animation click at different points: the frame added clicks at the "
                                "point Test shows for frame 1, 5,5 of the 32 x 32 image."});
}

TEST_F(CursorBuilderShownPoint, TheHandOverOfAnImageNot32By32AsksWhatPlusAsks)
{
    const QString question = "Current icon is not 32*32,Do you still want to insert.";
    // "+" of a one-image icon of 48 pixels.
    Insert(WriteTestFile(dir.filePath("big.ico"), TestIconFile({{48, 32}})));
    EXPECT_EQ(told, QStringList{question});
    ASSERT_EQ(editani->FrameCount(), 1);
    told.clear();
    // The hand-over of a 96-pixel format: the same question; Cancel adds nothing, OK adds it.
    OpenDocument(Cursor("big.cur", {{96, {0, 0}}}));
    refuseNot32 = true;
    HandOverFront();
    EXPECT_EQ(told, QStringList{question});
    EXPECT_EQ(editani->FrameCount(), 1);
    told.clear();
    refuseNot32 = false;
    HandOverFront();
    EXPECT_EQ(told, QStringList{question});
    EXPECT_EQ(editani->FrameCount(), 2);
    told.clear();
    // A 32-pixel format goes over without a question.
    OpenDocument(Cursor("small.cur", {{32, {0, 0}}}));
    HandOverFront();
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
    EXPECT_EQ(editani->FrameCount(), 3);
}
