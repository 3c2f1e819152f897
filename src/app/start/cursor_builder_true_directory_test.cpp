// A cursor whose directory lists half its images' heights and counts 4 bytes more than each image
// holds (as cursors cut from Windows modules do), "+"ed into the animated cursor builder, is
// written into the saved and the tested animation with a true directory: every frame reads in a
// strict reader, with its images' bytes and hot spots as the cursor had them; a one-image cursor
// counting 4 bytes past its end is taken in as File > Open takes it.

#include "app/start/testing_cursor_session.h"

#include "imaging/icons/testing_strict_directory.h"
#include "testsupport/testdata.h"

namespace {

class CursorBuilderTrueDirectory : public CursorSession {
protected:
    static uint32_t Le32(const QByteArray& b, int at)
    {
        return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
               uint32_t(uint8_t(b[at + 3])) << 24;
    }
    static QByteArray ImageBytes(const QByteArray& file, int image, int bytes)
    {
        return file.mid(int(Le32(file, 6 + 16 * image + 12)), bytes);
    }
};

} // namespace

TEST_F(CursorBuilderTrueDirectory, AFrameFromACursorWithAHalfHeightFourOverDirectoryReadsStrictly)
{
    const QByteArray sound = CursorBytes({{32, {5, 31}}, {16, {2, 15}, 8}});
    QByteArray cut = sound;
    for (int i = 0; i < 2; ++i) {
        const int e = 6 + 16 * i;
        cut[e + 1] = char(uint8_t(cut[e + 1]) / 2);
        const uint32_t bytes = Le32(cut, e + 8) + 4;
        for (int k = 0; k < 4; ++k)
            cut[e + 8 + k] = char(bytes >> (8 * k));
    }
    ASSERT_FALSE(strict_directory::Fault(cut).isEmpty());

    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
    Insert(WriteTestFile(dir.filePath("cut.cur"), cut));
    ASSERT_EQ(editani->FrameCount(), 1);
    Test();
    const QString tested = Tested();
    SaveAni("cut.ani");
    for (const QString& ani : {tested, saveFile}) {
        SCOPED_TRACE(ani.toStdString());
        const TAniCursor read = ReadAniCursor(Bytes(ani));
        ASSERT_EQ(read.Frames.size(), 1u);
        const QByteArray& frame = read.Frames[0];
        EXPECT_EQ(strict_directory::Fault(frame).toStdString(), "");
        EXPECT_EQ(ImagesOf(frame), (TImages{{32, {5, 31}}, {16, {2, 15}}}));
        for (int i = 0; i < 2; ++i) {
            const int bytes = int(Le32(sound, 6 + 16 * i + 8));
            EXPECT_EQ(int(Le32(frame, 6 + 16 * i + 8)), bytes) << "image " << i;
            EXPECT_EQ(ImageBytes(frame, i, bytes), ImageBytes(sound, i, bytes)) << "image " << i;
        }
    }

    // A one-image cursor whose count runs 4 bytes past the end of the file over a whole bitmap is
    // taken in, as File > Open takes it, and written true.
    ASSERT_TRUE(ClickComponentByName(editani, "NewBtn"));
    Insert(TestDataPath("icons/findings/cur-size-4-over-1image.cur"));
    ASSERT_EQ(editani->FrameCount(), 1);
    Test();
    const TAniCursor read = ReadAniCursor(Bytes(Tested()));
    ASSERT_EQ(read.Frames.size(), 1u);
    EXPECT_EQ(strict_directory::Fault(read.Frames[0]).toStdString(), "");
}
