// A cursor's new format takes the cursor's point, and the first and the last pixel stay the first
// and the last at every size, as a user meets them: a format added to a cursor opened whichever
// image its directory lists first, or to a frame opened from the builder, takes the point of the
// cursor's largest image scaled to its size; a point applied on the first or the last pixel of
// one image lands on the first or the last pixel of every other. Every saved image's hot spot is
// read back from the file.

#include "app/start/testing_cursor_session.h"

#include "document/addimage.h"

namespace {

class CursorNewFormatPoint : public CursorSession {
protected:
    bool Answer(TDialogRequest& r) override
    {
        // The new-format dialog: a 64-pixel XP format.
        if (auto* dialog = qobject_cast<Taddimage*>(r.Dialog)) {
            ClickComponentByName(dialog, "icon32");
            ClickComponentByName(dialog, "size64");
            ClickComponentByName(dialog, "suiButton1");
            r.Result = mrOk;
            return true;
        }
        return CursorSession::Answer(r);
    }
    // Adds the 64-pixel format to the document in front and shows the hot-spot dialog for it.
    void AddSixtyFour()
    {
        Tnewiconview* project = Front();
        ASSERT_TRUE(project);
        const int before = project->FormatCount();
        ASSERT_TRUE(ClickComponentByName(project, "addimageSHOW1"));
        ASSERT_EQ(project->FormatCount(), before + 1);
        ASSERT_EQ(project->CurrentWidth, 64);
        ASSERT_TRUE(ClickComponentByName(iconmain, "SetHotSpotforCursors1"));
    }
};

} // namespace

TEST_F(CursorNewFormatPoint, ANewFormatTakesThePointOfTheCursorsLargestImage)
{
    struct Case {
        const char* name;
        std::vector<TCursorImage> images;
        QPoint sixtyFour; // the largest image's point at 64 pixels
    };
    const Case cases[] = {
        {"small-first.cur", {{16, {4, 11}}, {32, {9, 22}}, {48, {14, 33}}}, {19, 44}},
        {"sixteen-48.cur", {{16, {15, 0}}, {48, {47, 1}}}, {63, 1}},
        {"24-40.cur", {{24, {23, 7}}, {40, {39, 13}}}, {63, 21}},
        {"large-first.cur", {{48, {14, 33}}, {32, {9, 22}}, {16, {4, 11}}}, {19, 44}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenDocument(Cursor(c.name, c.images));
        AddSixtyFour();
        EXPECT_EQ(HotSpotShown(), c.sixtyFour);
        TBySize bySize{{64, c.sixtyFour}};
        for (const TCursorImage& i : c.images)
            bySize[i.Size] = i.HotSpot;
        // Apply of the numbers shown changes nothing.
        Apply(c.sixtyFour.x(), c.sixtyFour.y());
        SaveAs(QStringLiteral("%1-64.cur").arg(QLatin1String(c.name)));
        ExpectCursor(saveFile, bySize, c.images.size() + 1);
        HotSpotDialog()->Hide();
    }

    // The same for a frame of the builder opened with Edit.
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
    Insert(Cursor("framed.cur", cases[0].images));
    ASSERT_TRUE(ClickComponentByName(editani, "suiButton4"));
    AddSixtyFour();
    EXPECT_EQ(HotSpotShown(), QPoint(19, 44));
    SaveAs("framed-64.cur");
    ExpectCursor(saveFile, {{16, {4, 11}}, {32, {9, 22}}, {48, {14, 33}}, {64, {19, 44}}}, 4);
}

TEST_F(CursorNewFormatPoint, TheFirstAndTheLastPixelStayTheFirstAndTheLastAtEverySize)
{
    // A cursor of 16, 24, 48 and 64 pixels and a kept 256-pixel image; a point applied on one
    // format goes to every image.
    OpenDocument(Cursor("every.cur", {{256, {0, 0}}, {64, {0, 0}}, {48, {0, 0}}, {24, {0, 0}}, {16, {0, 0}}}));
    Tnewiconview* project = Front();
    ASSERT_TRUE(project && project->FormatCount() == 4);
    struct Case {
        int side;
        QPoint applied;
        bool last;
    };
    for (const Case& c : {Case{48, {47, 47}, true}, Case{24, {23, 23}, true}, Case{16, {15, 0}, false},
                          Case{64, {0, 63}, false}}) {
        SCOPED_TRACE(c.side);
        ClickFormatOfWidth(project, c.side);
        ASSERT_TRUE(ClickComponentByName(iconmain, "SetHotSpotforCursors1"));
        Apply(c.applied.x(), c.applied.y());
        SaveAs(QStringLiteral("applied%1.cur").arg(c.side));
        TBySize bySize;
        for (int side : {256, 64, 48, 24, 16}) {
            auto edge = [side](int v, int of) { return v == of - 1 ? side - 1 : 0; };
            bySize[side] = QPoint(edge(c.applied.x(), c.side), edge(c.applied.y(), c.side));
        }
        ExpectCursor(saveFile, bySize, 5);
        HotSpotDialog()->Hide();
    }
}
