// Every door that takes an icon in takes the readable images of one whose other images are
// damaged, and says what it skipped in the same words: File > Open opens them, the cursor
// builder's "+" offers them, and the GIF builder's "+" makes a frame of the first.

#include "app/start/testing_cursor_session.h"

#include "animation/animator_form.h"
#include "imaging/gif/gif_composer.h"
#include "imaging/gif/gif_image.h"
#include "testsupport/testdata.h"

namespace {

class DamagedIconEveryDoor : public SaidSession {};

} // namespace

TEST_F(DamagedIconEveryDoor, EveryDoorTakesTheReadableImagesAndSaysWhatItSkipped)
{
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationGIFBuilder1"));
    ASSERT_TRUE(AnimatorForm && editani);
    told.clear();
    const struct {
        const char* File;
        const char* Fault;
    } cases[] = {
        {"ico-bmpheader-huge.ico", "image 2 claims 4096 x 4096 pixels in 4264 bytes"},
        {"ico-png-part-cut.ico", "it is cut short: it ends at byte 1236, and image 2 runs to byte 1306"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const QString file = dir.filePath(QLatin1String(c.File));
        ASSERT_TRUE(QFile::copy(TestDataPath(QStringLiteral("icons/findings/") + QLatin1String(c.File)), file));
        const QString skipped =
            QStringLiteral("1 damaged image(s) of this icon could not be read and were skipped: %1.").arg(QLatin1String(c.Fault));

        OpenDocument(file);
        ExpectSaid(file + QStringLiteral(": ") + skipped);
        Tnewiconview* opened = Front();
        ASSERT_TRUE(opened && opened != doc);
        EXPECT_EQ(opened->FormatCount(), 1);

        Insert(file);
        ASSERT_GE(told.size(), 1);
        EXPECT_EQ(told[0].toStdString(), (file + QStringLiteral(": ") + skipped).toStdString());
        told.clear();

        const int frames = AnimatorForm->Image()->GetCount();
        Choose(AnimatorForm, "InsertBtn", file);
        ExpectSaid(file + QStringLiteral(":\n") + skipped.left(1).toUpper() + skipped.mid(1));
        ASSERT_EQ(AnimatorForm->Image()->GetCount(), frames + 1);
        TGifComposer composer(AnimatorForm->Image());
        const QImage frame = composer.Frame(frames).ToImage();
        ASSERT_EQ(frame.size(), QSize(16, 16));
        bool drawn = false;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                drawn = drawn || qAlpha(frame.pixel(x, y)) != 0;
        EXPECT_TRUE(drawn) << "the frame is blank";
    }
}
