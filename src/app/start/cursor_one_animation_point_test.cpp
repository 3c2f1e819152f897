// One animation clicks at one point, the one the builder shows, by every road a frame comes in,
// and a cursor whose images click at different points is said, as a user meets them: a cursor
// "+"ed after an opened animation, a cursor project handed over after an Apply, a frame pasted
// after an Apply and a project saved as a cursor at 0, 0 all click at the animation's point; only
// frames opened together that differ keep theirs until an Apply, and the builder says so. Every
// tested and saved frame is read back from its file, and the live cursor gives its point. A
// cursor "+"ed whose own point is another than the animation's is said at "+".

#include "app/start/testing_cursor_session.h"

#include "animation/animated_cursor.h"
#include "document/scratch_folder.h"

namespace {

class CursorOneAnimationPoint : public CursorSession {
protected:
    void SetUp() override
    {
        CursorSession::SetUp();
        ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
    }
    static bool NoteShown() { return HotSpotDialog()->FindComponent("NoteLabel")->property("Visible").toBool(); }
    static QString Note() { return HotSpotDialog()->FindComponent("NoteLabel")->property("Caption").toString(); }
    void HandOverFront() { ASSERT_TRUE(ClickComponentByName(iconmain, "NewANIProjectFromCurrentImage1")); }
    // Test, then every frame of the tested file and of the file saved now clicks where bySize
    // says, and so does the live cursor at every step.
    void ExpectOnePoint(const QString& name, const TBySize& bySize, size_t frames)
    {
        Test();
        ExpectAni(Tested(), bySize, frames);
        const TAniCursor tested = ReadAniCursor(Bytes(Tested()));
        for (int k = 0; k < TAnimatedCursor::Instance().StepCount(); ++k) {
            const TImages images = ImagesOf(tested.Frames[size_t(k)]);
            ASSERT_EQ(images.size(), 1u);
            EXPECT_EQ(TAnimatedCursor::Instance().HotSpot(k), bySize.at(images[0].first)) << "step " << k;
        }
        SaveAni(name);
        ExpectAni(saveFile, bySize, frames);
    }
};

} // namespace

TEST_F(CursorOneAnimationPoint, EveryLaterFrameByEveryRoadTakesTheAnimationsPoint)
{
    // The first project, saved as a cursor at 0, 0 (an arrow), handed over to a builder that New
    // emptied of an animation that clicked at 4, 6: it gives the animation 0, 0, which a cursor
    // "+"ed after it takes.
    Choose(editani, "OpenBtn", AnimatedCursor("four-six.ani", {{{32, {4, 6}}}}));
    ASSERT_TRUE(ClickComponentByName(editani, "NewBtn"));
    ASSERT_EQ(editani->FrameCount(), 0);
    SaveAs("arrow.cur");
    HandOverFront();
    Insert(Cursor("later.cur", {{32, {20, 20}}}));
    ASSERT_EQ(editani->FrameCount(), 2);
    // The cursor's own point is not the animation's: said at "+".
    EXPECT_EQ(told.filter("later.cur clicks at another point than the animation").size(), 1)
        << told.join('\n').toStdString();
    ExpectOnePoint("arrow.ani", {{16, {0, 0}}, {32, {0, 0}}, {48, {0, 0}}}, 2);

    // An opened animation whose frames click at 20, 20 of 48, then a 32-pixel cursor at 5, 31.
    Choose(editani, "OpenBtn", AnimatedCursor("twenty.ani", {{{48, {20, 20}}}, {{48, {20, 20}}}}));
    Insert(Cursor("corner.cur", {{32, {5, 31}}}));
    ASSERT_EQ(editani->FrameCount(), 3);
    EXPECT_EQ(told.filter("corner.cur clicks at another point than the animation").size(), 1)
        << told.join('\n').toStdString();
    ExpectOnePoint("reopened.ani", {{48, {20, 20}}, {32, {13, 13}}}, 3);
    EXPECT_FALSE(NoteShown());

    // A cursor project handed over after an Apply.
    Apply(40, 8);
    OpenDocument(Cursor("handed.cur", {{32, {15, 15}}}));
    HandOverFront();
    ASSERT_EQ(editani->FrameCount(), 4);
    ExpectOnePoint("handed.ani", {{48, {40, 8}}, {32, {26, 5}}}, 4);

    // Copy, Apply, Paste: the pasted frame clicks at the point applied after the copy.
    ASSERT_TRUE(ClickComponentByName(editani, "NewBtn"));
    Insert(Cursor("copied.cur", {{32, {5, 31}}}));
    ASSERT_TRUE(ClickComponentByName(editani, "CopyBtn"));
    Test();
    Apply(10, 10);
    ASSERT_TRUE(ClickComponentByName(editani, "PasteBtn"));
    ASSERT_EQ(editani->FrameCount(), 2);
    ExpectOnePoint("pasted.ani", {{32, {10, 10}}}, 2);
    // Nothing was said but the questions asked (the 48-pixel project's hand-over among them) and
    // the two cursors' points not taken.
    EXPECT_EQ(told.filter("Save changes").size() + told.filter("Are you Sure").size() +
                  told.filter("Current icon is not 32*32").size() +
                  told.filter("clicks at another point than the animation").size(),
              told.size())
        << told.join('\n').toStdString();
    EXPECT_EQ(told.filter("clicks at another point than the animation").size(), 2) << "a cursor that gave the point was said";
}

TEST_F(CursorOneAnimationPoint, FramesOpenedTogetherThatDifferAndACursorsImagesThatDifferAreSaid)
{
    // Frames that differ: said as they open, at Test beside the point, and at Save.
    Choose(editani, "OpenBtn", AnimatedCursor("differ.ani", {{{32, {5, 5}}}, {{32, {20, 30}}}}));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("click at different points")) << told[0].toStdString();
    Test();
    EXPECT_TRUE(NoteShown());
    EXPECT_TRUE(Note().contains("frames differ"));
    told.clear();
    SaveAni("differ-saved.ani");
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("differ-saved.ani")) << told[0].toStdString();

    // A cursor whose own images click at three places: the builder and the document's dialog say
    // so beside the point; an Apply gives them one.
    const QString three = Cursor("three.cur", {{16, {15, 0}}, {32, {0, 31}}, {48, {20, 20}}});
    ASSERT_TRUE(ClickComponentByName(editani, "NewBtn"));
    Insert(three);
    Test();
    EXPECT_EQ(HotSpotShown(), QPoint(20, 20));
    EXPECT_TRUE(NoteShown());
    EXPECT_TRUE(Note().contains("images differ")) << Note().toStdString();
    Apply(20, 20);
    EXPECT_FALSE(NoteShown());
    HotSpotDialog()->Hide();

    OpenDocument(three);
    ASSERT_TRUE(ClickComponentByName(iconmain, "SetHotSpotforCursors1"));
    EXPECT_TRUE(NoteShown());
    EXPECT_TRUE(Note().contains("images differ")) << Note().toStdString();
    const QPoint shown = HotSpotShown();
    Apply(shown.x(), shown.y());
    EXPECT_FALSE(NoteShown());

    // A cursor whose images agree says nothing of them, but that Apply moves every size alike.
    HotSpotDialog()->Hide();
    OpenDocument(Cursor("agree.cur", {{16, {7, 7}}, {32, {15, 15}}, {48, {23, 23}}}));
    ASSERT_TRUE(ClickComponentByName(iconmain, "SetHotSpotforCursors1"));
    EXPECT_FALSE(NoteShown());
    const QString sizeLabel = HotSpotDialog()->FindComponent("ImageSizeLabel")->property("Caption").toString();
    EXPECT_TRUE(sizeLabel.endsWith("image,\nand every size alike")) << sizeLabel.toStdString();
    // One of one size: the label names that image alone.
    HotSpotDialog()->Hide();
    OpenDocument(Cursor("single.cur", {{32, {15, 15}}}));
    ASSERT_TRUE(ClickComponentByName(iconmain, "SetHotSpotforCursors1"));
    EXPECT_EQ(HotSpotDialog()->FindComponent("ImageSizeLabel")->property("Caption").toString(), "of the 32 x 32 image");
}

// A first cursor whose own images click at three spots gives the animation one point, its
// largest image's: a cursor "+"ed after it clicks there at every size, as Test shows it, and not
// at the three pixels of the first one's images. The first one's disagreement is said at "+"; its
// own frame keeps its images' points, said again at Save, until a point is applied.
TEST_F(CursorOneAnimationPoint, AFirstCursorWhoseImagesDisagreeGivesLaterFramesOnePoint)
{
    Insert(TestDataPath("icons/findings/cur-images-disagree.cur"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("cur-images-disagree.cur") && told[0].contains("click at different points"))
        << told[0].toStdString();
    Insert(TestDataPath("icons/findings/cur-images-agree.cur"));
    Insert(Cursor("reversed.cur", {{48, {30, 9}}, {32, {20, 6}}, {16, {10, 3}}}));
    ASSERT_EQ(editani->FrameCount(), 3);
    const TBySize first{{16, {15, 0}}, {32, {0, 31}}, {48, {20, 20}}};
    const TBySize one{{16, {6, 6}}, {32, {13, 13}}, {48, {20, 20}}};
    // Every frame but the first cursor's clicks at the one point; the first keeps its own.
    const auto expectFrames = [&](const QString& ani, bool applied) {
        SCOPED_TRACE(ani.toStdString());
        const TAniCursor read = ReadAniCursor(Bytes(ani));
        ASSERT_EQ(read.Frames.size(), 3u);
        int own = 0;
        for (size_t k = 0; k < read.Frames.size(); ++k) {
            const TImages images = ImagesOf(read.Frames[k]);
            ASSERT_EQ(images.size(), 3u);
            const bool isFirst = images[0].first == 16 && images[0].second == first.at(16);
            own += isFirst && !applied;
            for (const auto& [size, hotSpot] : images)
                EXPECT_EQ(hotSpot, (isFirst && !applied ? first : one).at(size)) << "frame " << k << ", image of " << size;
        }
        EXPECT_EQ(own, applied ? 0 : 1);
    };
    Test();
    EXPECT_EQ(HotSpotShown(), QPoint(20, 20));
    expectFrames(Tested(), false);
    told.clear();
    SaveAni("three.ani");
    expectFrames(saveFile, false);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("three.ani")) << told[0].toStdString();

    // The point shown, applied: one point everywhere, said by nothing.
    Test();
    Apply(20, 20);
    expectFrames(Tested(), true);
    told.clear();
    SaveAni("one.ani");
    expectFrames(saveFile, true);
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
}
