// The animated cursor builder keeps every cursor's point to the pixel, at every size, as a user
// meets it: the first cursor "+"ed or handed over keeps each image's own point; the hot-spot dialog's
// boxes run over the pixels of the largest image the builder holds and name it, smaller images
// taking the pixel that covers the same spot; an opened animated cursor shows the point its
// frames click at and an Apply of it changes nothing, or says that its frames differ; a frame
// opened for editing opens at its points. Every saved and tested file is read image by image,
// and the cursor under test gives the point it clicks at.

#include "app/start/testing_cursor_session.h"

#include "animation/animated_cursor.h"
#include "document/scratch_folder.h"
#include "framework/controls.h"
#include "imaging/icons/hot_spot.h"

#include <functional>

namespace {

class CursorBuilderEveryPixel : public CursorSession {
protected:
    void SetUp() override
    {
        CursorSession::SetUp();
        ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
        ASSERT_TRUE(editani);
    }
    static void New() { ASSERT_TRUE(ClickComponentByName(editani, "NewBtn")); }
    static void Test() { ASSERT_TRUE(ClickComponentByName(editani, "suiButton3")); }
    // The file the last Test wrote and made the program's cursor.
    static QString Tested() { return ScratchPath(QStringLiteral("testani%1.ani").arg(editani->FileCounter)); }
    static int Limit(const char* box) { return qobject_cast<TsuiSpinEdit*>(HotSpotDialog()->FindComponent(box))->MaxValue(); }
    // A press on the slot of a frame, which makes it current, and a double click on it.
    static void PressSlot(int slot, bool twice = false)
    {
        auto* control = qobject_cast<TControl*>(editani->FindComponent(QStringLiteral("Image%1").arg(slot)));
        ASSERT_TRUE(control && control->OnMouseDown && control->OnDblClick);
        control->OnMouseDown(control, mbLeft, TShiftState(), 5, 5);
        if (twice)
            control->OnDblClick(control);
    }
    static QString Caption(const char* label) { return HotSpotDialog()->FindComponent(label)->property("Caption").toString(); }
    static bool NoteShown() { return HotSpotDialog()->FindComponent("NoteLabel")->property("Visible").toBool(); }
    QString PlainIcon(const QString& name, int side) { return WriteTestFile(dir.filePath(name), TestIconFile({{side, 32}})); }
    // Test, then what the dialog shows: the point, the size its label names and its boxes' range.
    void ExpectShown(QPoint hotSpot, int side)
    {
        Test();
        EXPECT_EQ(HotSpotShown(), hotSpot);
        EXPECT_EQ(Caption("ImageSizeLabel"), QStringLiteral("of the %1 x %1 image").arg(side));
        EXPECT_EQ(Limit("setx"), side - 1);
        EXPECT_EQ(Limit("sety"), side - 1);
    }
    // Every frame of the file the last Test wrote, and of the file saved now, clicks where bySize
    // says.
    void ExpectTestedAndSaved(const QString& name, const TBySize& bySize, size_t frames)
    {
        ExpectAni(Tested(), bySize, frames);
        SaveAni(name);
        ExpectAni(saveFile, bySize, frames);
    }
};

} // namespace

TEST_F(CursorBuilderEveryPixel, ACursorPlusedOrHandedOverKeepsEveryImagesOwnPoint)
{
    struct Case {
        const char* name;
        std::vector<TCursorImage> images;
        QPoint shown; // the point of the largest image
        int largest;
    };
    const Case cases[] = {
        {"sixty-four.cur", {{64, {50, 13}}}, {50, 13}, 64},
        {"odd-sizes.cur", {{24, {17, 5}}, {40, {28, 8}}}, {28, 8}, 40},
        {"small-first.cur", {{16, {7, 7}}, {32, {15, 15}}, {48, {23, 23}}}, {23, 23}, 48},
        {"large.cur", {{256, {200, 100}}, {32, {24, 12}}}, {200, 100}, 256},
        // Images whose points are not each other's scaled: each keeps its own.
        {"system.cur", {{32, {10, 10}}, {64, {21, 21}}}, {21, 21}, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        New();
        Insert(Cursor(c.name, c.images));
        ASSERT_EQ(editani->FrameCount(), 1);
        ExpectShown(c.shown, c.largest);
        EXPECT_FALSE(NoteShown());
        TBySize bySize;
        for (const TCursorImage& i : c.images)
            bySize[i.Size] = i.HotSpot;
        ExpectTestedAndSaved(QString::fromLatin1(c.name) + ".ani", bySize, 1);
    }
    // The cursor under test clicks at the point of the image it shows.
    New();
    Insert(Cursor("pointer.cur", {{64, {50, 13}}}));
    Test();
    EXPECT_EQ(TAnimatedCursor::Instance().HotSpot(0), QPoint(50, 13));

    // A 64-pixel format handed over at 57, 6, after the 64-pixel cursor "+"ed at 50, 13, clicks
    // where the animation does; the hand-over of an image not 32 by 32 is asked about.
    OpenDocument(Cursor("handed.cur", {{64, {57, 6}}}));
    ASSERT_TRUE(ClickComponentByName(iconmain, "NewANIProjectFromCurrentImage1"));
    ASSERT_EQ(editani->FrameCount(), 2);
    ExpectShown({50, 13}, 64);
    SaveAni("handed.ani");
    const TAniCursor saved = ReadAniCursor(Bytes(saveFile));
    ASSERT_EQ(saved.Frames.size(), 2u);
    EXPECT_EQ(ImagesOf(saved.Frames[0]), (TImages{{64, {50, 13}}}));
    EXPECT_EQ(ImagesOf(saved.Frames[1]), (TImages{{64, {50, 13}}}));
    EXPECT_EQ(told, QStringList{"Current icon is not 32*32,Do you still want to insert."});
}

TEST_F(CursorBuilderEveryPixel, TheBoxesReachEveryPixelOfTheLargestImageAndSmallerOnesTakeTheSpotItCovers)
{
    struct Case {
        int side;
        QPoint applied;    // a point of the largest image
        QPoint thirtyTwo;  // the same spot of a 32-pixel frame
    };
    for (const Case& c : {Case{48, {47, 47}, {31, 31}}, Case{64, {63, 63}, {31, 31}}, Case{64, {51, 1}, {25, 0}},
                          Case{256, {255, 255}, {31, 31}}, Case{256, {201, 99}, {24, 12}}}) {
        SCOPED_TRACE(c.side);
        SCOPED_TRACE(c.applied.x());
        New();
        // A one-image icon of another size than 32 is inserted after the builder asks.
        Insert(PlainIcon(QStringLiteral("plain%1.ico").arg(c.side), c.side));
        Insert(PlainIcon("plain32.ico", 32));
        ASSERT_EQ(editani->FrameCount(), 2);
        ExpectShown({0, 0}, c.side);
        Apply(c.applied.x(), c.applied.y());
        EXPECT_EQ(HotSpotShown(), c.applied);
        ExpectTestedAndSaved(QStringLiteral("last%1-%2.ani").arg(c.side).arg(c.applied.x()), {{c.side, c.applied}, {32, c.thirtyTwo}}, 2);
    }
    // Past the last pixel is no point: the builder keeps its own and says why.
    told.clear();
    Apply(256, 0);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("from 0 to 255")) << told[0].toStdString();
    Test();
    ExpectTestedAndSaved("kept.ani", {{256, {201, 99}}, {32, {24, 12}}}, 2);
}

TEST_F(CursorBuilderEveryPixel, AnOpenedAnimatedCursorShowsThePointItsFramesClickAtAndAnApplyOfItChangesNothing)
{
    struct Case {
        int a, b;     // the frames' sizes
        QPoint point; // applied on the larger
    };
    for (const Case& c : {Case{24, 48, {27, 5}}, Case{16, 48, {45, 3}}, Case{24, 16, {23, 9}}}) {
        const int large = std::max(c.a, c.b), small = std::min(c.a, c.b);
        SCOPED_TRACE(large);
        SCOPED_TRACE(small);
        const QPoint scaled = ScaleHotSpot(c.point, QSize(large, large), QSize(small, small));
        New();
        Insert(Cursor(QStringLiteral("a%1.cur").arg(c.a), {{c.a, {1, 2}}}));
        Insert(Cursor(QStringLiteral("b%1.cur").arg(c.b), {{c.b, {3, 4}}}));
        Test();
        Apply(c.point.x(), c.point.y());
        const TBySize applied{{large, c.point}, {small, scaled}};
        const QString pair = QStringLiteral("%1-%2").arg(c.a).arg(c.b);
        ExpectTestedAndSaved("applied" + pair + ".ani", applied, 2);
        const QString file = saveFile;

        New();
        Choose(editani, "OpenBtn", file);
        ASSERT_EQ(editani->FrameCount(), 2);
        // Whichever frame is current, the point at the precision of the larger.
        for (int current : {1, 2}) {
            PressSlot(current);
            ExpectShown(c.point, large);
            EXPECT_FALSE(NoteShown());
        }
        Apply(c.point.x(), c.point.y());
        EXPECT_FALSE(editani->Modified);
        ExpectTestedAndSaved("unchanged" + pair + ".ani", applied, 2);
        // A frame "+"ed later, with no point of its own, clicks at the same spot.
        Insert(PlainIcon("later.ico", 32));
        SaveAni("later" + pair + ".ani");
        ExpectAni(saveFile, {{large, c.point}, {small, scaled}, {32, ScaleHotSpot(c.point, QSize(large, large), QSize(32, 32))}}, 3);
    }

    // Frames whose points cover the same spot without being each other's scaled (46 of 48 pixels
    // covers 31 of 32): the larger frame's point, and an Apply of it leaves both as they were.
    New();
    Choose(editani, "OpenBtn", AnimatedCursor("same-spot.ani", {{{48, {46, 46}}}, {{32, {31, 31}}}}));
    ExpectShown({46, 46}, 48);
    EXPECT_FALSE(NoteShown());
    Apply(46, 46);
    ExpectTestedAndSaved("same-spot-again.ani", {{48, {46, 46}}, {32, {31, 31}}}, 2);

    // Frames that click at different points: the builder says so as it opens them, the boxes show
    // the current frame's, the dialog says they differ, and Test and Save write each frame's own
    // until an Apply gives them all one.
    New();
    told.clear();
    Choose(editani, "OpenBtn", AnimatedCursor("differ.ani", {{{32, {5, 5}}}, {{32, {20, 30}}}}));
    ASSERT_EQ(editani->FrameCount(), 2);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("click at different points")) << told[0].toStdString();
    told.clear();
    PressSlot(1);
    ExpectShown({5, 5}, 32);
    EXPECT_TRUE(NoteShown());
    Test();
    const TAniCursor tested = ReadAniCursor(Bytes(Tested()));
    ASSERT_EQ(tested.Frames.size(), 2u);
    EXPECT_EQ(ImagesOf(tested.Frames[0]), (TImages{{32, {5, 5}}}));
    EXPECT_EQ(ImagesOf(tested.Frames[1]), (TImages{{32, {20, 30}}}));
    Apply(5, 5);
    EXPECT_FALSE(NoteShown());
    ExpectTestedAndSaved("one-point.ani", {{32, {5, 5}}}, 2);
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
}

TEST_F(CursorBuilderEveryPixel, AFrameOpenedForEditingOpensAtThePointsItsImagesClickAt)
{
    const QString cursor = Cursor("four.cur", {{16, {3, 12}}, {32, {6, 24}}, {48, {9, 36}}, {64, {12, 48}}});
    const TBySize four{{16, {3, 12}}, {32, {6, 24}}, {48, {9, 36}}, {64, {12, 48}}};
    const QString ani = AnimatedCursor("frames.ani", {{{32, {10, 4}}}, {{32, {10, 4}}}});
    // Each road: the builder's Edit, and a double click on the frame's slot.
    for (const char* road : {"Edit", "double click"}) {
        SCOPED_TRACE(road);
        auto edit = [&] {
            if (QLatin1String(road) == QLatin1String("Edit")) {
                ASSERT_TRUE(ClickComponentByName(editani, "suiButton4"));
                return;
            }
            PressSlot(1, true);
        };
        struct Case {
            const char* name;
            std::function<void()> fill;
            TBySize points;
            size_t images;
        };
        const Case cases[] = {
            {"plus", [&] { Insert(cursor); }, four, 4},
            {"ani", [&] { Choose(editani, "OpenBtn", ani); }, {{32, {10, 4}}}, 1},
            // A plain frame opens at the builder's point.
            {"applied", [&] { Insert(PlainIcon("plain.ico", 32)); Test(); Apply(7, 9); }, {{32, {7, 9}}}, 1},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            editani->Show();
            New();
            c.fill();
            const QString before = iconmain->ActiveDocumentName;
            edit();
            Tnewiconview* project = Front();
            ASSERT_TRUE(project && iconmain->ActiveDocumentName != before);
            ASSERT_EQ(project->FormatCount(), int(c.images));
            ASSERT_TRUE(ClickComponentByName(iconmain, "SetHotSpotforCursors1"));
            const int side = project->CurrentWidth;
            EXPECT_EQ(HotSpotShown(), c.points.at(side));
            SaveAs(QStringLiteral("%1-%2.cur").arg(QLatin1String(c.name)).arg(QLatin1String(road).left(4)));
            ExpectCursor(saveFile, c.points, c.images);
            HotSpotDialog()->Hide();
        }
    }
    // Nothing was said but the question about the frames that New let go.
    EXPECT_EQ(told.filter("Save changes").size(), told.size()) << told.join('\n').toStdString();
}

TEST_F(CursorBuilderEveryPixel, ClosingTheBuilderWithNoToItsQuestionLetsItsFramesGo)
{
    Insert(PlainIcon("plain.ico", 32));
    ASSERT_EQ(editani->FrameCount(), 1);
    editani->Close();
    EXPECT_FALSE(editani->isVisible());
    EXPECT_TRUE(told.contains("Save changes to current animation?"));
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
    EXPECT_EQ(editani->FrameCount(), 0);
    EXPECT_EQ(editani->FindComponent("Label1")->property("Caption").toString(), "Total : 0");

    // Saved frames have nothing to ask about and stay.
    told.clear();
    Insert(PlainIcon("plain.ico", 32));
    SaveAni("kept.ani");
    editani->Close();
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
    EXPECT_EQ(editani->FrameCount(), 1);
}
