// A point the program scaled to every size is one point wherever it is read back: an animated
// cursor the builder wrote from a point of its 256-pixel images, and a cursor the document wrote
// from a point of its largest format, each with images of two sizes from 16 to 256 pixels (and
// of 256), the point at the first and the last pixel and between. Read back by the builder and
// by the document, nothing is said to differ, the point shown is the one given, and Apply with
// the numbers shown writes the same bytes again.

#include "app/start/testing_cursor_session.h"

#include "platform/hot_spot_scale.h"

namespace {

class CursorPointReadBack : public CursorSession, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override
    {
        CursorSession::SetUp();
        ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
    }
    // The points of the table, of a 256-pixel image: the first pixel, the last, and two between,
    // 129,77, whose pixels at 16 and 48 cover no common part of the picture, and 77,201.
    static std::vector<QPoint> Points() { return {{0, 0}, {255, 255}, {129, 77}, {77, 201}}; }
    // Every image of every frame of an animated cursor, or of a cursor, clicks at point of the
    // size given, scaled.
    static void ExpectScaled(const QByteArray& file, QPoint point, int given)
    {
        std::vector<QByteArray> images{file};
        if (file.startsWith("RIFF")) {
            const TAniCursor ani = ReadAniCursor(file);
            images.assign(ani.Frames.begin(), ani.Frames.end());
        }
        ASSERT_FALSE(images.empty());
        for (const QByteArray& frame : images)
            for (const auto& [size, hotSpot] : ImagesOf(frame))
                EXPECT_EQ(hotSpot, ScaleHotSpot(point, QSize(given, given), QSize(size, size))) << "image of " << size;
    }
    // The hot-spot dialog on the document in front: nothing differs; Apply unchanged; Save As
    // writes the bytes it wrote before.
    void ExpectDocumentKeeps(const QString& name)
    {
        SaveAs(name + "-before.cur");
        const QByteArray before = Bytes(saveFile);
        ASSERT_TRUE(ClickComponentByName(iconmain, "SetHotSpotforCursors1"));
        EXPECT_EQ(Note(), QString());
        const QPoint shown = HotSpotShown();
        Apply(shown.x(), shown.y());
        SaveAs(name + "-after.cur");
        EXPECT_EQ(Bytes(saveFile), before) << "Apply of " << shown.x() << "," << shown.y() << " unchanged";
        HotSpotDialog()->Hide();
    }
    // The builder's Test: nothing differs and the point given shows; Apply unchanged; Save
    // writes the bytes it wrote before.
    void ExpectBuilderKeeps(const QString& name, QPoint shownAtLargest)
    {
        SaveAni(name + "-before.ani");
        const QByteArray before = Bytes(saveFile);
        Test();
        EXPECT_EQ(Note(), QString());
        EXPECT_EQ(HotSpotShown(), shownAtLargest);
        Apply(shownAtLargest.x(), shownAtLargest.y());
        SaveAni(name + "-after.ani");
        EXPECT_EQ(Bytes(saveFile), before);
        EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
        told.clear();
    }
};

} // namespace

TEST_P(CursorPointReadBack, ThePointGivenIsOnePointWhereverItIsReadBack)
{
    const auto [a, b] = GetParam();
    // The largest image a document holds as a format: 256-pixel images are kept beside them.
    const int format = b == 256 ? a : b;
    int k = 0;
    // The builder's frames: one of both sizes, and one of 256 pixels where neither is.
    std::vector<std::vector<TCursorImage>> frames{{{a, {0, 0}}, {b, {0, 0}}}};
    if (b != 256)
        frames.push_back({{256, {0, 0}}});
    for (const QPoint& p : Points()) {
        SCOPED_TRACE(QStringLiteral("%1,%2 of 256, images of %3 and %4").arg(p.x()).arg(p.y()).arg(a).arg(b).toStdString());
        const QString name = QStringLiteral("c%1").arg(k++);

        // Written by the builder, the point applied at 256 pixels, as the dialog shows it.
        ASSERT_TRUE(ClickComponentByName(editani, "NewBtn"));
        for (size_t f = 0; f < frames.size(); ++f)
            Insert(Cursor(QStringLiteral("%1-%2.cur").arg(name).arg(f), frames[f]));
        Test();
        ASSERT_EQ(HotSpotDialog()->FindComponent("ImageSizeLabel")->property("Caption").toString(), "of the 256 x 256 image");
        Apply(p.x(), p.y());
        SaveAni(name + "-builder.ani");
        const QString written = saveFile;
        ExpectScaled(Bytes(written), p, 256);
        told.clear();

        // Read back by the builder.
        Choose(editani, "OpenBtn", written);
        EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
        told.clear();
        ExpectBuilderKeeps(name + "-builder-read", p);

        // Its frame of both sizes taken out as a cursor and read back by the document, on the
        // format the file lists first, the smaller, and on the larger.
        QByteArray frame;
        for (const QByteArray& f : ReadAniCursor(Bytes(written)).Frames)
            if (ImagesOf(f).size() == 2)
                frame = f;
        ASSERT_FALSE(frame.isEmpty());
        frame[2] = 2;
        OpenDocument(WriteTestFile(dir.filePath(name + "-frame.cur"), frame));
        ExpectDocumentKeeps(name + "-frame-small");
        if (format == b) {
            ClickFormatOfWidth(Front(), b);
            ExpectDocumentKeeps(name + "-frame-large");
        }
        ExpectScaled(Bytes(saveFile), p, 256);
        EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
        told.clear();

        // Written by the document from the point at its largest format (its 256-pixel image
        // kept beside the formats), read back by the document and by the builder.
        const QPoint q = ScaleHotSpot(p, QSize(256, 256), QSize(format, format));
        std::vector<TCursorImage> images{{a, {0, 0}}, {b, {0, 0}}};
        if (b != 256)
            images.push_back({256, {0, 0}});
        OpenDocument(Cursor(name + "-doc-source.cur", images));
        ClickFormatOfWidth(Front(), format);
        ASSERT_TRUE(ClickComponentByName(iconmain, "SetHotSpotforCursors1"));
        Apply(q.x(), q.y());
        HotSpotDialog()->Hide();
        SaveAs(name + "-document.cur");
        const QString cursor = saveFile;
        ExpectScaled(Bytes(cursor), q, format);
        OpenDocument(cursor);
        ExpectDocumentKeeps(name + "-document-read");
        ASSERT_TRUE(ClickComponentByName(editani, "NewBtn"));
        told.clear();
        Insert(cursor);
        EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
        ExpectBuilderKeeps(name + "-document-read", ScaleHotSpot(q, QSize(format, format), QSize(256, 256)));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CursorPointReadBack, ::testing::ValuesIn([] {
                             std::vector<std::pair<int, int>> pairs;
                             const int sides[] = {16, 24, 32, 40, 48, 64, 256};
                             for (int a : sides)
                                 for (int b : sides)
                                     if (a < b)
                                         pairs.push_back({a, b});
                             return pairs;
                         }()),
                         [](const auto& info) { return std::to_string(info.param.first) + "_" + std::to_string(info.param.second); });

namespace {

class CursorPointWhenTheLargestChanges : public CursorSession {
protected:
    void SetUp() override
    {
        CursorSession::SetUp();
        ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
    }
};

} // namespace

// The largest size of an animation changes after its point was given: every size comes from the
// point Test shows at the largest size the frames hold then, never from a finer one given for an
// image that has gone.
TEST_F(CursorPointWhenTheLargestChanges, EverySizeComesFromThePointShown)
{
    for (int side : {48, 64, 256})
        Insert(Cursor(QStringLiteral("%1.cur").arg(side), {{side, {0, 0}}}));
    Test();
    Apply(57, 206);
    // The 256-pixel frame, current since its "+", goes: the dialog shows the point at 64 pixels,
    // and the 48-pixel frame clicks where that point scales.
    ASSERT_EQ(editani->FrameSizes[size_t(editani->CurrentFrame - 1)], QSize(256, 256));
    ASSERT_TRUE(ClickComponentByName(editani, "DeleteBtn"));
    ASSERT_EQ(editani->FrameCount(), 2);
    Test();
    EXPECT_EQ(HotSpotShown(), QPoint(14, 51));
    EXPECT_EQ(HotSpotDialog()->FindComponent("ImageSizeLabel")->property("Caption").toString(), "of the 64 x 64 image");
    SaveAni("shrunk.ani");
    ExpectAni(saveFile, {{48, {10, 38}}, {64, {14, 51}}}, 2);
    // A 256-pixel frame again: the dialog shows the point given there, and every size comes from
    // it.
    Insert(Cursor("256-again.cur", {{256, {0, 0}}}));
    Test();
    EXPECT_EQ(HotSpotShown(), QPoint(57, 206));
    SaveAni("grown.ani");
    ExpectAni(saveFile, {{48, {11, 38}}, {64, {14, 51}}, {256, {57, 206}}}, 3);
}
